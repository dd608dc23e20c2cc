#pragma once

#include "engine/base/math/numeric.h"
#include "foundation/framework_event.h"
#include "foundation/values/timer.h"

namespace quorvel {

/// The reserved state id. A machine derives its own, positive ones from this.
struct FiniteStateType {
  static constexpr int Default = 0;
};

/// One state of a `FiniteStateMachine`. To an event or a tick it answers the type that comes next: its own to stay.
/// `T` refers to the machine's owner, as in `FiniteState<Weak<Door>>`.
template <class T>
class FiniteState : public Object {
 public:
  explicit FiniteState(T owner) : content(std::move(owner)) {}

  virtual int GetStateType() const { return FiniteStateType::Default; }
  virtual int Input(const Ref<FrameworkEvent>& e) { return OnEvent(e); }
  virtual int Tick(float deltaTime) {
    timer.Increase(ToInt(deltaTime * 1000));
    return OnTick(deltaTime);
  }
  virtual void Enter(const Ref<FrameworkEvent>& e, int lastStateType) { OnEnter(e, lastStateType); }
  virtual void Leave(const Ref<FrameworkEvent>& e, int nextStateType) { OnLeave(e, nextStateType); }

  T content;
  /// Whole milliseconds spent in this state.
  Counter timer = Counter::Infinite;

 protected:
  virtual void OnEnter(const Ref<FrameworkEvent>& /*e*/, int /*lastStateType*/) {}
  virtual void OnLeave(const Ref<FrameworkEvent>& /*e*/, int /*nextStateType*/) {}
  virtual int OnEvent(const Ref<FrameworkEvent>& /*e*/) { return GetStateType(); }
  virtual int OnTick(float /*deltaTime*/) { return GetStateType(); }
};

/// Owns the current state, which is none until `Reset` or `ChangeState`. A hook may replace its own state or drop the
/// machine: both live until the call returns.
template <class T>
class FiniteStateMachine : public Object {
 public:
  using State = FiniteState<T>;

  explicit FiniteStateMachine(T owner) : content(std::move(owner)) {}

  int GetStateType() const { return state ? state->GetStateType() : FiniteStateType::Default; }
  /// Enters the default state anew, even from the default state.
  void Reset() { ChangeState(FiniteStateType::Default, MakeRef<FrameworkEvent>(EventType::Reset)); }

  /// These three answer whether a new state was entered.
  bool Input(Ref<FrameworkEvent> e) {
    const Ref<Object> self(this);
    const Ref<State> asked = state;
    if (!asked) return false;
    const int next = asked->Input(e);
    return next != asked->GetStateType() && ChangeState(next, e);
  }
  bool Tick(float deltaTime) {
    const Ref<Object> self(this);
    const Ref<State> asked = state;
    if (!asked) return false;
    const int next = asked->Tick(deltaTime);
    return next != asked->GetStateType() && ChangeState(next, MakeRef<TickEvent>(deltaTime));
  }
  bool ChangeState(int nextStateType, Ref<FrameworkEvent> e) {
    const Ref<Object> self(this);
    const int lastStateType = GetStateType();
    if (const Ref<State> left = state) left->Leave(e, nextStateType);
    const Ref<State> entered = state = CreateState(nextStateType);
    if (entered) entered->Enter(e, lastStateType);
    return static_cast<bool>(entered);
  }

  T content;
  Ref<State> state;

 protected:
  /// None leaves the machine without a state.
  virtual Ref<State> CreateState(int /*stateType*/) { return CreateDefaultState(); }
  virtual Ref<State> CreateDefaultState() { return MakeRef<State>(content); }
};

}  // namespace quorvel
