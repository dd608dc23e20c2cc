/*
 * Checks that two users can share one post effect and that a chain of effects keeps a smooth ramp
 * smooth. The first test begins and ends the same effect twice, then compares the borrowed render
 * textures and the references to its material with earlier counts. The second drives a queue of
 * its own by hand, from SetDirty through DoPreRender to DoRenderImage, and compares output and
 * input column by column.
 */
#include "graphics/game_quality_setting.h"
#include "graphics/graphics_test.h"
#include "graphics/post/blur_effects.h"
#include "graphics/post/post_effect_factory.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, TwoUsersShareAnEffectAndLeaveNothingBehind) {
  Start();
  GameQualitySetting::SetPostEffect(3);
  const int borrowed = RenderTexture::BorrowedCount();
  const Ref<TiltShift> effect = Chain().BeginEffect<TiltShift>();
  EXPECT_EQ(Chain().BeginEffect<TiltShift>(), effect);
  Await(effect);
  Chain().EndEffect(effect);
  // One of the two users is still left, so a step must not drop the effect.
  Step();
  EXPECT_THAT(Chain().ActiveEffects(), testing::Contains(effect));
  Chain().EndEffect(effect);
  Step(60);
  EXPECT_THAT(Chain().ActiveEffects(), testing::Not(testing::Contains(effect)));
  EXPECT_EQ(RenderTexture::BorrowedCount(), borrowed);
  const int whileCached = ReferencesTo(TiltShift::MATERIAL_PATH);
  PostEffectFactory::ClearAll();
  EXPECT_EQ(ReferencesTo(TiltShift::MATERIAL_PATH), whileCached - 1);
}

TEST_F(GraphicsTest, TheChainsFewColouredTemporariesShowNoBands) {
  Start();
  GameQualitySetting::SetPostEffect(3);
  // Two inversions are no change, but the picture passes a temporary of five bits for red in between.
  PostEffectQueue2 chain;
  for (const char* name : {"once", "twice"}) chain.BeginEffect(name, "@InvertColor");
  const auto image = MakeRef<ImageTexture>(kSide, kSide);
  // Each column adds about 0.21 of a level in 255, while a five-bit step is about 8.2 levels, so
  // plain rounding would give some 39 columns the same red.
  for (int i = 0; i < kSide * kSide; ++i)
    image->SetPixelAt(i % kSide, i / kSide, Color(0.3f + (i % kSide) / 1200.0f, 0, 0));
  image->Commit();
  const auto source = MakeRef<RenderTexture>(kSide, kSide), result = MakeRef<RenderTexture>(kSide, kSide);
  Draw::Blit(image, source);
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
    // Signed differences let a dither pattern cancel out over the rows, while a band stays as an
    // offset of up to about 4 levels, twice the limit below.
    for (int y = 0; y < kSide; ++y) sum += after.Pixel(x, y).r - before.Pixel(x, y).r;
    worst = std::max(worst, std::abs(sum / kSide));
  }
  EXPECT_LT(worst, 2.0f);
  chain.Release();
}

}  // namespace
}  // namespace quorvel
