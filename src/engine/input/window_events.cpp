/*
 * Drains SDL's event queue at each `Poll` and turns the events it knows into engine calls.
 * `Dispatch` sorts them by type, while tables and helpers translate SDL's codes, axis ranges and
 * coordinates into the engine's own; unknown codes become `None`. State is kept across events for
 * fingers, whose system ids are mapped to small ones, and for the gyroscope, whose readings are
 * summed into an attitude. The sensor's switch is checked before the events are read.
 */
#include "engine/input/window_events.h"

#include <SDL.h>

#include "engine/input/input_injector.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"

namespace quorvel {
namespace {

using enum InputKey;

constexpr float kStickDeadZone = 0.2f;
constexpr int64_t kFreeFinger = -1;

// clang-format off
constexpr std::pair<int, InputKey> kKeys[] = {
    {SDL_SCANCODE_0, Digit0}, {SDL_SCANCODE_LEFT, Left}, {SDL_SCANCODE_RIGHT, Right}, {SDL_SCANCODE_UP, Up},
    {SDL_SCANCODE_DOWN, Down}, {SDL_SCANCODE_HOME, Home}, {SDL_SCANCODE_END, End}, {SDL_SCANCODE_PAGEUP, PageUp},
    {SDL_SCANCODE_PAGEDOWN, PageDown}, {SDL_SCANCODE_INSERT, Insert}, {SDL_SCANCODE_DELETE, Delete},
    {SDL_SCANCODE_RETURN, Enter}, {SDL_SCANCODE_KP_ENTER, KeypadEnter}, {SDL_SCANCODE_ESCAPE, Escape},
    {SDL_SCANCODE_AC_BACK, Escape}, {SDL_SCANCODE_BACKSPACE, Backspace}, {SDL_SCANCODE_TAB, Tab},
    {SDL_SCANCODE_SPACE, Space}, {SDL_SCANCODE_MINUS, Minus}, {SDL_SCANCODE_EQUALS, Equals},
    {SDL_SCANCODE_LEFTBRACKET, LeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, RightBracket},
    {SDL_SCANCODE_BACKSLASH, Backslash}, {SDL_SCANCODE_SEMICOLON, Semicolon}, {SDL_SCANCODE_APOSTROPHE, Quote},
    {SDL_SCANCODE_GRAVE, Backquote}, {SDL_SCANCODE_COMMA, Comma}, {SDL_SCANCODE_PERIOD, Period},
    {SDL_SCANCODE_SLASH, Slash}, {SDL_SCANCODE_LSHIFT, LeftShift}, {SDL_SCANCODE_RSHIFT, RightShift},
    {SDL_SCANCODE_LCTRL, LeftControl}, {SDL_SCANCODE_RCTRL, RightControl}, {SDL_SCANCODE_LALT, LeftAlt},
    {SDL_SCANCODE_RALT, RightAlt}};

constexpr std::pair<int, InputKey> kMouseButtons[] = {
    {SDL_BUTTON_LEFT, MouseLeft}, {SDL_BUTTON_RIGHT, MouseRight}, {SDL_BUTTON_MIDDLE, MouseMiddle},
    {SDL_BUTTON_X1, MouseBack}, {SDL_BUTTON_X2, MouseForward}};

// Triggers are absent here because SDL reports them as axes, which `MovePadAxis` handles.
constexpr std::pair<int, InputKey> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadA}, {SDL_CONTROLLER_BUTTON_B, PadB}, {SDL_CONTROLLER_BUTTON_X, PadX},
    {SDL_CONTROLLER_BUTTON_Y, PadY}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadRightShoulder}, {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadLeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadRightStick}, {SDL_CONTROLLER_BUTTON_BACK, PadSelect},
    {SDL_CONTROLLER_BUTTON_START, PadStart}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadRight}, {SDL_CONTROLLER_BUTTON_DPAD_UP, PadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadDown}};
// clang-format on

InputKey LookUp(std::span<const std::pair<int, InputKey>> table, int code) {
  const auto found = std::ranges::find(table, code, &std::pair<int, InputKey>::first);
  return found == table.end() ? None : found->second;
}

InputKey KeyOf(int code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return KeyAfter(A, code - SDL_SCANCODE_A);
  // Counts on both enums having the same order: `SDL_SCANCODE_3` lies 2 past `SDL_SCANCODE_1`,
  // which gives `Digit3`. SDL puts 0 after 9, so that digit is in the table instead.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return KeyAfter(Digit1, code - SDL_SCANCODE_1);
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return KeyAfter(F1, code - SDL_SCANCODE_F1);
  return LookUp(kKeys, code);
}

void SetKey(InputKey key, Uint8 state) {
  state == SDL_PRESSED ? InputInjector::Press(key) : InputInjector::Release(key);
}

void MovePadAxis(const SDL_ControllerAxisEvent& event) {
  if (event.axis >= SDL_CONTROLLER_AXIS_MAX) return;
  // The sources are in SDL's order, whose y axes point down.
  const auto source = static_cast<AnalogSource>(static_cast<int>(AnalogSource::LeftStickX) + event.axis);
  const bool flipped = source == AnalogSource::LeftStickY || source == AnalogSource::RightStickY;
  const float value = static_cast<float>(event.value) / SDL_JOYSTICK_AXIS_MAX * (flipped ? -1.0f : 1.0f);
  // Travel beyond the dead zone is stretched over the full range, so that a stick leaves 0 without
  // a jump: 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5. The sign is taken off first and put back after.
  InputInjector::SetAnalog(source, Sign(value) * InverseLerp(kStickDeadZone, 1, std::abs(value)));
}

