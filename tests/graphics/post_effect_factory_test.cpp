/*
 * Runs each registered post effect on a known picture and compares one pixel before and after,
 * then checks device support, the factory's type list and the constants scripts see. An effect is
 * created by type name, given its inputs, awaited until its material is loaded, rendered, and
 * ended with Final.
 */
#include "graphics/post/post_effect_factory.h"
#include "camera/mate_x.h"
#include "engine/platform/device.h"
#include "graphics/graphics_test.h"
#include "graphics/post/blur_effects.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, EveryEffectChangesAKnownPictureAsItsNameSays) {
  struct Case {
    std::string type;
    Vec2i pixel;
    /// Which way red and blue move there.
    Vec2i change;
  };
  // Changes are signs for red and blue. Brown is 0.5 red and 0.2 blue, so turning it grey lowers
  // red and raises blue, which is what kPaler expects.
  const Vec2i kPlain{20, 32}, kBesideBand{43, 4}, kCorner{0, 0}, kUp{1, 1}, kDown{-1, -1}, kWarmer{1, -1},
      kPaler{-1, 1};
  // Each pixel is chosen so that the effect must show there. At x = 43, just left of the bright
  // band, a blur lets white in and raises both channels, while sharpening lowers them. Inversion
  // is read inside the band, where white can only fall.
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
  // An effect registered without a case here stops the test, so the table has to grow with the
  // factory.
  ASSERT_EQ(std::size(cases), PostEffectFactory::CreateFuns().size());
  MateX::Instance().IsMateX = VignettingDayTime::VignettingDayTimeEnable = true;
  VignettingDayTime::Color = kBlack;
  Main().Cam()->extraTextures = Camera::kDepthTexture;
  const Ref<Texture> warm = Load("textures/luts/warm.clamp.nomip.png")->texture();
  const Ref<RenderTexture> source = KnownPicture(), blurred = MakeRef<RenderTexture>(kSide, kSide);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.type);
    const Ref<PostEffect> effect = PostEffectFactory::Create(each.type, each.type);
    // Each cast yields null for other effect types, so only the matching effect receives its
    // input. This happens before the wait because the material path is part of the data set here.
    if (const auto action = effect.As<GFXPostEffect>()) action->SetDate(Inversion());
    if (const auto grading = effect.As<ColorCorrectBase>()) grading->SetTexture(warm);
    if (const auto grading = effect.As<ColorCorrectLerp>()) grading->SetTextue(warm, warm, 0.5f, 1);
    if (const auto background = effect.As<UIBackgroundEffect>()) background->TargetTexture = blurred;
    Await(effect);
    ASSERT_TRUE(effect->CheckSupport());
    // A new target for each case keeps an earlier effect's pixels from being mistaken for this
    // one's.
    const auto result = MakeRef<RenderTexture>(kSide, kSide);
    ASSERT_TRUE(effect->OnRenderImage(source, result));
    const Color32 before = source->Read().Pixel(each.pixel.x, each.pixel.y),
                  after = result->Read().Pixel(each.pixel.x, each.pixel.y);
    // Integer division drops differences of up to 2 in either direction as rounding noise: 130 -
    // 128 gives 0, while 131 - 128 gives 1 and counts as a rise.
    EXPECT_EQ((after.r - before.r) / 3 <=> 0, each.change.x <=> 0) << +after.r;
    EXPECT_EQ((after.b - before.b) / 3 <=> 0, each.change.y <=> 0) << +after.b;
    effect->Final();
  }
  // UIBackgroundEffect leaves its result unchanged and writes to its own target instead. Plain
  // brown has a red of about 128 there, so more than 150 means the band has bled into it.
  EXPECT_GT(blurred->Read().Pixel(43, 4).r, 150);
}

TEST_F(GraphicsTest, ADeviceWithoutImageEffectsShowsNoneAndTypesAreListedAsRegistered) {
  Start();
  const Ref<PostEffect> effect = PostEffectFactory::Create("@InvertColor", "@InvertColor");
  Await(effect);
  ASSERT_TRUE(effect->CheckSupport());
  // The same effect is asked three times, which shows that support is worked out anew from the
  // device facts and not remembered.
  Device::Facts().imageEffectsSupported = false;
  EXPECT_FALSE(effect->CheckSupport());
  Device::Facts().imageEffectsSupported = true;
  EXPECT_TRUE(effect->CheckSupport());
  effect->Final();

  // This is a reference to the factory's own list, so the later registration shows up in it.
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
  // Registering a known name again appends it to the list, 19 to 20, but adds no entry to the
  // creation functions, which stay at 19.
  PostEffectFactory::AddCreateFun("@Glow", &Glow::FactoryCreate);
  EXPECT_EQ(listed.size(), 20u);
  EXPECT_EQ(listed.back(), "@Glow");
  EXPECT_EQ(PostEffectFactory::CreateFuns().size(), 19u);
}

TEST_F(GraphicsTest, ScriptsReadTheBlurEffectsPassNumbersAndPropertyNames) {
  Start();
  // Joining the values checks them all, and their order, in one comparison. A constant unknown to
  // scripts would be nil, which table.concat cannot join, so the result could not match.
  EXPECT_EQ(Lua<std::string>("return table.concat({CharacterSceneBloom.PASS_DOWNSAMPLE_LUM, "
                             "CharacterSceneBloom.PASS_DOWNSAMPLE, CharacterSceneBloom.PASS_BLUR_VERTICAL, "
                             "CharacterSceneBloom.PASS_BLUR_HORIZONTAL, CharacterSceneBloom.PASS_UPSAMPLE, "
                             "CharacterSceneBloom.FIRST_UPSAMPLE, CharacterSceneBloom.UPSAMPLE_SAMPLESCALE, "
                             "DepthOfField.PASS_DOWNSAMPLE, DepthOfField.PASS_BLUR_VERTICAL, "
                             "DepthOfField.PASS_BLUR_HORIZONTAL, DepthOfField.PASS_DOF, DepthOfField.FOCUS, "
                             "DepthOfField.FOCUS_LEVEL}, ' ')"),
            "0 1 2 3 4 5 6 0 1 2 3 _Focus _FocusLevel");
}

}  // namespace
}  // namespace quorvel
