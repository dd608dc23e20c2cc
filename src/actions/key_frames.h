#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"

// Each record lists its stored fields once, in file order, in `Fields`; both file forms read and write by that list.
// Times are seconds of action time.
#define QUORVEL_STORED(field) visit(#field, field)

namespace quorvel {

enum class EMaterialType : uint8_t;

/// A file may leave a slot empty. Casters share the records, so they outlive a database that is replaced.
template <class T>
using RecordSlots = std::vector<std::shared_ptr<T>>;

enum class AttFlyWeaponType : uint8_t { None, InstantiateFlyWeapon, DirectFlyWeapon };
enum class AttFlyTrailType : uint8_t { None, Line, Parabola, Arc, ArchimedesSpiral, Sin, Cos };
enum class AttHitType : int8_t { None = -1, Generic, DamageEffect };
enum class AttHitPointType : uint8_t { DefaultHit, Center, Ground, CustomHit };
enum class HitRotationType : uint8_t { FlyIn, Fix, Random };

/// A record of which nothing but its presence is stored.
struct PresenceRecord {
  void Fields(auto&) {}
};

/// A visual effect on the model, or on everything that its attack hits.
struct GFXKeyFrame {
  /// -1, 0 or 1, in firing order.
  static int Compare(const GFXKeyFrame& x, const GFXKeyFrame& y);
  /// Whether an editor would call the two the same; playing never asks.
  bool SameTo(const GFXKeyFrame& data) const;
  /// The JSON form carries `Position` and `Rotation` in `Pos` and `Rotate`: these fill them before writing, clear them
  /// after, and take the placement back from them after reading.
  void OnSerializing();
  void OnSerialized();
  void OnDeserialized();
  std::string GFXPath;
  std::string GFXAttachBone;
  float StartTime = 0;
  float EffectiveTime = 0;
  float DisapperTime = 0;
  Vec3 Position = kZero;
  std::shared_ptr<Vec3> Pos;
  Quat Rotation = kNoRotation;
  std::shared_ptr<Quat> Rotate;
  float Scale = 1;
  std::string SFXEvent;
  bool IsDamageEffect = false;
  bool HasDamageCameraShake = false;
  bool NoSetBoneParent = false;
  int32_t GFXUseType = 0;

  void Fields(auto& visit) {
    QUORVEL_STORED(GFXPath);
    QUORVEL_STORED(GFXAttachBone);
    QUORVEL_STORED(StartTime);
    QUORVEL_STORED(EffectiveTime);
    QUORVEL_STORED(DisapperTime);
    QUORVEL_STORED(Position);
    QUORVEL_STORED(Pos);
    QUORVEL_STORED(Rotation);
    QUORVEL_STORED(Rotate);
    QUORVEL_STORED(Scale);
    QUORVEL_STORED(SFXEvent);
    QUORVEL_STORED(IsDamageEffect);
    QUORVEL_STORED(HasDamageCameraShake);
    QUORVEL_STORED(NoSetBoneParent);
    QUORVEL_STORED(GFXUseType);
  }
};

/// The sound switch that an attack with this key sets.
struct SFXSwitch {
  uint8_t key = 0;
  std::string group;
  std::string name;

  void Fields(auto& visit) {
    QUORVEL_STORED(key);
    QUORVEL_STORED(group);
    QUORVEL_STORED(name);
  }
};

/// A sound on the model, or on everything that its attack hits.
struct SFXKeyFrame {
  /// -1, 0 or 1, in firing order.
  static int Compare(const SFXKeyFrame& x, const SFXKeyFrame& y);
  /// Whether an editor would call the two the same; playing never asks.
  bool SameTo(const SFXKeyFrame& data) const;
  std::string EventName;
  float StartTime = 0;
  bool IsDamageEffect = false;
  bool IsLooping = false;
  std::string StopEventName;
  bool EnableSwitches = false;
  RecordSlots<SFXSwitch> Switches;

  const SFXSwitch* FindFirstSwitch(int32_t key) const {
    for (const auto& entry : Switches) {
      if (entry && entry->key == key) return entry.get();
    }
    return nullptr;
  }

