#pragma once

#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"

namespace quorvel {

/// Clips the controls shown while it lives to a rectangle, and places them relative to it.
class [[nodiscard]] GUIBeginClip {
 public:
  explicit GUIBeginClip(const Rect& area);
  GUIBeginClip(const GUIBeginClip&) = delete;
  ~GUIBeginClip();
};

/// Lays the controls shown while it lives out side by side. The panels' layout groups take no options, so neither
/// does this scope, nor the vertical one.
class [[nodiscard]] GUIBeginHorizontal {
 public:
  GUIBeginHorizontal();
  GUIBeginHorizontal(const GUIBeginHorizontal&) = delete;
  ~GUIBeginHorizontal();
};

/// Lays the controls shown while it lives out one below the other.
class [[nodiscard]] GUIBeginVertical {
 public:
  GUIBeginVertical();
  GUIBeginVertical(const GUIBeginVertical&) = delete;
  ~GUIBeginVertical();
};

/// Gives back the panels' content colour that was current when it was made, or `color` once that is set.
class [[nodiscard]] GUIContentColor {
 public:
  GUIContentColor();
  explicit GUIContentColor(Color color);
  GUIContentColor(const GUIContentColor&) = delete;
  ~GUIContentColor();

  Color color;
};

}  // namespace quorvel
