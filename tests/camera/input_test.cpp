/*
 * Feeds injected touches, keys and mouse moves to the input singletons and checks what they
 * report, frame by frame. Events are injected first and then take effect through Frame(), which
 * steps the engine before it updates the virtual stick, the touch simulator and the gesture
 * manager. Draw() builds whole strokes out of such frames, and one test reads the touches back
 * through Lua.
 */
#include "camera/input/sign_gesture.h"
#include "camera/input/touch_simulator.h"
#include "camera/input/virtual_joystick.h"
#include "camera/register.h"
#include "engine/input/input_injector.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_reference.h"
#include "engine/script/script_state.h"
#include "support/core_test.h"

namespace quorvel {
namespace {

class InputSourcesTest : public test::CoreTest {
 protected:
  void Frame() {
    Step();
    VirtualJoystick::Instance().Update();
    TouchSimulator::Update();
    SignGestureManager::Instance().Tick();
  }

  /// Draws a stroke of 150 pixels at each heading, in degrees clockwise from up.
  void Draw(const std::vector<float>& headings) {
    Vec2 pen{640, 360};
    InputInjector::BeginTouch(0, pen);
    Frame();
    for (const float heading : headings) {
      for (int step = 0; step < 15; ++step) {
        // Up is positive y: heading 0 adds (0, 10) per frame and heading 90 adds (10, 0), so four
        // strokes at right angles end where they began.
        pen += Vec2(std::sin(heading * kDegToRad), std::cos(heading * kDegToRad)) * 10.0f;
        InputInjector::MoveTouch(0, pen);
        Frame();
      }
    }
    InputInjector::EndTouch(0);
    Frame();
  }
};

TEST_F(InputSourcesTest, ASquareIsRecognisedWithItsDirection) {
  std::optional<bool> reported;
  SignGestureManager::Instance().Add(4, 90, [&](bool clockwise) { reported = clockwise; });
  // Four strokes must turn the same way by roughly 90 degrees. The last case turns by 100, 80 and
  // 85 and still counts; three strokes, five strokes or alternating turns report nothing.
  const std::pair<std::vector<float>, std::optional<bool>> cases[] = {
      {{0, 90, 180, 270}, true},    {{0, 270, 180, 90}, false}, {{0, 90, 180}, {}},         {{0, 90, 180, 270, 0}, {}},
      {{0, 45, 135, 225, 315}, {}}, {{0, 90, 0, 90}, {}},       {{10, 110, 190, 275}, true}};
  for (const auto& [headings, expected] : cases) {
    reported.reset();
    Draw(headings);
    EXPECT_EQ(reported, expected) << testing::PrintToString(headings);
  }
}

TEST_F(InputSourcesTest, AGestureCallbackMayClearTheList) {
  int calls = 0;
  for (int i = 0; i < 2; ++i) {
    SignGestureManager::Instance().Add(3, 60, [&](bool) {
      // The counter is raised after Clear(), so the running callback has to outlive its own
      // removal, and the second, identical gesture must no longer fire.
      SignGestureManager::Instance().Clear();
      ++calls;
    });
  }
  Draw({0, 120, 240});
  EXPECT_EQ(calls, 1);
}

TEST_F(InputSourcesTest, TheVirtualStickFollowsOneFingerAndFallsBackOnTheKeys) {
  VirtualJoystick& stick = VirtualJoystick::Instance();
  InputInjector::BeginTouch(1, {0, 100});
  InputInjector::BeginTouch(2, {100, 100});
  InputInjector::BeginTouch(3, {1190, 90});
  Frame();
  // Finger 1 came down first, at the very edge, yet does not claim the stick. Finger 2 owns it but
  // has not moved, so the axis is still idle.
  EXPECT_EQ(stick.LeftAxisFingerID(), 2);
  EXPECT_TRUE(stick.IsButtonDown(0));
  EXPECT_FALSE(stick.IsLeftAxis() || stick.IsButton(1) || stick.IsButton(4));

  InputInjector::MoveTouch(2, {600, 100});
  Frame();
  EXPECT_EQ(stick.LeftAxis(), Vec2(1, 0));
  // At 600 the anchor trails 192 pixels behind, at 408. Moving back to 400 is thus 8 pixels left
  // of it, though still far right of the first contact at 100.
  InputInjector::MoveTouch(2, {400, 100});
  Frame();
  EXPECT_EQ(stick.LeftAxis(), Vec2(-1, 0)) << "the anchor was dragged to 408";

  InputInjector::EndTouch(2);
  InputInjector::Press(InputKey::W);
  InputInjector::Press(InputKey::L);
  Frame();
  EXPECT_EQ(stick.LeftAxis(), Vec2(0, 1));
  EXPECT_TRUE(stick.IsButtonDown(1));
}

TEST_F(InputSourcesTest, ScriptsReadTouchesOneByOneOrInBulk) {
  RegisterCameras(reflect::Types());
  const auto lua = MakeRef<ScriptState>();
  lua->DoString(R"(
    local receiver = {
      _luaCallPrepareCopyFromInput = function(self) self.text = "" end,
      _luaCallSetLuaTouch = function(self, ...) self.text = self.text .. table.concat({...}, " ") .. "; " end,
      _luaCallSetLuaTouchCount = function(self, count) self.text = self.text .. count end,
    }
    function Read()
      TouchSimulator.PushTouchesTable(receiver)
      local touches = TouchSimulator.touches
      return receiver.text, touches and touches[1].fingerId or -1, TouchSimulator.GetTouch(5).fingerId
    end)");
  const auto read = [&] { return lua->Globals().Function("Read").CallMany<std::string, int, int>(); };
  // Without touches the receiver gets just the count, the bulk table is nil, which Read() turns
  // into -1, and an index out of range yields finger 0.
  EXPECT_EQ(read(), std::tuple("0", -1, 0));
  InputInjector::BeginTouch(7, {10, 20});
  Frame();
  InputInjector::MoveTouch(7, {30, 40});
  Frame();
  EXPECT_EQ(read(), std::tuple("1 7 1 30 40 10 20; 1", 7, 0));
  EXPECT_THROW(lua->DoString("TouchSimulator.touches = {}"), ScriptFailure) << "scripts only read the copy";
}

TEST_F(InputSourcesTest, AMouseButtonCanStandInForAFinger) {
  std::optional<Touch> slot;
  const auto phase = [&] {
    Frame();
    TouchSimulator::_CreateTouch(slot, 1);
    return TouchSimulator::GetTouch(0).phase;
  };
  InputInjector::Press(InputKey::MouseRight);
  EXPECT_EQ(phase(), FingerPhase::Began);
  EXPECT_EQ(phase(), FingerPhase::Stationary);
  InputInjector::MoveMouse({5, 5});
  EXPECT_EQ(phase(), FingerPhase::Moved);
  InputInjector::Release(InputKey::MouseRight);
  EXPECT_EQ(phase(), FingerPhase::Ended);
  EXPECT_FALSE(slot);
}

}  // namespace
}  // namespace quorvel
