/*
 * Runs coroutines on a component and has each step append a letter to one shared string, so that a
 * single comparison shows which steps ran and in what order. Step and StepSeconds move the engine
 * on between the comparisons.
 */
#include "engine/scene/routine.h"

#include "engine/scene/probe.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

class RoutineTest : public test::EngineTest {
 protected:
  ~RoutineTest() override { StopEngine(); }

  Routine Inner(bool fails) {
    // Runs when this coroutine's frame is destroyed, whether it finished, failed or was stopped,
    // so a dot marks each unwinding.
    const ScopeExit unwound([this] { steps += '.'; });
    steps += 'i';
    co_await NextFrame{};
    if (fails) Fail("inner broke");
    steps += 'j';
  }

  Routine Outer(bool innerFails) {
    steps += 'a';
    const bool finished = co_await Inner(innerFails);
    steps += finished ? 'b' : '!';
    co_await EndOfFrame{};
    steps += 'c';
    co_await WaitSeconds{1};
    steps += 'd';
  }

  Routine DestroyOwner() {
    co_await NextFrame{};
    DestroyNow(owner->GetSceneObject());
    // Still runs after the owner is gone; the routine ends at its next wait, so 'b' never comes.
    steps += 'a';
    co_await NextFrame{};
    steps += 'b';
  }

  std::string steps;
  Handle<Component> owner = SceneObject::Create()->AddComponent<test::Probe>();
};

TEST_F(RoutineTest, TheFirstStepRunsAtOnceAndEachWaitHolds) {
  const Routine routine = owner->StartRoutine(Outer(false));
  EXPECT_EQ(steps, "ai");
  Step();
  EXPECT_EQ(steps, "aij.bc");
  StepSeconds(0.9f);
  EXPECT_TRUE(routine.IsRunning());
  StepSeconds(0.2f);
  EXPECT_EQ(steps, "aij.bcd");
  EXPECT_TRUE(routine.IsDone());
}

TEST_F(RoutineTest, AFailureEndsOnlyThatRoutine) {
  owner->StartRoutine(Outer(true));
  Step();
  EXPECT_EQ(steps, "ai.!c");
  EXPECT_EQ(log.TakeErrors("inner broke"), 1);
}

TEST_F(RoutineTest, StoppingOrDeactivatingUnwindsTheNestedRoutineToo) {
  owner->StartRoutine(Outer(false)).Stop();
  owner->StartRoutine(Outer(false));
  owner->GetSceneObject()->SetActive(false);
  Step(2);
  // Two runs, each cut at the inner routine's first wait: 'a', 'i', then the dot of the unwinding.
  EXPECT_EQ(steps, "ai.ai.");
}

TEST_F(RoutineTest, ARoutineMayDestroyItsOwner) {
  owner->StartRoutine(DestroyOwner());
  Step(3);
  EXPECT_EQ(steps, "a");
}

}  // namespace
}  // namespace quorvel
