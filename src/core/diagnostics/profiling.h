#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/reflect/forward.h"
#include "foundation/values/timer.h"

namespace quorvel {

/// Marks a block for a profiler: `const ProfileScope scope("Entity.Dispose");`. This build measures nothing.
class [[maybe_unused]] ProfileScope {
 public:
  explicit ProfileScope(std::string_view name) : _name(name) {}
  static std::string_view Record(std::string_view text) { return text; }
  std::string_view Name() const { return _name; }
  void Start() {}
  void Stop() {}

 private:
  std::string_view _name;
};

/// The scripts' counterpart of `ProfileScope`.
class LuaProfileScope {
 public:
  /// The number of `name`, which is the same on every call.
  static int AddName(std::string_view name);
  static void Begin(int /*index*/) {}
  static void End() {}
};

/// Counts and times the scopes of one name: `const TimeTracker tracker = TimeTracker::Record("load");`.
class [[nodiscard]] TimeTracker {
 public:
  static TimeTracker Record(std::string_view name);
  TimeTracker(const TimeTracker&) = delete;
  TimeTracker& operator=(const TimeTracker&) = delete;
  ~TimeTracker() { Stop(); }

  /// Starts this scope's stopwatch again.
  void Start() { _timer.Start(); }
  /// Adds the stopwatch's milliseconds to the name's total, as leaving the scope does.
  void Stop();

  /// Forgets every name; a scope still running adds to its total when it ends, under no name.
  static void Reset();
  /// A line for each name: its count, and its total and average milliseconds.
  static std::string Dump();

 private:
  explicit TimeTracker(int32_t hash);

  int32_t _hash;
  HPTimer _timer;
};

struct AnimatorDebugTool {
  /// Logs the current Lua stack and returns it; empty without a Lua state.
  static std::string PrintLuaStack();
};

void DescribeLuaProfileScope(reflect::Registry& types);

}  // namespace quorvel
