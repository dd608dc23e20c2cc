#include "engine/input/register.h"

#include "engine/base/lifetime/global.h"
#include "engine/input/input_injector.h"
#include "engine/input/input_state.h"
#include "engine/input/window_events.h"
#include "engine/reflect/registry.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

void BeginInputFrame() {
  if (Screen::DeviceKind() == ScreenDevice::Window) Global<WindowEvents>().Poll();
  Global<InputState>().BeginFrame(Time::UnscaledDelta());
}

void DescribeKeys(reflect::Registry& types) {
  using enum InputKey;
  types.Enum<None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, Digit0, Digit1, Digit2,
             Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
             Left, Right, Up, Down, Home, End, PageUp, PageDown, Insert, Delete, Enter, KeypadEnter, Escape, Backspace,
             Tab, Space, Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Backquote, Comma,
             Period, Slash, LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, MouseLeft, MouseRight,
             MouseMiddle, MouseBack, MouseForward, PadA, PadB, PadX, PadY, PadLeftShoulder, PadRightShoulder,
             PadLeftTrigger, PadRightTrigger, PadLeftStick, PadRightStick, PadSelect, PadStart, PadLeft, PadRight,
             PadUp, PadDown>("InputKey");
}

void DescribeRecords(reflect::Registry& types) {
  using enum AnalogSource;
  using enum FingerPhase;
  types.Enum<None, MouseX, MouseY, Wheel, LeftStickX, LeftStickY, RightStickX, RightStickY, LeftTrigger, RightTrigger>(
      "AnalogSource");
  types.Enum<Began, Moved, Stationary, Ended, Canceled>("FingerPhase");
  types.Struct<Touch>("Touch")
      .Copied()
      .Field("fingerId", &Touch::fingerId)
      .Field("phase", &Touch::phase)
      .Field("position", &Touch::position)
      .Field("rawPosition", &Touch::rawPosition)
      .Field("deltaPosition", &Touch::deltaPosition)
      .Field("deltaTime", &Touch::deltaTime)
      .Field("tapCount", &Touch::tapCount);
  types.Struct<AxisBinding>("AxisBinding")
      .Field("positive", &AxisBinding::positive)
      .Field("negative", &AxisBinding::negative)
      .Field("analog", &AxisBinding::analog)
      .Field("analogScale", &AxisBinding::analogScale)
      .Field("keySpeed", &AxisBinding::keySpeed);
}

void DescribeInput(reflect::Registry& types) {
  types.Class<Input>("Input")
      .StaticProperty("IsAnyHeld", &Input::IsAnyHeld)
      .StaticProperty("WasAnyPressed", &Input::WasAnyPressed)
      .StaticProperty("MousePosition", &Input::MousePosition)
      .StaticProperty("MouseMotion", &Input::MouseMotion)
      .StaticProperty("WheelMotion", &Input::WheelMotion)
      .StaticProperty("TouchCount", &Input::TouchCount)
      .StaticProperty("HasFingers", &Input::HasFingers)
      .StaticProperty("Attitude", &Input::Attitude)
      .StaticProperty("TypedText", &Input::TypedText)
      .StaticProperty("IsAttitudeEnabled", &Input::IsAttitudeEnabled, &Input::SetAttitudeEnabled)
      .StaticMethod("IsHeld", &Input::IsHeld)
      .StaticMethod("WasPressed", &Input::WasPressed)
      .StaticMethod("WasReleased", &Input::WasReleased)
      .StaticMethod("Analog", &Input::Analog)
      .StaticMethod("Axis", &Input::Axis)
      .StaticMethod("RawAxis", &Input::RawAxis)
      .StaticMethod("IsButtonHeld", &Input::IsButtonHeld)
      .StaticMethod("WasButtonPressed", &Input::WasButtonPressed)
      .StaticMethod("WasButtonReleased", &Input::WasButtonReleased)
      .StaticMethod("BindAxis", &Input::BindAxis)
      .StaticMethod("TouchAt", &Input::TouchAt)
      .StaticMethod("SetMouseActsAsFinger", &Input::SetMouseActsAsFinger);
  types.Class<InputInjector>("InputInjector")
      .StaticMethod("Press", &InputInjector::Press)
      .StaticMethod("Release", &InputInjector::Release)
      .StaticMethod("Tap", &InputInjector::Tap)
      .StaticMethod("Repeat", &InputInjector::Repeat)
      .StaticMethod("Type", &InputInjector::Type)
      .StaticMethod("MoveMouse", &InputInjector::MoveMouse)
      .StaticMethod("Click", &InputInjector::Click)
      .StaticMethod("TurnWheel", &InputInjector::TurnWheel)
      .StaticMethod("SetAnalog", &InputInjector::SetAnalog)
      .StaticMethod("BeginTouch", &InputInjector::BeginTouch)
      .StaticMethod("MoveTouch", &InputInjector::MoveTouch)
      .StaticMethod("EndTouch", &InputInjector::EndTouch)
      .StaticMethod("CancelTouch", &InputInjector::CancelTouch)
      .StaticMethod("SetAttitude", &InputInjector::SetAttitude)
      .StaticMethod("ReleaseAll", &InputInjector::ReleaseAll)
      .StaticMethod("HasPending", &InputInjector::HasPending);
}

}  // namespace

void RegisterInput(reflect::Registry& types) {
  DescribeKeys(types);
  DescribeRecords(types);
  DescribeInput(types);
  Engine::AddStep(FramePhase::Input, &BeginInputFrame);
}

}  // namespace quorvel
