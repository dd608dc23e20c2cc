#pragma once

#include "actions/key_frames.h"
#include "foundation/finite_state_machine.h"
#include "world/nodes/node.h"

namespace quorvel {

class GFX;
class Model;

/// The bone that a hit point names; throws for a value that is none of the four.
std::string_view AttHitPointType2BoneName(AttHitPointType ahpt);

/// The states of a caster's machine.
struct AttSubFSMStateType : FiniteStateType {
  static constexpr int Born = 0;
  static constexpr int CastATT = 1;
  static constexpr int Dead = 2;
  static constexpr int Disapper = 3;
};

/// The events that a caster's machine takes, beside the base ones.
struct AttSubEventType : EventType {
  static constexpr int CastATT = 1;
};

/// What the caster manager holds, and what flying attacks and lines share: a node that carries an effect from one
/// node to another, and a machine of four states. The state timers add whole milliseconds in each tick, so they run a
/// little slow; authored timings rely on that.
class IATTCaster : public Node {
 public:
  /// Ticks the machine, then the effect.
  virtual void Tick(float deltaTime) = 0;
  /// True when the machine entered another state.
  virtual bool InputFSMEvent(const Ref<FrameworkEvent>& e) = 0;
  /// `Born` while the machine has no state.
  virtual int GetFSMState() const = 0;
  bool IsDead() const { return GetFSMState() == AttSubFSMStateType::Dead; }
  bool IsDisapper() const { return GetFSMState() == AttSubFSMStateType::Disapper; }
  /// None once that node is disposed or recycled.
  Ref<Node> GetUsableCaster() const { return Usable(_attCaster); }
  Ref<Node> GetUsableReceiver() const { return Usable(_attReceiver); }
  const Ref<GFX>& GetGFX() const { return _gfx; }
  /// Each does nothing without an effect. Stopping starts the effect's own fade; disappearing hides it at once.
  void PlayGFX();
  void StopGFX();
  void DisapperGFX();
  /// Ticks the effect alone.
  void TickGFX(float deltaTime);
  /// Gives the effect back to the pool.
  void UnloadGFX();
  /// Sets the debug drawing to the node's space and back; it draws nothing of its own.
  void OnDrawGizmos() const;

  static int Milliseconds(float seconds) { return ToInt(seconds * 1000.0f); }
  static Ref<Model> ModelOf(const Ref<Node>& node);
  /// The bone of the receiver's model that `point` names, or else the receiver's own transform.
  static Handle<Transform> AimOf(const Ref<Node>& receiver, std::optional<AttHitPointType> point);

  Vec3 InitPosition = kZero;
  Vec3 InitDirection = kZero;
  /// The key frame's offset from where the caster starts, and its direction there.
  Vec3 RelativePosition = kZero;
  Vec3 RelativeDirection = kForward;

 protected:
  IATTCaster();
  ~IATTCaster() override;

  static Ref<Node> Usable(const Weak<Node>& node);

  /// Puts the node at the key frame's offset from a start at `position`, turned by `rotation` and scaled by `scale`.
  void Place(Vec3 position, Quat rotation, float scale);
  void LoadGFX(std::string_view path, float effectiveTime, float disapperTime, float scale);
  void _DoDispose(bool disposing) override;

  Weak<Node> _attCaster;
  Weak<Node> _attReceiver;

 private:
  Ref<GFX> _gfx;
};

/// Counts down the fade of the caster's effect, then lets it disappear. A line may be cast again meanwhile.
template <class Caster>
class DeadState final : public FiniteState<Weak<Caster>> {
 public:
  using FiniteState<Weak<Caster>>::FiniteState;

  int GetStateType() const override { return AttSubFSMStateType::Dead; }

 private:
  void OnEnter(const Ref<FrameworkEvent>&, int) override {
    this->timer = Counter(IATTCaster::Milliseconds(this->content->DisapperTime()));
  }
  int OnTick(float) override { return this->timer.IsExceed() ? AttSubFSMStateType::Disapper : GetStateType(); }
  int OnEvent(const Ref<FrameworkEvent>& e) override {
    return Caster::kCastRevives && e->Type() == AttSubEventType::CastATT ? AttSubFSMStateType::CastATT : GetStateType();
  }
};

/// The effect has gone; the caster manager disposes the caster in the same tick.
template <class Caster>
class DisapperState final : public FiniteState<Weak<Caster>> {
 public:
  using FiniteState<Weak<Caster>>::FiniteState;

  int GetStateType() const override { return AttSubFSMStateType::Disapper; }

 private:
  void OnEnter(const Ref<FrameworkEvent>&, int) override { this->content->DisapperGFX(); }
  int OnEvent(const Ref<FrameworkEvent>& e) override {
    return Caster::kCastRevives && e->Type() == AttSubEventType::CastATT ? AttSubFSMStateType::CastATT : GetStateType();
  }
};

/// The machine of a caster: `Born` waits for the cast and `Cast` carries the effect; the fade and the end are shared.
template <class Caster, class Born, class Cast>
class CasterFSM : public FiniteStateMachine<Weak<Caster>> {
 public:
  using FiniteStateMachine<Weak<Caster>>::FiniteStateMachine;

 private:
  using State = typename FiniteStateMachine<Weak<Caster>>::State;

  Ref<State> CreateState(int stateType) override {
    switch (stateType) {
      case AttSubFSMStateType::CastATT:
        return MakeRef<Cast>(this->content);
      case AttSubFSMStateType::Dead:
        return MakeRef<DeadState<Caster>>(this->content);
      case AttSubFSMStateType::Disapper:
        return MakeRef<DisapperState<Caster>>(this->content);
      default:
        return CreateDefaultState();
    }
  }
  Ref<State> CreateDefaultState() override { return MakeRef<Born>(this->content); }
};

}  // namespace quorvel
