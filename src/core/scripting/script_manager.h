#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/base/log.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_limits.h"
#include "foundation/singleton.h"

namespace quorvel {

class ScriptState;

/// Hosts the game's Lua: it owns the one state, runs "Init.lua" and calls the entries of the global table "Main".
/// A script's error in any entry but "Init" is logged and does not reach the caller.
class ScriptManager : public Singleton<ScriptManager> {
 public:
  ScriptManager();
  ~ScriptManager() override;

  /// Ends with the scripts' "EditInit" or "Init"; a failure reaches the caller. Does nothing while there is a state.
  void Init(bool isGameEditor);
  /// Calls the scripts' "Release" and closes the state.
  void Release();

  void Update();
  void LateUpdate();
  void FixedUpdate(float fixedTime);
  void OnFocus(bool focus);
  void OnPause(bool pause);
  void OnSdkMsg();
  void OnScreenShotMsg();
  void OnShareWakeUpExtMsg();

  /// None outside `Init` ... `Release`.
  Ref<ScriptState> Lua() const { return _state; }
  /// A full collection, which also frees the objects that only scripts held.
  void Collect();
  /// None, or nothing appended, without a state.
  std::optional<std::string> GetLuaStackTrace() const;
  void GetLuaStackTrace(std::string& text) const;

  /// For the native client library: leaves the decoded value on the Lua stack. False without a state; bad JSON throws.
  bool LuaDecodeJsonBuffer(ByteView json);

  /// Writes one of the scripts' log lines through `Console`.
  static void Log(std::string_view message, std::string_view stack, LogKind kind);

  /// What the scripts' calls and heap may take, from the next `Init` on.
  ScriptLimits limits;
  /// Scripts set and read it; the host does not act on it.
  bool ForceReloadFile = false;
  /// While set, the scripts get no frame, late-frame or fixed-step call.
  bool CloseLuaAllUpdate = false;

 private:
  struct Entries;

  Ref<ScriptState> _state;
  std::unique_ptr<Entries> _entries;
};

void DescribeScriptConsole(reflect::Registry& types);

}  // namespace quorvel
