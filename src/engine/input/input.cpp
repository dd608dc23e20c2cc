/*
 * Answers questions about the input devices from one global `InputState`, and describes them to
 * the reflection registry. The queries keep nothing of their own, so they agree with each other
 * for as long as that state stands still. Named axes and named buttons share one lookup: an axis
 * weighs its keys against its analog source, while a button tests the positive keys of the same
 * binding. The few setters write to the state at once and do not pass through the injector's
 * queue.
 */
#include "engine/input/input.h"

#include "engine/base/lifetime/global.h"
#include "engine/input/input_state.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

InputState& State() { return Global<InputState>(); }

/// Whichever of the keys and the analog source is pushed further.
float Stronger(float keys, const AxisBinding& binding) {
  // The scale is applied before the comparison, so it also decides which side wins: keys at 0.5
  // beat a stick at 0.8 with a scale of 0.5, which counts as 0.4. A negative scale turns the
  // direction round.
  const float analog = State().Analog(binding.analog) * binding.analogScale;
  // Sizes are compared without their sign, but the signed value is returned: keys at 0.4 and a
  // stick at -0.9 give -0.9. The two are never added, and a tie goes to the keys.
  return std::abs(analog) > std::abs(keys) ? analog : keys;
}

// Each positive key is tested by itself, and negative keys are ignored. With two keys bound,
// pressing the second while the first is held counts as a new press, and letting go of one counts
// as a release though the other is still down. A binding without positive keys answers false.
bool AnyKeyOf(std::string_view button, bool (*test)(InputKey)) {
  return std::ranges::any_of(State().AxisNamed(button).binding.positive, test);
}

}  // namespace

bool Input::IsHeld(InputKey key) { return InputState::Has(State().held, key); }
bool Input::WasPressed(InputKey key) { return InputState::Has(State().pressed, key); }
bool Input::WasReleased(InputKey key) { return InputState::Has(State().released, key); }
bool Input::IsAnyHeld() { return State().held.any(); }
bool Input::WasAnyPressed() { return State().pressed.any(); }

Vec2 Input::MousePosition() { return State().mousePosition; }
Vec2 Input::MouseMotion() { return State().mouseMotion; }
Vec2 Input::WheelMotion() { return State().wheelMotion; }
float Input::Analog(AnalogSource source) { return State().Analog(source); }

float Input::Axis(std::string_view name) {
  const InputState::NamedAxis& axis = State().AxisNamed(name);
  // Only the keys' share is eased; the analog source is read as it stands.
  return Stronger(axis.eased, axis.binding);
}

float Input::RawAxis(std::string_view name) {
  const AxisBinding& binding = State().AxisNamed(name).binding;
  return Stronger(State().KeyDirection(binding), binding);
}

bool Input::IsButtonHeld(std::string_view name) { return AnyKeyOf(name, &IsHeld); }
bool Input::WasButtonPressed(std::string_view name) { return AnyKeyOf(name, &WasPressed); }
bool Input::WasButtonReleased(std::string_view name) { return AnyKeyOf(name, &WasReleased); }

void Input::BindAxis(std::string_view name, AxisBinding binding) {
  // Replaces the whole entry and not just its binding, so an axis that is bound again does not
  // carry on from its old eased value.
  State().axes[std::string(name)] = {std::move(binding)};
}

std::span<const Touch> Input::Touches() { return HasFingers() ? State().fingers : State().mouseFinger; }
int Input::TouchCount() { return static_cast<int>(Touches().size()); }
Touch Input::TouchAt(int index) { return At(Touches(), index); }
bool Input::HasFingers() { return !State().fingers.empty(); }
void Input::SetMouseActsAsFinger(bool acts) { State().mouseActsAsFinger = acts; }

bool Input::IsAttitudeEnabled() { return State().attitudeEnabled; }
void Input::SetAttitudeEnabled(bool enabled) { State().attitudeEnabled = enabled; }
Quat Input::Attitude() { return State().attitude; }

std::span<const Keystroke> Input::Keystrokes() { return State().keystrokes; }

std::string Input::TypedText() {
  std::string typed;
  // Strokes that carry only a key, such as those from `InputInjector::Repeat`, have an empty text
  // and add nothing.
  for (const Keystroke& stroke : Keystrokes()) typed += stroke.text;
  return typed;
}

void DescribeInputRecords(reflect::Registry& types) {
  using enum FingerPhase;
  types.Enum<Began, Moved, Stationary, Ended, Canceled>("FingerPhase");
  // The registered names are strings apart from the members, so renaming a member does not rename
  // its field here.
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

// Queries without an argument become properties, and whatever takes one becomes a method.
// `Touches` and `Keystrokes`, which return spans, are not registered; `TouchCount` with `TouchAt`,
// and `TypedText`, give their content in other forms.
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
}

}  // namespace quorvel
