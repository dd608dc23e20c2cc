#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/base/math/math.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"

namespace quorvel {

struct SerializableVector3 {
  SerializableVector3() = default;
  explicit SerializableVector3(Vec3 v) : x(v.x), y(v.y), z(v.z) {}
  Vec3 GetVector3() const { return {x, y, z}; }

  float x = 0, y = 0, z = 0;
};

struct SerializableQuaternion {
  SerializableQuaternion() = default;
  explicit SerializableQuaternion(Quat q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
  Quat GetQuaternion() const { return MakeQuat(x, y, z, w); }

  float x = 0, y = 0, z = 0, w = 0;
};

/// Lets a list be the root of a JSON file. Whoever uses one calls its `Describe` at start-up.
template <class T>
class SerializableList {
 public:
  SerializableList() = default;
  explicit SerializableList(std::vector<T> target) : _target(std::move(target)) {}
  std::vector<T>& ToList() { return _target; }

  static void Describe(auto& types, std::string_view name) {
    types.template Struct<SerializableList>(name).Field("target", &SerializableList::_target);
  }

 private:
  std::vector<T> _target;
};

/// Stores a map as two lists that match by position. Whoever uses one calls its `Describe` at start-up.
template <class Key, class Value>
class SerializableDictionary {
 public:
  SerializableDictionary() = default;
  explicit SerializableDictionary(OrderedMap<Key, Value> target) : _target(std::move(target)) {}
  OrderedMap<Key, Value>& ToDictionary() { return _target; }

  static void Describe(auto& types, std::string_view name) {
    types.template Struct<SerializableDictionary>(name)
        .Field("keys", &SerializableDictionary::_keys)
        .Field("values", &SerializableDictionary::_values)
        .BeforeSave(&SerializableDictionary::Flatten)
        .AfterLoad(&SerializableDictionary::Rebuild);
  }

 private:
  void Flatten() {
    _keys = _target.Keys();
    _values = _target.Values();
  }
  /// A repeated key throws.
  void Rebuild() {
    _target.Clear();
    for (size_t i = 0; i < std::min(_keys.size(), _values.size()); ++i) _target.Add(_keys[i], std::move(_values[i]));
    _keys.clear();
    _values.clear();
  }

  // Filled for saving, which counts as reading.
  mutable std::vector<Key> _keys;
  mutable std::vector<Value> _values;
  OrderedMap<Key, Value> _target;
};

void DescribeSerializables(reflect::Registry& types);

}  // namespace quorvel
