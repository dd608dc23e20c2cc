#include <SDL.h>

#include "engine/input/input_injector.h"
#include "engine/input/window_events.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/script/script_state.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

using InputTest = test::EngineTest;
using enum InputKey;

/// "p", "h" and "r" for pressed, held and released.
std::string StateOf(InputKey key) {
  return std::string(Input::WasPressed(key) ? "p" : "") + (Input::IsHeld(key) ? "h" : "") +
         (Input::WasReleased(key) ? "r" : "");
}

TEST_F(InputTest, AKeyIsPressedHeldAndReleased) {
  InputInjector::Press(W);
  EXPECT_EQ(StateOf(W), "");
  Step();
  EXPECT_EQ(StateOf(W), "ph");
  Step();
  EXPECT_EQ(StateOf(W), "h");
  InputInjector::Release(W);
  Step();
  EXPECT_EQ(StateOf(W), "r");
  EXPECT_EQ(StateOf(static_cast<InputKey>(250)), "");
}

TEST_F(InputTest, QuickClicksEachGetAFrameAndTheirOwnPlace) {
  InputInjector::Click({10, 20});
  InputInjector::Click({30, 40});
  for (const Vec2& place : {Vec2(10, 20), Vec2(30, 40)}) {
    Step();
    EXPECT_EQ(StateOf(MouseLeft), "pr");
    EXPECT_EQ(Input::MousePosition(), place);
  }
  EXPECT_FALSE(InputInjector::HasPending());
  // So does a turn of the wheel, which a slow frame takes with the move after it.
  InputInjector::TurnWheel({0, -3});
  InputInjector::MoveMouse({50, 60});
  Step();
  EXPECT_EQ(Input::WheelMotion(), Vec2(0, -3));
  EXPECT_EQ(Input::MousePosition(), Vec2(30, 40));
  Step();
  EXPECT_EQ(Input::MousePosition(), Vec2(50, 60));
}

TEST_F(InputTest, AxesEaseKeysAndFollowSticksAndTheWheel) {
  InputInjector::Press(A);
  InputInjector::SetAnalog(AnalogSource::RightStickY, 0.5f);
  InputInjector::TurnWheel({0, 2});
  InputInjector::Press(PadA);
  Step();
  EXPECT_EQ(Input::RawAxis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(Input::Axis("Horizontal"), -0.1f);
  EXPECT_FLOAT_EQ(Input::Axis("Mouse ScrollWheel"), 0.2f);
  EXPECT_TRUE(Input::WasButtonPressed("Button0"));
  StepSeconds(0.5f);
  EXPECT_EQ(Input::Axis("Horizontal"), -1);
  EXPECT_EQ(Input::Axis("Vertical2"), 0.5f);
  EXPECT_EQ(Input::Axis("Mouse ScrollWheel"), 0);
  EXPECT_THROW(Input::Axis("Sideways"), KeyFailure);

  InputInjector::ReleaseAll();
  StepSeconds(0.5f);
  EXPECT_EQ(Input::Axis("Horizontal"), 0);
  EXPECT_EQ(Input::Axis("Vertical2"), 0);
}

TEST_F(InputTest, AFingerShowsEveryPhaseAndTheMouseMirrorsOnlyTheFirst) {
  InputInjector::BeginTouch(3, {10, 10});
  InputInjector::BeginTouch(4, {500, 500});
  InputInjector::MoveTouch(3, {15, 10});
  InputInjector::EndTouch(3);
  using enum FingerPhase;
  for (const auto& [phase, mouse] : {std::pair(Began, "ph"), {Moved, "h"}, {Ended, "r"}}) {
    Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::TouchAt(0).phase, phase);
    EXPECT_EQ(Input::TouchAt(0).rawPosition, Vec2(10, 10));
    EXPECT_EQ(StateOf(MouseLeft), mouse);
  }
  Step();
  EXPECT_EQ(Input::MousePosition(), Vec2(15, 10));
  EXPECT_EQ(Input::TouchAt(0).phase, Stationary);
  EXPECT_THROW(Input::TouchAt(1), RangeFailure);
}

TEST_F(InputTest, TheMouseStandsInForAFinger) {
  InputInjector::Click({7, 8});
  for (const FingerPhase phase : {FingerPhase::Began, FingerPhase::Ended}) {
    Step();
    EXPECT_EQ(Input::TouchAt(0).phase, phase);
    EXPECT_EQ(Input::TouchAt(0).position, Vec2(7, 8));
  }
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TheAttitudeIsReadOnlyWhileEnabled) {
  InputInjector::SetAttitude(FromEuler(0, 90, 0));
  Step();
  EXPECT_EQ(Input::Attitude(), kNoRotation);
  Input::SetAttitudeEnabled(true);
  Step();
  EXPECT_TRUE(Approximately(Input::Attitude(), FromEuler(0, 90, 0)));
}

