#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class EngineUtil {
 public:
  /// While false, `realtimeSinceStartup` reads the clock on every call.
  static inline bool EnableRealtimeSinceStartup = true;

  /// Real seconds since start, the same for every caller within a frame.
  static float realtimeSinceStartup();
  /// Exact, element by element.
  static bool MatrixEqual(const Mat4& a, const Mat4& b) { return a == b; }

 private:
  /// No frame at first, so that the first frame samples the clock too rather than answering 0.
  static inline int _realtimeSinceStartupFrame = -1;
  static inline float _realtimeSinceStartup = 0;
};

/// Whether the engine is a customised build with optimised paths.
class EngineOptimal {
 public:
  /// Empty on a stock build, which this engine is; a customised build sets `EngineOptimalBuildVersion` at start-up.
  static std::string OptimalVersion() { return EngineOptimalBuildVersion; }
  static bool IsOptimal() { return !OptimalVersion().empty(); }

  static inline std::string EngineOptimalBuildVersion;
};

/// A list of texts that scripts fill for native code. It owns them, so a script's text may be collected meanwhile.
struct NativeStringList : Object {
  std::vector<std::string> items;
};

struct ExtendedNativeContainer {
  /// An absent text adds nothing.
  static void Add(NativeStringList& list, std::optional<std::string> text) {
    if (text) list.items.push_back(std::move(*text));
  }
};

void DescribeNativeLists(reflect::Registry& types);

}  // namespace quorvel