  void Fields(auto& visit) {
    QUORVEL_STORED(EventName);
    QUORVEL_STORED(StartTime);
    QUORVEL_STORED(IsDamageEffect);
    QUORVEL_STORED(IsLooping);
    QUORVEL_STORED(StopEventName);
    QUORVEL_STORED(EnableSwitches);
    QUORVEL_STORED(Switches);
  }
};

/// What a flying attack shows and sounds where it lands.
struct AttHitEffect {
  std::shared_ptr<AttHitEffect> Clone() const { return std::make_shared<AttHitEffect>(*this); }
  AttHitType HitCharacterType = AttHitType::Generic;
  std::string HitGFXPath;
  AttHitPointType HitPointType = {};
  float HitGFXTime = 1;
  float HitGFXTimeToDisapper = 0;
  float HitScale = 1;
  quorvel::HitRotationType HitRotationType = {};
  Quat HitRotation = kNoRotation;
  Vec3 FromHitRotAngle = kZero;
  Vec3 ToHitRotAngle = kZero;
  bool FollowTarget = true;
  bool NonHitDamage = false;
  std::string HitSFX;
  bool IsDamageEffect = false;

  void Fields(auto& visit) {
    QUORVEL_STORED(HitCharacterType);
    QUORVEL_STORED(HitGFXPath);
    QUORVEL_STORED(HitPointType);
    QUORVEL_STORED(HitGFXTime);
    QUORVEL_STORED(HitGFXTimeToDisapper);
    QUORVEL_STORED(HitScale);
    QUORVEL_STORED(HitRotationType);
    QUORVEL_STORED(HitRotation);
    QUORVEL_STORED(FromHitRotAngle);
    QUORVEL_STORED(ToHitRotAngle);
    QUORVEL_STORED(FollowTarget);
    QUORVEL_STORED(NonHitDamage);
    QUORVEL_STORED(HitSFX);
    QUORVEL_STORED(IsDamageEffect);
  }
};

/// A flying attack. `FlyArgA` rolls its curve by degrees; `FlyArgB` is the curve's height.
struct ATTKeyFrame {
  /// A copy without the editor's choices; the hit effects are copied too.
  std::shared_ptr<ATTKeyFrame> Clone() const;
  /// -1, 0 or 1, in firing order.
  static int Compare(const ATTKeyFrame& x, const ATTKeyFrame& y);
  float StartTime = 0;
  float GFXFlyTimeBeforePause = 0;
  float GFXPauseTime = 0;
  std::string FlyGFXPath;
  float MaxFlyGFXTime = 10;
  float FlyGFXTimeToDisapper = 0;
  std::string FlyGFXAttachBone;
  bool FlyReverse = false;
  Vec3 Position = kZero;
  Vec3 Direction = kForward;
  float Scale = 1;
  bool HitWhenDisapper = false;
  bool IsDestroyWhenTargetDestroy = true;
  bool FlyWeapon = false;
  AttFlyWeaponType FlyWeaponType = {};
  bool ChainRelayATT = false;
  AttFlyTrailType TrailType = {};
  float FlySpeed = 0;
  float FlyAcceleration = 0;
  float FlyRadius = 1;
  float FlyArgA = 1;
  float FlyArgB = 1;
  bool FlyToOtherTargets = false;
  std::string FlyToOtherTargetsGFXPath;
  RecordSlots<AttHitEffect> AttHitEffects;
  AttHitType PreviewHitEffectType = {};
  bool Selected = false;