void ChangeWindow(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return Screen::OnWindowResized(event.data1, event.data2);
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return Engine::SetFocus(true);
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys let go while another window has the focus are not this window's to hear of, so
      // nothing may stay held.
      InputInjector::ReleaseAll();
      return Engine::SetFocus(false);
    case SDL_WINDOWEVENT_MINIMIZED:
      return Engine::SetPaused(true);
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      return Engine::SetPaused(false);
  }
}

}  // namespace

WindowEvents::WindowEvents() {
  // `Input` mirrors fingers and the mouse itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A failure only leaves pads out; the flag tells the destructor whether there is anything to
  // quit.
  _hasPads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

WindowEvents::~WindowEvents() {
  if (_hasSensors) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  if (_hasPads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void WindowEvents::Poll() {
  FollowAttitudeSwitch();
  for (SDL_Event event; SDL_PollEvent(&event);) Dispatch(event);
}

void WindowEvents::Dispatch(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A repeat goes its own way because the key is already held, and `InputState` ignores a
      // second press.
      if (event.key.repeat) return InputInjector::Repeat(KeyOf(event.key.keysym.scancode));
      return SetKey(KeyOf(event.key.keysym.scancode), event.key.state);
    case SDL_TEXTINPUT:
      return InputInjector::Type(event.text.text);
    case SDL_MOUSEMOTION:
      return InputInjector::MoveMouse(Screen::FromWindow({event.motion.x, event.motion.y}));
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return SetKey(LookUp(kMouseButtons, event.button.button), event.button.state);
    case SDL_MOUSEWHEEL:
      return InputInjector::TurnWheel({event.wheel.preciseX, event.wheel.preciseY});
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return HandleFinger(event);
    case SDL_CONTROLLERDEVICEADDED:
      // SDL sends a pad's button and axis events only once it is opened. `which` is a device index
      // here, but an instance id when the pad is removed.
      SDL_GameControllerOpen(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      return SDL_GameControllerClose(SDL_GameControllerFromInstanceID(event.cdevice.which));
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return SetKey(LookUp(kPadButtons, event.cbutton.button), event.cbutton.state);
    case SDL_CONTROLLERAXISMOTION:
      return MovePadAxis(event.caxis);
    case SDL_SENSORUPDATE:
      return Turn(event);
    case SDL_WINDOWEVENT:
      return ChangeWindow(event.window);
    case SDL_APP_LOWMEMORY:
      return Engine::LowMemory().Raise();
    case SDL_QUIT:
      if (allowClose && !allowClose()) return;
      return Engine::Quit();
  }
}

void WindowEvents::HandleFinger(const SDL_Event& event) {
  const SDL_TouchFingerEvent& finger = event.tfinger;
  // Leaves out touchpads, whose fingers are not places on the screen.
  if (SDL_GetTouchDeviceType(finger.touchId) > SDL_TOUCH_DEVICE_DIRECT) return;
  const bool begins = event.type == SDL_FINGERDOWN;
  // The list grows only when no place is free, and before the search, as growing could invalidate
  // the iterator. Two fingers take 0 and 1; when the first lifts, the next one down gets 0 again.
  if (begins && std::ranges::count(_fingers, kFreeFinger) == 0) _fingers.push_back(kFreeFinger);
  const auto place = std::ranges::find(_fingers, begins ? kFreeFinger : finger.fingerId);
  if (place == _fingers.end()) return;

  *place = event.type == SDL_FINGERUP ? kFreeFinger : finger.fingerId;
  const int id = static_cast<int>(place - _fingers.begin());
  // SDL gives 0 to 1 from the top left, while y counts from the bottom here: (0.25, 0.25) on a
  // screen of 800 by 600 becomes (200, 450).
  const Vec2 position = Vec2(finger.x, 1 - finger.y) * Screen::Size();
  if (begins) return InputInjector::BeginTouch(id, position);
  event.type == SDL_FINGERUP ? InputInjector::EndTouch(id) : InputInjector::MoveTouch(id, position);
}

void WindowEvents::FollowAttitudeSwitch() {
  if (Input::IsAttitudeEnabled() == _hasSensors) return;
  if (std::exchange(_hasSensors, false)) return SDL_QuitSubSystem(SDL_INIT_SENSOR);
  _hasSensors = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
  for (int sensor = 0; _hasSensors && sensor < SDL_NumSensors(); ++sensor) {
    // The search stops at the first gyroscope that opens. When there is none the flag stays set,
    // which keeps the search from running again at every poll.
    if (SDL_SensorGetDeviceType(sensor) == SDL_SENSOR_GYRO && SDL_SensorOpen(sensor)) break;
  }
}

// The sensor gives radians a second about each axis, which add up to an attitude.
void WindowEvents::Turn(const SDL_Event& event) {
  constexpr float kLongestGap = 0.1f;
  const float seconds = static_cast<float>(event.sensor.timestamp - _lastTurnTime) / 1000;
  // Stored before the check below, so that after a long gap, which adds no turn, the next reading
  // is measured from this one.
  _lastTurnTime = event.sensor.timestamp;
  if (seconds > kLongestGap) return;
  const Vec3 rate(event.sensor.data[0], event.sensor.data[1], event.sensor.data[2]);
  // `rate` is both axis and speed: 1 radian a second over 0.02 seconds turns 0.02 radians, about
  // 1.15 degrees. Multiplying on the right turns about the device's own axes, and normalizing
  // keeps rounding errors from building up.
  _attitude = Normalized(_attitude * AngleAxis(Length(rate) * seconds * kRadToDeg, rate));
  InputInjector::SetAttitude(_attitude);
}

}  // namespace quorvel
