#pragma once

#include "engine/base/log.h"

namespace quorvel {

/// Logs what a check before saving finds, and remembers that it found something.
struct Problems {
  template <class... Args>
  void Report(fmt::format_string<Args...> format, Args&&... args) {
    Log::Error("{}", fmt::format(format, std::forward<Args>(args)...));
    any = true;
  }

  bool any = false;
};

}  // namespace quorvel
