/*
 * Hands out numbers for scope names and adds up counts and times by name. TimeTracker works on two
 * global tables keyed by the name's hash: Record raises the count when a scope begins, Stop adds
 * its time when it ends, and Dump joins the two.
 */
#include "core/diagnostics/profiling.h"

#include "core/scripting/script_manager.h"
#include "engine/base/ordered_map.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "foundation/string_hash.h"

namespace quorvel {
namespace {

struct ScopeNames {
  StringMap<int> numbers;
};

struct Totals {
  struct Recorded {
    std::string name;
    int count = 0;
  };
  OrderedMap<int32_t, Recorded> recorded;
  OrderedMap<int32_t, double> milliseconds;
};

}  // namespace

int LuaProfileScope::AddName(std::string_view name) {
  StringMap<int>& numbers = Global<ScopeNames>().numbers;
  // The next number is the count so far, and a known name keeps its own: "a", "b", "a" give 0, 1,
  // 0.
  numbers.TryAdd(name, numbers.Count());
  return numbers.At(name);
}

TimeTracker TimeTracker::Record(std::string_view name) {
  const int32_t hash = StringHash(name);
  Totals::Recorded& recorded = Global<Totals>().recorded[hash];
  recorded.name = name;
  ++recorded.count;
  // Built directly in the caller's variable, as the type cannot be copied, so the destructor adds
  // the time once, at the end of the caller's scope.
  return TimeTracker(hash);
}

TimeTracker::TimeTracker(int32_t hash) : _hash(hash) { _timer.Start(); }

void TimeTracker::Stop() {
  _timer.Stop();
  Global<Totals>().milliseconds[_hash] += _timer.ElapsedMilliseconds();
}

void TimeTracker::Reset() { Global<Totals>() = {}; }

std::string TimeTracker::Dump() {
  const Totals& totals = Global<Totals>();
  std::string lines;
  // Walks the times, so a name whose first scope is still running has no line yet.
  for (const auto& [hash, milliseconds] : totals.milliseconds) {
    // A scope that outlived a reset has a total but neither name nor count.
    const Totals::Recorded* recorded = totals.recorded.Find(hash);
    const std::string_view name = recorded ? std::string_view(recorded->name) : std::string_view();
    const int count = recorded ? recorded->count : 0;
    const auto total = static_cast<float>(milliseconds);
    // Three scopes of 12 ms in total show an average of 4.
    lines += text::Format("{0}[{1}]:\t{2}, avg:{3}\n", name, count, total, total / static_cast<float>(count));
  }
  return lines;
}

std::string AnimatorDebugTool::PrintLuaStack() {
  std::string stack = ScriptManager::Instance().GetLuaStackTrace().value_or("");
  Log::Write(LogKind::Info, stack);
  return stack;
}

void DescribeLuaProfileScope(reflect::Registry& types) {
  types.StaticClass("Framework.Profiling.LuaProfileScope")
      .StaticMethod("AddName", &LuaProfileScope::AddName)
      .StaticMethod("Begin", &LuaProfileScope::Begin)
      .StaticMethod("End", &LuaProfileScope::End);
}

}  // namespace quorvel
