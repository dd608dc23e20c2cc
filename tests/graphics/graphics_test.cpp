/*
 * Tests the graphics side of the game on a small off-screen device: post effects and their chain,
 * anti-aliasing, lights, shadows, render targets, settings and scene behaviours. A shared fixture
 * lays down sample assets, boots the game and gives short ways to the main camera, its effect
 * chain and loaded assets. A test first calls Start, then sets state from C++ or scripts, steps
 * frames so that loading and updates take place, and compares pixels, poses or counts. Much of the
 * state lives in singletons and static settings, so the order of the steps within a test matters.
 */
#include <filesystem>

#include "app/game.h"
#include "camera/mate_x.h"
#include "core/game_hooks.h"
#include "engine/base/files.h"
#include "engine/particles/particle_emitter.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/shader_source.h"
#include "engine/render/draw.h"
#include "engine/render/quality.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/render/scene/mesh_renderer.h"
#include "foundation/helpers/layer_util.h"
#include "graphics/behaviours/details.h"
#include "graphics/behaviours/followers.h"
#include "graphics/cameras/dynamic_resolution.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/cameras/temporal_anti_aliasing.h"
#include "graphics/game_graphics.h"
#include "graphics/game_quality_setting.h"
#include "graphics/lighting/light_manager.h"
#include "graphics/lighting/lightmaps.h"
#include "graphics/lighting/shadow_manager.h"
#include "graphics/post/blur_effects.h"
#include "graphics/post/color_effects.h"
#include "graphics/post/gfx_post_effect.h"
#include "graphics/post/post_effect_factory.h"
#include "graphics/post/post_effect_queue.h"
#include "graphics/shader_manager.h"
#include "graphics/targets/render_target_manager.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "stage/daytime/day_time_components.h"
#include "stage/stage_manager.h"
#include "steps.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

// Pixel positions in the tests are written for this size, such as the centre at (32, 32) or the
// bright band that starts at x = 44. Another size needs other positions.
constexpr int kSide = 64;

class GraphicsTest : public test::GameTest {
 public:
  GraphicsTest() : GameTest({ScreenDevice::OffScreen, kSide, kSide}) {}

  // Shaders and sample content are written before Boot, so that they are there when the game
  // starts. The asset folder is made before the copy because std::filesystem::copy does not create
  // missing parent folders.
  void Start(const Files& files = {}) {
    files::CreateFolder(AssetFolder());
    std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", std::filesystem::copy_options::recursive);
    sample::Content content(folder.Path("source"));
    sample::WriteGraphics(content);
    sample::WriteGuideLine(content);
    Boot(files);
    // Pixels that nothing covers then read 0, which the anti-aliasing test relies on.
    Main().Cam()->backgroundColor = kBlack;
  }

  // These go through the graphics singleton and dereference what it hands out, so they are for use
  // after the boot; Start itself calls Main only then.
  static SceneCamera& Main() { return *GameGraphics::Instance().MainCamCtrl(); }
  static PostEffectQueue2& Chain() { return *GameGraphics::Instance().PostEffectQueue(); }
  static Ref<AnyAsset> Load(std::string_view name) { return ResourceManager2::Instance().LoadResourceSync(name); }

  // Loading the asset to look at it adds a reference of its own, which is subtracted from the
  // result and then released. With two other holders the count reads 3, the answer is 2, and the
  // asset is left with 2.
  static int ReferencesTo(std::string_view name) {
    const Ref<AnyAsset> asset = Load(name);
    const int others = asset->ReferenceCount() - 1;
    asset->Release();
    return others;
  }

  // Materials arrive over several frames, and an effect cannot be drawn before its material is
  // there. ASSERT_TRUE needs a function that returns void, and its failure ends this helper only,
  // not the calling test.
  void Await(const Ref<PostEffect>& effect) {
    ASSERT_TRUE(StepUntil([&] { return effect->material != nullptr; }));
  }

  // The time of 100 outlasts the tests that do not look at the effect's end; the one that does
  // sets a shorter time.
  static GfxPostEffectData Inversion() {
    GfxPostEffectData data;
    data.materialPath = InvertColor::MATERIAL_PATH;
    data.effectiveTime = 100;
    return data;
  }
};

/// Brown, with a bright band from x = 44 to 51.
Ref<RenderTexture> KnownPicture() {
  const auto image = MakeRef<ImageTexture>(kSide, kSide);
  for (int i = 0; i < kSide * kSide; ++i) {
    // Red 0.5, green 0.3 and blue 0.2 leave each channel room to move both ways, and greying the
    // colour moves red down and blue up, so the two directions can be told apart.
    image->SetPixelAt(i % kSide, i / kSide, i % kSide >= 44 && i % kSide < 52 ? kWhite : Color(0.5f, 0.3f, 0.2f));
  }
  image->Commit();
  const auto picture = MakeRef<RenderTexture>(kSide, kSide);
  // Effects are given render textures here, so the image is drawn into one. Commit has to come
  // after the last pixel is set and before this drawing.
  Draw::Blit(image, picture);
  return picture;
}

TEST_F(GraphicsTest, EveryEffectChangesAKnownPictureAsItsNameSays) {
  struct Case {
    std::string type;
    Vec2i pixel;
    /// Which way red and blue move there.
    Vec2i change;
  };
  // Column 43 is the last brown one before the band. A blur lets white into it and raises both
  // channels, while sharpening pushes it away from its bright neighbour and lowers them.
  const Vec2i kPlain{20, 32}, kBesideBand{43, 4}, kCorner{0, 0}, kUp{1, 1}, kDown{-1, -1}, kWarmer{1, -1},
      kPaler{-1, 1};
  // The pixels at x = 48 lie inside the white band, which an inversion turns dark, and x = 52 is
  // the first brown column after it. The background effect is expected to leave the result
  // unchanged, because its blur goes to a texture of its own that is checked after the loop.
  const Case cases[] = {
      {"GFXPostEffect", {48, 32}, kDown},
      {"@InvertColor", {48, 32}, kDown},
      {"@UIBackgroundEffect", kBesideBand, {0, 0}},
      {"@ScreenGray", kPlain, kPaler},
      {"@DesaturateEffect", kPlain, kPaler},
      {"@ColorCorrection", kPlain, kWarmer},
      {"@ColorCorrectBase", kPlain, kWarmer},
      {"@ColorCorrectLerp", kPlain, kWarmer},
      {"@ScreenFade", kPlain, kDown},
      {"@Vignetting", kCorner, kDown},
      {"@VignettingDayTime", kCorner, kDown},
      {"@DepthOfField", kBesideBand, kUp},
      {"@TiltShift", kBesideBand, kUp},
      {"@CharacterSceneBloom", kBesideBand, kUp},
      {"@Glow", kBesideBand, kUp},
      {"@RadialBlur", {52, 32}, kUp},
      {"@SimpleSharp", kBesideBand, kDown},
      {"@ColorTwitch", kBesideBand, {1, 0}},
      {"@ScreenDisturbance", kPlain, {-1, 0}},
  };
  Start();
  // Each registered type needs a case here, so registering another effect without adding one makes
  // the test fail at this line.
  ASSERT_EQ(std::size(cases), PostEffectFactory::CreateFuns().size());
  MateX::Instance().IsMateX = VignettingDayTime::VignettingDayTimeEnable = true;
  // A black vignette darkens the corner, which is the change that the table expects there.
  VignettingDayTime::Color = kBlack;
  Main().Cam()->extraTextures = Camera::kDepthTexture;
  const Ref<Texture> warm = Load("textures/luts/warm.clamp.nomip.png")->texture();
  const Ref<RenderTexture> source = KnownPicture(), blurred = MakeRef<RenderTexture>(kSide, kSide);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.type);
    const Ref<PostEffect> effect = PostEffectFactory::Create(each.type, each.type);
    // Effects that need input get it before the wait; for other types the cast gives an empty
    // reference and the line does nothing. An action effect learns its material's path only from
    // this data, so waiting first would never end with a material.
    if (const auto action = effect.As<GFXPostEffect>()) action->SetDate(Inversion());
    if (const auto grading = effect.As<ColorCorrectBase>()) grading->SetTexture(warm);
    if (const auto grading = effect.As<ColorCorrectLerp>()) grading->SetTextue(warm, warm, 0.5f, 1);
    if (const auto background = effect.As<UIBackgroundEffect>()) background->TargetTexture = blurred;
    Await(effect);
    ASSERT_TRUE(effect->CheckSupport());
    const auto result = MakeRef<RenderTexture>(kSide, kSide);
    ASSERT_TRUE(effect->OnRenderImage(source, result));
    const Color32 before = source->Read().Pixel(each.pixel.x, each.pixel.y),
                  after = result->Read().Pixel(each.pixel.x, each.pixel.y);
    // Integer division by 3 drops changes of one or two levels as rounding noise: a rise from 128
    // to 130 gives 2 / 3 = 0, a fall of 3 gives -1. Comparing with 0 then reduces both sides to a
    // sign. The unary plus prints the channel as a number.
    EXPECT_EQ((after.r - before.r) / 3 <=> 0, each.change.x <=> 0) << +after.r;
    EXPECT_EQ((after.b - before.b) / 3 <=> 0, each.change.y <=> 0) << +after.b;
    effect->Final();
  }
  // Plain brown has a red of about 128 at this pixel, so a value above 150 shows that white from
  // the band was blurred into the target texture.
  EXPECT_GT(blurred->Read().Pixel(43, 4).r, 150);
}

