/*
 * Drives the UI's pictures, captures, name boards and flying texts through a booted game, and
 * checks both what they show and what they give back. `PictureTest` boots with packed images and
 * compares names and counts, `ViewTest` works on a 64 by 64 off-screen device and can read drawn
 * pixels, and `BackgroundTest` saves a material before it boots. Loads and animations take steps
 * of the game, so tests call `Settle`, `Step` or `StepSeconds` between a request and its result.
 * The managers are singletons, and several tests end by counting what these still hold.
 */
#include "camera/camera_util.h"
#include "core/game_hooks.h"
#include "core/ticking/transform_lod.h"
#include "engine/assets/asset_file.h"
#include "engine/base/files.h"
#include "engine/render/assets/bitmap.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/property_set.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/text/label.h"
#include "engine/widgets/text/rich_text.h"
#include "resources/any_asset.h"
#include "resources/mapping/mapping_files.h"
#include "resources/resource_manager.h"
#include "support/game/game_test.h"
#include "support/near.h"
#include "ui/core/ui_item.h"
#include "ui/core/ui_manager.h"
#include "ui/core/windows.h"
#include "ui/graphics/followers.h"
#include "ui/graphics/head_fly_text.h"
#include "ui/graphics/raw_img_anim.h"
#include "ui/graphics/sprite_manager.h"
#include "ui/graphics/texture_manager.h"
#include "ui/graphics/ui_image.h"
#include "ui/graphics/ui_raw_image.h"
#include "ui/widgets/image_ex.h"
#include "world/entities/entity.h"
#include "world/entities/entity_interface.h"
#include "world/nodes/movable_object.h"
#include "world/world.h"

