#pragma once

#include <string>

#include "engine/input/input.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// The input axes for the scripts, which may also change the names that are read.
struct InputHelper {
  static inline std::string MOUSE_X = "Mouse X";
  static inline std::string MOUSE_Y = "Mouse Y";
  static inline std::string MOUSE_SCROLLWHEEL = "Mouse ScrollWheel";
  static inline std::string HORIZONTAL = "Horizontal";
  static inline std::string VERTICAL = "Vertical";
  static inline std::string HORIZONTAL1 = "Horizontal1";
  static inline std::string VERTICAL1 = "Vertical1";
  static inline std::string HORIZONTAL2 = "Horizontal2";
  static inline std::string VERTICAL2 = "Vertical2";

  static float GetAxis(std::string_view axisName) { return Input::Axis(axisName); }
  static float GetAxisMouseX() { return GetAxis(MOUSE_X); }
  static float GetAxisMouseY() { return GetAxis(MOUSE_Y); }
  static float GetAxisScrollWheel() { return GetAxis(MOUSE_SCROLLWHEEL); }
  static float GetAxisHorizontal() { return GetAxis(HORIZONTAL); }
  static float GetAxisVertical() { return GetAxis(VERTICAL); }
  static float GetAxisHorizontal1() { return GetAxis(HORIZONTAL1); }
  static float GetAxisVertical1() { return GetAxis(VERTICAL1); }
  static float GetAxisHorizontal2() { return GetAxis(HORIZONTAL2); }
  static float GetAxisVertical2() { return GetAxis(VERTICAL2); }

  /// Both sticks in one call.
  static void GetAxisHV02(float& leftAxisX, float& leftAxisY, float& rightAxisX, float& rightAxisY);
  /// The mouse's position in pixels, and the turn of its wheel.
  static void GetMouseData(float& posX, float& posY, float& deltaX, float& deltaY);
};

void DescribeInputHelper(reflect::Registry& types);

}  // namespace quorvel
