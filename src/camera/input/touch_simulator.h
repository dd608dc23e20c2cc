#pragma once

#include <optional>
#include <vector>

#include "engine/input/input.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class ScriptTable;

/// This frame's touches, as the scripts read them.
class TouchSimulator {
 public:
  /// Every field zero: the answer for a touch that is not there.
  static inline const Touch EMPTY_TOUCH{};

  /// Copies the engine's touches; once a frame, before anything reads them.
  static void Update();

  static int touchCount() { return touches() ? static_cast<int>(touches()->size()) : 0; }
  /// The copy itself, which later frames overwrite. None while there is no touch.
  static std::optional<std::vector<Touch>>& touches();
  static Touch GetTouch(int index) { return index >= 0 && index < touchCount() ? (*touches())[index] : EMPTY_TOUCH; }

  /// Hands every touch to the three "_luaCall..." functions of `table`.
  static void PushTouchesTable(const ScriptTable& table);

  /// Adds a touch for the mouse button `fingerId` while that is down; `lastFakeTouch` carries it from frame to frame.
  static void _CreateTouch(std::optional<Touch>& lastFakeTouch, int fingerId);
};

void DescribeTouchSimulator(reflect::Registry& types);

}  // namespace quorvel
