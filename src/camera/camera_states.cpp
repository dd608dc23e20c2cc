/*
 * Builds the state object for each camera mode, and lets the active one pass every tick to its
 * controller in the smart camera. Events and ticks both answer with a mode number, which is the
 * state's own number when nothing is to change. The modes that need a follow target answer with
 * the number of Stay once it is gone.
 */
#include "camera/camera_states.h"

#include "camera/camera_hooks.h"
#include "camera/smart_camera.h"
#include "engine/render/scene/camera.h"

namespace quorvel::cameras {
namespace {

using EventRef = const Ref<FrameworkEvent>&;

constexpr int kStay = static_cast<int>(FSMStateType::Stay);

void RefreshLodCenter() {
  // The hook is optional, so an empty one is skipped.
  if (const auto& refresh = CameraHooks::Instance().refreshLodCenter) refresh();
}

/// Every mode gives way to every other.
template <FSMStateType kMode>
class FSMState : public FSM::State {
 public:
  using FSM::State::State;

  int GetStateType() const override { return static_cast<int>(kMode); }

 private:
  int OnEvent(EventRef e) override {
    // Mode events share their numbers with the modes, 0 to 3. An event with a number outside that
    // range leaves the mode as it is.
    const bool namesMode = e->Type() >= kStay && e->Type() <= static_cast<int>(FSMStateType::Free);
    return namesMode ? e->Type() : GetStateType();
  }
};

using StayState = FSMState<FSMStateType::Stay>;

class TPSState final : public FSMState<FSMStateType::TPS> {
 public:
  using FSMState::FSMState;

 private:
  void OnEnter(EventRef, int) override { RefreshLodCenter(); }

  int OnTick(float deltaTime) override {
    if (!content->FollowTarget()) return kStay;
    // The reset waits for the first tick that has a target, and `std::exchange` lets it run once
    // for each state object.
    if (!std::exchange(_reseted, true)) content->TPSController()->Reset(*content);
    content->TPSController()->Tick(deltaTime, *content);
    return GetStateType();
  }

  bool _reseted = false;
};

/// From above, every layer is drawn as far as the far plane.
class RTSState final : public FSMState<FSMStateType::RTS> {
 public:
  using FSMState::FSMState;

 private:
  void OnEnter(EventRef, int) override { SetCullDistances({}); }
  // The distances are asked for again on leaving, not saved on entry, so a change made in the
  // meantime is picked up.
  void OnLeave(EventRef, int) override { SetCullDistances(CameraHooks::Instance().LayerCullDistances()); }

  int OnTick(float deltaTime) override {
    if (!content->FollowTarget()) return kStay;
    content->RTSController()->Tick(deltaTime, *content);
    return GetStateType();
  }

  void SetCullDistances(const std::array<float, 32>& distances) {
    if (const Handle<Camera> camera = content->GetCamera()) camera->cullDistances = distances;
  }
};

class FreeState final : public FSMState<FSMStateType::Free> {
 public:
  using FSMState::FSMState;

 private:
  void OnEnter(EventRef, int) override {
    content->FreeController()->Reset();
    RefreshLodCenter();
  }

  int OnTick(float deltaTime) override {
    content->FreeController()->Tick(deltaTime, *content);
    return GetStateType();
  }
};

}  // namespace

Ref<FSM::State> FSM::CreateState(int stateType) {
  switch (static_cast<FSMStateType>(stateType)) {
    case FSMStateType::TPS:
      return MakeRef<TPSState>(content);
    case FSMStateType::RTS:
      return MakeRef<RTSState>(content);
    case FSMStateType::Free:
      return MakeRef<FreeState>(content);
    // Stay and unknown numbers both end here.
    default:
      return CreateDefaultState();
  }
}

Ref<FSM::State> FSM::CreateDefaultState() { return MakeRef<StayState>(content); }

}  // namespace quorvel::cameras