TEST_F(GraphicsTest, ADeviceWithoutImageEffectsShowsNoneAndTypesAreListedAsRegistered) {
  Start();
  const Ref<PostEffect> effect = PostEffectFactory::Create("@InvertColor", "@InvertColor");
  Await(effect);
  ASSERT_TRUE(effect->CheckSupport());
  // The same effect answers differently as the fact changes, so support is worked out on each call
  // and not remembered. The fact is global and is therefore set back before the test goes on.
  Device::Facts().imageEffectsSupported = false;
  EXPECT_FALSE(effect->CheckSupport());
  Device::Facts().imageEffectsSupported = true;
  EXPECT_TRUE(effect->CheckSupport());
  effect->Final();

  // Held by reference, so that the name added further down shows in it without another call.
  const std::vector<std::string>& listed = PostEffectFactory::PostEffectTypeIndex();
  EXPECT_EQ(listed, PostEffectFactory::GetBuildInNames(true));
  ASSERT_EQ(listed.size(), 19u);
  EXPECT_EQ(listed.front(), "GFXPostEffect");
  EXPECT_EQ(listed.back(), "@VignettingDayTime");
  // Scripts may write the stored place of an effect, which a class with its own place does not report.
  EXPECT_EQ(Lua<int>("local effect = SingleMaterialPostEffect.FactoryCreate('no such asset') "
                     "effect.RenderIndex, effect.Quality, effect.MaterialPath = 5, 1, 'elsewhere' "
                     "return effect.RenderIndex"),
            PostEffect::INDEX_800);
  // Registering a known name again appends it to the list, which grows from 19 to 20, but adds no
  // entry to the map of functions, which stays at 19.
  PostEffectFactory::AddCreateFun("@Glow", &Glow::FactoryCreate);
  EXPECT_EQ(listed.size(), 20u);
  EXPECT_EQ(listed.back(), "@Glow");
  EXPECT_EQ(PostEffectFactory::CreateFuns().size(), 19u);
}

TEST_F(GraphicsTest, TwoUsersShareAnEffectAndLeaveNothingBehind) {
  Start();
  GameQualitySetting::SetPostEffect(3);
  // Taken before the effect first runs, as the level that the borrowed textures must return to.
  const int borrowed = RenderTexture::BorrowedCount();
  const Ref<TiltShift> effect = Chain().BeginEffect<TiltShift>();
  // The second request gets the running effect and counts as another user. It therefore takes two
  // EndEffect calls to stop it, and after the first one the effect must still be active.
  EXPECT_EQ(Chain().BeginEffect<TiltShift>(), effect);
  Await(effect);
  Chain().EndEffect(effect);
  Step();
  EXPECT_THAT(Chain().ActiveEffects(), testing::Contains(effect));
  Chain().EndEffect(effect);
  Step(60);
  EXPECT_THAT(Chain().ActiveEffects(), testing::Not(testing::Contains(effect)));
  EXPECT_EQ(RenderTexture::BorrowedCount(), borrowed);
  // The effect has left the chain, but the factory still keeps it together with its material.
  // ClearAll drops that, which lowers the count by exactly one.
  const int whileCached = ReferencesTo(TiltShift::MATERIAL_PATH);
  PostEffectFactory::ClearAll();
  EXPECT_EQ(ReferencesTo(TiltShift::MATERIAL_PATH), whileCached - 1);
}

TEST_F(GraphicsTest, AnActionEffectThatIsSetUpAgainHoldsItsMaterialOnce) {
  Start();
  const auto effect = PostEffect::Make<GFXPostEffect>("flash");
  // The absolute count is of no interest, since others may hold the material too. What matters is
  // that it is the same after two set-ups as after four.
  std::vector<int> references;
  for (int round = 0; round < 2; ++round) {
    effect->SetDate(Inversion())->SetDate(Inversion());
    // Loading takes frames, so the count is read only after the requests of this round have had
    // time to finish.
    Step(90);
    references.push_back(ReferencesTo(InvertColor::MATERIAL_PATH));
  }
  EXPECT_TRUE(effect->material);
  EXPECT_EQ(references[0], references[1]);
}

