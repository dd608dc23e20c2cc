/*
 * Follows casters through their states: born, cast, dead while fading, then removed by the
 * manager. A flight refuses a second cast, whereas a line takes one at any point until it is gone.
 */
#include "actions/action_test.h"
#include "actions/attacks/att_line_caster.h"

namespace quorvel::test {
namespace {

TEST_F(ActionTest, AFlightIsCastOnceWhileALineIsCastAgainAsItFades) {
  using State = AttSubFSMStateType;
  const auto flight = Launch(AttFlyTrailType::Line, [](ATTKeyFrame& key) {
    // The target is 1 second away, so the flight dies of its 0.1 second limit and not by arriving.
    key.MaxFlyGFXTime = 0.1f;
    key.FlyGFXTimeToDisapper = 0.5f;
  });
  EXPECT_EQ(flight->GetFSMState(), State::CastATT);
  EXPECT_FALSE(flight->InputFSMEvent(MakeRef<FrameworkEvent>(AttSubEventType::CastATT)));
  Advance(0.2f);
  EXPECT_TRUE(flight->IsDead());
  flight->CastATT(1);
  EXPECT_TRUE(flight->IsDead());
  Advance(0.6f);
  EXPECT_EQ(casters.Count(), 0);
  EXPECT_FALSE(flight->IsNotDisposed());

  const auto key = std::make_shared<LFXKeyFrame>();
  key->LineFXPath = kSpark;
  key->LineAttachBone = "Bip001";
  key->EffectiveTime = 0.3f;
  key->DisapperTime = 1;
  const auto line = casters.CreateLineCaster(key, hero->GetNode(), victim->GetNode());
  EXPECT_EQ(line->GetFSMState(), State::Born);
  line->StopATT();
  EXPECT_TRUE(line->IsDead());
  line->CastATT();
  Advance(0.2f);
  // A second cast starts its time afresh.
  line->CastATT();
  // By now 0.4 seconds have passed since the first cast, beyond the 0.3 allowed, but just 0.2
  // since the second, so the line still lives.
  Advance(0.2f);
  EXPECT_EQ(line->GetFSMState(), State::CastATT);
  Advance(0.2f);
  EXPECT_TRUE(line->IsDead());
  line->CastATT();
  EXPECT_EQ(line->GetFSMState(), State::CastATT);
  line->StopATT();
  Advance(1.1f);
  EXPECT_EQ(casters.Count(), 0);
}

}  // namespace
}  // namespace quorvel::test
