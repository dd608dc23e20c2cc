#pragma once

#include <ctime>
#include <string>

#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/script/script_reference.h"

namespace quorvel {

/// A window that starts and stops one of the scripts' analysers and names its report. The measuring is done by a Lua
/// helper script, whose table has a start and a stop function; the stop function writes the report to the path given.
class LuaAnalyserWindow : public Component {
 public:
  struct Kind {
    const char* objectName;
    const char* title;
    const char* scriptFile;
    const char* startButton;
    const char* stopButton;
    /// What the two buttons do, in English, shown below their own texts.
    const char* startLine;
    const char* stopLine;
    const char* reportPrefix;
    /// Call the helper's start and stop functions.
    void (*start)(const ScriptTable& helper);
    void (*stop)(const ScriptTable& helper, const std::string& path);
  };

  /// The folder of the reports, with a slash at its end.
  static std::string ReportFolder();
  /// The report's path for an analysis from `started` to `now`.
  static std::string ReportPath(const Kind& kind, std::string_view extraFileName, std::time_t started, std::time_t now);

  /// Loads the helper, makes the start call and marks the analysis as running; nothing without a helper table.
  void Start();
  /// Makes the stop call with the report's path, whether or not an analysis runs, and says on the terminal where the
  /// report is. Answers its path; nothing without a helper table.
  std::string Stop();
  bool IsStarted() const { return _started; }
  /// The report folder, once the window has been created.
  const std::string& SavePath() const { return _savePath; }
  /// When the window was made, and then when the analysis was last started.
  std::time_t StartTime() const { return _startTime; }

  Rect _windowRect;
  std::string _extraFileName;

 protected:
  explicit LuaAnalyserWindow(const Kind& kind);

 private:
  void OnCreate() override;
  void OnGui() override;
  void OnDestroy() override;
  bool LoadHelper();

  const Kind& _kind;
  std::string _savePath;
  ScriptTable _luaHelper;
  std::time_t _startTime;
  bool _started = false;
};

/// A CPU analysis of the Lua code.
class MBLuaCPUPerformAnalyze : public LuaAnalyserWindow {
 public:
  static const Kind kKind;
  MBLuaCPUPerformAnalyze() : LuaAnalyserWindow(kKind) {}
  /// Opens the window unless one is open.
  static void LuaCPUPerformAnalyze();
};

/// A statistics of the Lua memory allocations.
class MBLuaMemoryAllocCheck : public LuaAnalyserWindow {
 public:
  static const Kind kKind;
  MBLuaMemoryAllocCheck() : LuaAnalyserWindow(kKind) {}
  static void LuaMemoryAllocStat();
};

/// What the Lua debugging support says of one value found by a search. Nothing in the program makes one.
struct SearchValueInfo {
  Ref<Object> value;
  std::string key;
  /// The Lua debugger's description of the value.
  std::string luaValueInfo;
};

void DescribeLuaAnalysers(reflect::Registry& types);

}  // namespace quorvel