TEST_F(GraphicsTest, AnActionsScreenEffectBlendsItsKeyFramesOnTheMainChainUntilItsTimeIsUp) {
  Start();
  GfxPostEffectData data = Inversion();
  // Cut from 100 to 1, so that the test can reach the effect's end.
  data.effectiveTime = 1;
  PostEffectFXMaterialKeyFrame& fade = data.gfxMaterialKeyFrames.emplace_back();
  fade.propertieName = "_Fade";
  fade.effectiveTime = 1;
  fade.endValue.f1 = 2;
  const Ref<GFXPostEffect> flash = Chain().BeginEffect("flash", "GFXPostEffect").As<GFXPostEffect>();
  ASSERT_TRUE(flash);
  // The chain makes the effect without data, so the material can only be awaited after this call.
  flash->SetDate(data);
  Await(flash);
  const Ref<RenderTexture> source = KnownPicture(), result = MakeRef<RenderTexture>(kSide, kSide);
  // The graphics singleton's frame moves the effect's clock on, which the drawing follows.
  std::vector<float> faded;
  for (int i = 0; i < 2; ++i) {
    StepSeconds(0.2f);
    ASSERT_TRUE(flash->OnRenderImage(source, result));
    faded.push_back(flash->material->GetFloat("_Fade"));
  }
  EXPECT_GT(faded[0], 0);
  // An even rise from 0 to 2 within one second gains about 0.4 in 0.2 seconds. Asking for a gain
  // of 0.2 leaves room for the length of the frames, yet fails if the clock stands still between
  // drawings.
  EXPECT_GT(faded[1], faded[0] + 0.2f);
  EXPECT_LT(faded[1], 2);
  StepSeconds(1);
  // The clock has moved on by 0.2 + 0.2 + 1 seconds against an effective time of 1. The false
  // result says that the effect drew nothing.
  EXPECT_FALSE(flash->OnRenderImage(source, result));
  Chain().EndEffect(flash);
}

TEST_F(GraphicsTest, AntiAliasingSmoothsASlantedEdgeAndGivesTheProjectionBack) {
  Start();
  // The start-up window would cover the scene.
  Game::Instance().TakeOverFromLauncher();
  Camera& camera = *Main().Cam();
  const Handle<MeshRenderer> quad = CreatePrimitive(Primitive::Quad)->GetComponent<MeshRenderer>();
  quad->SetSharedMaterial(Material::WithShader("Quorvel/Unlit"));
  quad->GetTransform()->SetParent(camera.GetTransform());
  // The turn of 20 degrees makes the edges cross the pixel grid at a slant. Edges in line with the
  // grid could pass without any partly covered pixels.
  quad->GetTransform()->SetLocalPose({0, 0, 2}, FromEuler(0, 0, 20));
  // Counts pixels with a red of 39 to 217, that is neither close to black nor close to white.
  // Without smoothing a pixel is either 0 or 255, which lie 128 and 127 away from the middle, so
  // the count is 0.
  const auto halfCovered = [] {
    const Bitmap picture = Screen::Capture();
    int count = 0;
    for (int i = 0; i < kSide * kSide; ++i) count += std::abs(picture.Pixel(i % kSide, i / kSide).r - 128) < 90;
    return count;
  };
  Step(2);
  EXPECT_EQ(halfCovered(), 0);
  EXPECT_EQ(Screen::Capture().Pixel(32, 32).r, 255);
  EXPECT_EQ(Screen::Capture().Pixel(1, 1).r, 0);

  Main().taaEnable = true;
  // The smoothing gathers its result over successive frames, so the edge needs a good number of
  // them to settle.
  Step(40);
  EXPECT_GT(halfCovered(), 40);
  camera.fieldOfView = 40;
  // The jitter must not stay in the camera after drawing. The comparison is exact, and the new
  // field of view shows that the projection is again derived from the camera's fields; the aspect
  // is 1 because the screen is square.
  EXPECT_EQ(camera.Projection(), PerspectiveProjection(40, 1, camera.nearClip, camera.farClip));
}

TEST_F(GraphicsTest, JitterKeepsCustomAndOrthographicProjections) {
  Start();
  const Handle<Camera> camera = SceneObject::Create()->AddComponent<Camera>();
  const auto smoothing = camera->GetSceneObject()->AddComponent<TemporalAntiAliasing>();
  const Mat4 custom = PerspectiveProjection(25, 2, 1, 9);
  // This matrix does not follow from the camera's fields. If the smoothing took its jitter back by
  // resetting the projection to the derived one, the matrix would be lost.
  camera->SetProjection(custom);
  Step(3);
  EXPECT_EQ(camera->Projection(), custom);
  camera->orthographic = true;
  Step(2);
  EXPECT_EQ(smoothing->GenerateRandomOffset().x, 0.75f) << "the cycle stands at its fourth point";
}

TEST_F(GraphicsTest, AResizeReachesTheScriptsAndResetsResolutionAndHistory) {
  // The handler keeps its first argument, the width, in a global variable that the check below
  // reads back.
  Start({{"scripts/GamePlay/GameResolution.lua", "return { onResolutionChange = function(w) heard = w end }"}});
  Main().taaEnable = true;
  GameQualitySetting::DestRenderCost = 21;
  GameQualitySetting::ResolutionDirty = true;
  StepSeconds(1.5f);
  // The ratio is the wanted cost over the average cost, rounded down to a tenth. A result of 0.6
  // fits frames of a thirtieth of a second: 21 / 33.3 = 0.63.
  EXPECT_FLOAT_EQ(Main().dynamicResolution()->m_ratio, 0.6f);
  Screen::SetResolution(96, 48);
  Step();
  EXPECT_EQ(Lua<int>("return heard"), 96);
  EXPECT_EQ(Main().dynamicResolution()->m_ratio, 1);
  // The history is blended with the current picture, so it has to be made anew in the new size.
  EXPECT_EQ(Main().taa()->History()->Width(), 96);
}

TEST_F(GraphicsTest, TheFourStrongestPointLightsAreOnAndAnUnknownKindIsNot) {
  Start();
  std::vector<Handle<Light>> lights;
  for (const float intensity : {3.0f, 1.0f, 6.0f, 2.0f, 5.0f, 4.0f, 9.0f}) {
    // The object stays dormant until the light, intensity and kind are set, so the control wakes
    // with all of them in place.
    const Handle<SceneObject> object = SceneObject::CreateDormant();
    const Handle<LightContorl> control = object->AddComponent<LightContorl>();
    control->pointLight = lights.emplace_back(object->AddComponent<Light>());
    control->baseIntensity = intensity;
    // This is the strongest light of all, so it would take one of the four places if its kind were
    // accepted.
    if (intensity == 9) control->lightType = static_cast<ELightType>(3);
    object->Wake();
  }
  Step();
  std::string on;
  for (const Handle<Light>& light : lights) on += light->Enabled() ? '1' : '0';
  // In the order of creation the intensities are 3, 1, 6, 2, 5, 4 and 9. Leaving out the 9, the
  // four strongest are 6, 5, 4 and 3, which stand at the first, third, fifth and sixth places.
  EXPECT_EQ(on, "1010110");
}

TEST_F(GraphicsTest, CamerasAndLightmapsGoOnlyWithTheirOwnUsers) {
  Start();
  RenderTargetManager& targets = RenderTargetManager::Instance();
  const Handle<Camera> first = targets.CreateRTCamera("first", true), second = targets.CreateRTCamera("second", true);
  targets.DestroyRTCamera(first);
  // A handle turns false once its object is gone, so these two checks show that only the first
  // camera was destroyed.
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(GameGraphics::Instance().CameraList.size(), 2u);

  const auto one = SceneObject::Create()->AddComponent<LightmapDataLoader>();
  const auto other = SceneObject::Create()->AddComponent<LightmapDataLoader>();
  Atmosphere::Current().lightmaps = {ImageTexture::White()};
  // The lightmaps are shared by both loaders. The first to go must leave them in place, and the
  // last one clears them.
  DestroyNow(one);
  EXPECT_EQ(Atmosphere::Current().lightmaps.size(), 1u);
  DestroyNow(other);
  EXPECT_TRUE(Atmosphere::Current().lightmaps.empty());
}