  void Fields(auto& visit) {
    QUORVEL_STORED(StartTime);
    QUORVEL_STORED(GFXFlyTimeBeforePause);
    QUORVEL_STORED(GFXPauseTime);
    QUORVEL_STORED(FlyGFXPath);
    QUORVEL_STORED(MaxFlyGFXTime);
    QUORVEL_STORED(FlyGFXTimeToDisapper);
    QUORVEL_STORED(FlyGFXAttachBone);
    QUORVEL_STORED(FlyReverse);
    QUORVEL_STORED(Position);
    QUORVEL_STORED(Direction);
    QUORVEL_STORED(Scale);
    QUORVEL_STORED(HitWhenDisapper);
    QUORVEL_STORED(IsDestroyWhenTargetDestroy);
    QUORVEL_STORED(FlyWeapon);
    QUORVEL_STORED(FlyWeaponType);
    QUORVEL_STORED(ChainRelayATT);
    QUORVEL_STORED(TrailType);
    QUORVEL_STORED(FlySpeed);
    QUORVEL_STORED(FlyAcceleration);
    QUORVEL_STORED(FlyRadius);
    QUORVEL_STORED(FlyArgA);
    QUORVEL_STORED(FlyArgB);
    QUORVEL_STORED(FlyToOtherTargets);
    QUORVEL_STORED(FlyToOtherTargetsGFXPath);
    QUORVEL_STORED(AttHitEffects);
    QUORVEL_STORED(PreviewHitEffectType);
    QUORVEL_STORED(Selected);
  }
};

/// Moves a shader property from `StartValue` to `Value`.
struct MPFXKeyFrame {
  /// -1, 0 or 1, in firing order.
  static int Compare(const MPFXKeyFrame& x, const MPFXKeyFrame& y);
  /// Whether an editor would call the two the same; playing never asks.
  bool SameTo(const MPFXKeyFrame& data) const;
  std::string PropName;
  float StartTime = 0;
  float Value = 1;
  float FadeInTime = 0;
  float StartValue = 0;

  void Fields(auto& visit) {
    QUORVEL_STORED(PropName);
    QUORVEL_STORED(StartTime);
    QUORVEL_STORED(Value);
    QUORVEL_STORED(FadeInTime);
    QUORVEL_STORED(StartValue);
  }
};

/// A material layer on the model.
struct MFXKeyFrame {
  /// -1, 0 or 1, in firing order.
  static int Compare(const MFXKeyFrame& x, const MFXKeyFrame& y);
  /// Whether an editor would call the two the same; playing never asks.
  bool SameTo(const MFXKeyFrame& data) const;
  std::string MaterialPath;
  float StartTime = 0;
  float EffectiveTime = 0;
  float DisapperTime = 0;
  EMaterialType MatType = {};
  std::shared_ptr<MPFXKeyFrame> PropEffect;

  void Fields(auto& visit) {
    QUORVEL_STORED(MaterialPath);
    QUORVEL_STORED(StartTime);
    QUORVEL_STORED(EffectiveTime);
    QUORVEL_STORED(DisapperTime);
    QUORVEL_STORED(MatType);
    QUORVEL_STORED(PropEffect);
  }
};

/// A message to the model; both types are values of `Model::MessageType`.
struct MessageKeyFrame {
  /// -1, 0 or 1, in firing order.
  static int Compare(const MessageKeyFrame& x, const MessageKeyFrame& y);
  /// Whether an editor would call the two the same; playing never asks.
  bool SameTo(const MessageKeyFrame& data) const;
  float StartTime = 0;
  uint8_t Type = 0;
  uint8_t RevertType = 0;
  float Param1 = 0;
  int32_t Param2 = 0;
  int32_t Param3 = 0;
  int32_t Param4 = 0;

  void Fields(auto& visit) {
    QUORVEL_STORED(StartTime);
    QUORVEL_STORED(Type);
    QUORVEL_STORED(RevertType);
    QUORVEL_STORED(Param1);
    QUORVEL_STORED(Param2);
    QUORVEL_STORED(Param3);
    QUORVEL_STORED(Param4);
  }
};

/// The moment at which the attack's hit callback runs.
struct DamageKeyFrame {
  /// -1, 0 or 1, in firing order.
  static int Compare(const DamageKeyFrame& x, const DamageKeyFrame& y);
  /// Whether an editor would call the two the same; playing never asks.
  bool SameTo(const DamageKeyFrame& data) const;
  float StartTime = 0;

  void Fields(auto& visit) { QUORVEL_STORED(StartTime); }
};

/// `Count` half-swings that decay at the rate `Factor`.
struct CameraShakeKeyFrame {
  /// -1, 0 or 1, in firing order.
  static int Compare(const CameraShakeKeyFrame& x, const CameraShakeKeyFrame& y);
  /// Whether an editor would call the two the same; playing never asks.
  bool SameTo(const CameraShakeKeyFrame& data) const;
  float StartTime = 0;
  float EffectiveTime = 0;
  Vec3 Direction = kZero;
  int32_t Count = 0;
  float Amplitude = 0;
  float Factor = 0;
  bool isDamageShake = false;

