#pragma once

#include <memory>
#include <tuple>
#include <utility>

#include "cutscene/core/records/stream_data.h"
#include "engine/base/math/curve.h"

namespace quorvel::cinema {

/// A key's easing curve. A copy holds a curve of its own; `ShareWith` makes two keys hold one curve, so that editing
/// the keys of either changes both, as the copies of a value-struct key do.
class KeyCurve {
 public:
  KeyCurve(Curve curve = Curve::Line(0, 0, 1, 1)) : _curve(std::make_shared<Curve>(std::move(curve))) {}
  KeyCurve(const KeyCurve& other) : KeyCurve(*other._curve) {}
  KeyCurve& operator=(const KeyCurve& other) {
    if (this != &other) _curve = std::make_shared<Curve>(*other._curve);
    return *this;
  }

  void ShareWith(const KeyCurve& other) { _curve = other._curve; }
  bool IsSharedWith(const KeyCurve& other) const { return _curve == other._curve; }

  Curve& operator*() { return *_curve; }
  const Curve& operator*() const { return *_curve; }
  Curve* operator->() { return _curve.get(); }
  const Curve* operator->() const { return _curve.get(); }
  operator const Curve&() const { return *_curve; }
  float Evaluate(float time) const { return _curve->Evaluate(time); }

 private:
  /// Never null.
  std::shared_ptr<Curve> _curve;
};

/// The value of a key, and how the segment that starts at it behaves.
class ParamData : public StreamDataBase {
 public:
  int TypeId() const override { return DataType::PROPERTY_PARAM; }
  /// Copies the value fields, never the flags or the curve. Another kind throws.
  virtual void SetData(const ParamData& /*other*/) {}
  virtual Ref<ParamData> DeepCopy() const { return MakeRef<ParamData>(*this); }
  /// The curve and `mUsedOriginValue` take no part.
  bool Equals(const StreamDataBase& other) const override;
  size_t Hash() const override { return FieldHash(mIsBetween); }

  /// The segment blends towards the next key, along `mCurve`.
  bool mIsBetween = false;
  KeyCurve mCurve;
  /// Stands for the value that the target had when play started.
  bool mUsedOriginValue = false;
  /// Applies even when play enters the segment after its first frame.
  bool mValidSection = false;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;
};

/// Gives a kind of key value its id, and stores, compares and copies the fields that it adds to `Base`:
///
///     struct Flash : ParamKind<Flash, ParamData, kFlashId> {
///       static auto Fields(auto& self) { return std::tie(self.color, self.seconds); }
///       static constexpr size_t kRequiredFields = 1;  // older files end before `seconds`
///       Color color;
///       float seconds = 1;
///     };
template <class Self, class Base, int kId>
class ParamKind : public Base {
 public:
  static auto Fields(auto&) { return std::tuple<>(); }
  static constexpr size_t kRequiredFields = SIZE_MAX;

  int TypeId() const override { return kId; }
  Ref<ParamData> DeepCopy() const override { return MakeRef<Self>(Me()); }

  void SetData(const ParamData& other) override {
    const auto* source = dynamic_cast<const Self*>(&other);
    if (!source) FailCast(typeid(other), typeid(Self));
    Base::SetData(other);
    Self::Fields(Me()) = Self::Fields(*source);
  }

  bool Equals(const StreamDataBase& other) const override {
    const auto* same = dynamic_cast<const Self*>(&other);
    return same && Base::Equals(other) && Self::Fields(Me()) == Self::Fields(*same);
  }

  size_t Hash() const override {
    size_t hash = Base::Hash();
    std::apply([&](const auto&... fields) { ((hash ^= FieldHash(fields)), ...); }, Self::Fields(Me()));
    return hash;
  }

 protected:
  void OnRead(ByteReader& reader) override {
    Base::OnRead(reader);
    size_t index = 0;
    ForEachField([&](auto& field) {
      if (index++ < Self::kRequiredFields || this->CanSave(reader)) this->ReadField(reader, field);
    });
  }

  void OnWrite(ByteWriter& writer) override {
    Base::OnWrite(writer);
    ForEachField([&](const auto& field) { WriteValue(writer, field); });
  }

 private:
  Self& Me() { return static_cast<Self&>(*this); }
  const Self& Me() const { return static_cast<const Self&>(*this); }

