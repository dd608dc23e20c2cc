#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/log.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// Keeps the context that a crash report carries up to date.
class ZolbyAgent {
 public:
  struct Report {
    std::string userId;
    std::map<std::string, std::string> sceneData;
    /// Recent action strings, oldest first.
    std::vector<std::string> reporttingActionList;
    /// Very slow ticks counted so far.
    int64_t nowTickCount = 0;
  };
  static Report& Context();
  static void SetUserId(std::string userId) { Context().userId = std::move(userId); }
  static void AddSceneData(const std::string& key, std::string value) { Context().sceneData[key] = std::move(value); }

  static void TickVerySlow();
  static void UpdateSceneDungeonAndPosition(int32_t stageId, Vec3 hostPos);
  /// These two ignore a failure of the Java side.
  static void UpdateReservedMemory(const std::string& reportKey = "ReservedMemory");
  static void OnReportVersionChange(const std::string& version);
  /// Adds actions, keeps the newest `maxCount`, and spreads them over the keys, newest first.
  static void SubmitActionString(std::string_view fullActionString,
                                 const std::optional<std::vector<std::string>>& reportKeys, int32_t maxCount,
                                 std::string_view separator);

  /// In very slow ticks; 0 or less means never.
  static inline int32_t UpdateSceneDungeonAndPositionFreq = 5;
  static inline int32_t UpdateReservedMemoryFreq = 3;

  static constexpr std::string_view ZOLBY_UTIL_CLASS = "com.common.ZolbyUtil";
};

/// The base of the crash-report plug-in's log callbacks. Nothing derives from it.
class ZolbyCallback {
 public:
  virtual ~ZolbyCallback() = default;
  virtual void OnApplicationLogCallbackHandler(const std::string& condition, const std::string& stackTrace,
                                               LogKind logType) = 0;
};

/// The scripts' facade of a performance monitor that is not part of this build: nothing has an effect.
struct DroviaAPMLuaContainer {
  static constexpr float TICK_INTERVAL_FOR_1000MS = 1.0f;
  static inline float _tick_Timer_For_1000ms = -1.0f;
  static inline std::string _curServerIP;
  /// The scripts cannot reach it.
  static void UpdateNetLatency() {}
};

/// Also describes `DroviaAPMLuaContainer`, the facade of a performance monitor that is not part of this build.
void DescribeZolbyAgent(reflect::Registry& types);

}  // namespace quorvel
