/*
 * Draws lines between two models for normal, negative and huge segment counts, and checks the
 * number of points and both ends.
 */
#include "actions/attacks/att_line_caster.h"
#include "actions/action_test.h"
#include "actions/effects/line_renderer_controller.h"

namespace quorvel::test {
namespace {

TEST_F(ActionTest, ALineJoinsBothModelsWithABoundedNumberOfPoints) {
  // The results fit a count held between 0 and 65535 plus two points: 3 gives 5, -7 gives 2 and
  // INT_MAX gives 65537.
  for (const auto& [segments, points] : {std::pair{3, 5}, {-7, 2}, {INT_MAX, 65537}}) {
    const auto key = std::make_shared<LFXKeyFrame>();
    key->LineFXPath = kSpark;
    key->LineAttachBone = "Bip001 Spine";
    key->HitPointType = static_cast<AttHitPointType>(9);
    // A negative time keeps the line up until StopATT.
    key->EffectiveTime = -1;
    key->SegmentCount = segments;
    const auto caster = casters.CreateLineCaster(key, hero->GetNode(), victim->GetNode());
    caster->CastATT();
    Advance(0.4f);
    const auto& line = caster->GetGFX()->GetLineRendererController()->Render()->points;
    ASSERT_EQ(std::ssize(line), points);
    EXPECT_TRUE(Approximately(line.front(), kUp));
    EXPECT_TRUE(Approximately(line.back(), Vec3(0, 0, 10)));
    caster->StopATT();
    Advance(0.1f);
    EXPECT_EQ(casters.Count(), 0);
  }
}

}  // namespace
}  // namespace quorvel::test
