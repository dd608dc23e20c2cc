// The stage's preview picture: the stage seen from straight above, two pixels to a world unit.
#include "editor/stage/stage_editor.h"
#include "engine/base/files.h"
#include "engine/base/math/numeric.h"
#include "engine/render/assets/bitmap.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/instance_creator.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

/// A tile's side in pixels, and the world units that it covers.
constexpr int kTilePixels = 64;
constexpr float kTileUnits = 32;
constexpr float kStreamingHeight = 255, kPreviewHeight = 275;

const Quat kLookingDown = FromEuler(90, 0, 0);

/// Draws `camera` with the scene's fog off. The preview camera stands far above the ground, so the distance fog
/// meant for the player's view would veil the whole picture; the scene's fog is back on once the tile is drawn.
void RenderWithoutFog(Camera& camera) {
  Atmosphere& air = Atmosphere::Current();
  const bool fog = air.fog;
  air.fog = false;
  try {
    camera.Render();
  } catch (...) {
    air.fog = fog;
    throw;
  }
  air.fog = fog;
}

}  // namespace

void StageEditor::CreateStagePriveiew(std::string_view filePath) {
  const AssetDataBase& geometry = Require(_sceneData.Get()).Data();
  // A path that leaves the project fails here, before the scene is touched.
  const std::string file = EditorAdapter::FileOfAsset(filePath);
  const int w = 2 * ToInt(geometry.CellSize3d * static_cast<float>(geometry.xCount));
  Bitmap picture(w, w, PixelFormat::Rgb24);

  const auto texture = MakeRef<RenderTexture>(kTilePixels, kTilePixels, 24);
  texture->SetName("StagePriviewTex");
  const Handle<SceneObject> previewObject = InstanceCreator::New("*PriviewCamera", InstanceCreator::kNoCatalogue);
  previewObject->GetTransform()->SetRotation(kLookingDown);
  const Handle<Camera> preview = previewObject->AddComponent<Camera>();
  preview->orthographic = true;
  preview->orthographicSize = kTileUnits / 2;
  preview->target = texture;
  // Drawn by hand, once a tile.
  preview->SetEnabled(false);

  GameScene& scene = GameScene::Instance();
  const Handle<Camera> streaming = scene.SceneCamera();
  const Handle<Camera> main = Camera::Main();
  Require(main.Get());
  scene.SetSceneCamera(main);
  main->GetTransform()->SetRotation(kLookingDown);

  const int tiles = w / kTilePixels;
  for (int a = 0; a < tiles; ++a) {
    for (int i = 0; i < tiles; ++i) {
      const float x = (static_cast<float>(a) + 0.5f) * kTileUnits, z = (static_cast<float>(i) + 0.5f) * kTileUnits;
      main->GetTransform()->SetPosition({x, kStreamingHeight, z});
      scene.UpdateScene();
      previewObject->GetTransform()->SetPosition({x, kPreviewHeight, z});
      RenderWithoutFog(*preview);
      picture.Paste(texture->Read(), a * kTilePixels, i * kTilePixels);
    }
  }
  scene.SetSceneCamera(streaming);

  files::Write(file, picture.EncodePng());
  EditorAdapter::Refresh();

  preview->target = nullptr;
  DestroyNow(previewObject);
}

}  // namespace quorvel
