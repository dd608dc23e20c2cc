/*
 * Runs the game's Lua from start to end. `Init` prepares the state, loads the scripts and caches
 * the functions of `Main` in `Entries`; the frame calls then raise the state's event handlers
 * first and the cached entry after them. Entry calls other than the one in `Init` go through
 * `RunScripts`, which turns an exception into console lines. Failures share one global
 * `RepeatedLines`, swept by `Update` and by each new failure, and flushed by `Release`.
 */
#include "core/scripting/script_manager.h"

#include "core/scripting/client_dll.h"
#include "core/scripting/lua_script_utils.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/repeated_lines.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/signature.h"
#include "engine/scene/time.h"
#include "engine/script/script_state.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

/// A failure of the scripts that comes back every frame is logged whole, with its trace, each time; the terminal shows
/// it the first time, and then once in a while how many more times it came.
RepeatedLines& Repeats() { return Global<RepeatedLines>(); }

void TellRepeats(const std::vector<std::string>& reports) {
  for (const std::string& report : reports) Log::Tell(LogKind::Error, report);
}

/// The line is `from`, the failure's text and `after`.
void HandleLuaException(const std::exception& failure, std::string_view from = {}, std::string_view after = {}) {
  const std::string line = fmt::format("{}{}{}", from, failure.what(), after);
  TellRepeats(Repeats().Sweep(Time::PreciseRealTime()));
  // The whole line is the key, so the same error under "Main.Update: " and "Main.LateUpdate: "
  // counts as two.
  if (Repeats().Admit(line, Time::PreciseRealTime())) {
    Console::Error::WriteFailure(line);
  } else {
    Console::Error::WriteRepeat(line);
  }
  // A `ScriptFailure` carries the Lua trace; another exception gets the native one, and a
  // `ScriptFailure` with an empty trace gets none.
  const auto* scriptFailure = dynamic_cast<const ScriptFailure*>(&failure);
  // Lua gives its memory error no trace.
  if (!scriptFailure) return Console::Error::WriteTrace(NativeStackTrace());
  if (!scriptFailure->Traceback().empty()) Console::Error::WriteTrace(scriptFailure->Traceback());
}

/// Raises the scripts' frame event; a failing handler is logged with its name, and the others still run. Answers
/// whether none failed: the frame's entry, `entry` when the scripts have it, runs only then, and the line says so.
template <class... Args>
bool RaiseHandlers(std::string_view event, std::string_view entry, const Event<Args...>& raised, Args... args) {
  const auto logFailure = [event, entry](const CallTarget& handler, const std::exception& failure) {
    const reflect::ForeignFunction* function = reflect::ForeignTarget::Behind(&handler);
    const std::string name = function ? function->Name() : "";
    // For a handler named Spawn the line starts "UpdateEvent handler Spawn: ". The strings built
    // here last until the call returns, so they can be passed as views.
    HandleLuaException(failure, fmt::format("{} handler {}: ", event, name.empty() ? "of the engine" : name),
                       entry.empty() ? "" : fmt::format(" (so Main.{} is skipped in this frame)", entry));
  };
  return raised.RaiseEach(logFailure, args...);
}

template <class Work>
void RunScripts(Work work, std::string_view from = {}) {
  try {
    work();
  } catch (const std::exception& failure) {
    HandleLuaException(failure, from);
  }
}

/// Takes the entry by value, since the call may release the host. A failure is named after the entry, as "Main.Update".
template <class... Args>
void CallEntry(std::string_view name, ScriptFunction entry, const Args&... args) {
  if (entry) RunScripts([&] { entry.Call(args...); }, fmt::format("Main.{}: ", name));
}

}  // namespace

struct ScriptManager::Entries {
  ScriptTable main;
  ScriptFunction update, lateUpdate, fixedUpdate;
  ScriptFunction onPause, onFocus;
  ScriptFunction onSdkMsg, onScreenShotMsg, onShareWakeUpExtMsg;
};

// Defined here, as is the destructor, because `unique_ptr` needs the whole of `Entries`, which the
// header only declares.
ScriptManager::ScriptManager() : _entries(std::make_unique<Entries>()) {}

ScriptManager::~ScriptManager() {
  if (_state) _state->Close();
}

void ScriptManager::Init(bool isGameEditor) {
  if (_state) return;
  ClientDLL::Init();
  // Stored before any script runs, so that a script's call back into the manager finds the state.
  // If a later step throws, it stays set, and `Init` does nothing until `Release` has been called.
  // The local reference keeps it alive should a script release the manager meanwhile.
  const Ref<ScriptState> state = _state = MakeRef<ScriptState>();
  // The limits, file hooks and client library have to be in place before "Init.lua" runs.
  state->SetLimits(limits);
  state->readFile = &LuaScriptUtils::ReadFile;
  state->describeMissingFile = &LuaScriptUtils::FindFileError;
  ClientDLL::luaopen_client(*state);
  state->DoFile("Init.lua");

  const ScriptTable main = state->Globals().Table("Main");
  // The state stays open: event handlers are still raised each frame, while the entries stay
  // empty.
  if (!main) return Console::Warning::WriteLine("Lua table Main does not exist");
  *_entries = {.main = main,
               .update = main.Function("Update"),
               .lateUpdate = main.Function("LateUpdate"),
               .fixedUpdate = main.Function("FixedUpdate"),
               .onPause = main.Function("OnPause"),
               .onFocus = main.Function("OnFocus"),
               .onSdkMsg = main.Function("OnSdkMsg"),
               .onScreenShotMsg = main.Function("OnScreenShotMsg"),
               .onShareWakeUpExtMsg = main.Function("OnShareWakeUpExtMsg")};
  // There is no fallback: in the editor a missing "EditInit" does not lead to "Init". The call
  // stays outside `RunScripts`, which would log a failure and hide it from the caller.
  if (const ScriptFunction init = main.Function(isGameEditor ? "EditInit" : "Init")) init.Call();
}

