#include <filesystem>

#include "content.h"
#include "editor_test.h"
#include "engine/base/files.h"
#include "engine/render/assets/bitmap.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "island_builder.h"

namespace quorvel {
namespace {

/// A stage editor that renders for real, off screen.
class StagePreviewTest : public test::EditorTest {
 public:
  StagePreviewTest() : EditorTest({ScreenDevice::OffScreen, 64, 64}) {}

  /// Boots with a main camera, and loads `stage` with a camera of its own that streams it.
  void Open(const Ref<EditorStageAsset>& stage) {
    const Handle<SceneObject> view = SceneObject::Create("Main");
    view->SetTag(kMainCameraTag);
    view->AddComponent<Camera>();
    streaming = SceneObject::Create("Streaming")->AddComponent<Camera>();
    editor = EditorRoot::GetStageEditor();
    editor->LoadStage(stage, streaming);
    EditorAdapter::Hooks()._funRefresh = [this] { ++refreshed; };
    Step();
  }

  Bitmap Picture(std::string_view path) const { return Bitmap::Decode(files::Read(EditorAdapter::FileOfAsset(path))); }

  Handle<Camera> streaming;
  int refreshed = 0;
};

bool Rendered(Color32 pixel) { return pixel.r != 0 || pixel.g != 0 || pixel.b != 0; }

TEST_F(StagePreviewTest, ThePictureShowsTheIslandFromAbove) {
  BootEditor();
  files::CreateFolder(AssetFolder());
  std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", std::filesystem::copy_options::recursive);
  const sample::Content content(folder.Path("source"));
  const Ref<EditorStageAsset> island = sample::BuildIsland(1, 64);
  sample::AddIslandMaterials(content, island);
  Open(island);
  // A red fog that swallows everything a unit away: the camera far above the ground must see through it.
  Atmosphere& air = Atmosphere::Current();
  air.fog = true;
  air.fogMode = FogMode::Linear;
  air.fogColor = kRed;
  air.fogStart = 0;
  air.fogEnd = 1;
  editor->CreateStagePriveiew("Assets/preview/island.png");
  EXPECT_TRUE(air.fog);
  EXPECT_EQ(refreshed, 1);

  // 64 cells of 2 units, 2 pixels to a unit.
  const Bitmap picture = Picture("Assets/preview/island.png");
  ASSERT_EQ(picture.Width(), 256);
  ASSERT_EQ(picture.Height(), 256);
  // The land in the middle is green, the sea at the rim blue.
  const Color32 land = picture.Pixel(70, 70), sea = picture.Pixel(3, 3);
  EXPECT_GT(land.g, land.b);
  EXPECT_GT(sea.b, sea.r);
  EXPECT_GT(sea.b, land.b);
  EXPECT_GT(land.g, land.r);
  EXPECT_GT(sea.b, sea.r);
  if (const char* keep = std::getenv("QUORVEL_KEEP_PREVIEW")) files::Write(keep, picture.EncodePng());

  // The streaming camera is back; the main camera looks down over the last tile; the preview camera is gone.
  EXPECT_EQ(GameScene::Instance().SceneCamera(), streaming);
  const Handle<Transform> main = Camera::Main()->GetTransform();
  EXPECT_EQ(main->Position(), Vec3(112, 255, 112));
  EXPECT_NEAR(main->Forward().y, -1, 1e-5);
  for (const Handle<SceneObject>& root : Scene::Roots()) EXPECT_NE(root->Name(), "*PriviewCamera");
}

TEST_F(StagePreviewTest, OnlyWholeTilesAreRendered) {
  BootEditor();
  // 24 cells of 2 units: a picture of 96 pixels, one whole tile of 64 and the rest never rendered.
  Open(Blank(24));
  editor->CreateStagePriveiew("Assets/preview/blank.png");
  const Bitmap picture = Picture("Assets/preview/blank.png");
  ASSERT_EQ(picture.Width(), 96);
  EXPECT_TRUE(Rendered(picture.Pixel(10, 10)));
  EXPECT_TRUE(Rendered(picture.Pixel(63, 63)));
  EXPECT_FALSE(Rendered(picture.Pixel(64, 10)));
  EXPECT_FALSE(Rendered(picture.Pixel(10, 64)));
  EXPECT_FALSE(Rendered(picture.Pixel(95, 95)));
}

TEST_F(StagePreviewTest, AStageNarrowerThanATileGivesAnUnrenderedPicture) {
  BootEditor();
  Open(Blank(8));
  editor->CreateStagePriveiew("Assets/preview/small.png");
  const Bitmap picture = Picture("Assets/preview/small.png");
  ASSERT_EQ(picture.Width(), 32);
  for (const auto& [x, y] : {std::pair{0, 0}, {16, 16}, {31, 31}}) EXPECT_FALSE(Rendered(picture.Pixel(x, y)));
  EXPECT_EQ(GameScene::Instance().SceneCamera(), streaming);

  // A path out of the project is refused before anything is drawn or moved.
  const Vec3 before = Camera::Main()->GetTransform()->Position();
  EXPECT_ANY_THROW(editor->CreateStagePriveiew("../../outside.png"));
  EXPECT_EQ(Camera::Main()->GetTransform()->Position(), before);
  for (const Handle<SceneObject>& root : Scene::Roots()) EXPECT_NE(root->Name(), "*PriviewCamera");
}

}  // namespace
}  // namespace quorvel