TEST_F(GraphicsTest, AnUnknownShaderLineIsSkippedAndSettingsKeepTheirBounds) {
  // The missing file comes first, so finding the shader of the second line shows that loading went
  // on after the error.
  Start({{"files/asset/shaders.txt", "missing.shader\nshaders/post/glow.shader\n"}});
  EXPECT_EQ(log.TakeErrors("missing.shader"), 1);
  EXPECT_TRUE(ShaderManager::Instance().Find("Post/Glow"));
  EXPECT_EQ(GameQualitySetting::ScreenScale(), 1);
  // The call raises an error for layer 32, which pcall turns into false.
  EXPECT_FALSE(Lua<bool>("return (pcall(GameQualitySetting.SetLayerDis, 32, 5))"));
  // The value of 0.5 lies below the lower bound and reads back as 0.7.
  EXPECT_EQ(Lua<float>("GameQualitySetting.MaxResolution = 0.5 return GameQualitySetting.MaxResolution"), 0.7f);
}

TEST_F(GraphicsTest, TheChainsFewColouredTemporariesShowNoBands) {
  Start();
  GameQualitySetting::SetPostEffect(3);
  // Two inversions are no change, but the picture passes a temporary of five bits for red in between.
  PostEffectQueue2 chain;
  // Two names give two separate effects of one type, both of which have to run for the inversions
  // to cancel out.
  for (const char* name : {"once", "twice"}) chain.BeginEffect(name, "@InvertColor");
  const auto image = MakeRef<ImageTexture>(kSide, kSide);
  // Red rises by 63 / 1200 over the width, about 13 of 255 levels. A five-bit channel has steps of
  // 255 / 31, about 8.2 levels, so the ramp spans fewer than two steps and plain rounding would
  // show as broad bands.
  for (int i = 0; i < kSide * kSide; ++i)
    image->SetPixelAt(i % kSide, i / kSide, Color(0.3f + (i % kSide) / 1200.0f, 0, 0));
  image->Commit();
  const auto source = MakeRef<RenderTexture>(kSide, kSide), result = MakeRef<RenderTexture>(kSide, kSide);
  Draw::Blit(image, source);
  // This chain belongs to the test, so the test runs its pre-render step itself. It marks the
  // chain dirty on every try, until both effects have loaded and joined the active list.
  ASSERT_TRUE(StepUntil([&] {
    chain.SetDirty();
    chain.DoPreRender();
    return chain.ActiveEffects().size() == 2;
  }));
  chain.DoRenderImage(source, result, nullptr);
  const Bitmap before = source->Read(), after = result->Read();
  // Column means follow the ramp within a fraction of a five-bit step.
  float worst = 0;
  for (int x = 0; x < kSide; ++x) {
    float sum = 0;
    // The mean of a column cancels noise between single pixels and leaves only a shift of the
    // whole column. Plain rounding could shift one by up to half a step, about 4.1 levels, which
    // is over the limit of 2.
    for (int y = 0; y < kSide; ++y) sum += after.Pixel(x, y).r - before.Pixel(x, y).r;
    worst = std::max(worst, std::abs(sum / kSide));
  }
  EXPECT_LT(worst, 2.0f);
  chain.Release();
}

TEST_F(GraphicsTest, TheHostsRealLightComesWithTheHostAndFollowsTheProfileLevel) {
  Start();
  LightManager& lights = LightManager::Instance();
  // In these setters the first value goes to the shaders and the second to the real light. So the
  // light turns red with a range of 6, while the shader parameter holds 1 / 8 from the first
  // range.
  lights.SetHostLightColor(kWhite, kRed);
  lights.SetHostLightRange(8, 6);
  lights.SetHostLightEnabled(false);
  EXPECT_FALSE(lights._hostLightEnable());
  // Setting the host brings the real light along, even for a null player, so the object is looked
  // up only afterwards. The second call checks that repeating this does no harm to the light's
  // settings.
  lights.SetHostPlayer(nullptr);
  lights.SetHostPlayer(nullptr);
  const Handle<SceneObject> object = SceneObject::Find("PointLight");
  ASSERT_TRUE(object);
  const Handle<Light> light = object->GetComponent<Light>();
  EXPECT_EQ(light->color, kRed);
  EXPECT_EQ(light->range, 6);
  EXPECT_EQ(light->cullingMask, LayerUtil::PointLightMask());
  EXPECT_EQ(GameGraphics::Instance().ShaderProperty().lightParams.y, 1 / 8.0f);

  GameQualitySetting::SetProfileLevel(1);
  // The light takes up a new level in the next frame, so each change needs a step before the light
  // is read.
  Step();
  EXPECT_FALSE(light->Enabled());
  GameQualitySetting::SetProfileLevel(LightManager::QUALITY_LOW);
  Step();
  EXPECT_TRUE(light->Enabled());
  EXPECT_EQ(light->intensity, 0) << "the host light is off";
  lights.SetHostLightIntensity(3, 2);
  lights.SetHostLightEnabled(true);
  lights.lightFactor = 0.5f;
  Step();
  // The factor scales both intensities: the real light gets 2 * 0.5 = 1 and the shaders get 3 *
  // 0.5 = 1.5.
  EXPECT_EQ(light->intensity, 1);
  EXPECT_EQ(GameGraphics::Instance().ShaderProperty().lightParams.z, 1.5f);
  lights.SetVisibleRange(64);
  EXPECT_EQ(Lua<float>("return LightManager.Instance.VisibleRange"), 64);
}

TEST_F(GraphicsTest, SightCountsReachTheStageAndDayTimeMaterialsAreRebound) {
  Start();
  // Without a stage the counts are only kept.
  EXPECT_FALSE(Lua<bool>("return GameQualitySetting.SetSightCount(12)"));
  EXPECT_EQ(StageManager::Instance().GetSightCount(), 12);
  // A maximum of 8 does not cut the kept count of 12 while there is no stage, and the false result
  // is the same as for the count itself.
  EXPECT_FALSE(Lua<bool>("return GameQualitySetting.SetSightCountMax(8)"));
  EXPECT_EQ(StageManager::Instance().GetSightCount(), 12);

  // A material takes the shader that the engine now finds under its shader's name.
  const auto shaderNamed = [](std::string_view name) {
    // In the format string doubled braces stand for single ones, so only the empty pair takes the
    // name. Each call makes a new shader object, even for a name used before.
    return MakeRef<Shader>(std::make_unique<ShaderSource>(
        ShaderSource::Parse(fmt::format("@shader {}\n@pass\n@vertex\nvoid main() {{ gl_Position = vec4(0.0); "
                                        "}}\n@fragment\nvoid main() {{ o_Color = vec4(1.0); }}\n",
                                        name))));
  };
  // The tinted renderer lies outside the object, which reaches it only through its day-time component.
  const Handle<MeshRenderer> tinted = CreatePrimitive(Primitive::Quad)->GetComponent<MeshRenderer>();
  const auto material = MakeRef<Material>(shaderNamed("Test/DayTime"));
  tinted->SetSharedMaterial(material);
  // Made later under the same name, this is the shader that the engine now finds. The material
  // still holds the earlier object until the replacement below.
  const Ref<Shader> engines = shaderNamed("Test/DayTime");
  const Handle<SceneObject> object = SceneObject::CreateDormant();
  object->AddComponent<DayTimeMaterial>()->_renderer = tinted;
  object->Wake();
  ShaderManager::Instance()._ReplaceShader(object);
  EXPECT_EQ(material->GetShader(), engines);

  // The look-ups are kept by the hash of the name, which these two names share.
  const Ref<Shader> found = shaderNamed("Test/abaC");
  const auto first = MakeRef<Material>(found), second = MakeRef<Material>(shaderNamed("Test/acab"));
  ShaderManager::Instance()._ReplaceShader(first);
  // The order matters: the first call fills the entry for the shared hash, and this one reads it.
  // The second material therefore ends up with the shader of the first.
  ShaderManager::Instance()._ReplaceShader(second);
  EXPECT_EQ(second->GetShader(), found);
}

