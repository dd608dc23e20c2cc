/*
 * Two components listen to the script hooks for function calls, property reads and property
 * writes, and take the Lua stack trace at each. LuaCallProfiler collects for a single frame: its
 * button sets the hooks, each call adds an entry, and the first OnFrame with another frame number
 * writes the entries to a text file. LuaCallNativeProfileTrack adds handlers that also receive the
 * class name, and counts frames until it is stopped or destroyed. Both use the same global hooks
 * object, so each has to take its handlers off when it ends.
 */
#include "debug/lua_call_counters.h"

#include <filesystem>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/script/script_hooks.h"
#include "engine/script/script_state.h"
#include "foundation/instance_creator.h"

namespace quorvel {
namespace {

// Shared by all the components. The optional tells "not built yet" from a built table, which is
// what BuildHints and HintDic ask.
std::optional<std::map<std::string, std::vector<std::string>>>& Hints() {
  static std::optional<std::map<std::string, std::vector<std::string>>> hints;
  return hints;
}

// Builds the table at the first start and leaves it alone after that. Scene objects get 4 + 7 + 3
// = 14 names and components 7 + 2 = 9, with the seven getters in both lists.
void BuildHints() {
  if (Hints()) return;
  const std::vector<std::string> getters = {"GetComponentEx",       "GetComponent",  "GetComponentInChildren",
                                            "GetComponentInParent", "GetComponents", "GetComponentsInChildren",
                                            "GetComponentsInParent"};
  std::vector<std::string> objectMembers = {"FindWithTag", "FindGameObjectWithTag", "FindGameObjectsWithTag", "Find"};
  objectMembers.insert(objectMembers.end(), getters.begin(), getters.end());
  objectMembers.insert(objectMembers.end(), {"SetActive", "SceneObject", "Transform"});
  std::vector<std::string> componentMembers = getters;
  componentMembers.insert(componentMembers.end(), {"SceneObject", "Transform"});
  // The map has to exist before the two lines below reach into the optional.
  Hints().emplace();
  (*Hints())[std::string(reflect::TypeOf<SceneObject>().FullName())] = std::move(objectMembers);
  (*Hints())[std::string(reflect::TypeOf<Component>().FullName())] = std::move(componentMembers);
}

ScriptHooks& Hooks() { return Global<ScriptHooks>(); }

}  // namespace

// Four fields on one line, each followed by a tab, the last one too: "Hero.Jump", the trace and
// frame 12 end in "12" and a tab. The class and the method share the first field.
std::string LuaCallNativeProfileTrack::FrameData_LuaCall::ToString() const {
  return fmt::format("{}.{}\t{}\t{}\t", className, methodName, stackTrace, frameCount);
}

// Orders by falling count: for x with 5 and y with 3 the answer is -1, which puts x first.
// Comparing instead of subtracting cannot overflow.
int LuaCallNativeProfileTrack::LineData::Compare(const LineData& x, const LineData& y) {
  return y.count < x.count ? -1 : (y.count > x.count ? 1 : 0);
}

// Makes a new object at each call, without looking for an earlier one. No handler is added until
// StartStatistics runs.
void LuaCallNativeProfileTrack::PlayLuaCallNativeProfileTrack() {
  InstanceCreator::New("LuaCallNativeTrack", InstanceCreator::kNoCatalogue)->AddComponent<LuaCallNativeProfileTrack>();
}

// Null until the first StartStatistics. After that the pointer stays valid, as the table is static
// and is not reset.
const std::map<std::string, std::vector<std::string>>* LuaCallNativeProfileTrack::HintDic() {
  return Hints() ? &*Hints() : nullptr;
}

// Each handler is named by the object and method it was added with, and the pairs must match those
// in StartStatistics. This also runs when nothing was added, as on the first start, or a second
// time when the object is destroyed after a stop.
void LuaCallNativeProfileTrack::RemoveHandlers() {
  Hooks().onCallFunctionWithCalssName.Remove({this, &LuaCallNativeProfileTrack::_onCallFunction});
  Hooks().onCallPropertyGetWithCalssName.Remove({this, &LuaCallNativeProfileTrack::_onCallPropertyGet});
  Hooks().onCallPropertySetWithCalssName.Remove({this, &LuaCallNativeProfileTrack::_onCallPropertySet});
}

void LuaCallNativeProfileTrack::StartStatistics() {
  _frameData_LuaCallList.clear();
  for (auto& [name, members] : _luaCallStatisticDic) members.Clear();
  _luaCallStatisticDic.Clear();
  BuildHints();
  // A second press of the start button would otherwise add the handlers again, and each call would
  // be handled twice.
  RemoveHandlers();
  Hooks().onCallFunctionWithCalssName.Add({this, &LuaCallNativeProfileTrack::_onCallFunction});
  Hooks().onCallPropertyGetWithCalssName.Add({this, &LuaCallNativeProfileTrack::_onCallPropertyGet});
  Hooks().onCallPropertySetWithCalssName.Add({this, &LuaCallNativeProfileTrack::_onCallPropertySet});
  enableFrameCount = true;
  crtFrameCount = 0;
}

void LuaCallNativeProfileTrack::StopStatistics() {
  RemoveHandlers();
  enableFrameCount = false;
  // Stopping also takes the buttons away, so another run needs a new
  // PlayLuaCallNativeProfileTrack.
  InstanceCreator::Destroy(GetSceneObject());
}

// The handlers hold a pointer to this component. When the object goes without a stop, as on a
// scene change, they must go too, or the hooks would call into a destroyed object.
void LuaCallNativeProfileTrack::OnDestroy() {
  RemoveHandlers();
  Component::OnDestroy();
}

void LuaCallNativeProfileTrack::OnFrame() {
  if (enableFrameCount) ++crtFrameCount;
}

// The two buttons stand one above the other from x = 230, clear of LuaCallProfiler's button, which
// ends at x = 100.
void LuaCallNativeProfileTrack::OnGui() {
  if (Gui::Button("<color=#FFFF00>开始Lua调用统计</color>", Rect{230, 0, 120, 50})) StartStatistics();
  if (Gui::Button("<color=#FFFF00>停止Lua调用统计</color>", Rect{230, 50, 120, 50})) StopStatistics();
}

void LuaCallNativeProfileTrack::_onCallFunction(ScriptState& lua, std::string_view className,
                                                std::string_view methodName) {
  _onCall(lua, className, methodName);
}

void LuaCallNativeProfileTrack::_onCallPropertyGet(ScriptState& lua, std::string_view className,
                                                   std::string_view methodName) {
  _onCall(lua, className, std::string(methodName) + "_Get");
}

void LuaCallNativeProfileTrack::_onCallPropertySet(ScriptState& lua, std::string_view className,
                                                   std::string_view methodName) {
  _onCall(lua, className, std::string(methodName) + "_Set");
}

void LuaCallNativeProfileTrack::_onCall(ScriptState& lua, std::string_view, std::string_view) {
  // The trace is put on one line: a break between two of its lines becomes "#", so "a" above "b"
  // reads "a#b".
  _cs = text::Replace(lua.StackTrace(), "\n", "#");
}

void LuaCallNativeProfileTrack::AddFrameData_LuaCall(const std::string&, const std::string&, const std::string&, int) {}
void LuaCallNativeProfileTrack::AddFrameData_LuaCallStatistics(const std::string&, const std::string&) {}
void LuaCallNativeProfileTrack::AddFrameData_PerFrameLuaCallStatistics(const std::string&, const std::string&, int) {}
void LuaCallNativeProfileTrack::_SaveLuaCallFrameDataFile() {}
void LuaCallNativeProfileTrack::_SaveLuaCallStatistics() {}
void LuaCallNativeProfileTrack::_SaveLuaCallPerFrameStatistics() {}

void LuaCallNativeProfileTrack::_ClearLuaCallPerFrameStatisticsData() {
  for (auto& [key, frames] : _luaCallPerFrameStatisticDic) frames.Clear();
  _luaCallPerFrameStatisticDic.Clear();
}

// Assigns the hooks instead of adding to them, so any handler set there before is replaced. The
// frame number kept here tells OnFrame when to end. Another press in the same frame drops what was
// collected and begins again.
void LuaCallProfiler::CallCollectBegin() {
  _frame = Time::Frame();
  luaCalls.clear();
  Hooks().onCallFunction = {this, &LuaCallProfiler::onCallFunction};
  Hooks().onCallPropertyGet = {this, &LuaCallProfiler::onCallPropertyGet};
  Hooks().onCallPropertySet = {this, &LuaCallProfiler::onCallPropertySet};
}

std::string LuaCallProfiler::CallCollectStop() {
  // The hooks come off first, so that no call is added while the list is written.
  Hooks().onCallFunction = nullptr;
  Hooks().onCallPropertyGet = nullptr;
  Hooks().onCallPropertySet = nullptr;
  // Built before the list and the frame number are reset, as it needs both: 37 calls in frame 120
  // give LuaFrameCall_120f_37.txt.
  const std::string name = fmt::format("LuaFrameCall_{}f_{}.txt", _frame, luaCalls.size());
  std::string lines;
  for (const std::string& call : luaCalls) {
    // A trace covers several lines. With breaks and tabs turned into blanks each call takes one
    // line, and the count in the file name matches the lines in the file.
    lines += text::Replace(text::Replace(call, "\n", " "), "\t", " ");
    lines += '\n';
  }
  // Idle before the write, so that a file that cannot be written ends this collection and not the next frame's.
  luaCalls.clear();
  _frame = -1;
  // The file lies in the working folder, which whoever reads the terminal may not know: both what it wrote and what
  // it could not write name the folder.
  const std::string folder = std::filesystem::current_path().string();
  // A failure here leaves through the caller, with neither message logged; the hooks, list and
  // frame number are already reset by then.
  files::WriteText(files::Join(folder, name), lines);
  Log::Info("调用详情输出至 {}", name);
  Log::Notice("{} is in {}", name, folder);
  return name;
}

// Has to run inside the hook, while the Lua stack is still that of the call. An entry is the kind,
// "#" and the trace, such as "Get#" before the trace of a property read.
void LuaCallProfiler::Note(std::string_view kind, ScriptState& lua) {
  _cs = lua.StackTrace();
  luaCalls.push_back(fmt::format("{}#{}", kind, _cs));
}

void LuaCallProfiler::onCallFunction(ScriptState& lua) { Note("Call", lua); }
void LuaCallProfiler::onCallPropertyGet(ScriptState& lua) { Note("Get", lua); }
void LuaCallProfiler::onCallPropertySet(ScriptState& lua) { Note("Set", lua); }

void LuaCallProfiler::OnFrame() {
  // -1 means that nothing is being collected. With collection begun in frame 100, a pass in frame
  // 100 returns here and the one in frame 101 writes the file.
  if (_frame <= 0 || _frame == Time::Frame()) return;
  // Said in one line, with no trace: the trouble is the folder's, not the code's that runs the frame.
  try {
    CallCollectStop();
  } catch (const Failure& failure) {
    Log::Error("The collected Lua calls were not written: {}", failure.what());
  }
}

void LuaCallProfiler::OnGui() {
  if (Gui::Button("收集详情", Rect{0, 0, 100, 50})) CallCollectBegin();
}

void DescribeLuaCallCounters(reflect::Registry& types) {
  using T = LuaCallNativeProfileTrack;
  types.Class<T, Component>("LuaCallNativeProfileTrack")
      .StaticMethod("PlayLuaCallNativeProfileTrack", &T::PlayLuaCallNativeProfileTrack)
      .Field("crtFrameCount", &T::crtFrameCount)
      .Field("enableFrameCount", &T::enableFrameCount)
      .Method("_ClearLuaCallPerFrameStatisticsData", &T::_ClearLuaCallPerFrameStatisticsData);
  using P = LuaCallProfiler;
  // A stop made by its described name before the next frame sets the frame number to -1, so
  // OnFrame does not write a second file.
  types.Class<P, Component>("LuaCallProfiler")
      .Method("CallCollectBegin", &P::CallCollectBegin)
      .Method("CallCollectStop", &P::CallCollectStop)
      .Field("luaCalls", &P::luaCalls);
}

}  // namespace quorvel
