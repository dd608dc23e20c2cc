#pragma once

#include <string>
#include <vector>

#include "foundation/singleton.h"

namespace quorvel {

/// Holds lines back until the resource manager's next tick, which writes them as warnings.
class DelayDebugLog : public Singleton<DelayDebugLog> {
 public:
  /// A line that is handed in while the others are being written is dropped.
  void Error(std::string line);
  void Update();

 private:
  bool _using = false;
  std::vector<std::string> _logs;
};

}  // namespace quorvel