TEST_F(GraphicsTest, SheetsStepFromTheTopRowAndScrollersWrapTheirOwnWay) {
  Start();
  // The guide line's material has both textures that the scrollers move.
  const Ref<Material> ribbon = Load("prefab/material_templete/trackline/trackline.mat")->material();
  ASSERT_TRUE(ribbon && ribbon->HasProperty("_AlphaTex"));
  // The offset of 0.1 tells the two scrollers apart later: one starts from it, the other from 0.
  ribbon->SetMainTextureOffset({0.1f, 0});
  std::map<std::string, Handle<MeshRenderer>> renderers;
  for (const char* name : {"AnimatedSheet", "StillSheet", "AnimatedScroll", "AnimatedScrollEx"}) {
    renderers[name] = CreatePrimitive(Primitive::Quad)->GetComponent<MeshRenderer>();
    renderers[name]->GetSceneObject()->SetName(name);
    // All four renderers share one material, so anything that wrote to it directly would show on
    // the others.
    renderers[name]->SetSharedMaterial(ribbon);
  }
  Lua<int>(R"(SceneObject.Find("AnimatedSheet"):AddComponent(MBSpriteSheet)
              local scroll = SceneObject.Find("AnimatedScroll"):AddComponent(MBTextureUVAnimator)
              scroll.speed, scroll.materialIndex = Vec2(-0.3, 0), 0
              SceneObject.Find("AnimatedScrollEx"):AddComponent(MBTextureUVAnimatorEx).speed = Vec2(-0.3, 0)
              still = SceneObject.Find("StillSheet"):AddComponent(MBSpriteSheet)
              still.rows, still.fps = 0, 0
              return 0)");
  const auto offset = [&](const char* name) { return renderers[name]->OwnMaterials()[0]->MainTextureOffset(); };
  std::vector<Vec2> shown;
  for (int frame = 0; frame < 30; ++frame) {
    Step();
    // A cell stays for several frames, so an offset is noted only when it differs from the last
    // one.
    if (shown.empty() || shown.back() != offset("AnimatedSheet")) shown.push_back(offset("AnimatedSheet"));
  }
  // Taking the first five elements of a shorter span is undefined, so the test has to stop here if
  // there are fewer.
  ASSERT_GE(shown.size(), 5u);
  EXPECT_THAT(std::span(shown).first(5),
              testing::ElementsAre(Vec2(0, 0.5f), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(0.5f, 0), Vec2(0, 0.5f)));
  // The grid is 2 by 2, so a cell covers half the texture each way. The offsets above start at y =
  // 0.5, the upper half, run left to right, go on to the lower row and then begin again.
  EXPECT_EQ(renderers["AnimatedSheet"]->OwnMaterials()[0]->MainTextureScale(), Vec2(0.5f));
  EXPECT_EQ(Lua<int>("return still.rows"), 1) << "the grid is clamped on start";
  EXPECT_EQ(offset("StillSheet"), Vec2(0, 0)) << "a still sheet shows its first cell";
  // Clamping turns 0 rows into 1 while the 2 columns stay, which gives a scale of 1 / 2 by 1 / 1.
  EXPECT_EQ(renderers["StillSheet"]->OwnMaterials()[0]->MainTextureScale(), Vec2(0.5f, 1));
  EXPECT_NEAR(offset("AnimatedScroll").x, -0.3f, 0.011f) << "a truncated wrap keeps the sign";
  // The 30 frames come to about one second at a speed of -0.3. The plain scroller ends at -0.3,
  // since truncation leaves it alone; this one gets 0.1 - 0.3 = -0.2, which flooring moves up to
  // 0.8.
  EXPECT_NEAR(offset("AnimatedScrollEx").x, 0.8f, 0.02f) << "a floored wrap, on the material's own offset";
  EXPECT_EQ(ribbon->MainTextureOffset(), Vec2(0.1f, 0)) << "each moved its own copy";
  EXPECT_EQ(Lua<int>("return SceneObject.New('Bare'):AddComponent(MBTextureUVAnimator).Enabled and 1 or 0"), 0)
      << "a scroller without a material switches itself off when enabled";
}

TEST_F(GraphicsTest, ALinkerFollowsTheMidpointAndABoardYawsToTheCamera) {
  Start();
  const Handle<SceneObject> a = SceneObject::Create(), b = SceneObject::Create();
  b->GetTransform()->SetPosition({2, 0, 4});
  const Handle<MBObjectLinker> linker = SceneObject::Create()->AddComponent<MBObjectLinker>();
  linker->GetTransform()->SetRotation(FromEuler(0, 45, 0));
  linker->Init({a->GetTransform(), b->GetTransform()});
  Step();
  EXPECT_TRUE(Approximately(linker->GetTransform()->Position(), {1, 0, 2}));
  EXPECT_TRUE(Approximately(linker->GetTransform()->EulerAngles(), {0, 45, 0}));

  // Smoothing and the held height are tested together with all three rotation locks, so the yaw of
  // 45 has to survive although the object turns by itself.
  linker->selfRotation = linker->smooth = linker->disablePositionY = true;
  linker->disableRotationX = linker->disableRotationY = linker->disableRotationZ = true;
  b->GetTransform()->SetPosition({2, 6, 24});
  Step();
  // The targets now have their midpoint at (1, 3, 12). From z = 2 a tenth of the remaining 10
  // leads to 3, x is already right and y is held at 0.
  EXPECT_TRUE(Approximately(linker->GetTransform()->Position(), {1, 0, 3})) << "a tenth of the way, at its own height";
  EXPECT_TRUE(Approximately(linker->GetTransform()->EulerAngles(), {0, 45, 0}));

  // Targets written without `Init` wait for the next enable; the long `Init` sets every switch.
  b->SetName("LinkTarget");
  Lua(R"(linked = SceneObject.New("Linked"):AddComponent(MBObjectLinker)
         linked.targetObjects = { SceneObject.Find("LinkTarget").Transform })");
  Step();
  // The object is still at its starting place, since writing the field alone does not start the
  // following.
  EXPECT_EQ(Lua<Vec3>("return linked.Transform.Position"), kZero);
  Lua(R"(linked:Init(false, true, false, false, false, false, false, false, 0.5,
                     { SceneObject.Find("LinkTarget").Transform }))");
  Step();
  // The only target is its own midpoint, at (2, 6, 24). It is reached in one step, so the factor
  // of 0.5 is stored but not applied, and y keeps its 0.
  EXPECT_EQ(Lua<Vec3>("return linked.Transform.Position"), Vec3(2, 0, 24));
  EXPECT_EQ(Lua<float>("return linked.smoothFactor"), 0.5f);

  Transform& camera = *Main().Cam()->GetTransform();
  camera.SetPosition(kZero);
  camera.SetRotation(FromEuler(0, 30, 0));
  const Handle<MeshRenderer> board = CreatePrimitive(Primitive::Quad)->GetComponent<MeshRenderer>();
  board->GetTransform()->SetPosition(camera.Rotation() * Vec3(0, 0, 5));
  board->GetTransform()->SetRotation(FromEuler(10, 0, 5));
  board->GetSceneObject()->AddComponent<MBLookAtCamera>();
  Step(3);
  // The camera looks along a yaw of 30 and the board stands straight ahead of it, so facing back
  // means 30 + 180 = 210. Pitch and roll keep the 10 and 5 set above.
  EXPECT_TRUE(Approximately(board->GetTransform()->EulerAngles(), {10, 210, 5}))
      << testing::PrintToString(board->GetTransform()->EulerAngles());
}

