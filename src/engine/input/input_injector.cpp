/*
 * Turns each call into one or more changes at the end of the queue in the `InputState` that
 * `Input` reads. Nothing is applied here, so a query made straight after a call still gives the
 * old answer. Calls made of several changes rely on the queue keeping their order.
 */
#include "engine/input/input_injector.h"

#include "engine/base/lifetime/global.h"
#include "engine/input/input_state.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

// Every kind of event converts to the one `Change` type, down to a bare `Quat` for the attitude,
// so a single queue keeps the order across devices.
void Queue(InputState::Change change) { Global<InputState>().queue.push_back(std::move(change)); }

// Ended and canceled phases leave out the position; the default is then a filler and not a place
// the finger moved to.
void QueueFinger(int id, FingerPhase phase, Vec2 position = {}) {
  Queue(InputState::FingerChange{id, phase, position});
}

}  // namespace

void InputInjector::Press(InputKey key) { Queue(InputState::KeyChange{key, true}); }
void InputInjector::Release(InputKey key) { Queue(InputState::KeyChange{key, false}); }

void InputInjector::Tap(InputKey key) {
  // The press must come first: the other way round, the key would be left held.
  Press(key);
  Release(key);
}

// Queued as typing and not as a key change, so it asks for no second press of the key.
void InputInjector::Repeat(InputKey key) { Queue(Keystroke{.key = key, .repeat = true}); }
// The text is copied into the keystroke, so the view need only last for this call.
void InputInjector::Type(std::string_view text) { Queue(Keystroke{InputKey::None, std::string(text)}); }
void InputInjector::MoveMouse(Vec2 position) { Queue(InputState::MouseMove{position}); }

void InputInjector::Click(Vec2 position) {
  // The move goes first so that the button goes down at the new place. After the tap it would wait
  // a frame, and the click would land where the mouse was before.
  MoveMouse(position);
  Tap(InputKey::MouseLeft);
}

void InputInjector::TurnWheel(Vec2 notches) { Queue(InputState::WheelTurn{notches}); }
void InputInjector::SetAnalog(AnalogSource source, float value) { Queue(InputState::AnalogChange{source, value}); }
void InputInjector::BeginTouch(int fingerId, Vec2 position) { QueueFinger(fingerId, FingerPhase::Began, position); }
void InputInjector::MoveTouch(int fingerId, Vec2 position) { QueueFinger(fingerId, FingerPhase::Moved, position); }
void InputInjector::EndTouch(int fingerId) { QueueFinger(fingerId, FingerPhase::Ended); }
void InputInjector::CancelTouch(int fingerId) { QueueFinger(fingerId, FingerPhase::Canceled); }
void InputInjector::SetAttitude(Quat attitude) { Queue(attitude); }
// Takes its turn in the queue, so events queued earlier still take effect before it.
void InputInjector::ReleaseAll() { Queue(InputState::Reset{}); }
bool InputInjector::HasPending() { return !Global<InputState>().queue.empty(); }

void DescribeInputInjector(reflect::Registry& types) {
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

}  // namespace quorvel
