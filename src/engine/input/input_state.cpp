/*
 * Turns a queue of device changes into the state that one frame reads. `BeginFrame` clears the
 * last frame's edges and motion, then hands the queue in order to the `Apply` overloads until one
 * answers false; that change and those behind it stay for the next frame. A fast sequence is thus
 * spread over several frames instead of being merged into one. The first finger drives the mouse,
 * and with no fingers the mouse can stand in for one.
 */
#include "engine/input/input_state.h"

namespace quorvel {
namespace {

constexpr float kRepeatTapSeconds = 0.3f;
constexpr float kRepeatTapPixels = 30;

// Rests on the enum's order: mouse and pad keys come from `MouseLeft` on. `None` passes too, but
// `Apply` drops it first.
bool IsKeyboardKey(InputKey key) { return key < InputKey::MouseLeft; }

/// Drops the fingers that lifted in the last frame and puts the others to rest.
void AgeTouches(std::vector<Touch>& touches, float deltaTime) {
  // A lifted finger has been readable for one frame as ended or canceled; now it goes.
  std::erase_if(touches, [](const Touch& touch) { return !touch.IsDown(); });
  for (Touch& touch : touches) {
    touch.phase = FingerPhase::Stationary;
    touch.deltaPosition = {};
    touch.deltaTime = deltaTime;
  }
}

void MoveTouch(Touch& touch, Vec2 position) {
  if (position == touch.position) return;
  touch.deltaPosition += position - touch.position;
  touch.position = position;
  touch.phase = FingerPhase::Moved;
}

}  // namespace

InputState::InputState() {
  using enum InputKey;
  using Source = AnalogSource;
  // A key axis covers 3 units a second, so from rest it reaches 1 after a third of a second.
  constexpr float kKeySpeed = 3;
  const std::pair<const char*, AxisBinding> standard[] = {
      {"Horizontal", {{D, Right}, {A, Left}, Source::LeftStickX, 1, kKeySpeed}},
      {"Vertical", {{W, Up}, {S, Down}, Source::LeftStickY, 1, kKeySpeed}},
      {"Horizontal1", {{PadRight}, {PadLeft}}},
      {"Vertical1", {{PadUp}, {PadDown}}},
      {"Horizontal2", {{}, {}, Source::RightStickX}},
      {"Vertical2", {{}, {}, Source::RightStickY}},
      {"Mouse X", {{}, {}, Source::MouseX, 0.1f}},
      {"Mouse Y", {{}, {}, Source::MouseY, 0.1f}},
      {"Mouse ScrollWheel", {{}, {}, Source::Wheel, 0.1f}},
      {"Button0", {{K, PadA}}},
      {"Button1", {{L, PadB}}},
      {"Button2", {{J, PadX}}},
      {"Button3", {{I, PadY}}},
      {"Jump", {{Space, PadY}}},
      {"Submit", {{Enter, KeypadEnter, PadA}}},
      {"Cancel", {{Escape, PadB}}},
      {"NavigateX", {{Right, PadRight}, {Left, PadLeft}, Source::LeftStickX}},
      {"NavigateY", {{Up, PadUp}, {Down, PadDown}, Source::LeftStickY}},
  };
  for (const auto& [name, binding] : standard) axes[name].binding = binding;
}

void InputState::BeginFrame(float deltaTime) {
  pressed.reset();
  released.reset();
  mouseMotion = wheelMotion = {};
  keystrokes.clear();
  // Runs ahead of the queue, so that a tap applied below is measured with this frame's time
  // included.
  _sinceLastTap += deltaTime;
  AgeTouches(fingers, deltaTime);

  const auto apply = [this](const auto& change) { return Apply(change); };
  while (!queue.empty() && std::visit(apply, queue.front())) queue.pop_front();

  UpdateMouseFinger(deltaTime);
  EaseAxes(deltaTime);
  if (attitudeEnabled) attitude = _sensedAttitude;
}

const InputState::NamedAxis& InputState::AxisNamed(std::string_view name) const {
  const auto found = axes.find(name);
  if (found == axes.end()) Fail<KeyFailure>("no input axis is named \"{}\"", name);
  return found->second;
}

float InputState::KeyDirection(const AxisBinding& binding) const {
  // `pressed` counts as well, so that a key pressed and released within one frame still moves its
  // axis.
  const auto isDown = [this](InputKey key) { return Has(held, key) || Has(pressed, key); };
  return static_cast<float>(std::ranges::any_of(binding.positive, isDown) -
                            std::ranges::any_of(binding.negative, isDown));
}

float InputState::Analog(AnalogSource source) const {
  switch (source) {
    case AnalogSource::MouseX:
      return mouseMotion.x;
    case AnalogSource::MouseY:
      return mouseMotion.y;
    case AnalogSource::Wheel:
      return wheelMotion.y;
    default:
      return At(_analog, static_cast<int>(source));
  }
}

bool InputState::Apply(const KeyChange& change) {
  if (change.key == InputKey::None || change.key >= InputKey::Count) return true;
  if (Has(held, change.key) == change.down) return true;
  // A press after a release in the same frame waits. Down, up, down gives a whole tap in the first
  // frame and a new press in the second.
  if (change.down && Has(released, change.key)) return false;
  SetHeld(change.key, change.down);
  return !change.down || !IsKeyboardKey(change.key) || Apply(Keystroke{change.key});
}

bool InputState::Apply(const Keystroke& stroke) {
  using enum InputKey;
  // Shift and control are read as they stand at this point of the queue, so changes behind the
  // stroke do not count.
  keystrokes.push_back({stroke.key, stroke.text, Has(held, LeftShift) || Has(held, RightShift),
                        Has(held, LeftControl) || Has(held, RightControl), stroke.repeat});
  return true;
}

bool InputState::Apply(const MouseMove& move) {
  // A move after a click or a turn of the wheel waits for the next frame, so that they act where the pointer was.
  for (int button = 0; MouseButton(button) != InputKey::None; ++button) {
    if (Has(pressed | released, MouseButton(button))) return false;
  }
  if (wheelMotion.x != 0 || wheelMotion.y != 0) return false;
  PlaceMouse(move.position);
  return true;
}

bool InputState::Apply(const AnalogChange& change) {
  if (change.source < AnalogSource::LeftStickX || change.source >= AnalogSource::Count) return true;
  _analog[static_cast<size_t>(change.source)] = Clamp(change.value, -1, 1);
  // Triggers double as keys: 0.6 holds one, 0.5 or less lets it go.
  if (change.source == AnalogSource::LeftTrigger) SetHeld(InputKey::PadLeftTrigger, change.value > 0.5f);
  if (change.source == AnalogSource::RightTrigger) SetHeld(InputKey::PadRightTrigger, change.value > 0.5f);
  return true;
}

bool InputState::Apply(const WheelTurn& turn) {
  wheelMotion += turn.notches;
  return true;
}

bool InputState::Apply(const FingerChange& change) {
  const auto finger = std::ranges::find(fingers, change.id, &Touch::fingerId);
  if (finger == fingers.end()) {
    if (change.phase != FingerPhase::Began) return true;
    if (fingers.empty()) _firstFingerId = change.id;
    MirrorFirstFinger(fingers.emplace_back(BeginTouch(change.id, change.position)));
    return true;
  }
  // A finger's first and last phases each stand for a whole frame. Down, move and up in one batch
  // are read as began, moved and ended in three frames.
  if (finger->phase == FingerPhase::Began || !finger->IsDown()) return false;
  if (change.phase == FingerPhase::Ended || change.phase == FingerPhase::Canceled) {
    // The last move gets a frame of its own, so that a quick swipe still drags.
    if (finger->phase == FingerPhase::Moved) return false;
    finger->phase = change.phase;
  } else {
    MoveTouch(*finger, change.position);
  }
  MirrorFirstFinger(*finger);
  return true;
}

bool InputState::Apply(const Quat& turned) {
  _sensedAttitude = Normalized(turned);
  return true;
}

bool InputState::Apply(const Reset&) {
  // Has to come before the reset, or the keys let go here would get no release edge.
  released |= held;
  held.reset();
  _analog = {};
  for (Touch& finger : fingers) finger.phase = FingerPhase::Canceled;
  return true;
}

void InputState::SetHeld(InputKey key, bool down) {
  const auto index = static_cast<size_t>(key);
  if (held[index] == down) return;
  held[index] = down;
  (down ? pressed : released)[index] = true;
}

void InputState::PlaceMouse(Vec2 position) {
  mouseMotion += position - mousePosition;
  mousePosition = position;
}

Touch InputState::BeginTouch(int id, Vec2 position) {
  // Time and distance run from the previous touch-down. Downs at 0, 0.2 and 0.4 seconds, close
  // together, count 1, 2 and 3; one at 0.8 starts again at 1.
  const bool repeats = _sinceLastTap < kRepeatTapSeconds && Distance(position, _lastTapPosition) < kRepeatTapPixels;
  _tapCount = repeats ? _tapCount + 1 : 1;
  _sinceLastTap = 0;
  _lastTapPosition = position;
  return {.fingerId = id, .position = position, .rawPosition = position, .tapCount = _tapCount};
}

void InputState::MirrorFirstFinger(const Touch& finger) {
  if (finger.fingerId != _firstFingerId) return;
  // A finger that comes down has not travelled from where the last one lifted.
  if (finger.phase == FingerPhase::Began) mousePosition = finger.position;
  PlaceMouse(finger.position);
  SetHeld(InputKey::MouseLeft, finger.IsDown());
}

void InputState::UpdateMouseFinger(float deltaTime) {
  AgeTouches(mouseFinger, deltaTime);
  if (!mouseActsAsFinger || !fingers.empty()) {
    mouseFinger.clear();
  } else if (!mouseFinger.empty()) {
    MoveTouch(mouseFinger[0], mousePosition);
    // Comes after the move, so that the end wins over `Moved`.
    if (!Has(held, InputKey::MouseLeft)) mouseFinger[0].phase = FingerPhase::Ended;
  } else if (Has(pressed | held, InputKey::MouseLeft)) {
    // A click shorter than a frame still begins here and ends in the next one, as the button is no
    // longer held.
    mouseFinger.push_back(BeginTouch(0, mousePosition));
  }
}

void InputState::EaseAxes(float deltaTime) {
  for (auto& [name, axis] : axes) {
    const float target = KeyDirection(axis.binding);
    // A reversal starts from zero: at 0.8 with keys now pulling to -1, a frame of 0.1 seconds at
    // speed 3 gives -0.3.
    if (target * axis.eased < 0) axis.eased = 0;
    axis.eased =
        axis.binding.keySpeed > 0 ? MoveTowards(axis.eased, target, axis.binding.keySpeed * deltaTime) : target;
  }
}

}  // namespace quorvel