TEST_F(GraphicsTest, TemplateHelpersFollowTheCameraHoldTheirPoseOrTugABalloon) {
  Start();
  Transform& camera = *Main().Cam()->GetTransform();
  camera.SetPosition({0, 5, -10});
  camera.SetRotation(FromEuler(20, 30, 0));
  // They come with templates, so they are made by their names, as a template's loading does.
  const auto add = [](std::string_view kind, Vec3 at = kZero) {
    const reflect::TypeInfo& type = *reflect::Types().Find(kind);
    const Ref<Component> helper = type.Create().As<Component>();
    const Handle<SceneObject> object = SceneObject::Create(std::string(kind));
    object->GetTransform()->SetPosition(at);
    // No rotation expected below equals this tilted one, so a helper that left its object alone
    // would be noticed.
    object->GetTransform()->SetRotation(FromEuler(15, 40, 25));
    object->Attach(helper);
    // Naming the pair's types keeps the first member a reference to the registered type; a deduced
    // pair would copy it. Callers use it to set fields by name.
    return std::pair<const reflect::TypeInfo&, Ref<Component>>(type, helper);
  };
  const auto [lockType, lock] = add("LockRotation");
  lockType.Find("rotate")->Set(reflect::View(*lock), Vec3(0, 90, 0));
  const Ref<Component> upright = add("LockYCoordToUp").second, turned = add("UseCameraRotation").second;
  const Ref<Component> carried = add("UseCameraTrans").second, board = add("MBBillboarding", {6, 0, 8}).second;
  const auto [balloonType, balloonHelper] = add("BalloonHelper", {3, 0, 3});
  const Handle<SceneObject> balloon = SceneObject::Create("Balloon");
  balloonType.Find("balloon")->Set(reflect::View(*balloonHelper), balloon->GetTransform());
  StepSeconds(2);

  EXPECT_TRUE(Approximately(lock->GetTransform()->EulerAngles(), {0, 90, 0}));
  EXPECT_TRUE(Approximately(upright->GetTransform()->Rotation(), kNoRotation));
  EXPECT_TRUE(Approximately(turned->GetTransform()->Rotation(), camera.Rotation()));
  EXPECT_TRUE(Approximately(carried->GetTransform()->Position(), camera.Position()));
  // A board of the first axis turns about its own right axis only, until its forward points at the camera as far as
  // that allows.
  const Transform& self = *board->GetTransform();
  const Vec3 toCamera = Normalized(camera.Position() - self.Position());
  // The direction to the camera loses its part along the right axis, which no turn about that axis
  // can make up for. A dot product of 1 with what is left means that the board is turned as far as
  // it can be.
  EXPECT_NEAR(Dot(self.Forward(), Normalized(toCamera - self.Right() * Dot(toCamera, self.Right()))), 1, 1e-3);
  // The balloon rose to the end of its string, and the string is drawn from the anchor to it.
  const Vec3 anchor(3, 0, 3), at = balloon->GetTransform()->Position();
  // The balloon starts at the origin, about 4.2 units from the anchor, and must end at the
  // string's length of 2.
  EXPECT_NEAR(Distance(at, anchor), 2, 1e-3);
  EXPECT_GT(at.y, 1);
  const Handle<LineRenderer> string = balloonHelper->GetSceneObject()->GetComponent<LineRenderer>();
  ASSERT_TRUE(string);
  EXPECT_EQ(string->points, (std::vector<Vec3>{anchor, at}));
}

