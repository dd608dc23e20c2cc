/*
 * Flies an attack from one node to another and delivers its hit. The constructor settles which end
 * is the start, places the node and picks the effect; the cast event then moves the state machine
 * from waiting to flight. In each tick the flight works out its time, speed and present hit point,
 * and lets the key frame's trail turn them into the node's next position. On arrival, or at the
 * end of its time if the key frame asks for it, the hit plays its effects and is reported to the
 * attacking model, whose answer decides whether the damage effect plays too.
 */
#include "actions/attacks/att_sub_caster.h"

#include "actions/action_database.h"
#include "actions/gfx.h"
#include "engine/base/math/random.h"
#include "world/entities/entity.h"
#include "world/models/att_on_cast_info.h"
#include "world/models/model.h"

namespace quorvel {
namespace {

// Below this profile level a hit still plays its generic effects, but it is not reported to the
// attacker, and so no damage effect follows.
constexpr int kHitCallbackProfileLevel = 2;

// Drops the height, so that lengths and directions are measured in the horizontal plane.
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

/// Waits for the cast.
class AttBornState final : public FiniteState<Weak<ATTSubCaster>> {
 public:
  using FiniteState::FiniteState;

  int GetStateType() const override { return AttSubFSMStateType::Born; }

 private:
  int OnEvent(const Ref<FrameworkEvent>& e) override {
    return e->Type() == AttSubEventType::CastATT ? AttSubFSMStateType::CastATT : GetStateType();
  }
};

/// The flight: the node follows the key frame's trail from the caster's start to the hit point on the receiver, and
/// plays the hit when it arrives or, when asked to, when its time runs out.
class CastAttState final : public FiniteState<Weak<ATTSubCaster>> {
 public:
  using FiniteState::FiniteState;

  /// Below this difference in height, the start and the hit point count as level.
  static constexpr float TOLERANCE_Y_DIFF = 0.01f;

  int GetStateType() const override { return AttSubFSMStateType::CastATT; }

 private:
  /// What every trail step reads, worked out once in a tick.
  struct Flight {
    // The start stays where the flight began, while the hit point is found anew in each tick. The
    // distance therefore changes with a moving receiver.
    Vec3 start, hitPoint;
    /// Along the straight line, and the distance flown along it.
    float distance, flown;
    /// Units a second at present.
    float speed;
  };

  void OnEnter(const Ref<FrameworkEvent>& e, int lastStateType) override;
  int OnTick(float deltaTime) override;
  void OnLeave(const Ref<FrameworkEvent>&, int) override { content->StopGFX(); }

  /// The attack holds in the air for the key frame's pause, once.
  bool IsPaused(const ATTKeyFrame& key, float deltaTime);
  /// True on arrival, which leaves the node where it was.
  bool _TickFly(ATTSubCaster& caster, const Ref<Node>& receiver, float deltaTime);
  /// Stays with the caster's start, at the key frame's offset.
  void _TickNone(ATTSubCaster& caster);
  Vec3 _TickLine(const Flight& flight, Vec3 position, float deltaTime, bool& arrived) const;
  // The curves: each is a height off the straight line, rolled about it by `FlyArgA` degrees.
  Vec3 _TickParabola(const ATTKeyFrame& key, const Flight& flight) const;
  Vec3 _TickArc(const ATTKeyFrame& key, const Flight& flight) const;
  Vec3 _TickSin(const ATTKeyFrame& key, const Flight& flight) const;
  Vec3 _TickCos(const ATTKeyFrame& key, const Flight& flight) const;
  /// One turn around the start over the distance, in the horizontal plane, rising along the straight line.
  Vec3 _TickArchimedesSpiral(const ATTKeyFrame& key, const Flight& flight) const;
  static Vec3 Curve(const ATTKeyFrame& key, const Flight& flight, float height);

  Vec3 _GetAttHitGFXHitPoint(ATTSubCaster& caster, const Ref<Node>& receiver) const;
  Quat _GetAttHitGFXHitRotation(ATTSubCaster& caster, Vec3 hitPoint) const;
  void Hit(ATTSubCaster& caster, const Ref<Node>& receiver);
  void _OnAttHit(ATTSubCaster& caster, const Ref<Node>& receiver, Vec3 hitPoint, Quat hitRotation);
  void _PlayAttHitGFX(ATTSubCaster& caster, const AttHitEffect& effect, Vec3 hitPoint, Quat hitRotation,
                      const Ref<Node>& target);

