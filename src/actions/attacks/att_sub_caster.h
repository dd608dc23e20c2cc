#pragma once

#include "actions/attacks/att_caster.h"

namespace quorvel {

/// One flying attack: it follows its key frame's trail to the receiver and plays the hit there.
class ATTSubCaster final : public ATTCaster {
 public:
  /// A point that a flight could hit, and how far it is.
  struct AttHitInfo {
    /// By distance: -1, 0 or 1.
    static int Compare(const AttHitInfo& x, const AttHitInfo& y) {
      return x.distance < y.distance ? -1 : x.distance > y.distance ? 1 : 0;
    }

    Vec3 hitPoint;
    float distance = 0;
  };

  /// `otherAttReceiver` is set for every target of an attack but the first.
  ATTSubCaster(std::shared_ptr<const ATTKeyFrame> keyFrame, const Ref<Node>& attCaster, const Ref<Node>& attReceiver,
               bool otherAttReceiver);

  /// Starts the flight, once.
  void CastATT(float gfxSpeed);
  /// The first generic hit effect, which says where the flight aims; or null.
  const AttHitEffect* GetAttHitEffectData() const;

  const ATTKeyFrame& Data() const { return *_keyFrame; }
  float GFXTime() const { return _keyFrame->MaxFlyGFXTime; }
  float DisapperTime() const { return _keyFrame->FlyGFXTimeToDisapper; }
  const std::string& FlyGFXAttachBone() const { return _keyFrame->FlyGFXAttachBone; }
  Vec3 DataPosition() const { return _keyFrame->Position; }
  Vec3 DataDirection() const { return _keyFrame->Direction; }
  float DataScale() const { return _keyFrame->Scale; }

  float GFXSpeed = 1;
  /// The model that began a chain of attacks, and the argument of its callback.
  Weak<Model> FirstCaster;
  int64_t SkillIdXorTargetId = 0;
  /// For the scripts; the flight reads none of these.
  std::vector<Weak<Model>> ChainRelayAttTargets;
  Handle<SceneObject> LeftWeapon;
  Handle<SceneObject> RightWeapon;

 private:
  bool TickCast(float deltaTime) override;
  bool IsPaused(float deltaTime);
  void StayWithCaster();
  /// True on arrival, which leaves the node where it was.
  bool _TickFly(const Ref<Node>& receiver, float deltaTime);
  Vec3 _GetAttHitGFXHitPoint(const Ref<Node>& receiver) const;
  void _OnAttHit(const Ref<Node>& receiver);
  void _PlayAttHitGFX(const AttHitEffect& effect, Vec3 hitPoint, Quat hitRotation, const Ref<Node>& target);

  std::shared_ptr<const ATTKeyFrame> _keyFrame;
  Counter _gfxPauseTimer;
  bool _dereaseGFXPauseTime = false;
};

}  // namespace quorvel
