#pragma once

#include "actions/attacks/att_caster.h"

namespace quorvel {

class ATTFSM;

/// One flying attack: it follows its key frame's trail to the receiver and plays the hit there.
class ATTSubCaster final : public IATTCaster {
 public:
  /// A flight that has faded stays gone.
  static constexpr bool kCastRevives = false;

  /// `otherAttReceiver` is set for every target of an attack but the first.
  ATTSubCaster(std::shared_ptr<const ATTKeyFrame> keyFrame, const Ref<Node>& attCaster, const Ref<Node>& attReceiver,
               bool otherAttReceiver);
  ~ATTSubCaster() override;

  /// Starts the flight, once.
  void CastATT(float gfxSpeed);
  void Tick(float deltaTime) override;
  bool InputFSMEvent(const Ref<FrameworkEvent>& e) override;
  int GetFSMState() const override;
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
  /// Places the node at the key frame's attach bone of the start, or at `position` and `rotation` without one.
  void _FixRelativeTransform(Vec3 position, Quat rotation, float scale);

  std::shared_ptr<const ATTKeyFrame> _keyFrame;
  Ref<ATTFSM> _FSM;
};

}  // namespace quorvel
