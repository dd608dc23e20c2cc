#pragma once

#include <bit>
#include <limits>

#include "cutscene/core/records/param_data.h"
#include "engine/base/files.h"
#include "engine/base/text/json.h"
#include "engine/reflect/json.h"
#include "foundation/string_hash.h"

namespace quorvel::cinema::plugins {

/// Asked before each trailing field that older files lack.
using CanSaveTest = std::function<bool(const ByteReader&)>;

/// A struct that is keyed as a whole. One whose plain copy is not deep enough adds `bool DeepCopy(const T& other)`.
template <class T>
concept ICinemaPluginParams = std::regular<T> &&
    requires(T value, ByteReader& reader, ByteWriter& writer, CanSaveTest canSave) {
  value.OnRead(reader, canSave);
  value.OnWrite(writer);
};

/// A key that holds one such struct.
template <ICinemaPluginParams TVal>
class ValueTypeParamData : public ParamData {
 public:
  /// One struct keys several members, each under an id of its own; keys of two members never compare equal.
  bool Equals(const StreamDataBase& other) const override {
    const auto* same = dynamic_cast<const ValueTypeParamData*>(&other);
    return same && same->TypeId() == this->TypeId() && ParamData::Equals(other) && value == same->value;
  }
  /// The key's hash and the struct's, where the struct has one that agrees with its equality.
  size_t Hash() const override {
    size_t hash = ParamData::Hash();
    if constexpr (requires { value.GetHashCode(); }) hash ^= FieldHash(value.GetHashCode());
    return hash;
  }

  Ref<ParamData> DeepCopy() const override {
    const Ref<ValueTypeParamData> copy = MakeRef<ValueTypeParamData>(*this);
    return copy->CopyValueFrom(*this) ? copy : nullptr;
  }

  /// Completes a plain copy of `source`, which shares its easing curve where the copies of other keys get their own;
  /// false when the struct refuses.
  bool CopyValueFrom(const ValueTypeParamData& source) {
    this->mCurve.ShareWith(source.mCurve);
    if constexpr (requires { value.DeepCopy(value); }) return value.DeepCopy(source.value);
    return true;
  }

  TVal value{};

 protected:
  void OnRead(ByteReader& reader) override {
    ParamData::OnRead(reader);
    value.OnRead(reader, [this](const ByteReader& at) { return CanSave(at); });
  }

  void OnWrite(ByteWriter& writer) override {
    ParamData::OnWrite(writer);
    value.OnWrite(writer);
  }
};

/// A field's share in the hash of an event: a switch counts 1 or 0, a number its bits (both zeros alike), a text its
/// string hash.
inline int32_t ValueHash(bool value) { return value ? 1 : 0; }
inline int32_t ValueHash(int32_t value) { return value; }
inline int32_t ValueHash(float value) { return value == 0 ? 0 : std::bit_cast<int32_t>(value); }
inline int32_t ValueHash(std::string_view value) { return StringHash(value); }
inline int32_t ValueHash(double value) {
  const auto bits = value == 0 ? 0 : std::bit_cast<int64_t>(value);
  return static_cast<int32_t>(bits) ^ static_cast<int32_t>(bits >> 32);
}
template <class E>
requires std::is_enum_v<E> int32_t ValueHash(E value) { return static_cast<int32_t>(value); }
/// For what compares by identity, such as a shared list.
inline int32_t IdentityHash(const void* identity) {
  const auto bits = reinterpret_cast<uintptr_t>(identity);
  return static_cast<int32_t>(bits) ^ static_cast<int32_t>(static_cast<uint64_t>(bits) >> 32);
}

/// The hash of an event whose `Fields` all compare exactly: their shares combined by exclusive or.
template <class T>
int32_t FieldsHash(const T& event) {
  // `Fields` ties the members for reading and writing too; this only reads them.
  return std::apply([](const auto&... field) { return (ValueHash(field) ^ ...); }, const_cast<T&>(event).Fields());
}

struct CinemaPluginFloatParam {
  void OnRead(ByteReader& reader, const CanSaveTest& /*checkCanSave*/) { ReadValue(reader, value); }
  void OnWrite(ByteWriter& writer) const { WriteValue(writer, value); }
  bool operator==(const CinemaPluginFloatParam&) const = default;
  int32_t GetHashCode() const { return ValueHash(value); }

  float value = 0;
};

struct EnableParam {
  auto Fields() { return std::tie(enable); }
  bool operator==(const EnableParam&) const = default;
  int32_t GetHashCode() const { return ValueHash(enable); }

  bool enable = true;
};

struct StringParam : EnableParam {
  auto Fields() { return std::tie(enable, stringParam); }
  bool operator==(const StringParam&) const = default;
  int32_t GetHashCode() const { return ValueHash(enable) ^ ValueHash(stringParam); }
  std::string ToString() const { return fmt::format("[Event]({},{})", enable ? "True" : "False", stringParam); }