namespace quorvel {
namespace {

// The atlas `ui/a.png` holds two sprites side by side, A and A2, so that two names can share one
// atlas; `ui/b.png` holds B alone. `ui/gone_alpha.png` is given without a `ui/gone.png`, which
// makes an alpha texture whose main one cannot load.
class PictureTest : public test::GameTest {
 protected:
  PictureTest() {
    // One 8 by 8 picture serves every path, since these tests compare names, areas and counts, not
    // pixels.
    const std::string png(AsText(Bitmap(8, 8).EncodePng()));
    files::CreateFolder(folder.Path("source/files/asset"));
    PackSpriteMapping{
        {{"A", "ui/a.png", {0, 0, 4, 4}}, {"A2", "ui/a.png", {4, 0, 4, 4}}, {"B", "ui/b.png", {0, 0, 8, 8}}}}
        .WriteToFile(folder.Path("source/files/asset/sprite_mapping.json"), false);
    Boot({{"assets/ui/a.png", png},
          {"assets/ui/b.png", png},
          {"assets/ui/a_alpha.png", png},
          {"assets/ui/gone_alpha.png", png},
          {"data/configs/ChatEmojiConfig.lua",
           "return {{symbol = ':)', sprites = {'ui/a.png', 'ui/b.png'}, intervals = {1, '1'}}}"}});
    StepSeconds(1.2f);
  }
  // Puts an `Element` on a new object of its own, so that a test can destroy one picture without
  // touching another, and casts the factory's wrapper to the type asked for.
  template <class Element, class Wrapper>
  static Handle<Wrapper> Wrapped() {
    return UIFactory::Instance().Create(SceneObject::Create()->AddComponent<Element>()).template Cast<Wrapper>();
  }
  // Requests made with no call of this between them are under way together, which the tests use to
  // make loads overtake each other.
  void Settle() { Step(15); }
};

TEST_F(PictureTest, TheSpriteAskedForLastIsShownAndEveryAtlasIsGivenBack) {
  const auto image = Wrapped<SpriteImage, UIImage>(), other = Wrapped<ImageEx, UIImage>();
  image->LoadSprite("A");
  Settle();
  other->LoadSprite("A2");
  // The mapping starts A2 at x = 4 and A at x = 0, so the area tells apart two sprites of the same
  // picture.
  EXPECT_EQ(other->image()->GetSprite()->area.x, 4);
  // B is overtaken by A with no step between. Its atlas must neither replace A when it arrives nor
  // stay held: the one atlas left is `ui/a.png`, which A and A2 share.
  image->LoadSprite("B");
  image->LoadSprite("A");
  Settle();
  EXPECT_EQ(image->image()->GetSprite()->Name(), "A");
  EXPECT_EQ(SpriteManager::Instance().AtlasCount(), 1);

  // The image goes while B is still loading, so the count reaches 0 only if an atlas that arrives
  // for a destroyed image is let go too.
  image->LoadSprite("B");
  DestroyNow(image->GetSceneObject());
  DestroyNow(other->GetSceneObject());
  Settle();
  EXPECT_EQ(SpriteManager::Instance().AtlasCount(), 0);
}

// Two loads of one atlas under way at once, as when a window is closed and opened again before its sprites came: each
// sprite holds the atlas, so that giving back the first leaves it whole for the others and for one cut from it later.
TEST_F(PictureTest, SpritesWhoseAtlasArrivedTwiceEachHoldIt) {
  const auto first = Wrapped<SpriteImage, UIImage>(), second = Wrapped<SpriteImage, UIImage>();
  first->LoadSprite("A");
  second->LoadSprite("A2");
  Settle();
  ASSERT_TRUE(first->image()->GetSprite() && second->image()->GetSprite());
  SpriteManager::Instance().UnloadImageSprite(first);
  const auto third = Wrapped<SpriteImage, UIImage>();
  third->LoadSprite("A");
  Settle();
  ASSERT_TRUE(third->image()->GetSprite());
  EXPECT_EQ(third->image()->GetSprite()->Name(), "A");
  EXPECT_EQ(SpriteManager::Instance().AtlasCount(), 1);
  const Ref<AnyAsset> atlas = SpriteManager::Instance().GetAtlas("A");
  ASSERT_TRUE(atlas && atlas->texture2D());
  // Compared as a difference, because the count itself depends on how many sprites hold the atlas
  // at this point; unloading one sprite must lower it by exactly one.
  const int references = atlas->ReferenceCount();
  SpriteManager::Instance().UnloadImageSprite(second);
  EXPECT_EQ(atlas->ReferenceCount(), references - 1);
  SpriteManager::Instance().UnloadImageSprite(third);
  EXPECT_EQ(SpriteManager::Instance().AtlasCount(), 0);
  // No reference is left behind: the next load of the atlas holds the only one.
  const Ref<AnyAsset> again = ResourceManager2::Instance().LoadResourceSync("ui/a.png");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ReferenceCount(), 1);
  // Pairs with the load above: the test took that reference, so it gives it back by hand.
  again->Release();
}

TEST_F(PictureTest, RawImagesShareTexturesAndGiveThemBackWhateverTheyShowed) {
  const auto first = Wrapped<TextureImage, UIRawImage>(), second = Wrapped<TextureImage, UIRawImage>();
  first->SetTextureA("ui/a.png");
  second->SetTexture("ui/a.png");
  Settle();
  // Both ways of asking for one path end at the same texture, but it sits in the material for
  // `SetTextureA` and on the element for `SetTexture`.
  EXPECT_EQ(first->RawImageMaterial()->MainTexture(), second->RawImage()->GetTexture());
  // The alpha texture's path comes from the main one's: `ui/a.png` leads to `ui/a_alpha.png`.
  EXPECT_EQ(first->RawImageMaterial()->GetTexture("_AlphaTex")->Name(), "a_alpha");
  // Both images move on without clearing what they showed, one to a material and one to a main
  // texture that is missing. The count of 0 at the end therefore covers replaced and failed loads
  // as well as shown ones.
  first->SetTextureWithMaterial("ui/b.png");
  second->SetTextureA("ui/gone.png");
  Settle();
  first->ClearTexture();
  EXPECT_FALSE(first->RawImageMaterial()) << "the gray material goes first";
  EXPECT_FALSE(first->RawImage()->GetMaterial());
  first->SetMaterialType(RawImageMaterialType::NORMAL);
  EXPECT_TRUE(first->RawImageMaterial()) << "the alpha-masked one waits for the next show";
  DestroyNow(first->GetSceneObject());
  DestroyNow(second->GetSceneObject());
  EXPECT_EQ(TextureManager::Instance().Count(), 0);
}

TEST_F(PictureTest, AnAlphaTextureWithoutItsMainOneIsNotShown) {
  // The local keeps the parsed shader alive through the test, for the materials that the alpha
  // textures are shown with.
  const Ref<Shader> shader =
      Shader::Parse("@shader UI/Default_AlphaTest\n@pass\n@vertex\nvoid main() {}\n@fragment\nvoid main() {}\n");
  const auto image = SceneObject::Create()->AddComponent<TextureImage>();
  UITextureManager& textures = UITextureManager::Instance();
  textures.SetTextureA(*image, "ui/gone.png");
  Settle();
  EXPECT_FALSE(image->GetMaterial());
  // The alpha texture does load here, so 0 means that it was given back and not kept without its
  // main one.
  EXPECT_EQ(textures.Count(), 0);
  textures.SetTextureA(*image, "ui/a.png");
  Settle();
  // `ui/a.png` and `ui/a_alpha.png` count separately, which makes 2.
  EXPECT_EQ(textures.Count(), 2);
  textures.ClearTexture(*image);
  EXPECT_EQ(textures.Count(), 0);
}

TEST_F(PictureTest, AnEmojiStepsThroughItsFrames) {
  const auto image = Wrapped<TextureImage, UIRawImage>();
  RawImgAnimManager::Instance().AddRawImageAnim(*image, ":)");
  // The first frame is set by the call itself, before any step.
  EXPECT_EQ(image->CurrentResourceName(), "ui/a.png");
  // Each frame has an interval of 1, the second written as text. The first lasts from 0 to 1 s and
  // the second from 1 to 2 s, so 1.5 s falls in the middle of the second.
  StepSeconds(1.5f);
  EXPECT_EQ(image->CurrentResourceName(), "ui/b.png");
  // The image goes in mid-animation, and the second that follows runs past the next change of
  // frame at 2 s. The manager must drop the animation by then instead of loading a frame for it.
  DestroyNow(image->GetSceneObject());
  StepSeconds(1);
  EXPECT_EQ(TextureManager::Instance().Count(), 0);
}

// On this screen (32, 32) is the middle. Rasterizing starts switched off, so a test that compares
// drawn widgets switches it on first.
class ViewTest : public test::GameTest {
 protected:
  ViewTest() : GameTest({ScreenDevice::OffScreen, 64, 64}) {
    Boot();
    UIDownload::Release();
    Screen::SetRasterizing(false);
    Step();
  }
  // Not part of the constructor, because some tests need the time before a UI camera exists. The
  // red clear colour marks the pixels that the camera covered.
  static Handle<Camera> AddUICamera() {
    const auto camera = SceneObject::Create("UICamera")->AddComponent<Camera>();
    camera->orthographic = true;
    camera->clearMode = ClearMode::Color;
    camera->backgroundColor = kRed;
    return camera;
  }
};

TEST_F(ViewTest, CapturesNeedTheUICameraAndAreBlackOutsideTheScreen) {
  UIManager& ui = UIManager::Instance();
  Ref<ImageTexture> photo;
  EXPECT_FALSE(ui.ScreenShot_AllCameras([&](Ref<ImageTexture> taken) { photo = taken; }, 64, 64));
  const auto camera = AddUICamera();
  const int borrowed = RenderTexture::BorrowedCount();
  ui.GetPhoto(
      0, 0, 32, 32, 1, [&](Ref<ImageTexture> taken, const std::string&) { photo = taken; }, "", true, 32, 0);
  ASSERT_EQ(photo->Width(), 32);
  // The photo is 32 wide around x = 0, so it spans -16 to 16 on the screen: its pixel 15 lies at
  // -1, outside and black, and its pixel 16 lies at 0, inside and red.
  EXPECT_EQ(photo->PixelAt(15, 5), kBlack);
  EXPECT_EQ(photo->PixelAt(16, 5), kRed);
  // The capture must leave no trace: a target left on the camera would keep it from drawing to the
  // screen, and a borrowed texture not returned would raise the count.
  EXPECT_FALSE(camera->target);
  EXPECT_EQ(RenderTexture::BorrowedCount(), borrowed);
}

TEST_F(ViewTest, TheSampleShadersDrawWhatTheRawImageGivesThem) {
  const auto canvas = widgets::AddCanvas(*SceneObject::Create());
  const auto element = widgets::Add<TextureImage>(*canvas, widgets::Slot::Filling("Picture"));
  const auto image = UIFactory::Instance().Create(element).Cast<UIRawImage>();
  // With a single colour per texture, where and how the shader samples makes no difference, and
  // the middle pixel depends on its arithmetic alone.
  const auto flat = [](Color color) {
    Bitmap pixels(1, 1);
    pixels.Fill(Color32::From(color));
    return MakeRef<ImageTexture>(std::move(pixels));
  };
  Screen::SetRasterizing(true);

  using enum RawImageMaterialType;
  // Magenta in gray is 255 * (0.299 + 0.114) = 105.3, hence 105. The white alpha texture lets
  // magenta through unchanged. The green mask picks the third of the four mask colours, which is
  // blue.
  const std::tuple<const char*, RawImageMaterialType, Color32> cases[] = {
      {"ui_gray", SINGLE_WITH_MATERIAL, {105, 105, 105, 255}},
      {"ui_alpha_test", NORMAL, {255, 0, 255, 255}},
      {"ui_avatar", TRIPLE_WITH_COLOR_MASK, {0, 0, 255, 255}},
  };
  for (const auto& [name, type, expected] : cases) {
    // Parsed before the type is set, so that the shader is there when the image needs its
    // material; otherwise the image would fall back to the default shader, as the next test shows.
    const Ref<Shader> shader =
        Shader::Parse(files::ReadText(fmt::format("{}/{}.shader", QUORVEL_SAMPLE_SHADERS, name)));
    image->SetMaterialType(type);
    image->OnLoaded(flat(kMagenta), flat(kWhite), flat(kGreen));
    image->SetMaskMaterialColor({kWhite, kRed, kBlue, kGreen});
    Step();
    EXPECT_EQ(Screen::Capture().Pixel(32, 32), expected) << name;
  }
}

TEST_F(ViewTest, RawImagesFallBackToTheDefaultShaderAndClippedParticlesKeepToTheirMask) {
  const auto canvas = widgets::AddCanvas(*SceneObject::Create());
  const auto element = widgets::Add<TextureImage>(*canvas, widgets::Slot::Filling("Picture"));
  const auto image = UIFactory::Instance().Create(element).Cast<UIRawImage>();
  Bitmap pixels(1, 1);
  pixels.Fill(Color32::From(kMagenta));
  const auto magenta = MakeRef<ImageTexture>(std::move(pixels));
  // Checks support as well, which is all that is asked of `ui_text_outline`: nothing below draws
  // with it.
  const auto parse = [](std::string_view name) {
    const Ref<Shader> shader =
        Shader::Parse(files::ReadText(fmt::format("{}/{}.shader", QUORVEL_SAMPLE_SHADERS, name)));
    EXPECT_TRUE(shader->IsSupported()) << name;
    return shader;
  };
  const Ref<Shader> fallback = parse("ui_default"), outline = parse("ui_text_outline");
  const Color32 drawnMagenta{255, 0, 255, 255};
  Screen::SetRasterizing(true);
  // The grey shader is not loaded.
  image->SetMaterialType(RawImageMaterialType::SINGLE_WITH_MATERIAL);
  image->OnLoaded(magenta, nullptr, nullptr);
  Step();
  EXPECT_EQ(element->GetMaterial()->GetShader(), fallback);
  EXPECT_EQ(Screen::Capture().Pixel(32, 32), drawnMagenta);

  const auto clipped = MakeRef<Material>(parse("ui_particle_clipped"));
  clipped->SetMainTexture(magenta);
  // Set on the element itself, past the wrapper that chose the fallback material.
  element->SetMaterial(clipped);
  Step();
  EXPECT_EQ(Screen::Capture().Pixel(32, 32), drawnMagenta);
  // Moves the left edge of the clipping area far beyond the screen, so that the middle pixel,
  // drawn a moment ago, is now cut away.
  clipped->SetFloat("_MinX", 1e8f);
  Step();
  EXPECT_NE(Screen::Capture().Pixel(32, 32), drawnMagenta);
}

TEST_F(ViewTest, MirroredImagesMakeAWholeDiscOfTheirPart) {
  const auto canvas = widgets::AddCanvas(*SceneObject::Create());
  const auto image = widgets::Add<ImageEx>(*canvas, widgets::Slot::Filling("Disc"));
  const Color32 white{255, 255, 255, 255};
  Screen::SetRasterizing(true);
  using enum ImageEx::TypeEx;
  // The part of a disc of radius 8 that the atlas keeps, with the disc's centre in the part's pixels.
  for (const auto& [type, width, height, centre] :
       {std::tuple{Two, 16, 8, Vec2(8, 0)}, {TwoLR, 8, 16, Vec2(8, 8)}, {Four, 8, 8, Vec2(8, 0)}}) {
    // `Two` keeps a half of 16 by 8 and is completed vertically, `TwoLR` a half of 8 by 16
    // completed sideways, and `Four` a quarter of 8 by 8 completed both ways. Each makes a disc 16
    // pixels across.
    Bitmap part(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        part.SetPixel(x, y, Distance(Vec2(x + 0.5f, y + 0.5f), centre) < 8 ? white : Color32{0, 0, 0, 0});
    image->SetTypeEx(type);
    const auto texture = MakeRef<ImageTexture>(std::move(part));
    // A repeating texture could blend the opposite, transparent edge into the seam where the
    // mirrored parts meet.
    texture->SetWrapMode(TextureWrap::Clamp);
    image->SetSprite(MakeRef<Sprite>(texture));
    Step();
    const Bitmap drawn = Screen::Capture();
    // The 16 pixels of the disc fill 64 on the screen, so its radius is 32 around (32, 32). These
    // points lie at most 20 from the middle and on every side of it, so a part that is not
    // mirrored leaves one of them unpainted.
    for (const auto& [x, y] : {std::pair{32, 32}, {12, 32}, {52, 32}, {32, 12}, {32, 52}, {20, 20}, {44, 44}})
      EXPECT_EQ(drawn.Pixel(x, y), white) << static_cast<int>(type) << " at " << x << ", " << y;
    // The corners lie about 40 from the middle, beyond the radius of 32, so a picture merely
    // stretched over the square fails here.
    for (const auto& [x, y] : {std::pair{3, 3}, {60, 3}, {3, 60}, {60, 60}})
      EXPECT_NE(drawn.Pixel(x, y), white) << static_cast<int>(type) << " at " << x << ", " << y;
  }
}

TEST_F(ViewTest, WithoutAUICameraPointsKeepToTheScreenAndColourNamesAddUp) {
  UIManager& ui = UIManager::Instance();
  ASSERT_FALSE(ui.UICamera());
  EXPECT_EQ(ui.ScreenToWorldPoint({10, 20, 5}), Vec3(10, 20, 5));
  // Scripts pass and receive the coordinates as separate numbers; 3 + 4 = 7 is what x and y give
  // when they come back unchanged.
  EXPECT_EQ(Lua<float>("local x, y, z = UIManager.Instance:ScreenPosToScreenPoint(3, 4, 5, 0, 0, 0) return x + y"), 7);
  EXPECT_EQ(Lua<int>("return UIManager.GetPhotoType.EngineScreen"), 3);

  Lua("UIManager.SetCustomHTMLColorList({'Gold', 'Sky'}, {'#ffd700', 'nonsense'})");
  // Refers to `gold` although the first list wrote `Gold`: the names are matched without regard to
  // case, and a colour may lean on a name from an earlier list.
  Lua("UIManager.SetCustomHTMLColorList({'Crest', 'red'}, {'gold', 'nonsense'})");
  EXPECT_EQ(RichText::ParseColor("gold"), RichText::ParseColor("#ffd700")) << "an earlier list is kept";
  EXPECT_EQ(RichText::ParseColor("crest"), RichText::ParseColor("#ffd700")) << "a colour may be a name";
  EXPECT_FALSE(RichText::ParseColor("sky"));
  EXPECT_FALSE(RichText::ParseColor("red")) << "the name stands for its unreadable colour";
  // `RichText` keeps the defined names beyond this test, so later ones would still find `red`
  // unreadable.
  RichText::ForgetDefinedColors();
}

// Saves the material under `MATERIAL_PATH` before `Boot`, so that the running game finds it there
// when a background asks for it.
class BackgroundTest : public test::GameTest {
 protected:
  BackgroundTest() : GameTest({ScreenDevice::OffScreen, 64, 64}) {
    SaveAsset(*MakeRef<Material>(), AssetFolder(), UIBackground::MATERIAL_PATH);
    Boot();
    UIDownload::Release();
    Screen::SetRasterizing(false);
    Step();
  }
};

TEST_F(BackgroundTest, NestedWindowsShareOneSnapshotThatBlursOverTheLerpLength) {
  const auto canvas = widgets::AddCanvas(*SceneObject::Create());
  const auto make = [&](const char* name) {
    return UIFactory::Instance()
        .Create(widgets::Add<TextureImage>(*canvas, widgets::Slot::Filling(name)))
        .Cast<UIRawImage>();
  };
  const Handle<UIRawImage> first = make("First"), second = make("Second");
  UIManager& ui = UIManager::Instance();
  const int borrowed = RenderTexture::BorrowedCount();
  StepSeconds(1.2f);  // for the material to load
  ui.FullScreenBegin(first, "", 0);
  // Begun while the first window is still open, so it joins that window's snapshot and material
  // instead of taking its own.
  ui.BackgroundBegin(second);
  const Ref<Material> material = first->RawImage()->GetMaterial();
  ASSERT_TRUE(material);
  EXPECT_EQ(second->RawImage()->GetMaterial(), material);
  const auto snapshot = material->GetTexture(PropertyId("_MainTex")).Cast<RenderTexture>();
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->Name(), "@Background_64x64");
  EXPECT_EQ(snapshot->DepthBits(), 32);
  // Until the blur has progressed, the blurred slot holds the sharp snapshot itself, so the
  // background does not jump when it appears.
  EXPECT_EQ(material->GetTexture(PropertyId("_BlurTex")), snapshot);
  EXPECT_EQ(material->GetFloat(PropertyId("_Lerp")), 0);
  StepSeconds(0.15f);
  // Half way after 0.15 s puts the whole lerp at about 0.3 s; the tolerance allows for time
  // passing in whole steps.
  EXPECT_NEAR(material->GetFloat(PropertyId("_Lerp")), 0.5f, 0.1f);
  // Far past the end of the lerp, where the value has to stop at 1 and not run on.
  StepSeconds(1);
  EXPECT_EQ(material->GetFloat(PropertyId("_Lerp")), 1);

  // The inner window gives up only its own use of the material. The snapshot stays for the outer
  // one, and goes back to the pool when that ends too.
  ui.BackgroundEnd(second);
  EXPECT_FALSE(second->RawImage()->GetMaterial());
  EXPECT_EQ(material->GetTexture(PropertyId("_MainTex")), snapshot);
  ui.FullScreenEnd(first);
  EXPECT_FALSE(material->GetTexture(PropertyId("_MainTex")));
  EXPECT_EQ(ui.FullScreenRef(), 0);
  EXPECT_EQ(RenderTexture::BorrowedCount(), borrowed);
}

TEST_F(ViewTest, ANameBoardFollowsShrinksAndIsReportedHidden) {
  const auto canvas = widgets::AddCanvas(*SceneObject::Create());
  canvas->SetMode(CanvasMode::Camera);
  canvas->SetCamera(AddUICamera());
  const Handle<Transform> board = widgets::AddRect(*canvas, {"Board"}), eye = CameraUtil::MainTrans();
  // The host stands at the eye, for the boards and for the levels of detail alike.
  GameQuery::Instance().funGetHostPlayer = [eye] { return eye; };
  TransformLod::SetRenderLODCentral(eye, 5, 2.5f);
  TransformLod::SetTickLODCentral(eye, 5, 2.5f);
  const Ref<IEntity> actor = World::Current()->CreateEntity(World::ACTOR, 7);
  CullFollowManager& boards = CullFollowManager::Instance();
  std::vector<bool> told;
  // The changes are looked up by entity, and 7 is the id that the actor was created with.
  boards.onCullChangeFun = [&](const CullFollowManager::Changes& changes) { told.push_back(changes.At(7)); };
  boards.AddEntity(*actor, 0, 0, false, 0, 0, 0);
  boards.AddTransform(7, board, 0);
  // Takes a place as the eye sees it: x is sideways and z is the distance ahead, negative when
  // behind. The steps after it let the board catch up.
  const auto walkTo = [&](Vec3 seen) {
    actor->GetMovableObject()->SetPosition(eye->PointToWorld(seen));
    Step(3);
  };

  walkTo({0, 0, 5});
  EXPECT_NEAR(board->LocalPosition().x, 0, 0.1f);
  EXPECT_EQ(board->LocalScale().x, 1);
  walkTo({4, 0, 20});
  EXPECT_GT(board->LocalPosition().x, 5);
  EXPECT_FLOAT_EQ(board->LocalScale().x, 0.8f);
  walkTo({0, 0, -5});
  // Three walks give two reports, since only changes are told: the first place shows the board,
  // the second keeps it shown, and the third, behind the eye, hides it.
  EXPECT_THAT(told, testing::ElementsAre(true, false));
  // Scripts can set `CullBackward` but not read it, so the read has to raise an error.
  Lua(R"(CullFollowManager.Instance.CullBackward = false
         assert(not pcall(function() return CullFollowManager.Instance.CullBackward end)))");
  Step();
  EXPECT_THAT(told, testing::ElementsAre(true, false, true)) << "behind the camera, but no longer culled for it";
}

TEST_F(ViewTest, FlyingNumbersPopFadeAndDriftByTheirKindThenTellTheScripts) {
  const auto canvas = widgets::AddCanvas(*SceneObject::Create());
  const Handle<Label> heal = widgets::AddLabel(*canvas, {"Heal"}, "+12"),
                      hit = widgets::AddLabel(*canvas, {"Hit"}, "-7");
  const Handle<Label> gone = widgets::AddLabel(*canvas, {"Gone"}, "-1");
  const Vec3 healFrom = heal->GetTransform()->LocalPosition(), hitFrom = hit->GetTransform()->LocalPosition();
  UIHeadFlyTextManager& texts = UIHeadFlyTextManager::Instance();
  std::vector<std::pair<int64_t, int32_t>> told;
  texts.onFlyTextDead = [&](int64_t unit, int32_t object) { told.emplace_back(unit, object); };
  // The last argument picks the kind: true drifts to the right and false to the left, both rising
  // by 200. The number before it is the unit that the callback reports with the object's id.
  texts.CreateHeadFlyText(*heal->GetSceneObject(), 5, true);
  texts.CreateHeadFlyText(*hit->GetSceneObject(), 6, false);
  texts.CreateHeadFlyText(*gone->GetSceneObject(), 7, false);
  Destroy(gone->GetSceneObject());
  // Catches the texts in the middle of the pop, hence a range for the scale, and before any of
  // them has ended.
  StepSeconds(0.12f);
  const float popped = heal->GetTransform()->LocalScale().x;
  EXPECT_GT(popped, 1.2f);
  EXPECT_LE(popped, 1.6f);
  EXPECT_TRUE(told.empty());

  StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(heal->Tint().a, 0);
  EXPECT_THAT(heal->GetTransform()->LocalPosition(), test::IsNear(healFrom + Vec3(200, 200, 0), 0.01f));
  EXPECT_THAT(hit->GetTransform()->LocalPosition(), test::IsNear(hitFrom + Vec3(-200, 200, 0), 0.01f));
  // The text whose object went in flight is dropped untold.
  EXPECT_THAT(told, testing::UnorderedElementsAre(std::pair<int64_t, int32_t>{5, heal->GetSceneObject()->InstanceId()},
                                                  std::pair<int64_t, int32_t>{6, hit->GetSceneObject()->InstanceId()}));

  // Cleared texts are not told either.
  const Ref<UIHeadFlyText> again = texts.CreateHeadFlyText(*hit->GetSceneObject(), 8, false);
  // Marks the text dead at once; the local `Ref` keeps it readable afterwards, and the second of
  // steps that follows gives a late callback its chance to show.
  texts.ClearFlyTextList();
  EXPECT_TRUE(again->IsDead);
  StepSeconds(1);
  EXPECT_EQ(told.size(), 2u);
  // The callback refers to the local `told`, while the manager outlives the test, so it has to be
  // taken off before the function returns.
  texts.onFlyTextDead = nullptr;
  EXPECT_FALSE(again->UICamera());
  const auto camera = AddUICamera();
  EXPECT_EQ(again->UICamera(), camera) << "looked up again while there is none";
}

}  // namespace
}  // namespace quorvel
