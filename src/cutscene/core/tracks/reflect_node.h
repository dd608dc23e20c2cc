#pragma once

#include "cutscene/core/tracks/track_node.h"
#include "cutscene/core/tracks/type_mngr.h"

namespace quorvel::cinema {

/// Drives one described member, and puts its value back when play ends.
class ReflectNode : public TrackNode {
 public:
  bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) override;
  void StartPlay() override;
  void EndPlay() override;
  void SetNodeParam(const Ref<ParamData>& data) override;
  void SetBetweenParam(const Ref<ParamData>& data) override { SetReflectParam(*data); }
  Handle<Component> compInst() const override { return mComp; }
  bool playback() const override { return mPropInfo->playback(); }

 protected:
  bool InitComponent(const Ref<TrackData>& data) override;
  virtual void SetReflectParam(const ParamData& data) = 0;

  /// The value from the start of play when `key` stands for that, else `key`.
  const ParamData& Resolve(const ParamData& key) const { return key.mUsedOriginValue && mInitData ? *mInitData : key; }

  // A component that has been destroyed reads as a default value and takes nothing.
  template <class T>
  T GetPropertyValue() const {
    return mComp ? mPropInfo->Described().Get<T>(*mComp) : T();
  }
  template <class T>
  void SetPropertyValue(const T& value) {
    if (const Ref<Component> component = mComp.Lock()) mPropInfo->Described().Set(*component, value);
  }

  /// The asset that a key names; none for another kind of key.
  Ref<EngineObject> AssetOf(const ParamData& key) const;
  /// What a key names, or its actor when the path leads nowhere.
  Handle<Transform> TargetOf(const ObjectParamData& key) const;
  /// Names `target` by the innermost or the outermost actor that holds it; without one, `key` stays as it is.
  void NameTarget(const Handle<Transform>& target, bool outermost, ObjectParamData& key) const;

  Ref<ReflectionInfo> mPropInfo;
  Handle<Component> mComp;
  Ref<ParamData> mInitData;
};

/// For a member that changes at its keys.
template <class Record>
class ReflectStepNode : public ReflectNode {
 public:
  Ref<ParamData> GetNodeParam() override {
    mTempData->mVal = GetPropertyValue<decltype(mTempData->mVal)>();
    if constexpr (std::is_same_v<Record, EnumParamData>) mTempData->mTypeName = mPropInfo->memberType().FullName();
    return mTempData;
  }

 protected:
  void SetReflectParam(const ParamData& data) override {
    if (const auto* key = dynamic_cast<const Record*>(&data)) SetPropertyValue(key->mVal);
  }

  Ref<Record> mTempData = MakeRef<Record>();
};

/// For a member that blends. Numbers follow the curve beyond their keys; everything else stays between them.
template <class Record>
class ReflectBlendNode : public ReflectStepNode<Record>, public ICinemaBetween {
 public:
  Ref<ParamData> Between(const ParamData& first, const ParamData& second, float rate) override {
    this->mTempData->mVal =
        Mix(KeyAs<Record>(this->Resolve(first)).mVal, KeyAs<Record>(this->Resolve(second)).mVal, rate);
    return this->mTempData;
  }

 private:
  static float Mix(float a, float b, float rate) { return LerpUnclamped(a, b, rate); }
  static int Mix(int a, int b, float rate) {
    return ToInt(static_cast<float>(int64_t{b} - a) * rate + static_cast<float>(a));
  }
  template <class T>
  static T Mix(T a, T b, float rate) {
    return Lerp(a, b, rate);
  }
};

using ReflectNodeBool = ReflectStepNode<BoolParamData>;
using ReflectNodeString = ReflectStepNode<StringParamData>;
using ReflectNodeEnum = ReflectStepNode<EnumParamData>;
using ReflectNodeInt = ReflectBlendNode<IntParamData>;
using ReflectNodeFloat = ReflectBlendNode<FloatParamData>;
using ReflectNodeVector2 = ReflectBlendNode<Vector2ParamData>;
using ReflectNodeVector3 = ReflectBlendNode<Vector3ParamData>;
using ReflectNodeRotation = ReflectBlendNode<QuaternionParamData>;
using ReflectNodeColor = ReflectBlendNode<ColorParamData>;

class ReflectNodeObject : public ReflectNode {
 public:
  Ref<ParamData> GetNodeParam() override;

 private:
  void SetReflectParam(const ParamData& data) override;
  Ref<ObjectParamData> mTempData = MakeRef<ObjectParamData>();
};

class ReflectNodeTransform : public ReflectNode {
 public:
  Ref<ParamData> GetNodeParam() override;

 private:
  void SetReflectParam(const ParamData& data) override;
  Ref<TransformParamData> mTempData = MakeRef<TransformParamData>();
};

/// Has no value to report, and so restores nothing.
template <class T>
class ReflectNodeAsset : public ReflectNode {
  void SetReflectParam(const ParamData& data) override { SetPropertyValue(AssetOf(data).template As<T>()); }
};

/// The base of the tracks that drive the target's transform itself.
class TransformTrackNode : public TrackNode {
 public:
  bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) override;
  Handle<Component> compInst() const override { return mDependNode; }
};

/// Blends the local position in a straight line.
class TransformNodeVector3 : public TransformTrackNode, public ICinemaBetween {
 public:
  Ref<ParamData> GetNodeParam() override;
  void SetNodeParam(const Ref<ParamData>& data) override;
  Ref<ParamData> Between(const ParamData& first, const ParamData& second, float rate) override;

 protected:
  Ref<Vector3ParamData> mTempData = MakeRef<Vector3ParamData>();
};

/// Finds the component of a component track; it applies no values.
class CinemaTrackNodeComponent : public TrackNode {
 public:
  bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) override;
  Ref<ParamData> GetNodeParam() override { return mTempData; }
  void SetNodeParam(const Ref<ParamData>& /*data*/) override {}

 private:
  Ref<ComponentParamData> mTempData = MakeRef<ComponentParamData>();
  Handle<Component> mComponent;
};

}  // namespace quorvel::cinema