void ScriptManager::Release() {
  // Taken out before the call, so a nested `Release` from the scripts does not call theirs again.
  // A failure is logged and the closing goes on.
  if (const ScriptTable main = std::exchange(_entries->main, {})) CallEntry("Release", main.Function("Release"));
  *_entries = {};
  if (const Ref<ScriptState> state = std::exchange(_state, nullptr)) state->Close();
  ClientDLL::Release();
  TellRepeats(Repeats().Flush());
}

void ScriptManager::Update() {
  // A failure that has stopped coming back is still reported with its count once its while ends.
  TellRepeats(Repeats().Sweep(Time::PreciseRealTime()));
  // Stands after the sweep, so pending counts still come out while updates are shut off or there
  // is no state.
  if (CloseLuaAllUpdate || !_state) return;
  // The captured reference keeps the state, and the event being raised, alive if a handler calls
  // `Release`.
  RunScripts([this, state = _state] {
    if (!RaiseHandlers("UpdateEvent", _entries->update ? "Update" : "", state->onUpdate, Time::Delta(),
                       Time::UnscaledDelta()))
      return;
    // After such a release `_state` is null and the update entry empty, so neither this line nor
    // the next does anything.
    if (_state) _state->DropReleased();
    CallEntry("Update", _entries->update, Time::Delta());
  });
}

void ScriptManager::LateUpdate() {
  if (CloseLuaAllUpdate || !_state) return;
  RunScripts([this, state = _state] {
    if (!RaiseHandlers("LateUpdateEvent", _entries->lateUpdate ? "LateUpdate" : "", state->onLateUpdate)) return;
    CallEntry("LateUpdate", _entries->lateUpdate, Time::Delta());
  });
}

void ScriptManager::FixedUpdate(float fixedTime) {
  if (CloseLuaAllUpdate || !_state) return;
  RunScripts([this, fixedTime, state = _state] {
    // The other way round from `LateUpdate`: the handlers get the step and the entry gets no
    // argument.
    if (!RaiseHandlers("FixedUpdateEvent", _entries->fixedUpdate ? "FixedUpdate" : "", state->onFixedUpdate, fixedTime))
      return;
    CallEntry("FixedUpdate", _entries->fixedUpdate);
  });
}

// This and the four below do not look at `CloseLuaAllUpdate`, so they reach the scripts even while
// frame calls are shut off.
void ScriptManager::OnFocus(bool focus) { CallEntry("OnFocus", _entries->onFocus, focus); }
void ScriptManager::OnPause(bool pause) { CallEntry("OnPause", _entries->onPause, pause); }
void ScriptManager::OnSdkMsg() { CallEntry("OnSdkMsg", _entries->onSdkMsg); }
void ScriptManager::OnScreenShotMsg() { CallEntry("OnScreenShotMsg", _entries->onScreenShotMsg); }
void ScriptManager::OnShareWakeUpExtMsg() { CallEntry("OnShareWakeUpExtMsg", _entries->onShareWakeUpExtMsg); }

void ScriptManager::Collect() {
  if (_state) _state->Collect();
}

std::optional<std::string> ScriptManager::GetLuaStackTrace() const {
  if (!_state) return std::nullopt;
  return _state->StackTrace();
}

void ScriptManager::GetLuaStackTrace(std::string& text) const { text += GetLuaStackTrace().value_or(""); }

bool ScriptManager::LuaDecodeJsonBuffer(ByteView json) {
  if (!_state) return false;
  _state->PushDecodedJson(AsText(json));
  return true;
}

void ScriptManager::Log(std::string_view message, std::string_view stack, LogKind kind) {
  switch (kind) {
    case LogKind::Error:
    case LogKind::Exception:
      // No separator is added: `stack` has to bring its own line break, as it does from
      // `LogFromScript`.
      return Console::Error::WriteLine("{}{}", message, stack);
    case LogKind::Warning:
      return Console::Warning::WriteLine("{}{}", message, stack);
    case LogKind::Info:
    case LogKind::Notice:
    case LogKind::Debug:
      return Console::WriteLine(message);
    case LogKind::Assert:
      return;
  }
}

namespace {

// With the kind as a template argument, each instance is a plain function of one text and can be
// registered by its address.
template <LogKind kKind>
void LogFromScript(std::string_view message) {
  // `Log` leaves the stack out for `Info`, so none is collected.
  const bool needsStack = kKind != LogKind::Info;
  ScriptManager::Log(message, needsStack ? '\n' + ScriptManager::Instance().GetLuaStackTrace().value_or("") : "",
                     kKind);
}

}  // namespace

void DescribeScriptConsole(reflect::Registry& types) {
  types.StaticClass("Console")
      .StaticMethod("Info", &LogFromScript<LogKind::Info>)
      .StaticMethod("Warning", &LogFromScript<LogKind::Warning>)
      .StaticMethod("Error", &LogFromScript<LogKind::Error>);
}

}  // namespace quorvel
