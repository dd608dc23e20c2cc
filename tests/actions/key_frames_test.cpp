/*
 * Checks the action records by themselves, without models or managers: the order SortKeyFrames
 * gives them, what SameTo compares and what Clone copies.
 */
#include "actions/key_frames.h"
#include "actions/action_test.h"

namespace quorvel::test {
namespace {

TEST(ActionRecords, SortingPutsEachKindInFiringOrder) {
  const auto data = action_files::ReadAction(R"({
    "GFXKeyFrames": [{"StartTime": 1, "EffectiveTime": 2}, null, {"StartTime": 1, "EffectiveTime": 1,
                     "DisapperTime": 3}, {"StartTime": 1, "EffectiveTime": 1, "DisapperTime": 2}, {"StartTime": 0}],
    "CameraShakeKeyFrames": [{"StartTime": 1, "isDamageShake": true}, {"StartTime": 1}],
    "CinemaKeyFrames": [{"AutoPlay": false}, {"AutoDestroy": false}, {}],
    "PostEffectKeyFrames": [{"data": {"gfxMaterialKeyFrames": [{"StartTime": 2}, {"StartTime": 1}]}}]})");
  // Set here because JSON has no way to write NaN. Such a start must still have a fixed place in
  // the order: after the numbers and before the nulls.
  data->GFXKeyFrames[0]->StartTime = std::nanf("");
  data->SortKeyFrames();
  std::vector<std::pair<float, float>> effects;
  for (const auto& key : data->GFXKeyFrames) {
    if (key) effects.emplace_back(key->EffectiveTime, key->DisapperTime);
  }
  // Equal starts are ordered by EffectiveTime and then DisapperTime, so {1, 2} precedes {1, 3}.
  // The pair {2, 0} comes last because its start is NaN.
  EXPECT_EQ(effects, (std::vector<std::pair<float, float>>{{0, 0}, {1, 2}, {1, 3}, {2, 0}}));
  EXPECT_TRUE(std::isnan(data->GFXKeyFrames[3]->StartTime));
  EXPECT_FALSE(data->GFXKeyFrames.back());
  EXPECT_FALSE(data->CameraShakeKeyFrames[0]->isDamageShake);
  const auto& cinemas = data->CinemaKeyFrames;
  // Entries that both play and destroy themselves come first, and one that doesn't play itself
  // comes last.
  EXPECT_TRUE(cinemas[0]->AutoPlay && cinemas[0]->AutoDestroy);
  EXPECT_TRUE(cinemas[1]->AutoPlay && !cinemas[1]->AutoDestroy);
  EXPECT_FALSE(cinemas[2]->AutoPlay);
  EXPECT_EQ(data->PostEffectKeyFrames[0]->data->gfxMaterialKeyFrames[0]->StartTime, 1);
}

TEST(ActionRecords, ComparingAndCloningKeepWhatMatters) {
  SFXKeyFrame sound, switched;
  switched.EnableSwitches = true;
  switched.Switches = {std::make_shared<SFXSwitch>()};
  // With switches disabled on the left side, the other side's switches are not compared. Once
  // enabled, none against one makes a difference.
  EXPECT_TRUE(sound.SameTo(switched));
  sound.EnableSwitches = true;
  EXPECT_FALSE(sound.SameTo(switched));

  GFXKeyFrame effect, other;
  other.NoSetBoneParent = true;
  EXPECT_TRUE(effect.SameTo(other));
  other.Position.x = 1;
  EXPECT_FALSE(effect.SameTo(other));

  ATTKeyFrame attack;
  attack.Selected = true;
  attack.FlySpeed = 4;
  attack.AttHitEffects = {std::make_shared<AttHitEffect>(), nullptr};
  const auto copy = attack.Clone();
  EXPECT_FALSE(copy->Selected);
  EXPECT_EQ(copy->FlySpeed, 4);
  ASSERT_EQ(copy->AttHitEffects.size(), 2u);
  // Hit effects are copied one by one and not shared, and a null keeps its place in the list.
  EXPECT_NE(copy->AttHitEffects[0], attack.AttHitEffects[0]);
  EXPECT_FALSE(copy->AttHitEffects[1]);
}

}  // namespace
}  // namespace quorvel::test
