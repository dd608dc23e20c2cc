#pragma once

#include "foundation/finite_state_machine.h"

namespace quorvel {

class SmartCamera;

/// The camera modes. The event that asks for one has its number.
enum class FSMStateType { Stay, TPS, RTS, Free };

namespace cameras {

/// Decides which controller moves the camera.
class FSM final : public FiniteStateMachine<Weak<SmartCamera>> {
 public:
  using FiniteStateMachine::FiniteStateMachine;

  /// False when that is the mode already.
  bool Switch(FSMStateType mode) { return Input(MakeRef<FrameworkEvent>(static_cast<int>(mode))); }

 private:
  Ref<State> CreateState(int stateType) override;
  Ref<State> CreateDefaultState() override;
};

}  // namespace cameras
}  // namespace quorvel