  void Fields(auto& visit) {
    QUORVEL_STORED(StartTime);
    QUORVEL_STORED(EffectiveTime);
    QUORVEL_STORED(Direction);
    QUORVEL_STORED(Count);
    QUORVEL_STORED(Amplitude);
    QUORVEL_STORED(Factor);
    QUORVEL_STORED(isDamageShake);
  }
};

/// A line from the model to the first receiver of its attack.
struct LFXKeyFrame {
  /// -1, 0 or 1, in firing order.
  static int Compare(const LFXKeyFrame& x, const LFXKeyFrame& y);
  /// Whether an editor would call the two the same; playing never asks.
  bool SameTo(const LFXKeyFrame& data) const;
  std::string LineFXPath;
  float StartTime = 0;
  float EffectiveTime = 0;
  float DisapperTime = 0;
  float ConnectTime = 0;
  float BurstRadius = 1;
  int32_t SegmentCount = 3;
  float StartWidth = 1;
  float EndWidth = 1;
  std::string LineAttachBone;
  Vec3 Position = kZero;
  Vec3 Direction = kForward;
  float Scale = 1;
  AttHitPointType HitPointType = {};

  void Fields(auto& visit) {
    QUORVEL_STORED(LineFXPath);
    QUORVEL_STORED(StartTime);
    QUORVEL_STORED(EffectiveTime);
    QUORVEL_STORED(DisapperTime);
    QUORVEL_STORED(ConnectTime);
    QUORVEL_STORED(BurstRadius);
    QUORVEL_STORED(SegmentCount);
    QUORVEL_STORED(StartWidth);
    QUORVEL_STORED(EndWidth);
    QUORVEL_STORED(LineAttachBone);
    QUORVEL_STORED(Position);
    QUORVEL_STORED(Direction);
    QUORVEL_STORED(Scale);
    QUORVEL_STORED(HitPointType);
  }
};

/// A cutscene, by its id in the cutscene list.
struct CinemaKeyFrame {
  /// -1, 0 or 1, in firing order.
  static int Compare(const CinemaKeyFrame& x, const CinemaKeyFrame& y);
  /// Whether an editor would call the two the same; playing never asks.
  bool SameTo(const CinemaKeyFrame& data) const;
  float StartTime = 0;
  int32_t TemplateId = 0;
  bool AutoPlay = true;
  bool AutoDestroy = true;

  void Fields(auto& visit) {
    QUORVEL_STORED(StartTime);
    QUORVEL_STORED(TemplateId);
    QUORVEL_STORED(AutoPlay);
    QUORVEL_STORED(AutoDestroy);
  }
};

/// One animated property of a post effect. Files hold only whether its two values are present.
struct PostEffectMaterialRecord {
  /// By start, then by length.
  static int Compare(const PostEffectMaterialRecord& x, const PostEffectMaterialRecord& y);
  float StartTime = 0;
  float effectiveTime = 0;
  std::string propertieName;
  uint8_t valueType = 0;
  std::shared_ptr<PresenceRecord> startValue;
  std::shared_ptr<PresenceRecord> endValue;

  void Fields(auto& visit) {
    QUORVEL_STORED(StartTime);
    QUORVEL_STORED(effectiveTime);
    QUORVEL_STORED(propertieName);
    QUORVEL_STORED(valueType);
    QUORVEL_STORED(startValue);
    QUORVEL_STORED(endValue);
  }
};

/// The stored parameters of a post effect that an action drives.
struct PostEffectRecord {
  uint8_t sortType = 0;
  int8_t quality = 0;
  int16_t renderOrder = 0;
  std::string materialPath;
  float effectiveTime = 0;
  RecordSlots<PostEffectMaterialRecord> gfxMaterialKeyFrames;