TEST_F(InputTest, WindowEventsBecomeInput) {
  WindowEvents window;
  const auto deliver = [&](std::vector<SDL_Event> events) {
    for (SDL_Event& event : events) ASSERT_EQ(SDL_PushEvent(&event), 1);
    window.Poll();
    Step();
  };
  deliver({{.key = {.type = SDL_KEYDOWN, .state = SDL_PRESSED, .keysym = {SDL_SCANCODE_7}}},
           {.text = {.type = SDL_TEXTINPUT, .text = "7"}},
           {.motion = {.type = SDL_MOUSEMOTION, .x = 100, .y = 20}},
           {.caxis = {.type = SDL_CONTROLLERAXISMOTION, .axis = SDL_CONTROLLER_AXIS_LEFTY, .value = -32768}}});
  EXPECT_EQ(StateOf(Digit7), "ph");
  EXPECT_EQ(Input::TypedText(), "7");
  ASSERT_FALSE(Input::Keystrokes().empty());
  EXPECT_FALSE(Input::Keystrokes().front().repeat);
  EXPECT_NEAR(Input::MousePosition().y, 700, 1);
  EXPECT_EQ(Input::Axis("Vertical"), 1);
  // The key's auto-repeat types it again, marked as a repeat, and leaves it held.
  deliver({{.key = {.type = SDL_KEYDOWN, .state = SDL_PRESSED, .repeat = 1, .keysym = {SDL_SCANCODE_7}}}});
  ASSERT_EQ(Input::Keystrokes().size(), 1u);
  EXPECT_EQ(Input::Keystrokes().front().key, Digit7);
  EXPECT_TRUE(Input::Keystrokes().front().repeat);
  EXPECT_EQ(StateOf(Digit7), "h");

  deliver({{.window = {.type = SDL_WINDOWEVENT, .event = SDL_WINDOWEVENT_FOCUS_LOST}}, {.type = SDL_QUIT}});
  EXPECT_EQ(StateOf(Digit7), "r");
  EXPECT_FALSE(Engine::HasFocus());
  EXPECT_TRUE(Engine::QuitRequested());
}

TEST_F(InputTest, TouchAndGyroEventsBecomeFingersAndAnAttitude) {
  // The touch devices are known through the video system; one without windows does here.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  struct VideoOff {
    ~VideoOff() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  } videoOff;
  WindowEvents window;
  const auto deliver = [&](std::vector<SDL_Event> events) {
    for (SDL_Event& event : events) ASSERT_EQ(SDL_PushEvent(&event), 1);
    window.Poll();
    Step();
  };
  const auto finger = [](uint32_t type, int64_t id, float x, float y) {
    return SDL_Event{.tfinger = {.type = type, .fingerId = id, .x = x, .y = y}};
  };
  // The system's finger ids become small ones, and a freed one is taken again; the screen's y runs upwards.
  deliver({finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 88, 0.1f, 0.1f)});
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::TouchAt(0).fingerId, 0);
  EXPECT_EQ(Input::TouchAt(0).position, Vec2(0.5f, 0.75f) * Screen::Size());
  EXPECT_EQ(Input::TouchAt(1).fingerId, 1);
  deliver({finger(SDL_FINGERMOTION, 88, 0.2f, 0.1f), finger(SDL_FINGERUP, 77, 0.5f, 0.25f),
           finger(SDL_FINGERMOTION, 55, 0.9f, 0.9f)});  // an unknown finger is ignored
  EXPECT_EQ(Input::TouchAt(1).position, Vec2(0.2f, 0.9f) * Screen::Size());
  EXPECT_EQ(Input::TouchAt(0).phase, FingerPhase::Ended);
  Step();
  deliver({finger(SDL_FINGERDOWN, 99, 0.3f, 0.3f)});
  int downAsFirst = 0;
  for (int i = 0; i < Input::TouchCount(); ++i)
    downAsFirst += Input::TouchAt(i).fingerId == 0 && Input::TouchAt(i).IsDown();
  EXPECT_EQ(downAsFirst, 1);

  // The gyroscope's rates add up over the time between its readings, by their own stamps: the first reading only
  // starts the clock, and so does one after a gap of more than a tenth of a second. Half a turn a second for 30 ms
  // turns 5.4 degrees.
  Input::SetAttitudeEnabled(true);
  const auto turn = [](Uint32 stamp) {
    return SDL_Event{.sensor = {.type = SDL_SENSORUPDATE, .timestamp = stamp, .data = {0, kPi, 0}}};
  };
  // Added as they stand: a pushed event is stamped with the time of its push.
  std::vector<SDL_Event> turns{turn(5000), turn(5030), turn(6000)};
  ASSERT_EQ(SDL_PeepEvents(turns.data(), static_cast<int>(turns.size()), SDL_ADDEVENT, 0, 0), 3);
  window.Poll();
  Step();
  EXPECT_NEAR(glm::degrees(glm::angle(Input::Attitude())), 5.4f, 0.01f);
  EXPECT_TRUE(Approximately(Normalized(glm::axis(Input::Attitude())), kUp));
}

TEST_F(InputTest, ScriptsInjectAndRead) {
  const Ref<ScriptState> lua = MakeRef<ScriptState>();
  lua->DoString("InputInjector.Press(InputKey.Space); InputInjector.BeginTouch(2, Vec2(5, 6))");
  Step();
  lua->DoString("assert(Input.IsButtonHeld('Jump') and Input.TouchCount == 1 and Input.TouchAt(0).position.y == 6)");
}

}  // namespace
}  // namespace quorvel