  /// Milliseconds of flight and of pause.
  Counter _gfxPauseTimer;
  /// Once the pause is over, it is taken off the flight time.
  bool _dereaseGFXPauseTime = false;
};

// `FirstCaster` and `SkillIdXorTargetId` are read here, so they must be set before the cast.
void CastAttState::OnEnter(const Ref<FrameworkEvent>&, int) {
  const Ref<ATTSubCaster> caster = content.Lock();
  const ATTKeyFrame& key = caster->Data();
  timer = Counter(IATTCaster::Milliseconds(key.MaxFlyGFXTime));
  // One counter spans the flight before the pause and the pause itself: 0.5 s and 0.2 s give 700
  // ms, and the attack holds between 500 and 700.
  _gfxPauseTimer = Counter(IATTCaster::Milliseconds(key.GFXFlyTimeBeforePause + key.GFXPauseTime));
  caster->PlayGFX();
  if (!key.ChainRelayATT || !caster->FirstCaster || (caster->SkillIdXorTargetId == 0 && !caster->GetUsableCaster()))
    return;
  // The callback is copied, so it stays valid while it runs even if the model's field is changed
  // meanwhile.
  if (const auto relay = caster->FirstCaster->onGetChainRelayAttTargets)
    Guarded([&] { relay(caster->SkillIdXorTargetId); });
}

int CastAttState::OnTick(float deltaTime) {
  const Ref<ATTSubCaster> caster = content.Lock();
  const ATTKeyFrame& key = caster->Data();
  const Ref<Node> receiver = caster->GetUsableReceiver();
  // This comes before the time check, so an attack that ends with its target never plays a late
  // hit. Without the flag it flies on until its time is up.
  if (!receiver && key.IsDestroyWhenTargetDestroy) return AttSubFSMStateType::Dead;
  if (timer.IsExceed()) {
    if (receiver && key.HitWhenDisapper) Hit(*caster, receiver);
    return AttSubFSMStateType::Dead;
  }
  // `IsPaused` advances the pause counter and must run exactly once in a tick, which is why it
  // stands first in the condition. Trail types above `Cos` keep the node still until the time is
  // up.
  if (IsPaused(key, deltaTime) || key.TrailType > AttFlyTrailType::Cos) return GetStateType();
  if (key.TrailType == AttFlyTrailType::None) {
    _TickNone(*caster);
    return GetStateType();
  }
  if (!_TickFly(*caster, receiver, deltaTime)) return GetStateType();
  // `_TickFly` reports an arrival only when there is a receiver, so `Hit` never gets a null one
  // here.
  Hit(*caster, receiver);
  return AttSubFSMStateType::Dead;
}

bool CastAttState::IsPaused(const ATTKeyFrame& key, float deltaTime) {
  // The flag turns true once the whole span is over. With 0.5 s before a pause of 0.2 s, a count
  // of 600 ms is past 500 but not over, so the attack holds; after the span it flies on.
  _dereaseGFXPauseTime = _gfxPauseTimer.Increase(IATTCaster::Milliseconds(deltaTime));
  return !_dereaseGFXPauseTime && static_cast<float>(_gfxPauseTimer.Current()) > key.GFXFlyTimeBeforePause * 1000;
}

// The start's transform is read in each tick, so the node moves and turns with it. If the start is
// not usable, the node stays where it was. This trail never arrives; only time or a lost receiver
// ends it.
void CastAttState::_TickNone(ATTSubCaster& caster) {
  const Ref<Node> start = caster.GetUsableCaster();
  if (!start) return;
  caster.SetPosition(start->GetPosition() + start->GetRotation() * caster.RelativePosition);
  caster.SetRotationH(start->GetRotation() * caster.RelativeDirection);
}

bool CastAttState::_TickFly(ATTSubCaster& caster, const Ref<Node>& receiver, float deltaTime) {
  const ATTKeyFrame& key = caster.Data();
  // Taking the pause off lets the flight resume where it stopped: with a pause of 0.2 s, a timer
  // at 0.8 s counts as 0.6 s flown.
  const float time = static_cast<float>(timer.Current()) / 1000 - (_dereaseGFXPauseTime ? key.GFXPauseTime : 0);
  const float speed = std::max(0.0f, key.FlySpeed + key.FlyAcceleration * time);
  const Vec3 position = caster.GetPosition();
  // Without a receiver the attack flies straight on and never arrives.
  Vec3 next = position + caster.GetForward() * speed * deltaTime;
  if (receiver) {
    const Vec3 hitPoint = _GetAttHitGFXHitPoint(caster, receiver);
    // The distance flown is the time multiplied by the mean of the first and the present speed. At
    // a speed of 10 and an acceleration of -4, one second gives 1 * (10 + 6) / 2 = 8 units.
    const Flight flight{caster.InitPosition, hitPoint, Distance(caster.InitPosition, hitPoint),
                        time * (key.FlySpeed + speed) / 2, speed};
    // Curves arrive once the distance flown covers the distance to go. This also catches a
    // distance of 0 before the curves divide by it. A straight line steps from its present
    // position and judges arrival by itself.
    bool arrived = key.TrailType != AttFlyTrailType::Line && flight.flown >= flight.distance;
    if (arrived) return true;
    switch (key.TrailType) {
      case AttFlyTrailType::Line:
        next = _TickLine(flight, position, deltaTime, arrived);
        if (arrived) return true;
        break;
      case AttFlyTrailType::Parabola:
        next = _TickParabola(key, flight);
        break;
      case AttFlyTrailType::Arc:
        next = _TickArc(key, flight);
        break;
      case AttFlyTrailType::ArchimedesSpiral:
        next = _TickArchimedesSpiral(key, flight);
        break;
      case AttFlyTrailType::Sin:
        next = _TickSin(key, flight);
        break;
      // `OnTick` has already kept out `None` and the types above `Cos`, so what is left is flown
      // as `Cos`.
      default:
        next = _TickCos(key, flight);
        break;
    }
  }
  // Slowed to a stop: it hangs where it is.
  if (key.FlyAcceleration < 0 && time >= key.FlySpeed / -key.FlyAcceleration) return false;
  caster.SetPosition(next);
  // The node faces along the step it has just made, so it follows the bend of a curve. A step of
  // no length keeps the old rotation.
  if (const Vec3 heading = Normalized(next - position); heading != kZero)
    caster.SetRotation(LookRotation(heading, kRight));
  return false;
}

// Steers from the present position to the present hit point, so it follows a receiver that moves.
// It arrives when the next step would be at least as far from the start as the hit point is: with
// the hit point 10 away, a step that reaches 10.2 arrives.
Vec3 CastAttState::_TickLine(const Flight& flight, Vec3 position, float deltaTime, bool& arrived) const {
  const Vec3 towards = Normalized(flight.hitPoint - position);
  const Vec3 next = position + towards * flight.speed * deltaTime;
  // A step that ends a rounding error short leaves no direction to go on in.
  arrived = towards == kZero || flight.distance <= Distance(flight.start, next);
  return next;
}

// Places a point at the distance flown along the line and lifts it by `height` at a right angle to
// the line. On a level flight the lift is straight up. On a slope it leans with the line, and the
// order of the cross products is swapped between falling and rising flights so that it points
// upwards in both.
Vec3 CastAttState::Curve(const ATTKeyFrame& key, const Flight& flight, float height) {
  const Vec3 along = Normalized(flight.hitPoint - flight.start);
  Vec3 up = kUp;
  if (std::abs(flight.start.y - flight.hitPoint.y) > TOLERANCE_Y_DIFF) {
    const Vec3 side = Cross(Flat(along), along);
    up = Normalized(flight.start.y > flight.hitPoint.y ? Cross(along, side) : Cross(side, along));
  }
  // The roll leaves the part along the line alone and turns only the lift: 0 degrees bends the
  // flight upwards, 90 to the side and 180 downwards.
  return flight.start + AngleAxis(key.FlyArgA, along) * (along * flight.flown + up * height);
}

// The height is 0 at both ends and `FlyArgB` in the middle. Over a distance of 10 with a height of
// 2, 2.5 flown gives 2 - 2.5 * 2.5 * 2 / 25 = 1.5.
Vec3 CastAttState::_TickParabola(const ATTKeyFrame& key, const Flight& flight) const {
  const float half = flight.distance / 2, fromMiddle = half - flight.flown;
  return Curve(key, flight, key.FlyArgB - fromMiddle * fromMiddle * key.FlyArgB / (half * half));
}

Vec3 CastAttState::_TickArc(const ATTKeyFrame& key, const Flight& flight) const {
  // A circle needs a height; without one the flight is straight.
  if (!(key.FlyArgB > 0)) return Curve(key, flight, 0);
  const float half = flight.distance / 2, fromMiddle = half - flight.flown;
  // The circle passes through both ends and the top of the rise. A distance of 10 and a rise of 1
  // give a radius of (25 + 1) / 2 = 13. The rise is capped at half the distance, where the arc is
  // a half circle.
  const float rise = std::min(half, key.FlyArgB), radius = (half * half + rise * rise) / (2 * rise);
  // The lower bound keeps rounding at the ends from putting a negative number under the root.
  return Curve(key, flight, rise - radius + std::sqrt(std::max(0.0f, radius * radius - fromMiddle * fromMiddle)));
}

// One full wave over the distance: `FlyArgB` up at a quarter, level in the middle, and as far down
// at three quarters.
Vec3 CastAttState::_TickSin(const ATTKeyFrame& key, const Flight& flight) const {
  return Curve(key, flight, key.FlyArgB * std::sin(2 * kPi * flight.flown / flight.distance));
}

// The added half keeps the height at 0 at the start. The wave mirrors the sine trail: it dips at a
// quarter of the way and rises at three quarters.
Vec3 CastAttState::_TickCos(const ATTKeyFrame& key, const Flight& flight) const {
  return Curve(key, flight, key.FlyArgB * std::cos(kPi * (0.5f + 2 * Clamp01(flight.flown / flight.distance))));
}

Vec3 CastAttState::_TickArchimedesSpiral(const ATTKeyFrame& key, const Flight& flight) const {
  const Vec3 start = flight.start, along = Normalized(flight.hitPoint - start);
  // The clamp keeps a component that rounding has pushed past 1 within the domain of the arc
  // cosine, which would otherwise give NaN.
  const float heading = std::acos(Clamp(along.z, -1, 1));
  const float angle = 2 * kPi * flight.flown / flight.distance + kPi / 2 + (along.x < 0 ? heading : -heading);
  // The radius grows with the square of the way flown. On a level flight of 10 units, 5 flown
  // gives a radius of 2.5 on the side away from the receiver, and 10 flown ends the turn on the
  // hit point.
  const Vec3 turned = Vec3(std::cos(angle), 0, std::sin(angle)) * (flight.flown * flight.flown / flight.distance);
  const Vec3 rolled = start + AngleAxis(key.FlyArgA, Normalized(Flat(flight.hitPoint - start))) * turned;
  // The height comes from the straight line alone, and that of the rolled turn is dropped. A roll
  // therefore narrows the loop instead of lifting it; at 90 degrees no sideways part is left.
  return {rolled.x, start.y + along.y * flight.flown, rolled.z};
}

// A failure is logged and aims at the origin.
Vec3 CastAttState::_GetAttHitGFXHitPoint(ATTSubCaster& caster, const Ref<Node>& receiver) const {
  return GuardedOr(kZero, [&] {
    const AttHitEffect* effect = caster.GetAttHitEffectData();
    const Vec3 base = receiver->GetPosition();
    const std::optional<AttHitPointType> point = effect ? std::optional(effect->HitPointType) : std::nullopt;
    const Vec3 aim = IATTCaster::AimOf(receiver, point)->Position();
    // Keeps the aim's height and its horizontal distance from the receiver, but turns it to the
    // side that faces the attack. With the receiver at the origin, an aim at (0, 1.5, 0.3) and the
    // attack out along x, the hit point is (0.3, 1.5, 0).
    const Vec3 facing = base + Normalized(Flat(caster.GetPosition() - base)) * Length(Flat(aim - base));
    return Vec3(facing.x, aim.y, facing.z);
  });
}

// Combines the horizontal direction across the whole flight, from its start to the hit point, with
// the node's present rotation. Only effects of the `FlyIn` rotation type use it.
Quat CastAttState::_GetAttHitGFXHitRotation(ATTSubCaster& caster, Vec3 hitPoint) const {
  return LookRotation(Cross(kUp, hitPoint - caster.InitPosition)) * caster.GetRotation();
}

// The effects play at the hit point on the receiver and not at the node, also when the time ran
// out with the attack still far away.
void CastAttState::Hit(ATTSubCaster& caster, const Ref<Node>& receiver) {
  const Vec3 hitPoint = _GetAttHitGFXHitPoint(caster, receiver);
  _OnAttHit(caster, receiver, hitPoint, _GetAttHitGFXHitRotation(caster, hitPoint));
}

void CastAttState::_OnAttHit(ATTSubCaster& caster, const Ref<Node>& receiver, Vec3 hitPoint, Quat hitRotation) {
  const ATTKeyFrame& key = caster.Data();
  // A relayed attack hits on behalf of the model that cast the first one, and without it on behalf of none.
  const Ref<Model> first = caster.FirstCaster.Lock();
  const Ref<Node> source = key.ChainRelayATT ? (first ? first->GetNode() : nullptr) : caster.GetUsableCaster();
  const Ref<Node> target = key.FlyReverse ? source : receiver;

  const AttHitEffect* damageEffect = nullptr;
  bool damaging = false;
  // Generic effects play at once, whether or not the hit does damage. The damage effect is only
  // remembered, the last one winning, because it depends on the report below. A hit whose effects
  // are all generic and marked `NonHitDamage` is not reported.
  for (const auto& effect : key.AttHitEffects) {
    if (!effect) continue;
    if (effect->HitCharacterType == AttHitType::Generic) {
      _PlayAttHitGFX(caster, *effect, hitPoint, hitRotation, target);
      damaging |= !effect->NonHitDamage;
    } else if (effect->HitCharacterType == AttHitType::DamageEffect) {
      damageEffect = effect.get();
      damaging = true;
    }
  }

  const Ref<Model> attacker = IATTCaster::ModelOf(source);
  if (!damaging || !target || !attacker || ActionProfileLevel() < kHitCallbackProfileLevel) return;
  // The hit is reported once, however many effects it has. An empty answer means that nothing was
  // damaged.
  const bool damaged = !attacker->GetAttOnCastInfo().ReportHit(target).empty();
  if (damaged && damageEffect) _PlayAttHitGFX(caster, *damageEffect, hitPoint, hitRotation, target);
}

void CastAttState::_PlayAttHitGFX(ATTSubCaster& caster, const AttHitEffect& effect, Vec3 hitPoint, Quat hitRotation,
                                  const Ref<Node>& target) {
  if (const Ref<GFX> gfx = GFXManager::CreateGFX(effect.HitGFXPath)) {
    GFXManager::Instance().Manage(gfx);
    gfx->SetEffectiveTime(effect.HitGFXTime);
    gfx->SetDisappearTime(effect.HitGFXTimeToDisapper);
    gfx->GFXSpeed = caster.GFXSpeed;
    const Ref<Node> node = gfx->GetNode(), start = caster.GetUsableCaster();
    node->SetPosition(hitPoint);
    // The hit grows with the node that the flight started from: a hit scale of 2 and a node scale
    // of 1.5 give 3. Without a usable start the hit scale stands alone.
    node->SetScale(effect.HitScale * (start ? start->GetScale().x : 1));
    if (effect.HitRotationType == HitRotationType::FlyIn) {
      node->SetRotation(hitRotation);
    } else if (effect.HitRotationType == HitRotationType::Fix) {
      node->SetRotation(effect.HitRotation);
    } else if (effect.HitRotationType == HitRotationType::Random) {
      // One random number blends all three angles together, so the result lies on the line between
      // the two settings and the axes do not vary apart.
      node->SetEulerAngles(
          Lerp(effect.FromHitRotAngle, effect.ToHitRotAngle, RandomSource::Shared().Range(0.0f, 1.1f)));
    }
    gfx->Play();
  }
  // The sound belongs to the target and does not need the effect: it plays even when no effect
  // could be created.
  if (target && !effect.HitSFX.empty()) target->PlaySFX(effect.HitSFX);
}

}  // namespace

/// Born, flying, fading, gone.
class ATTFSM final : public CasterFSM<ATTSubCaster, AttBornState, CastAttState> {
 public:
  using CasterFSM::CasterFSM;
};

ATTSubCaster::ATTSubCaster(std::shared_ptr<const ATTKeyFrame> keyFrame, const Ref<Node>& attCaster,
                           const Ref<Node>& attReceiver, bool otherAttReceiver)
    : _keyFrame(std::move(keyFrame)), _FSM(MakeRef<ATTFSM>(this)) {
  const ATTKeyFrame& key = Require(_keyFrame);
  // A reversed flight swaps its ends here, once, so the placing and the trails can treat
  // `_attCaster` as the start in both cases.
  _attCaster = key.FlyReverse ? attReceiver : attCaster;
  _attReceiver = key.FlyReverse ? attCaster : attReceiver;
  RelativePosition = key.Position;
  RelativeDirection = key.Direction;
  _FSM->Reset();
  Guarded([&] {
    if (const Ref<Node> start = GetUsableCaster()) {
      const Handle<Transform> at = start->ProtectedTransform();
      // The attacker's scale, also for a reversed flight.
      _FixRelativeTransform(at->Position(), at->Rotation(), attCaster->GetScale().x);
    }
    // Later choices win: the key frame's path gives way to the one set on the attacker's model,
    // and for further targets both give way to `FlyToOtherTargetsGFXPath` when it is filled.
    std::string path = key.FlyGFXPath;
    const Ref<Model> attacker = ModelOf(attCaster);
    if (attacker && !attacker->GetAttOnCastInfo().FlyGfxPath.empty()) path = attacker->GetAttOnCastInfo().FlyGfxPath;
    if (otherAttReceiver && !key.FlyToOtherTargetsGFXPath.empty()) path = key.FlyToOtherTargetsGFXPath;
    LoadGFX(path, key.MaxFlyGFXTime, key.FlyGFXTimeToDisapper, key.Scale);
  });
}

ATTSubCaster::~ATTSubCaster() = default;

void ATTSubCaster::_FixRelativeTransform(Vec3 position, Quat rotation, float scale) {
  const Ref<Model> model = ModelOf(GetUsableCaster());
  // The bone is looked up on the model at the flight's start, which in a reversed flight is the
  // attack's receiver. It replaces both position and rotation, but not the scale.
  if (const Handle<Transform> bone = model ? model->GetBoneTransform(_keyFrame->FlyGFXAttachBone) : nullptr) {
    position = bone->Position();
    rotation = bone->Rotation();
  }
  Place(position, rotation, scale);
  SetRotationH(InitDirection);
}

void ATTSubCaster::CastATT(float gfxSpeed) {
  // Kept for the hit effects, which are created later, and handed to the flying effect before the
  // cast event starts it. It does not change how fast the node flies, which depends on the key
  // frame alone.
  GFXSpeed = gfxSpeed;
  if (GetGFX()) GetGFX()->GFXSpeed = gfxSpeed;
  Guarded([&] { InputFSMEvent(MakeRef<FrameworkEvent>(AttSubEventType::CastATT)); });
}

bool ATTSubCaster::InputFSMEvent(const Ref<FrameworkEvent>& e) { return _FSM->Input(e); }

int ATTSubCaster::GetFSMState() const { return _FSM->GetStateType(); }

void ATTSubCaster::Tick(float deltaTime) {
  // The machine runs before the effect, so the effect is ticked after the node has made this
  // tick's move.
  _FSM->Tick(deltaTime);
  TickGFX(deltaTime);
}

// The order of the key frame's list decides which effect sets the aim. The pointer belongs to the
// key frame and stays valid while the caster holds it.
const AttHitEffect* ATTSubCaster::GetAttHitEffectData() const {
  for (const auto& effect : _keyFrame->AttHitEffects) {
    if (effect && effect->HitCharacterType == AttHitType::Generic) return effect.get();
  }
  return nullptr;
}

}  // namespace quorvel
