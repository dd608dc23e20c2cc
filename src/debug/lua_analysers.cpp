/*
 * Shows a window whose buttons run a Lua analysis through a helper table that a script file
 * returns. A Kind record holds what differs between the two analysers, their texts, script path
 * and two helper calls, so the base class has all of the control flow. Start loads the helper,
 * calls it and marks the analysis as running; Stop builds a report path, passes it to the helper
 * and checks whether the file is there. The class described as LuaCallTally gives scripts access
 * to the Lua state's tally.
 */
#include "debug/lua_analysers.h"

#include <fmt/chrono.h>

#include "core/scripting/script_manager.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/panels/gui.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_state.h"
#include "foundation/instance_creator.h"

namespace quorvel {
namespace {

// Only a component on an object active in the hierarchy counts as open. One on an inactive object
// does not stop a second window from being made.
template <class T>
void Open() {
  for (const Ref<T>& existing : EngineObject::AllOf<T>()) {
    if (existing->GetSceneObject() && existing->GetSceneObject()->ActiveInHierarchy()) return;
  }
  const Handle<SceneObject> object = SceneObject::Create(T::kKind.objectName);
  object->GetTransform()->SetLocalPose(kZero, kNoRotation, kOne);
  object->AddComponent<T>();
}

// Fails when there is no Lua state and, unlike LoadHelper, does not initialise the scripts to get
// one.
void StartTally(ScriptState::Tally measure) {
  const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
  if (!lua) Fail<NullFailure>("the scripts have no Lua state");
  lua->StartTally(measure);
}

// Local time, with zero-padded fields from year down to second, so that reports with the same
// prefix sort by name in clock order.
std::string Stamp(std::time_t time) { return fmt::format("{:%Y%m%d-%H%M%S}", fmt::localtime(time)); }

}  // namespace

// Both calls pass the helper itself as first argument, as a colon call does in Lua. The window
// keeps a reference to this record, so it has to outlive every window, which a static member does.
const LuaAnalyserWindow::Kind MBLuaCPUPerformAnalyze::kKind{
    "LuaCPUPerformAnalyze",
    "Lua CPUPerform Analyze",
    "LuaCPUPerformAnalyze/LuaCPUPerformAnalyzer.lua",
    "<color=#00FF00>开始Lua代码CPU性能分析</color>",
    "<color=#FFFF00>停止Lua代码CPU性能分析</color>",
    "Start timing the Lua code",
    "Stop, and write the report",
    "LuaCPUPerformAnalyze",
    [](const ScriptTable& helper) { helper.Get<ScriptFunction>("StartAnalyze").Call(helper); },
    [](const ScriptTable& helper, const std::string& path) {
      helper.Get<ScriptFunction>("StopAnalyze").Call(helper, path);
    }};

// Unlike the CPU helper's, these functions get no helper table as first argument: start takes just
// a flag and stop just the path.
const LuaAnalyserWindow::Kind MBLuaMemoryAllocCheck::kKind{
    "LuaMemoryAllocCheck",
    "Lua Memory Alloc Stat",
    "LuaMemoryAllocCheck/LuaMemoryAllocChecker.lua",
    "<color=#00FF00>开始Lua内存分配统计</color>",
    "<color=#FFFF00>停止Lua内存分配统计</color>",
    "Start counting Lua allocations",
    "Stop, and write the report",
    "LuaMemoryAllocStat",
    [](const ScriptTable& helper) { helper.Get<ScriptFunction>("StartRecordAlloc").Call(false); },
    [](const ScriptTable& helper, const std::string& path) {
      helper.Get<ScriptFunction>("StopRecordAllocAndDumpStat").Call(path);
    }};

void MBLuaCPUPerformAnalyze::LuaCPUPerformAnalyze() { Open<MBLuaCPUPerformAnalyze>(); }
void MBLuaMemoryAllocCheck::LuaMemoryAllocStat() { Open<MBLuaMemoryAllocCheck>(); }

// Centres the 300 wide window: on a screen 1280 wide the left edge is 640 - 150 = 490 and the
// right one 790. The start time is set here too, so that a stop without a start has a time to
// count from.
LuaAnalyserWindow::LuaAnalyserWindow(const Kind& kind)
    : _windowRect{static_cast<float>(ToInt(Screen::Size().x) / 2 - 150), 100, 300, 220},
      _kind(kind),
      _startTime(std::time(nullptr)) {}

// ReportPath puts the file name straight after this text, so the slash at the end has to stay.
std::string LuaAnalyserWindow::ReportFolder() { return Folders::PersistentData() + "/lua_memory_dump/"; }

std::string LuaAnalyserWindow::ReportPath(const Kind& kind, std::string_view extraFileName, std::time_t started,
                                          std::time_t now) {
  // A slash in the typed name would move the report to another folder.
  std::string extra(extraFileName);
  for (char& c : extra) {
    if (c == '/' || c == '\\') c = '_';
  }
  // The system clock can be set back during an analysis. Without the lower bound, the remainders
  // below would be negative.
  const int64_t seconds = std::max<int64_t>(0, static_cast<int64_t>(now - started));
  // Days are not wrapped, the smaller units are: 93784 seconds give 1D02H03M04S. A typed name
  // "boss/1" adds "-(boss_1)", and an empty one leaves out that part with its dash and brackets.
  return fmt::format("{}{}-({}){}-({}D{:02}H{:02}M{:02}S).txt", ReportFolder(), kind.reportPrefix, Stamp(now),
                     extra.empty() ? std::string() : "-(" + extra + ")", seconds / 86400, seconds / 3600 % 24,
                     seconds / 60 % 60, seconds % 60);
}

void LuaAnalyserWindow::OnCreate() {
  Component::OnCreate();
  _savePath = ReportFolder();
  // Stop does not create the folder, so it is made before any button can ask for a report.
  files::CreateFolder(_savePath);
}

void LuaAnalyserWindow::OnDestroy() {
  _luaHelper.Reset();
  Component::OnDestroy();
}

// Runs the script file once if it returns a table. After any other result the helper stays empty,
// and the next Start or Stop runs the file again.
bool LuaAnalyserWindow::LoadHelper() {
  if (_luaHelper) return true;
  ScriptManager& scripts = ScriptManager::Instance();
  if (!scripts.Lua()) scripts.Init(true);
  const reflect::Value result = scripts.Lua()->DoFile(_kind.scriptFile);
  if (result.Is<ScriptTable>()) _luaHelper = result.As<ScriptTable>();
  return static_cast<bool>(_luaHelper);
}

void LuaAnalyserWindow::Start() {
  if (!LoadHelper()) return;
  // The call comes before the time and the mark. If the script fails, the analysis does not count
  // as running and the start button can be used again; the helper's own set-up time is also left
  // out of the duration.
  _kind.start(_luaHelper);
  _startTime = std::time(nullptr);
  _started = true;
}

std::string LuaAnalyserWindow::Stop() {
  if (!LoadHelper()) return {};
  // The typed name is read now, so it can still be changed while the analysis runs. The duration
  // in the path ends here and leaves out the time the helper takes to write.
  const std::string path = ReportPath(_kind, _extraFileName, _startTime, std::time(nullptr));
  // Whether the helper wrote the report is told by the file, which an earlier stop in the same second may have left.
  files::Remove(path);
  _kind.stop(_luaHelper, path);
  // Reached only when the helper's stop call returns; after a failed call the mark stays and the
  // stop button still works.
  _started = false;
  if (files::IsFile(path)) {
    Log::Notice("{} wrote its report to {}", _kind.title, path);
  } else {
    Log::Warning("{} asked its helper for a report at {}, which it did not write", _kind.title, path);
  }
  return path;
}

void LuaAnalyserWindow::OnGui() {
  Gui::Window(_kind.title, _windowRect, [&] {
    Gui::Row([&] {
      // Pushes the close button to the right edge: 300 - 70 leaves 230 of blank space before it.
      Gui::Space(_windowRect.width - 70);
      if (Gui::Button("<color=#FF0000>  X  </color>", GuiPlace::Sized(0, 40))) {
        // A report is asked for even when no analysis ran; it then covers the time since the window opened. The window
        // closes also when the helper's script fails, whose error goes on to the frame's handling.
        try {
          Stop();
        } catch (...) {
          InstanceCreator::Destroy(GetSceneObject());
          throw;
        }
        InstanceCreator::Destroy(GetSceneObject());
      }
    });
    // The panels have no framed row, so the name's row is a plain one.
    Gui::Row([&] {
      Gui::Label("Extra FileName", GuiPlace::Sized(100));
      Gui::TextField(_extraFileName, GuiPlace::Sized(-1));
    });
    // A button that is not enabled takes no click.
    // Each button says what it does in English too, on a line below its own text.
    if (Gui::Button(fmt::format("{}\n{}", _kind.startButton, _kind.startLine), GuiPlace::Sized(-1, 40)) && !_started) {
      Start();
    }
    // The mark is tested after the button call. The other way round, && would skip the call and
    // the button would not be drawn while nothing runs.
    if (Gui::Button(fmt::format("{}\n{}", _kind.stopButton, _kind.stopLine), GuiPlace::Sized(-1, 40)) && _started) {
      Stop();
    }
  });
}

void DescribeLuaAnalysers(reflect::Registry& types) {
  types.Class<LuaAnalyserWindow, Component>("LuaAnalyserWindow")
      .Method("Start", &LuaAnalyserWindow::Start)
      .Method("Stop", &LuaAnalyserWindow::Stop)
      .Field("_extraFileName", &LuaAnalyserWindow::_extraFileName, reflect::kHidden);
  // Each window names the state of the analysis after its own kind.
  const auto startedAt = [](const LuaAnalyserWindow& window) { return static_cast<int64_t>(window.StartTime()); };
  // The getters are the base's, and just the described names differ. startedAt gives the time a
  // fixed 64-bit type, as that of std::time_t is left to the platform.
  types.Class<MBLuaCPUPerformAnalyze, LuaAnalyserWindow>("MBLuaCPUPerformAnalyze")
      .StaticMethod("LuaCPUPerformAnalyze", &MBLuaCPUPerformAnalyze::LuaCPUPerformAnalyze)
      .Property("_luaCPUPerformAnalyzeSavePath", &LuaAnalyserWindow::SavePath)
      .Property("_timeCPUPerformAnalyze", startedAt)
      .Property("_cpuPerformAnalyzeStarted", &LuaAnalyserWindow::IsStarted);
  types.Class<MBLuaMemoryAllocCheck, LuaAnalyserWindow>("MBLuaMemoryAllocCheck")
      .StaticMethod("LuaMemoryAllocStat", &MBLuaMemoryAllocCheck::LuaMemoryAllocStat)
      .Property("_luaMemoryDumpSavePath", &LuaAnalyserWindow::SavePath)
      .Property("_timeStartRecordAlloc", startedAt)
      .Property("_recordAllocStarted", &LuaAnalyserWindow::IsStarted);
  // What the analysers' scripts measure with, as they have no hooks of their own.
  types.StaticClass("LuaCallTally")
      .StaticMethod("StartClock", [] { StartTally(ScriptState::Tally::ProcessorSeconds); })
      .StaticMethod("StartHeap", [] { StartTally(ScriptState::Tally::HeapKiB); })
      .StaticMethod("Stop", [] {
        // Without a Lua state this answers an empty map, where the two start functions fail.
        const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
        return lua ? lua->EndTally() : std::map<std::string, double>{};
      });
  types.Struct<SearchValueInfo>("SearchValueInfo")
      .Field("value", &SearchValueInfo::value)
      .Field("key", &SearchValueInfo::key)
      .Field("luaValueInfo", &SearchValueInfo::luaValueInfo);
}

}  // namespace quorvel
