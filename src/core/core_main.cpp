/*
 * Starts, ticks and stops the logging services and Loom, and keeps the executor that runs
 * routines.
 */
#include "core/core_main.h"

#include "core/game_hooks.h"
#include "core/logging/log_file.h"
#include "core/logging/log_uploader.h"
#include "core/routine_manager.h"
#include "foundation/console.h"
#include "foundation/loom.h"

namespace quorvel {

void CoreMain::Init(IRoutineExecutor& executor, std::vector<std::string> uploadUrls, bool inland,
                    std::string catalog_prefix, std::string productionVersion, std::string_view savePath) {
  _inited = true;
  _executor = &executor;
  Loom::Prepare();
  Console::Init();
  LogFile::Init(savePath);
  LogUploader::Init(std::move(uploadUrls), inland, std::move(catalog_prefix), std::move(productionVersion));
  if (const auto& clear = GameQuery::Instance().funClearSignGestures) clear();
  Console::WriteLine("CoreMain.Init");
}

void CoreMain::Tick(float) {
  if (!_inited) return;
  Console::Tick();
  LogFile::Tick();
  Loom::Tick();
  if (const auto& tick = GameQuery::Instance().funTickSignGestures) tick();
}

void CoreMain::Release() {
  _inited = false;
  // Written before the log file is released, while the file can still take the line.
  Console::WriteLine("CoreMain.Released");
  LogFile::Release();
}

Handle<IRoutineExecutor> CoreMain::Executor() {
  // An empty identity means that Init never stored an executor. One that was stored but has since
  // gone keeps its identity and tests false below, where the routine manager's current instance
  // replaces it, as it does for a manager already released.
  if (_executor.Identity() == ObjectId{}) return nullptr;
  const Handle<RoutineManager> manager = _executor.As<RoutineManager>();
  if (!_executor || (manager && manager->IsRelease())) _executor = &RoutineManager::Instance();
  return _executor;
}

}  // namespace quorvel
