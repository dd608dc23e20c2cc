/*
 * Checks the screen effect of an action: setting it up again must not pile up references to its
 * material, and on the main chain it must blend a key frame over time and stop drawing when its
 * time is up.
 */
#include "graphics/graphics_test.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, AnActionEffectThatIsSetUpAgainHoldsItsMaterialOnce) {
  Start();
  const auto effect = PostEffect::Make<GFXPostEffect>("flash");
  std::vector<int> references;
  for (int round = 0; round < 2; ++round) {
    // Each round sets the effect up twice. If every set-up kept a reference, the second count
    // would exceed the first.
    effect->SetDate(Inversion())->SetDate(Inversion());
    Step(90);
    references.push_back(ReferencesTo(InvertColor::MATERIAL_PATH));
  }
  EXPECT_TRUE(effect->material);
  EXPECT_EQ(references[0], references[1]);
}

TEST_F(GraphicsTest, AnActionsScreenEffectBlendsItsKeyFramesOnTheMainChainUntilItsTimeIsUp) {
  Start();
  GfxPostEffectData data = Inversion();
  data.effectiveTime = 1;
  PostEffectFXMaterialKeyFrame& fade = data.gfxMaterialKeyFrames.emplace_back();
  fade.propertieName = "_Fade";
  fade.effectiveTime = 1;
  fade.endValue.f1 = 2;
  const Ref<GFXPostEffect> flash = Chain().BeginEffect("flash", "GFXPostEffect").As<GFXPostEffect>();
  ASSERT_TRUE(flash);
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
  EXPECT_GT(faded[1], faded[0] + 0.2f);
  EXPECT_LT(faded[1], 2);
  StepSeconds(1);
  // About 0.2 + 0.2 + 1 = 1.4 seconds have passed, more than the effective time of 1.
  EXPECT_FALSE(flash->OnRenderImage(source, result));
  Chain().EndEffect(flash);
}

}  // namespace
}  // namespace quorvel
