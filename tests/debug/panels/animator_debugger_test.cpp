/*
 * Steps the animator panel by hand, first on an object without an animator, where queries return
 * fallbacks and the error is logged once, then beside one, where the cross-fade list plays out
 * frame by frame.
 */
#include "debug/panels/animator_debugger.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

using AnimatorDebuggerTest = test::EngineTest;

TEST_F(AnimatorDebuggerTest, WithoutAnAnimatorItSaysSoOnceAndLeavesThingsAlone) {
  const auto panel = SceneObject::Create("panel")->AddComponent<AnimatorControllerDebuger>();
  Step(3);
  EXPECT_EQ(log.TakeErrors("Animator is null!"), 1);
  EXPECT_EQ(panel->GetFloat("speed"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(panel->DebugInfo(), "animator == null");
  panel->SetFloat("speed", 2);
  EXPECT_TRUE(panel->_need_update);
  // Cleared by hand so that the second call shows its own effect: setting the same value again
  // asks for no update.
  panel->_need_update = false;
  panel->SetFloat("speed", 2);
  EXPECT_FALSE(panel->_need_update);
}

TEST_F(AnimatorDebuggerTest, TheCrossFadeListTakesOneEntryAFrameAfterItsOffset) {
  const Handle<SceneObject> object = SceneObject::Create("animated");
  object->AddComponent<StateAnimator>();
  const auto panel = object->AddComponent<AnimatorControllerDebuger>();
  Step();
  ASSERT_TRUE(panel->Animator());
  panel->PlayCrossfadeList();
  std::vector<int> indexes;
  for (int i = 0; i < 4; ++i) {
    Step();
    indexes.push_back(panel->_recordIndex);
  }
  // Two entries take one frame each, the third step ends the list, and the fourth shows that it
  // stays idle.
  EXPECT_EQ(indexes, (std::vector<int>{1, 2, AnimatorControllerDebuger::kIdle, AnimatorControllerDebuger::kIdle}));
  EXPECT_TRUE(panel->_record.empty());
  EXPECT_EQ(panel->GetStateName({}), "StateNoName");
  EXPECT_THROW(panel->SetRow("speed", "fast"), Failure);
}

}  // namespace
}  // namespace quorvel