TEST_F(GraphicsTest, TemplateDetailsFollowPublishedValuesFiresReachTheGrassAndParticlesLeaveFromEachPoint) {
  Start();
  // A published value drives a renderer's own property, and another whether it shows.
  float glow = 0.25f;
  // The function reads the local variable on each call, so a later assignment to it reaches the
  // details at the next step.
  DetailsContorl::actionDic()["TEST_GLOW"] = [&] { return glow; };
  const Handle<MeshRenderer> lamp = CreatePrimitive(Primitive::Cube)->GetComponent<MeshRenderer>();
  const Handle<DetailsContorl> details = lamp->GetSceneObject()->AddComponent<DetailsContorl>();
  details->details.resize(3);
  details->details[0].ActionName = details->details[1].ActionName = "TEST_GLOW";
  details->details[0].PropertyName = "_Glow";
  details->details[0].curve1 = Curve::Line(0, 0, 1, 4);
  details->details[1].targetType = DetailsContorlData::TargetType::RendererEnable;
  details->details[1].curve1 = Curve::Line(0, 0, 1, 1);
  // Nothing is published under this name, so the detail has to be passed over: its curve's 7 never
  // arrives, and the unset property reads 0.
  details->details[2].ActionName = "NOT_PUBLISHED";
  details->details[2].PropertyName = "_Other";
  details->details[2].curve1 = Curve::Flat(7);
  Step();
  // The line from 0 to 4 gives 0.25 * 4 = 1 here and 0.75 * 4 = 3 after the change. The second
  // detail's line passes the value on as it is: 0.25 hides the renderer and 0.75 shows it.
  EXPECT_FLOAT_EQ(lamp->Properties().GetFloat("_Glow"), 1);
  EXPECT_FALSE(lamp->Enabled());
  EXPECT_FLOAT_EQ(lamp->Properties().GetFloat("_Other"), 0);
  glow = 0.75f;
  Step();
  EXPECT_FLOAT_EQ(lamp->Properties().GetFloat("_Glow"), 3);
  EXPECT_TRUE(lamp->Enabled());
  // The dictionary is static and the function refers to a local variable, so the entry must not
  // outlive this test.
  DetailsContorl::actionDic().Remove("TEST_GLOW");
  // A detail applied through a caller's block leaves the renderer's values in it.
  DetailsContorlData level;
  level.PropertyName = "_Level";
  level.propertyType = DetailsContorlData::PropertyType::Int;
  level.curve1 = Curve::Flat(2.7f);
  const auto block = MakeRef<PropertyBlock>();
  level.ApplyChange(0, lamp.Get(), block.Get());
  // An integer property cuts the curve's 2.7 down to 2.
  EXPECT_FLOAT_EQ(lamp->Properties().GetFloat("_Level"), 2);
  // The block was empty before the call, so the 3 from the earlier detail must have been read into
  // it from the renderer.
  EXPECT_FLOAT_EQ(block->GetFloat("_Glow"), 3);
  level.targetType = DetailsContorlData::TargetType::RendererEnable;
  level.curve1 = Curve::Flat(0.5f);
  level.ApplyChange(0, lamp.Get(), nullptr);
  // A value of exactly 0.5 still hides the renderer; showing it takes more.
  EXPECT_FALSE(lamp->Enabled());
  lamp->SetEnabled(true);

  const auto add = [](std::string_view kind, const Handle<SceneObject>& object) {
    const reflect::TypeInfo& type = *reflect::Types().Find(kind);
    const Ref<Component> made = type.Create().As<Component>();
    object->Attach(made);
    return std::pair<const reflect::TypeInfo&, Ref<Component>>(type, made);
  };
  // A fire asks the game once, after its delay, to burn the grass around it.
  auto& burn = GameAdapter::Instance().funBurnGrassFire;
  // The hook belongs to a singleton, while its replacement fills a local vector. The former
  // function is therefore kept and put back once the fires have been checked.
  const auto kept = burn;
  std::vector<std::tuple<Vec3, float, float, int>> fires;
  burn = [&](Vec3 at, float height, float radius, int type) { fires.emplace_back(at, height, radius, type); };
  const Handle<SceneObject> torch = SceneObject::Create("Torch");
  torch->GetTransform()->SetPosition({4, 1, 6});
  const auto [fireType, fire] = add("BurnGrassFire", torch);
  fireType.Find("_delay")->Set(reflect::View(*fire), 0.5f);
  fireType.Find("_radius")->Set(reflect::View(*fire), 3.0f);
  fireType.Find("_fireType")->Set(reflect::View(*fire), 2);
  StepSeconds(0.3f);
  EXPECT_TRUE(fires.empty());
  StepSeconds(0.5f);
  // The fire starts between 0.3 and 0.8 seconds, as its delay is 0.5. A list of exactly one entry
  // also shows that it does not ask again in later frames.
  EXPECT_THAT(fires, testing::ElementsAre(std::tuple<Vec3, float, float, int>{{4, 1, 6}, 1.5f, 3, 2}));
  burn = kept;

  // One system's particles leave from each of its points at its full rate.
  const Handle<SceneObject> sparks = SceneObject::Create("Sparks");
  const Handle<ParticleEmitter> emitter = sparks->AddComponent<ParticleEmitter>();
  // The emitter's own emission is off, so every particle that is counted comes from the helper.
  emitter->emissionEnabled = false;
  emitter->space = ParticleSpace::World;
  emitter->emissionRate = 20;
  // The lifetime far exceeds the one second of the test, so no particle is gone before the count.
  emitter->startLifetime.value = 100;
  const Handle<SceneObject> left = SceneObject::Create("Left"), right = SceneObject::Create("Right");
  left->GetTransform()->SetPosition({-5, 0, 0});
  right->GetTransform()->SetPosition({5, 0, 0});
  const auto [multiType, multi] = add("MutilParcitle", sparks);
  multiType.Find("ps")->Set(reflect::View(*multi), emitter);
  multiType.Find("_transforms")
      ->Set(reflect::View(*multi), std::vector<Handle<Transform>>{left->GetTransform(), right->GetTransform()});
  StepSeconds(1);
  // Two points at 20 particles a second make 40 in one second, not 20 shared between them. The
  // tolerance of 2 allows for frames that do not divide the second evenly.
  EXPECT_NEAR(emitter->ParticleCount(), 40, 2);
}

TEST_F(GraphicsTest, ParticlesThinOutWithDistanceFromTheCamera) {
  Start();
  Main().Cam()->GetTransform()->SetPosition(kZero);
  const Handle<ParticleEmitter> emitter = SceneObject::Create("Thinned")->AddComponent<ParticleEmitter>();
  Lua<int>(R"(thinner = SceneObject.Find("Thinned"):AddComponent(DistanceParticle)
              thinner.minParticle, thinner.maxParticle, thinner.minDis, thinner.maxDis = 10, 50, 10, 50
              return 0)");
  // Distances are held within 10 to 50 and mapped onto the same range of particles: 5 counts as 10
  // and gives 10, 30 gives 10 + 40 * 20 / 40 = 30, and 80 counts as 50 and gives 50.
  for (const auto& [distance, cap] : {std::pair{5.0f, 10}, {30.0f, 30}, {80.0f, 50}}) {
    emitter->GetTransform()->SetPosition({0, 0, distance});
    Step();
    EXPECT_EQ(emitter->maxParticles, cap) << distance;
  }
  Lua<int>("thinner.minParticle, thinner.maxParticle = 20, 0 return 0");
  // The distance includes height: 50 units straight up is the far bound, where the cap is now 0. A
  // cap of 0 also switches the emission off.
  emitter->GetTransform()->SetPosition({0, 50, 0});
  Step();
  EXPECT_EQ(emitter->maxParticles, 0);
  EXPECT_FALSE(emitter->emissionEnabled);
  // With both bounds at 10 the range of distances is zero, so no share of it can be worked out.
  EXPECT_EQ(Lua<int>("thinner.maxDis = 10 return 0"), 0);
  Step();
  EXPECT_EQ(Lua<float>("return thinner.curDis + thinner.curParticle"), -2) << "equal bounds leave it idle";
}

TEST_F(GraphicsTest, PooledTargetsComeBackAndAMirrorReflectsOnlyItsCameras) {
  Start();
  RenderTargetManager& targets = RenderTargetManager::Instance();
  EXPECT_FALSE(targets.CreateRenderTexture(0, 256, 24, 0, "none"));
  EXPECT_TRUE(log.Contains("size is not large than 0"));
  const Ref<RenderTexture> first = targets.CreateRenderTexture(1024, 1024, 8, 26, "first");
  EXPECT_EQ(first->DepthBits(), 0);
  EXPECT_TRUE(targets.DestroyRenderTexture(first, true));
  // The first call already gave the texture back, so a second one for it is refused.
  EXPECT_FALSE(targets.DestroyRenderTexture(first, true));
  const Ref<RenderTexture> again = targets.CreateRenderTexture(1024, 1024, 0, 0, "again");
  // The request differs from the first one in its depth and format arguments, yet the pooled
  // texture serves it. Its name is built anew from the size and the new label.
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->Name(), "RT_1024_1024_again");
  const Ref<RenderTexture> wide = targets.CreateRenderTexture(1025, 512, 0, 0, "wide");
  targets.DestroyRenderTexture(wide, true);
  // At 1025 by 512 the texture has fewer pixels than the 1024 by 1024 one that was kept, so the
  // limit goes by the side and not the area. The reference still held here rules out a new texture
  // at the same address.
  EXPECT_NE(targets.CreateRenderTexture(1025, 512, 0, 0, "wide"), wide) << "too large to keep";

  // A red cube above a mirror that lies below the camera's view.
  Camera& camera = *Main().Cam();
  camera.GetTransform()->SetPosition(kZero);
  camera.GetTransform()->SetRotation(FromEuler(20, 0, 0));
  const Handle<MeshRenderer> cube = CreatePrimitive(Primitive::Cube)->GetComponent<MeshRenderer>();
  cube->SetSharedMaterial(Material::WithShader("Quorvel/Unlit"));
  cube->SharedMaterial()->SetMainColor(kRed);
  cube->GetTransform()->SetPosition({0, 1, 6});
  const Handle<Transform> mirror = targets.CreateMirrorReflect(camera);
  mirror->SetPosition({0, -1, 6});
  mirror->SetLocalScale(Vec3(2));
  const Handle<MirrorReflection> reflection = mirror->GetComponent<MirrorReflection>();
  // Has to be set before the first drawing, because the texture is made once and keeps its size.
  reflection->textureSize = 64;
  EXPECT_TRUE(mirror->GetSceneObject()->ActiveSelf());
  Step(2);
  ASSERT_TRUE(reflection->reflectionTexture);
  EXPECT_EQ(mirror->GetComponent<MeshRenderer>()->SharedMaterial()->GetTexture("_ReflectionTex"),
            reflection->reflectionTexture);
  const Bitmap seen = reflection->reflectionTexture->Read();
  int red = 0;
  // The unlit material gives the cube pure red without shading, so an exact comparison finds its
  // reflection.
  for (int i = 0; i < 64 * 64; ++i) red += seen.Pixel(i % 64, i / 64) == Color32{255, 0, 0, 255};
  EXPECT_GT(red, 20);
  reflection->textureSize = 32;
  Step();
  EXPECT_EQ(reflection->reflectionTexture->Width(), 64) << "made once";

  // Without a camera left to reflect for, the mirror hides itself and lets go of its texture;
  // adding one shows it again.
  reflection->RemoveCameraToReflect(&camera);
  EXPECT_FALSE(mirror->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(reflection->reflectionTexture);
  reflection->AddCameraToReflect(&camera);
  EXPECT_TRUE(mirror->GetSceneObject()->ActiveSelf());
}

