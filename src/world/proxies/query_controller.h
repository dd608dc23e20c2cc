#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class SceneObject;

/// The game unit that a scene object stands for.
struct InstancePlayInfo {
  int64_t ID = 0;
  /// The unit's kind, as the scripts number it.
  int32_t Type = 0;
  int32_t Param1 = 0;
};

/// The world's table from a scene object's instance id to its unit, which ray picks read.
class GamePlayInfoMan : public Object {
 public:
  void AddInstancePlayInfo(int32_t instanceID, const InstancePlayInfo& info) { _infos[instanceID] = info; }
  bool RemoveInstancePlayInfo(int32_t instanceID) { return _infos.erase(instanceID) != 0; }
  /// Zeroes `info` when there is no entry.
  bool GetInstancePlayInfo(int32_t instanceID, InstancePlayInfo& info) const;

 private:
  std::unordered_map<int32_t, InstancePlayInfo> _infos;
};

/// Keeps one scene object's entry in the table of the current world; without a world it does nothing.
class QueryController {
 public:
  explicit QueryController(const SceneObject& instance);

  void SetQueryInfo(const InstancePlayInfo& info);
  void ClearQueryInfo();
  bool GetQueryInfo(InstancePlayInfo& info) const;

  void Dispose() { ClearQueryInfo(); }
  void Recycle() { ClearQueryInfo(); }
  /// The node's new user sets its own info.
  void Reuse() {}

 private:
  int32_t _instanceID;
};

}  // namespace quorvel
