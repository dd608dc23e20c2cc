#pragma once

#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"

namespace quorvel {

class IRoutineExecutor;

/// The services that run before and beside every application: the logger, the log file, its upload and `Loom`.
class CoreMain {
 public:
  /// `savePath` is the log folder below the persistent data folder.
  static void Init(IRoutineExecutor& executor, std::vector<std::string> uploadUrls, bool inland,
                   std::string catalog_prefix, std::string productionVersion, std::string_view savePath);
  static bool Inited() { return _inited; }
  /// Once a frame, after the application's update.
  static void Tick(float deltaTime);
  static void Release();

  /// The executor given to `Init`, or the live routine manager once that one has been released. None before `Init`.
  static Handle<IRoutineExecutor> Executor();

 private:
  static inline bool _inited = false;
  static inline Handle<IRoutineExecutor> _executor;
};

}  // namespace quorvel