  std::string stringParam;
};

/// The vector forms hash by their switch alone, which agrees with the approximate equality of their vectors.
struct Vector2Param : EnableParam {
  auto Fields() { return std::tie(enable, vector2Param); }
  bool operator==(const Vector2Param& other) const {
    return enable == other.enable && Approximately(vector2Param, other.vector2Param);
  }
  std::string ToString() const {
    return fmt::format("[Event]({},{})", enable ? "True" : "False", quorvel::ToString(vector2Param));
  }

  Vec2 vector2Param;
};

struct Vector3Param : EnableParam {
  auto Fields() { return std::tie(enable, vector3Param); }
  bool operator==(const Vector3Param& other) const {
    return enable == other.enable && Approximately(vector3Param, other.vector3Param);
  }
  std::string ToString() const {
    return fmt::format("[Event]({},{})", enable ? "True" : "False", quorvel::ToString(vector3Param));
  }

  Vec3 vector3Param;
};

template <class T>
struct SharedEventOf {
  using Type = void;
};
template <class T>
struct SharedEventOf<Ref<T>> {
  using Type = T;
};

/// An event held by `Ref`, which its key record, the controller and the scripts share: a change made through one
/// shows through the others.
template <class T>
concept SharedEvent = std::derived_from<typename SharedEventOf<T>::Type, EnableParam>;
/// What a key of switches holds: an event struct, or a shared one.
template <class T>
concept KeyEvent = std::derived_from<T, EnableParam> || SharedEvent<T>;

/// The fields of an event, through its `Ref` when it is shared.
template <KeyEvent T>
auto& EventFields(T& event) {
  if constexpr (SharedEvent<T>) {
    return *event;
  } else {
    return event;
  }
}
template <KeyEvent T>
const auto& EventFields(const T& event) {
  if constexpr (SharedEvent<T>) {
    return *event;
  } else {
    return event;
  }
}

/// A key that holds a switch, and whatever else the `Fields` of `T` list. `param` takes no part in comparisons.
template <KeyEvent T>
class EnableParamData : public ParamData {
 public:
  Ref<ParamData> DeepCopy() const override {
    const Ref<EnableParamData> copy = MakeRef<EnableParamData>(*this);
    copy->CopyValueFrom(*this);
    return copy;
  }

  /// Completes a plain copy of `source`: a shared event is copied, not shared with the source.
  bool CopyValueFrom(const EnableParamData& source) {
    if constexpr (SharedEvent<T>) {
      param = source.param ? MakeRef<typename SharedEventOf<T>::Type>(*source.param) : nullptr;
    }
    return true;
  }

  T param = NewEvent();

 protected:
  void OnRead(ByteReader& reader) override {
    ParamData::OnRead(reader);
    std::apply([&](auto&... fields) { (ReadValue(reader, fields), ...); }, EventFields(param).Fields());
  }

  void OnWrite(ByteWriter& writer) override {
    ParamData::OnWrite(writer);
    std::apply([&](const auto&... fields) { (WriteValue(writer, fields), ...); }, EventFields(param).Fields());
  }

 private:
  static T NewEvent() {
    if constexpr (SharedEvent<T>) {
      return MakeRef<typename SharedEventOf<T>::Type>();
    } else {
      return T{};
    }
  }
};

/// The key of a text switch: the switch, then the text.
template <std::derived_from<StringParam> T>
using stringParamData = EnableParamData<T>;

/// A count of seconds towards a total; a negative total is endless, kept as the largest float.
struct Timer {
  static constexpr float kEndless = std::numeric_limits<float>::max();

  Timer() = default;
  explicit Timer(float seconds) { Redefine(seconds); }
  void Redefine(float seconds) {
    total = seconds < 0 ? kEndless : seconds;
    current = 0;
  }
  float Total() const { return total; }
  float Current() const { return current; }
  float Remain() const { return total - current; }
  bool IsInfinite() const { return total == kEndless; }
  bool IsFinite() const { return total < kEndless; }
  bool IsPositiveFinite() const { return total > 0 && total < kEndless; }
  bool IsExceed() const { return current >= total; }
  bool IsNotExceed() const { return current < total; }
  void Reset() { current = 0; }
  void Exceed() { current = total; }
  /// The share of the total that has passed: 1 for a total of about 0; for an endless one, 0 until the end.
  float Unit() const {
    if (total <= std::numeric_limits<float>::denorm_min()) return 1;
    if (IsInfinite()) return current < kEndless ? 0.0f : 1.0f;
    return current / total;
  }
  /// Counts a positive `delta`, never past the total; answers whether the total is reached.
  bool Increase(float delta) {
    if (delta > 0) current = std::min(current + delta, total);
    return current >= total;
  }

  float total = 0;
  float current = 0;
};

struct JsonUtils {
  /// None when there is no such file.
  template <class T>
  static std::optional<T> FromJsonFile(std::string_view path) {
    if (!files::IsFile(path)) return std::nullopt;
    return reflect::FromJson<T>(Json::Parse(files::ReadText(path)));
  }
};

}  // namespace quorvel::cinema::plugins