  void Fields(auto& visit) {
    QUORVEL_STORED(sortType);
    QUORVEL_STORED(quality);
    QUORVEL_STORED(renderOrder);
    QUORVEL_STORED(materialPath);
    QUORVEL_STORED(effectiveTime);
    QUORVEL_STORED(gfxMaterialKeyFrames);
  }
};

/// A screen effect on the main camera.
struct PostEffectKeyFrame {
  /// -1, 0 or 1, in firing order.
  static int Compare(const PostEffectKeyFrame& x, const PostEffectKeyFrame& y);
  float StartTime = 0;
  std::string postEffectType;
  std::string postEffectName;
  std::shared_ptr<PostEffectRecord> data = std::make_shared<PostEffectRecord>();

  void Fields(auto& visit) {
    QUORVEL_STORED(StartTime);
    QUORVEL_STORED(postEffectType);
    QUORVEL_STORED(postEffectName);
    QUORVEL_STORED(data);
  }
};

/// One action: how its clip plays, and its key frames in firing order. It is never changed after loading.
class GFXActionData final : public Object {
 public:
  /// The layers of `LayerIndex`; a model keeps a current action, a waiting one and a queue on each.
  enum ActionLayerIndex { LAYER_WHOLE_ACTION = 0, LAYER_LOWER_ACTION = 1, LAYER_UPPER_ACTION = 2, LAYER_MAX = 3 };

  /// Puts every list in firing order; absent entries go last. Loading relies on files being in this order already.
  void SortKeyFrames();
  /// Run by the JSON form around writing and after reading: the effect key frames' placement hooks.
  void OnBeforeSerialize();
  void OnAfterDeserialize();

  std::string Name;
  std::string ActionName;
  float EffectiveTime = 0;
  bool Loop = false;
  bool LoopAnimator = false;
  bool StrikedAction = true;
  bool AutoStop = false;
  bool CrossFade = true;
  float FadeTime = 0.2f;
  int32_t LayerIndex = 0;
  RecordSlots<GFXKeyFrame> GFXKeyFrames;
  RecordSlots<SFXKeyFrame> SFXKeyFrames;
  RecordSlots<ATTKeyFrame> ATTKeyFrames;
  RecordSlots<MFXKeyFrame> MFXKeyFrames;
  RecordSlots<MPFXKeyFrame> MPFXKeyFrames;
  RecordSlots<MessageKeyFrame> MessageKeyFrames;
  RecordSlots<DamageKeyFrame> DamageKeyFrames;
  RecordSlots<CameraShakeKeyFrame> CameraShakeKeyFrames;
  RecordSlots<LFXKeyFrame> LFXKeyFrames;
  RecordSlots<CinemaKeyFrame> CinemaKeyFrames;
  RecordSlots<PostEffectKeyFrame> PostEffectKeyFrames;
  std::vector<std::string> LayerNames;
  std::vector<float> LayerWeights;
  bool LeftArmIK = false;

  void Fields(auto& visit) {
    QUORVEL_STORED(Name);
    QUORVEL_STORED(ActionName);
    QUORVEL_STORED(EffectiveTime);
    QUORVEL_STORED(Loop);
    QUORVEL_STORED(LoopAnimator);
    QUORVEL_STORED(StrikedAction);
    QUORVEL_STORED(AutoStop);
    QUORVEL_STORED(CrossFade);
    QUORVEL_STORED(FadeTime);
    QUORVEL_STORED(LayerIndex);
    QUORVEL_STORED(GFXKeyFrames);
    QUORVEL_STORED(SFXKeyFrames);
    QUORVEL_STORED(ATTKeyFrames);
    QUORVEL_STORED(MFXKeyFrames);
    QUORVEL_STORED(MPFXKeyFrames);
    QUORVEL_STORED(MessageKeyFrames);
    QUORVEL_STORED(DamageKeyFrames);
    QUORVEL_STORED(CameraShakeKeyFrames);
    QUORVEL_STORED(LFXKeyFrames);
    QUORVEL_STORED(CinemaKeyFrames);
    QUORVEL_STORED(PostEffectKeyFrames);
    QUORVEL_STORED(LayerNames);
    QUORVEL_STORED(LayerWeights);
    QUORVEL_STORED(LeftArmIK);
  }
};

}  // namespace quorvel

#undef QUORVEL_STORED
