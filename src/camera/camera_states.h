#pragma once

#include "engine/reflect/forward.h"
#include "foundation/finite_state_machine.h"

namespace quorvel {

class SmartCamera;

/// The camera modes. The event that asks for one has its number.
enum class FSMStateType { Stay, TPS, RTS, Free };

void DescribeFSMStateType(reflect::Registry& types);

namespace cameras {

/// The ids of the events that ask for a mode.
enum class FSMEventType { Stay, TPS, RTS, Free };

/// Asks the camera for the mode of its type.
class FSMEvent : public FrameworkEvent {
 public:
  explicit FSMEvent(FSMEventType type) : FrameworkEvent(static_cast<int>(type)) {}
};

template <FSMEventType kType>
class ModeEvent final : public FSMEvent {
 public:
  ModeEvent() : FSMEvent(kType) {}
};

using StayEvent = ModeEvent<FSMEventType::Stay>;
using TPSEvent = ModeEvent<FSMEventType::TPS>;
using RTSEvent = ModeEvent<FSMEventType::RTS>;
using FreeEvent = ModeEvent<FSMEventType::Free>;

/// Decides which controller moves the camera.
class FSM final : public FiniteStateMachine<Weak<SmartCamera>> {
 public:
  using FiniteStateMachine::FiniteStateMachine;

  /// Sends a new `Event`; false when its mode is the mode already.
  template <class Event>
  bool Send() {
    return Input(MakeRef<Event>());
  }

 private:
  Ref<State> CreateState(int stateType) override;
  Ref<State> CreateDefaultState() override;
};

}  // namespace cameras
}  // namespace quorvel
