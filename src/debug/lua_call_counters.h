#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class ScriptState;

/// Counts the scripts' calls into described classes while a statistics run lasts, from the binding's named hooks.
class LuaCallNativeProfileTrack : public Component {
 public:
  struct FrameData_LuaCall {
    std::string className = " ", methodName = " ", stackTrace = " ";
    int frameCount = 0;
    std::string ToString() const;
  };
  struct LineData {
    int count = 0;
    std::string text;
    /// Larger counts first.
    static int Compare(const LineData& x, const LineData& y);
  };

  static void PlayLuaCallNativeProfileTrack();
  /// Under the full class names, the members to give hints about; none before the first run.
  static const std::map<std::string, std::vector<std::string>>* HintDic();

  void StartStatistics();
  /// Ends the run and destroys the object.
  void StopStatistics();

  void AddFrameData_LuaCall(const std::string& className, const std::string& methodName, const std::string& stackTrace,
                            int frameCount);
  void AddFrameData_LuaCallStatistics(const std::string& className, const std::string& methodName);
  void AddFrameData_PerFrameLuaCallStatistics(const std::string& className, const std::string& methodName,
                                              int frameCount);
  void _SaveLuaCallFrameDataFile();
  void _SaveLuaCallStatistics();
  void _SaveLuaCallPerFrameStatistics();
  void _ClearLuaCallPerFrameStatisticsData();

  void _onCallFunction(ScriptState& lua, std::string_view className, std::string_view methodName);
  void _onCallPropertyGet(ScriptState& lua, std::string_view className, std::string_view methodName);
  void _onCallPropertySet(ScriptState& lua, std::string_view className, std::string_view methodName);

  std::vector<FrameData_LuaCall> _frameData_LuaCallList;
  OrderedMap<std::string, OrderedMap<std::string, int>> _luaCallStatisticDic;
  OrderedMap<std::string, OrderedMap<int, int>> _luaCallPerFrameStatisticDic;
  int crtFrameCount = 0;
  bool enableFrameCount = false;
  std::vector<std::string> luaCalls;
  /// The stack trace of the last call heard.
  std::string _cs;

 private:
  void OnFrame() override;
  void OnGui() override;
  void OnDestroy() override;
  void _onCall(ScriptState& lua, std::string_view className, std::string_view methodName);
  void RemoveHandlers();
};

/// Writes the Lua stack of every call into the host made in one frame to "LuaFrameCall_{frame}f_{count}.txt".
class LuaCallProfiler : public Component {
 public:
  void CallCollectBegin();
  /// Writes the file, with no lines when no call was collected, and answers its name.
  std::string CallCollectStop();

  void onCallFunction(ScriptState& lua);
  void onCallPropertyGet(ScriptState& lua);
  void onCallPropertySet(ScriptState& lua);

  int _frame = 0;
  std::vector<std::string> luaCalls;

 private:
  void OnFrame() override;
  void OnGui() override;
  void Note(std::string_view kind, ScriptState& lua);

  std::string _cs;
};

void DescribeLuaCallCounters(reflect::Registry& types);

}  // namespace quorvel
