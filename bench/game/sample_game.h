#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/host/services.h"
#include "engine/script/script_reference.h"

namespace quorvel::bench {

/// The packed sample on `screen` (the null device by default), from its launcher on, with driven frames of 1/30 s; the
/// persistent data are in the scratch folder. It gathers every error that is logged, from any thread.
class SampleGame {
 public:
  explicit SampleGame(const ScreenOptions& screen = {});
  SampleGame(const SampleGame&) = delete;
  ~SampleGame();

  /// Runs frames until the client has started; throws when it has not within three minutes on the wall clock, since
  /// the launcher waits for real downloads however fast the frames run.
  void WaitForClient();
  /// Runs the chunk `file` of this folder in the client's state and answers the function that it returns.
  ScriptFunction LoadScript(std::string_view file) const;
  /// A full collection of the client's Lua state, if there is one.
  void CollectScriptGarbage() const;

  /// Shuts the game and the engine down, then prints every error logged from the start to the end, each after
  /// `program`. Answers the exit code: a failure if there was one.
  int Finish(std::string_view program);

 private:
  std::optional<RunningEngine> _engine;
  Log::Listener _listener;
  std::mutex _errorsMutex;
  std::vector<std::string> _errors;
};

}  // namespace quorvel::bench
