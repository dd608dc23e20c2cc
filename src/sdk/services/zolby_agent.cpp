/*
 * Collects context for crash reports: the place of the host, recent actions and values handed on
 * to Java. Scene data and the action list live in one global report, which the slow tick and the
 * script calls both write. The tick counts itself and starts each update at its own interval.
 * Calls to Java open their class on demand, and a standard exception from them ends there, so
 * reporting does not interrupt its caller.
 */
#include "sdk/services/zolby_agent.h"

#include "core/game_hooks.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/platform/java_bridge.h"
#include "engine/reflect/registry.h"
#include "sdk/absent_calls.h"

namespace quorvel {
namespace {

/// The Java class, opened on first use and kept until the globals go, with the bridge that made it.
struct ZolbyUtil {
  Ref<JavaPeer> _zolbyUtilClass;
};

void TellJava(std::string_view method, const std::string& argument) try {
  Ref<JavaPeer>& utilClass = Global<ZolbyUtil>()._zolbyUtilClass;
  // If opening throws, the reference stays empty and the next call tries again.
  if (!utilClass) utilClass = JavaBridge::Open(ZolbyAgent::ZOLBY_UTIL_CLASS);
  utilClass->Call(method, {argument});
} catch (const std::exception&) {
  // The game goes on without this piece of context.
}

// The stubs keep the scripts' calls to the monitor valid; they are grouped by argument count, and
// the two in the first list return an int.
void DescribePerformanceMonitor(reflect::Registry& types) {
  using sdk::kAbsent;
  auto monitor = types.StaticClass("DroviaAPMLuaContainer");
  for (const char* name : {"InitContext", "CheckDeviceClass"}) monitor.StaticMethod(name, kAbsent<1, int>);
  for (const char* name : {"EnableDebugMode", "MarkLoadlevelCompleted", "MarkLevelFin", "EndTag"}) {
    monitor.StaticMethod(name, kAbsent<0>);
  }
  for (const char* name : {"SetUserId", "MarkLoadlevel", "BeginTag", "SetQuality", "SetTargetFrameRate", "SetLocale",
                           "SetVersionIden", "SetServerIP"}) {
    monitor.StaticMethod(name, kAbsent<1>);
  }
  for (const char* name : {"CheckDeviceClassAsync", "PostEvent"}) monitor.StaticMethod(name, kAbsent<2>);
}

}  // namespace

ZolbyAgent::Report& ZolbyAgent::Context() { return Global<Report>(); }

void ZolbyAgent::TickVerySlow() {
  // The count is taken before it is raised, so the first call sees tick 0 and every enabled update
  // is due at once. A frequency of 5 then fires on ticks 5, 10 and so on.
  const int64_t tick = Context().nowTickCount++;
  // The sign is tested first, which also keeps a frequency of 0 from reaching the division.
  const auto isDue = [tick](int32_t frequency) { return frequency > 0 && tick % frequency == 0; };
  if (isDue(UpdateSceneDungeonAndPositionFreq)) {
    // A host with no stage loaded around it has no place to report.
    const int32_t stage = GameQuery::StageID();
    const std::optional<Vec3> host = GameQuery::HostPosition();
    if (host && stage != -1) UpdateSceneDungeonAndPosition(stage, *host);
  }
  if (isDue(UpdateReservedMemoryFreq)) UpdateReservedMemory();
}

// It runs in the game's frames: the text is filled in place of the last report's, so a report allocates nothing.
void ZolbyAgent::UpdateSceneDungeonAndPosition(int32_t stageId, Vec3 hostPos) {
  // The key is built once; a temporary string at each lookup could allocate.
  static const std::string kKey = "SceneDungeonAndPosition";
  text::FormatInto(Context().sceneData[kKey], "{0},[{1:f2},{2:f2},{3:f2}]", stageId, hostPos.x, hostPos.y, hostPos.z);
}

void ZolbyAgent::UpdateReservedMemory(const std::string& reportKey) { TellJava("OnUpdateReservedMemory", reportKey); }
void ZolbyAgent::OnReportVersionChange(const std::string& version) { TellJava("OnReportVersionChange", version); }

void ZolbyAgent::SubmitActionString(std::string_view fullActionString,
                                    const std::optional<std::vector<std::string>>& reportKeys, int32_t maxCount,
                                    std::string_view separator) {
  // Without keys the new actions are not stored either.
  if (!reportKeys || reportKeys->empty()) return;
  std::vector<std::string>& actions = Context().reporttingActionList;
  std::ranges::move(text::SplitAny(fullActionString, separator, text::Empties::Drop), std::back_inserter(actions));
  // A negative limit counts as 0 and empties the list.
  const size_t kept = std::max(0, maxCount);
  if (actions.size() > kept) actions.erase(actions.begin(), actions.end() - kept);

  // Rounded up, so that the chunks never outnumber the keys: a limit of 5 with 2 keys gives chunks
  // of 3. A size of 0 needs a limit of 0, and then the list is empty and the loop below never
  // divides by it.
  const size_t chunkSize = (kept + reportKeys->size() - 1) / reportKeys->size();
  std::string value;
  // Walks from the newest action back. With a, b, c, d, e stored and chunks of 3, the first key
  // gets "e,d,c," and the second "b,a". The comma at the end of a full chunk lets the values be
  // joined in key order into one list.
  for (size_t walked = 1; walked <= actions.size(); ++walked) {
    const bool isOldest = walked == actions.size();
    value += actions[actions.size() - walked] + (isOldest ? "" : ",");
    if (isOldest || walked % chunkSize == 0)
      AddSceneData((*reportKeys)[(walked - 1) / chunkSize], std::exchange(value, {}));
  }
}

void DescribeZolbyAgent(reflect::Registry& types) {
  DescribePerformanceMonitor(types);
  // A function pointer does not carry default arguments, so the form without a key needs its own
  // lambda.
  types.StaticClass("ZolbyAgent")
      .StaticField("UpdateSceneDungeonAndPositionFreq", &ZolbyAgent::UpdateSceneDungeonAndPositionFreq)
      .StaticField("UpdateReservedMemoryFreq", &ZolbyAgent::UpdateReservedMemoryFreq)
      .StaticMethod("UpdateReservedMemory", [] { ZolbyAgent::UpdateReservedMemory(); })
      .StaticMethod("UpdateReservedMemory", &ZolbyAgent::UpdateReservedMemory)
      .StaticMethod("OnReportVersionChange", &ZolbyAgent::OnReportVersionChange)
      .StaticMethod("SubmitActionString", &ZolbyAgent::SubmitActionString);
}

}  // namespace quorvel