  template <class Visit>
  void ForEachField(Visit visit) {
    std::apply([&](auto&... fields) { (visit(fields), ...); }, Self::Fields(Me()));
  }
};

template <class T>
inline const T kDefaultKeyValue{};
template <>
inline const Color kDefaultKeyValue<Color> = kBlack;

/// A key that is one value.
template <class T, int kId>
struct ValueParamData : ParamKind<ValueParamData<T, kId>, ParamData, kId> {
  static auto Fields(auto& self) { return std::tie(self.mVal); }
  T mVal = kDefaultKeyValue<T>;
};

using BoolParamData = ValueParamData<bool, DataType::PARAM_BOOL>;
using IntParamData = ValueParamData<int, DataType::PARAM_INT>;
using FloatParamData = ValueParamData<float, DataType::PARAM_FLOAT>;
using Vector2ParamData = ValueParamData<Vec2, DataType::PARAM_VECTOR2>;
using Vector3ParamData = ValueParamData<Vec3, DataType::PARAM_VECTOR3>;
using VectorParamData = ValueParamData<Vec4, DataType::PARAM_VECTOR>;
using QuaternionParamData = ValueParamData<Quat, DataType::PARAM_QUATERNION>;
using ColorParamData = ValueParamData<Color, DataType::PARAM_COLOR>;
using StringParamData = ValueParamData<std::string, DataType::PARAM_STRING>;

struct EnumParamData : ParamKind<EnumParamData, ParamData, DataType::PARAM_ENUM> {
  static auto Fields(auto& self) { return std::tie(self.mTypeName, self.mVal); }
  std::string mTypeName;
  int mVal = 0;
};

/// Names an object of the cutscene by its actor and its path below that actor.
struct ObjectParamData : ParamKind<ObjectParamData, ParamData, DataType::PARAM_OBJECT> {
  static auto Fields(auto& self) { return std::tie(self.mActorName, self.mGoPath, self.isDynamic); }
  static constexpr size_t kRequiredFields = 2;
  std::string mActorName;
  std::string mGoPath;
  /// Resolved during play, by the unit's dynamic nodes.
  bool isDynamic = false;
};
struct TransformParamData : ParamKind<TransformParamData, ObjectParamData, DataType::PARAM_TRANSFORM> {};

/// Names an entry of the cutscene's resource list.
struct AssetParamData : ParamKind<AssetParamData, ParamData, DataType::PARAM_ASSET> {
  static auto Fields(auto& self) { return std::tie(self.mAssetID); }
  int mAssetID = 0;
};
struct TextureParamData : ParamKind<TextureParamData, AssetParamData, DataType::PARAM_TEXTURE> {};
struct AudioClipParamData : ParamKind<AudioClipParamData, AssetParamData, DataType::PARAM_AUDIOCLIP> {};
struct AnimationClipParamData : ParamKind<AnimationClipParamData, AssetParamData, DataType::PARAM_ANIMATIONCLIP> {};

/// One key value for each member of a component.
class ComponentParamData : public ParamKind<ComponentParamData, ParamData, DataType::PARAM_COMPONENT> {
 public:
  using List = std::vector<Ref<ParamData>>;

  void SetData(const ParamData& other) override;
  bool Equals(const StreamDataBase& other) const override;
  size_t Hash() const override { return ParamKind::Hash() ^ FieldHash(mDataList); }

  /// Copies share it, and it is compared by identity.
  std::shared_ptr<List> mDataList = std::make_shared<List>();

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;
};

class KeyFrameData;

class IParamDataCreator {
 public:
  virtual ~IParamDataCreator() = default;
  virtual Ref<ParamData> CreateParamData() = 0;
  /// The key has moved to another frame.
  virtual void OnModify(KeyFrameData& keyFrame) = 0;
};

class KeyFrameData : public StreamDataBase {
 public:
  explicit KeyFrameData(IParamDataCreator* creator = nullptr);

  int TypeId() const override { return DataType::KEYFRAME; }
  bool Equals(const StreamDataBase& other) const override;
  size_t Hash() const override { return FieldHash(mFrameIdx) ^ (mParamData ? mParamData->Hash() : 0); }
  int CompareTo(const KeyFrameData* other) const;

  int frameIdx() const { return mFrameIdx; }
  void SetFrameIdx(int frameIdx);

  /// None when the creator does not know the kind; reading and writing then fail.
  Ref<ParamData> mParamData;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;

 private:
  int mFrameIdx = 0;
  Weak<IParamDataCreator> mCreator;
};

class EventData : public KeyFrameData {
 public:
  using KeyFrameData::KeyFrameData;
  int TypeId() const override { return DataType::EVENT; }
  bool Equals(const StreamDataBase& other) const override;
  size_t Hash() const override { return FieldHash(mTest); }

  int mTest = 0;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;
};

}  // namespace quorvel::cinema