/// A caster that the test moves and reads.
struct TestCaster final : Object, IShadowCaster {
  TestCaster(int32_t guid, EShadowType type, Vec3 at) : guid(guid), type(type), at(at) {}
  EShadowType ShadowType() const override { return type; }
  float ShadowSize() const override { return 0.5f; }
  int32_t ShadowGUID() const override { return guid; }
  Vec3 CasterPos() const override { return at; }
  bool CasterActive() const override { return true; }
  void SetShadow(bool castIt, bool receiveIt) override {
    cast = castIt;
    receive = receiveIt;
  }

  int32_t guid;
  EShadowType type;
  Vec3 at;
  // Both start as true, so a false can only have come through SetShadow.
  bool cast = true, receive = true;
};

TEST_F(GraphicsTest, PlaneShadowsAreQuadsNearTheCameraAndLevelZeroLeavesCastersAlone) {
  Start();
  Main().Cam()->GetTransform()->SetPosition(kZero);
  ShadowManager& shadows = ShadowManager::Instance();
  const auto near = MakeRef<TestCaster>(1, EShadowType::Plane, Vec3(2, 0, 3));
  // Half a unit beyond the distance of 20 at which a plane shadow is still drawn. The height of 50
  // is there to show that it does not count.
  const auto far = MakeRef<TestCaster>(2, EShadowType::RealTimeAuto, Vec3(0, 50, 20.5f));
  const auto none = MakeRef<TestCaster>(3, EShadowType::None, Vec3(1, 0, 1));
  // The references held by the test keep the casters alive while they are registered.
  for (const auto& caster : {near, far, none}) shadows.AddCaster(*caster);
  Step();
  EXPECT_TRUE(near->cast) << "level 0 tells plane casters nothing";
  EXPECT_FALSE(none->cast);

  shadows.ShadowQualitySetting(ShadowManager::SHADOW_PLANE);
  // The mesh does not exist right after the change of level, so frames are stepped until it does.
  ASSERT_TRUE(StepUntil([&] { return shadows.GetShadowMesh().GetMesh() != nullptr; }));
  EXPECT_FALSE(near->cast);
  EXPECT_FALSE(far->cast) << "without the engine's shadows it gets a plane one, but lies out of reach";
  const Ref<Mesh>& mesh = shadows.GetShadowMesh().GetMesh();
  // The size of 0.5 reaches out to each side of the caster at (2, 0, 3), which gives x from 1.5 to
  // 2.5 and z from 2.5 to 3.5. The quad lies 0.015 above the caster's own height.
  EXPECT_THAT(mesh->Positions(), testing::ElementsAre(Vec3(1.5f, 0.015f, 2.5f), Vec3(2.5f, 0.015f, 2.5f),
                                                      Vec3(1.5f, 0.015f, 3.5f), Vec3(2.5f, 0.015f, 3.5f)));
  // The two triangles share the diagonal between corners 1 and 2 and run the same way round, so
  // both face the same side.
  EXPECT_THAT(mesh->Indices(), testing::ElementsAre(2, 1, 0, 1, 2, 3));

  near->at.x += 0.005f;
  far->at.z = 20;
  Step();
  // Two quads of four corners each: at z = 20 the second caster is within reach, though it is
  // about 54 units away when its height is counted.
  EXPECT_EQ(mesh->Positions().size(), 8u) << "a caster at exactly the distance is drawn, whatever its height";
  EXPECT_EQ(mesh->Positions()[0].x, 1.5f) << "a small move keeps the old quad";
  shadows.RemoveCaster(*far, true);
  Step();
  EXPECT_EQ(mesh->Positions().size(), 4u);

  EXPECT_EQ(Lua<int>("ShadowManager.Instance:ShadowQualitySetting(2) return ShadowManager.Instance.GlobleShadowLevel"),
            2);
  // Level 2 is the real-time one, so the manager also has to turn on the engine's own shadows.
  EXPECT_EQ(QualityStore::Current().shadows, ShadowQuality::HardOnly);
  Lua("ShadowManager.Instance:ClearGeometry()");
  EXPECT_EQ(mesh->VertexCount(), 0) << "the old mesh is cleared and a new one made on the next use";
}

TEST_F(GraphicsTest, TheScriptsReadTheSingletonsState) {
  Start();
  for (const char* name : {"GameGraphics", "RenderTargetManager", "LightManager", "ShadowManager", "GameScene"}) {
    SCOPED_TRACE(name);
    // Script constants and flags are read by name for five singletons, so each of them has to be
    // registered with the same set of members.
    EXPECT_EQ(Lua<std::string>(fmt::format("return {}.InstanceName", name)), fmt::format("!_{}", name));
    EXPECT_TRUE(Lua<bool>(fmt::format("return {0}.Instance ~= nil and {0}.HasInstance", name)));
    EXPECT_FALSE(Lua<bool>(fmt::format("return {}.Instance.IsRelease", name)));
    EXPECT_FALSE(Lua<bool>(fmt::format("return (pcall(function() {}.HasInstance = false end))", name)));
  }
  // The Lua operator joins a string and a number here, so the trailing 2 is the value of the
  // real-time level.
  EXPECT_EQ(Lua<std::string>("return ShadowManager.SHADOW_MESH .. ShadowManager.SHADOW_REAL_TIME"), "ShadowMesh2");
  EXPECT_EQ(Lua<std::string>("return DistortionCamera.SCENE_COPY_RT .. DistortionCamera.PARAM_SCENE_COPY"),
            "@SceneCopy_G_SceneCopy");
}

}  // namespace
}  // namespace quorvel
