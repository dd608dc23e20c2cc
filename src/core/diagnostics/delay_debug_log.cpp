/*
 * Queues lines and writes them in one go, with a flag that turns away calls arriving during the
 * writing.
 */
#include "core/diagnostics/delay_debug_log.h"

#include "engine/base/log.h"

namespace quorvel {

void DelayDebugLog::Error(std::string line) {
  if (!_using) _logs.push_back(std::move(line));
}

void DelayDebugLog::Update() {
  if (_using) return;
  _using = true;
  // Clears the flag even if writing throws.
  const ScopeExit done([this] { _using = false; });
  for (const std::string& line : std::exchange(_logs, {})) Log::Write(LogKind::Warning, line);
}

}  // namespace quorvel
