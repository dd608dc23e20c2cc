#pragma once

#include <cstdint>

#include "engine/reflect/forward.h"

namespace quorvel {

/// Everything that can be held down. Keyboard keys are named by their place on a US layout.
enum class InputKey : uint8_t {
  // clang-format off
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Left, Right, Up, Down, Home, End, PageUp, PageDown, Insert, Delete,
  Enter, KeypadEnter, Escape, Backspace, Tab, Space,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Backquote, Comma, Period, Slash,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  MouseLeft, MouseRight, MouseMiddle, MouseBack, MouseForward,
  // Game-pad buttons 0 to 11, then the direction pad.
  PadA, PadB, PadX, PadY, PadLeftShoulder, PadRightShoulder, PadLeftTrigger, PadRightTrigger,
  PadLeftStick, PadRightStick, PadSelect, PadStart, PadLeft, PadRight, PadUp, PadDown,
  // clang-format on
  Count
};

/// The key `steps` places after `first`.
constexpr InputKey KeyAfter(InputKey first, int steps) {
  return static_cast<InputKey>(static_cast<int>(first) + steps);
}

/// Mouse button 0 (left), 1 (right), 2 (middle), 3 or 4; `None` for any other number.
constexpr InputKey MouseButton(int number) {
  return number >= 0 && number < 5 ? KeyAfter(InputKey::MouseLeft, number) : InputKey::None;
}

/// Game-pad button 0 to 15; `None` for any other number.
constexpr InputKey PadButton(int number) {
  return number >= 0 && number < 16 ? KeyAfter(InputKey::PadA, number) : InputKey::None;
}

/// What a named axis can measure besides keys. Sticks run from -1 to 1, right and up being positive.
enum class AnalogSource : uint8_t {
  None,
  MouseX,
  MouseY,
  Wheel,
  LeftStickX,
  LeftStickY,
  RightStickX,
  RightStickY,
  LeftTrigger,
  RightTrigger,
  Count
};

void DescribeInputKey(reflect::Registry& types);

void DescribeAnalogSource(reflect::Registry& types);

}  // namespace quorvel
