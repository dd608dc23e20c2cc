#include "actions/attacks/att_sub_caster.h"

#include "actions/action_database.h"
#include "actions/att_on_cast_info.h"
#include "actions/gfx.h"
#include "engine/base/math/random.h"
#include "world/entities/entity.h"
#include "world/models/model.h"

namespace quorvel {
namespace {

constexpr float TOLERANCE_Y_DIFF = 0.01f;
constexpr int kHitCallbackProfileLevel = 2;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

/// How far a curved trail lies off the straight line after `flown` of `distance`.
float CurveHeight(const ATTKeyFrame& key, float flown, float distance) {
  const float half = distance / 2, fromMiddle = half - flown, height = key.FlyArgB;
  switch (key.TrailType) {
    case AttFlyTrailType::Parabola:
      return height - fromMiddle * fromMiddle * height / (half * half);
    case AttFlyTrailType::Arc: {
      if (!(height > 0)) return 0;
      const float rise = std::min(half, height), radius = (half * half + rise * rise) / (2 * rise);
      return rise - radius + std::sqrt(std::max(0.0f, radius * radius - fromMiddle * fromMiddle));
    }
    case AttFlyTrailType::Sin:
      return height * std::sin(2 * kPi * flown / distance);
    default:
      return height * std::cos(kPi * (0.5f + 2 * Clamp01(flown / distance)));
  }
}

Vec3 CurvePoint(const ATTKeyFrame& key, Vec3 start, Vec3 end, float flown) {
  const Vec3 along = Normalized(end - start);
  const float distance = Distance(start, end);
  if (key.TrailType == AttFlyTrailType::ArchimedesSpiral) {
    const float heading = std::acos(Clamp(along.z, -1, 1));
    const float angle = 2 * kPi * flown / distance + kPi / 2 + (along.x < 0 ? heading : -heading);
    const Vec3 turned = Vec3(std::cos(angle), 0, std::sin(angle)) * (flown * flown / distance);
    const Vec3 rolled = start + AngleAxis(key.FlyArgA, Normalized(Flat(end - start))) * turned;
    return {rolled.x, start.y + along.y * flown, rolled.z};
  }
  Vec3 up = kUp;
  if (std::abs(start.y - end.y) > TOLERANCE_Y_DIFF) {
    const Vec3 side = Cross(Flat(along), along);
    up = Normalized(start.y > end.y ? Cross(along, side) : Cross(side, along));
  }
  return start + AngleAxis(key.FlyArgA, along) * (along * flown + up * CurveHeight(key, flown, distance));
}

}  // namespace

ATTSubCaster::ATTSubCaster(std::shared_ptr<const ATTKeyFrame> keyFrame, const Ref<Node>& attCaster,
                           const Ref<Node>& attReceiver, bool otherAttReceiver)
    : ATTCaster(keyFrame->FlyReverse ? attReceiver : attCaster, keyFrame->FlyReverse ? attCaster : attReceiver,
                {keyFrame->MaxFlyGFXTime, keyFrame->FlyGFXTimeToDisapper}),
      _keyFrame(std::move(keyFrame)) {
  const ATTKeyFrame& key = *_keyFrame;
  RelativePosition = key.Position;
  RelativeDirection = key.Direction;
  Guarded([&] {
    if (const Ref<Node> start = GetUsableCaster()) {
      const Ref<Model> model = ModelOf(start);
      const Handle<Transform> bone = model ? model->GetBoneTransform(key.FlyGFXAttachBone) : nullptr;
      Place(*(bone ? bone : start->ProtectedTransform()), RelativePosition, RelativeDirection, attCaster->GetScale().x);
      SetRotationH(InitDirection);
    }
    std::string path = key.FlyGFXPath;
    const Ref<Model> attacker = ModelOf(attCaster);
    if (attacker && !attacker->GetAttOnCastInfo().FlyGfxPath.empty()) path = attacker->GetAttOnCastInfo().FlyGfxPath;
    if (otherAttReceiver && !key.FlyToOtherTargetsGFXPath.empty()) path = key.FlyToOtherTargetsGFXPath;
    LoadGFX(path, key.Scale);
  });
}

void ATTSubCaster::CastATT(float gfxSpeed) {
  GFXSpeed = gfxSpeed;
  if (GetGFX()) GetGFX()->GFXSpeed = gfxSpeed;
  if (GetFSMState() != State::Born) return;
  _gfxPauseTimer.Redefine(Milliseconds(_keyFrame->GFXFlyTimeBeforePause + _keyFrame->GFXPauseTime));
  Enter(State::CastATT);
  if (!_keyFrame->ChainRelayATT || !FirstCaster || (SkillIdXorTargetId == 0 && !GetUsableCaster())) return;
  if (const auto relay = FirstCaster->onGetChainRelayAttTargets) Guarded([&] { relay(SkillIdXorTargetId); });
}

const AttHitEffect* ATTSubCaster::GetAttHitEffectData() const {
  for (const auto& effect : _keyFrame->AttHitEffects) {
    if (effect && effect->HitCharacterType == AttHitType::Generic) return effect.get();
  }
  return nullptr;
}

bool ATTSubCaster::TickCast(float deltaTime) {
  const Ref<Node> receiver = GetUsableReceiver();
  if (!receiver && _keyFrame->IsDestroyWhenTargetDestroy) return false;
  if (_timer.IsExceed()) {
    if (receiver && _keyFrame->HitWhenDisapper) _OnAttHit(receiver);
    return false;
  }
  if (IsPaused(deltaTime) || _keyFrame->TrailType > AttFlyTrailType::Cos) return true;
  if (_keyFrame->TrailType == AttFlyTrailType::None) {
    StayWithCaster();
    return true;
  }
  if (!_TickFly(receiver, deltaTime)) return true;
  _OnAttHit(receiver);
  return false;
}

bool ATTSubCaster::IsPaused(float deltaTime) {
  _dereaseGFXPauseTime = _gfxPauseTimer.Increase(Milliseconds(deltaTime));
  return !_dereaseGFXPauseTime &&
         static_cast<float>(_gfxPauseTimer.Current()) > _keyFrame->GFXFlyTimeBeforePause * 1000;
}

void ATTSubCaster::StayWithCaster() {
  const Ref<Node> start = GetUsableCaster();
  if (!start) return;
  SetPosition(start->GetPosition() + start->GetRotation() * _keyFrame->Position);
  SetRotationH(start->GetRotation() * _keyFrame->Direction);
}

bool ATTSubCaster::_TickFly(const Ref<Node>& receiver, float deltaTime) {
  const ATTKeyFrame& key = *_keyFrame;
  const float time = static_cast<float>(_timer.Current()) / 1000 - (_dereaseGFXPauseTime ? key.GFXPauseTime : 0);
  const float speed = std::max(0.0f, key.FlySpeed + key.FlyAcceleration * time);
  const Vec3 position = GetPosition();
  Vec3 next = position + GetForward() * speed * deltaTime;
  if (receiver) {
    const Vec3 hitPoint = _GetAttHitGFXHitPoint(receiver);
    const float distance = Distance(InitPosition, hitPoint);
    if (key.TrailType == AttFlyTrailType::Line) {
      const Vec3 towards = Normalized(hitPoint - position);
      next = position + towards * speed * deltaTime;
      // A step that ends a rounding error short leaves no direction to go on in.
      if (towards == kZero || distance <= Distance(InitPosition, next)) return true;
    } else {
      const float flown = time * (key.FlySpeed + speed) / 2;
      if (flown >= distance) return true;
      next = CurvePoint(key, InitPosition, hitPoint, flown);
    }
  }
  if (key.FlyAcceleration < 0 && time >= key.FlySpeed / -key.FlyAcceleration) return false;
  SetPosition(next);
  if (const Vec3 heading = Normalized(next - position); heading != kZero) SetRotation(LookRotation(heading, kRight));
  return false;
}

Vec3 ATTSubCaster::_GetAttHitGFXHitPoint(const Ref<Node>& receiver) const {
  const AttHitEffect* effect = GetAttHitEffectData();
  const Vec3 base = receiver->GetPosition();
  const Vec3 aim = AimOf(receiver, effect ? std::optional(effect->HitPointType) : std::nullopt)->Position();
  const Vec3 facing = base + Normalized(Flat(GetPosition() - base)) * Length(Flat(aim - base));
  return {facing.x, aim.y, facing.z};
}

void ATTSubCaster::_OnAttHit(const Ref<Node>& receiver) {
  const Vec3 hitPoint = _GetAttHitGFXHitPoint(receiver);
  const Quat hitRotation = LookRotation(Cross(kUp, hitPoint - InitPosition)) * GetRotation();
  const Ref<Node> source = _keyFrame->ChainRelayATT && FirstCaster ? FirstCaster->GetNode() : GetUsableCaster();
  const Ref<Node> target = _keyFrame->FlyReverse ? source : receiver;

  const AttHitEffect* damageEffect = nullptr;
  bool damaging = false;
  for (const auto& effect : _keyFrame->AttHitEffects) {
    if (!effect) continue;
    if (effect->HitCharacterType == AttHitType::Generic) {
      _PlayAttHitGFX(*effect, hitPoint, hitRotation, target);
      damaging |= !effect->NonHitDamage;
    } else if (effect->HitCharacterType == AttHitType::DamageEffect) {
      damageEffect = effect.get();
      damaging = true;
    }
  }

  const Ref<Model> attacker = ModelOf(source);
  if (!damaging || !target || !attacker || ActionProfileLevel() < kHitCallbackProfileLevel) return;
  const bool damaged = !attacker->GetAttOnCastInfo().ReportHit(target).empty();
  if (damaged && damageEffect) _PlayAttHitGFX(*damageEffect, hitPoint, hitRotation, target);
}

void ATTSubCaster::_PlayAttHitGFX(const AttHitEffect& effect, Vec3 hitPoint, Quat hitRotation,
                                  const Ref<Node>& target) {
  if (const Ref<GFX> gfx = GFXManager::CreateGFX(effect.HitGFXPath)) {
    GFXManager::Instance().Manage(gfx);
    gfx->SetEffectiveTime(effect.HitGFXTime);
    gfx->SetDisappearTime(effect.HitGFXTimeToDisapper);
    gfx->GFXSpeed = GFXSpeed;
    const Ref<Node> node = gfx->GetNode(), start = GetUsableCaster();
    node->SetPosition(hitPoint);
    node->SetScale(effect.HitScale * (start ? start->GetScale().x : 1));
    if (effect.HitRotationType == HitRotationType::FlyIn) {
      node->SetRotation(hitRotation);
    } else if (effect.HitRotationType == HitRotationType::Fix) {
      node->SetRotation(effect.HitRotation);
    } else if (effect.HitRotationType == HitRotationType::Random) {
      node->SetEulerAngles(
          Lerp(effect.FromHitRotAngle, effect.ToHitRotAngle, RandomSource::Shared().Range(0.0f, 1.1f)));
    }
    gfx->Play();
  }
  if (target && !effect.HitSFX.empty()) target->PlaySFX(effect.HitSFX);
}

}  // namespace quorvel
