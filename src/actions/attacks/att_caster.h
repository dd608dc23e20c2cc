#pragma once

#include "actions/key_frames.h"
#include "foundation/values/timer.h"
#include "world/nodes/node.h"

namespace quorvel {

class GFX;
class Model;

/// The bone that a hit point names; throws for a value that is none of the four.
std::string_view AttHitPointType2BoneName(AttHitPointType ahpt);

/// What flying attacks and lines share: a node that carries an effect from one node to another, and four states.
/// Its timers add whole milliseconds in each tick, so they run a little slow; authored timings rely on that.
class ATTCaster : public Node {
 public:
  enum class State { Born, CastATT, Dead, Disapper };
  using AttSubFSMStateType = State;

  virtual void Tick(float deltaTime);
  State GetFSMState() const { return _state; }
  bool IsDead() const { return _state == State::Dead; }
  bool IsDisapper() const { return _state == State::Disapper; }
  /// None once that node is disposed or recycled.
  Ref<Node> GetUsableCaster() const { return Usable(_attCaster); }
  Ref<Node> GetUsableReceiver() const { return Usable(_attReceiver); }
  const Ref<GFX>& GetGFX() const { return _gfx; }
  /// Ticks the effect alone.
  void TickGFX(float deltaTime);
  /// Gives the effect back to the pool.
  void UnloadGFX();

  Vec3 InitPosition = kZero;
  Vec3 InitDirection = kZero;
  /// The key frame's offset from where the caster starts, and its direction there.
  Vec3 RelativePosition = kZero;
  Vec3 RelativeDirection = kForward;

 protected:
  /// In seconds; negative is endless.
  struct Times {
    float cast;
    float fade;
  };

  ATTCaster(Weak<Node> from, Weak<Node> to, Times times);
  ~ATTCaster() override;

  static Ref<Node> Usable(const Weak<Node>& node);
  static Ref<Model> ModelOf(const Ref<Node>& node);
  static int Milliseconds(float seconds) { return ToInt(seconds * 1000.0f); }
  /// The bone of the receiver's model that `point` names, or else the receiver's own transform.
  static Handle<Transform> AimOf(const Ref<Node>& receiver, std::optional<AttHitPointType> point);

  void Place(const Transform& anchor, Vec3 position, Vec3 direction, float scale);
  void LoadGFX(std::string_view path, float scale);
  void Enter(State state);
  /// False ends the cast.
  virtual bool TickCast(float deltaTime) = 0;
  void _DoDispose(bool disposing) override;

  /// Milliseconds in the present state.
  Counter _timer;

 private:
  Weak<Node> _attCaster;
  Weak<Node> _attReceiver;
  Times _times;
  State _state = State::Born;
  Ref<GFX> _gfx;
};

}  // namespace quorvel
