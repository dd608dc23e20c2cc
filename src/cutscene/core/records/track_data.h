#pragma once

#include "cutscene/core/records/param_data.h"

namespace quorvel::cinema {

/// What one track drives, and its keys.
class TrackData : public StreamDataBase, public IParamDataCreator {
 public:
  int TypeId() const override { return mTypeId != 0 ? mTypeId : DataType::PROPERTY; }
  bool Equals(const StreamDataBase& other) const override;
  size_t Hash() const override { return FieldHash(mNamePath); }

  /// The kind of the keys' values.
  virtual int ParamTypeId() const { return mParamTypeId; }
  void SetParamTypeId(int typeId) { mParamTypeId = typeId; }
  virtual std::string componentName() const { return {}; }
  virtual void SetComponentName(std::string_view /*name*/) {}
  virtual std::string methodName() const { return {}; }
  virtual void SetMethodName(std::string_view /*name*/) {}

  /// `mNamePath` before and after its first "/".
  std::string actorName() const;
  std::string actorPath() const;
  void SetActorName(std::string_view name);

  /// Answers the key at that frame, which is new only when there was none.
  Ref<KeyFrameData> AddKeyFrame(int frameIdx);
  Ref<KeyFrameData> GetKeyFrameData(int frameIdx) const;
  void DelKeyFrame(int frameIdx);
  void Sort();

  Ref<ParamData> CreateParamData() override { return BuildParamData(); }
  void OnModify(KeyFrameData& /*keyFrame*/) override { Sort(); }

  std::string mNamePath;
  std::vector<Ref<KeyFrameData>> mFrameList;
  /// The keys may have changed since the run-time track cut them into segments.
  bool isDirty = true;
  /// Its actor was loaded, but what it drives is not there.
  bool isLost = false;

 protected:
  virtual Ref<ParamData> BuildParamData();
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;

 private:
  int mParamTypeId = 0;
};

/// A track that names a component class and one of its members.
class MemberTrackData : public TrackData {
 public:
  bool Equals(const StreamDataBase& other) const override;
  size_t Hash() const override { return FieldHash(mClassTypeName) ^ FieldHash(mTrackName); }
  std::string componentName() const override { return mClassTypeName; }
  void SetComponentName(std::string_view name) override { mClassTypeName = name; }
  std::string methodName() const override { return mTrackName; }
  void SetMethodName(std::string_view name) override { mTrackName = name; }

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;

 private:
  std::string mClassTypeName;
  std::string mTrackName;
};

/// Drives a described member.
class TrackDataReflect : public MemberTrackData {
 public:
  int TypeId() const override { return DataType::PROPERTY_REFLECT; }
  bool Equals(const StreamDataBase& other) const override {
    return dynamic_cast<const TrackDataReflect*>(&other) && MemberTrackData::Equals(other);
  }
};

/// Drives a member that a plug-in defines.
class TrackDataCustom : public MemberTrackData {
 public:
  int TypeId() const override { return DataType::PROPERTY_CUSTOM; }
  bool Equals(const StreamDataBase& other) const override {
    return dynamic_cast<const TrackDataCustom*>(&other) && MemberTrackData::Equals(other);
  }
};

/// A kind of track that differs from `Base` only in its two ids.
template <class Base, int kId, int kParamId>
class TrackKind : public Base {
 public:
  static constexpr int kTypeId = kId;
  static constexpr int kParamTypeId = kParamId;
  int TypeId() const override { return kId; }
  int ParamTypeId() const override { return kParamId; }
};

template <int kId, int kParamId>
using ReflectKind = TrackKind<TrackDataReflect, kId, kParamId>;
using TrackDataReflectInt = ReflectKind<DataType::PROPERTY_REFLECT_INT, DataType::PARAM_INT>;
using TrackDataReflectFloat = ReflectKind<DataType::PROPERTY_REFLECT_FLOAT, DataType::PARAM_FLOAT>;
using TrackDataReflectBool = ReflectKind<DataType::PROPERTY_REFLECT_BOOL, DataType::PARAM_BOOL>;
using TrackDataReflectVector2 = ReflectKind<DataType::PROPERTY_REFLECT_VEC2, DataType::PARAM_VECTOR2>;
using TrackDataReflectVector3 = ReflectKind<DataType::PROPERTY_REFLECT_VEC3, DataType::PARAM_VECTOR3>;
using TrackDataReflectQuaternion = ReflectKind<DataType::PROPERTY_REFLECT_QUAT, DataType::PARAM_QUATERNION>;
using TrackDataReflectColor = ReflectKind<DataType::PROPERTY_REFLECT_COLOR, DataType::PARAM_COLOR>;
using TrackDataReflectObject = ReflectKind<DataType::PROPERTY_REFLECT_OBJECT, DataType::PARAM_OBJECT>;
using TrackDataReflectTransform = ReflectKind<DataType::PROPERTY_REFLECT_TRANSFORM, DataType::PARAM_TRANSFORM>;
using TrackDataReflectString = ReflectKind<DataType::PROPERTY_REFLECT_STRING, DataType::PARAM_STRING>;
using TrackDataReflectEnum = ReflectKind<DataType::PROPERTY_REFLECT_ENUM, DataType::PARAM_ENUM>;
using TrackDataReflectTexture = ReflectKind<DataType::PROPERTY_REFLECT_TEXTURE, DataType::PARAM_TEXTURE>;
using TrackDataReflectAudioClip = ReflectKind<DataType::PROPERTY_REFLECT_AUDIOCLIP, DataType::PARAM_AUDIOCLIP>;
using TrackDataReflectAnimationClip =
    ReflectKind<DataType::PROPERTY_REFLECT_ANIMATIONCLIP, DataType::PARAM_ANIMATIONCLIP>;

/// A whole component, with one track for each member.
class TrackDataComponent : public TrackDataReflect {
 public:
  int TypeId() const override { return DataType::PROPERTY_COMPONENT; }
  /// The sub-track lists count by identity, and no two tracks share one.
  bool Equals(const StreamDataBase& other) const override { return this == &other; }
  size_t Hash() const override {
    return TrackDataReflect::Hash() ^ FieldHash(mComponentName) ^ std::hash<const void*>{}(&mSubTrackList);
  }

  std::string mComponentName;
  std::vector<Ref<TrackDataReflect>> mSubTrackList;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;
};

}  // namespace quorvel::cinema
