#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/script/script_limits.h"
#include "engine/script/script_reference.h"

struct lua_State;

namespace quorvel {

namespace script {
class Machine;
}

/// One Lua 5.1 state in which every described class is a global. Make it with `MakeRef`; main thread only.
///
/// "cjson", "cjson.safe" and "socket.core" can be required. Whatever runs Lua throws a `ScriptFailure` on a Lua error.
class ScriptState : public Object {
 public:
  using ModuleOpener = int (*)(lua_State*);

  ScriptState();
  ~ScriptState() override;

  /// From now on, every state (made before or after) calls `onAllocation` for each block that its allocator hands out
  /// or grows, on the thread that runs it. For counting allocations; nothing stops the watch.
  static void WatchAllocations(void (*onAllocation)());

  /// Holds every later call from C++ into Lua to `limits`; a state that is never given any has none. Not from Lua.
  /// While calls are timed, `jit.on` refuses to switch the compiler back on.
  void SetLimits(const ScriptLimits& limits);

  /// Frees the state now, or as soon as the Lua code that is running has returned. All references then test false.
  void Close();

  /// The source or byte code of a file, or none. `require "a.b"` asks for "a/b", and `DoFile` for its name as it is.
  Callback<std::optional<std::string>(std::string_view fileName)> readFile;
  /// What is appended to the error when `readFile` found nothing.
  Callback<std::string(std::string_view fileName)> describeMissingFile;

  /// Makes globals of the classes that were described after the state was made.
  void BindClasses();
  /// Lets scripts require a native module.
  void Preload(std::string_view name, ModuleOpener open);
  /// Lets scripts require a module that `open` builds as a table.
  void Preload(std::string_view name, Callback<ScriptTable()> open);

  /// These answer the chunk's first result.
  reflect::Value DoString(std::string_view source, std::string_view chunkName = "chunk");
  reflect::Value DoFile(std::string_view fileName);
  reflect::Value Require(std::string_view moduleName);
  /// Compiles without running.
  ScriptFunction Load(std::string_view source, std::string_view chunkName = "chunk");

  ScriptTable Globals();
  ScriptTable NewTable();

  /// Scripts listen through the globals `UpdateEvent`, `LateUpdateEvent` and `FixedUpdateEvent`; the host raises them.
  Event<float, float> onUpdate;  ///< The frame time, scaled and unscaled.
  Event<> onLateUpdate;
  Event<float> onFixedUpdate;

  /// Lets go of the objects whose userdata Lua has collected. Call it once a frame; until then they stay alive.
  void DropReleased();
  /// A full collection, then `DropReleased`.
  void Collect();
  size_t MemoryBytes() const;
  /// The stack of the Lua code that is running, one frame to a line.
  std::string StackTrace() const;

  /// What `StartTally` charges to the functions that run.
  enum class Tally {
    ProcessorSeconds,  ///< the processor time of the process
    HeapKiB,           ///< the growth of the Lua heap; what the collector frees is charged to nothing
  };
  /// From now until `EndTally`, charges what `measure` grows by to the Lua function that runs, by its name ("?" for
  /// one without a name): a function of the engine's counts for the Lua function that called it, and what happens
  /// while no Lua function runs (the rest of the frame) for nobody. Scripts have no hooks of their own, so this is how
  /// they measure their functions.
  void StartTally(Tally measure);
  /// What was charged to each name since `StartTally`; empty without a tally.
  std::map<std::string, double> EndTally();

  /// For a native module in mid-call: pushes the "cjson" module and above it the decoded value.
  void PushDecodedJson(std::string_view json);
  /// The running Lua thread, for native modules.
  lua_State* Native() const;

 private:
  script::Machine& Live() const;

  Ref<script::Machine> _machine;
};

}  // namespace quorvel
