/*
 * Registers the key and analog source enums with the reflection registry, each under its type's
 * name.
 */
#include "engine/input/input_key.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeInputKey(reflect::Registry& types) {
  using enum InputKey;
  // The list is written out by hand, so a key added to the enum has to be added here too. `Count`
  // stays off it, being the size of the enum and not a key.
  types.Enum<None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, Digit0, Digit1, Digit2,
             Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
             Left, Right, Up, Down, Home, End, PageUp, PageDown, Insert, Delete, Enter, KeypadEnter, Escape, Backspace,
             Tab, Space, Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Backquote, Comma,
             Period, Slash, LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, MouseLeft, MouseRight,
             MouseMiddle, MouseBack, MouseForward, PadA, PadB, PadX, PadY, PadLeftShoulder, PadRightShoulder,
             PadLeftTrigger, PadRightTrigger, PadLeftStick, PadRightStick, PadSelect, PadStart, PadLeft, PadRight,
             PadUp, PadDown>("InputKey");
}

void DescribeAnalogSource(reflect::Registry& types) {
  using enum AnalogSource;
  // As with the keys, `Count` is left out.
  types.Enum<None, MouseX, MouseY, Wheel, LeftStickX, LeftStickY, RightStickX, RightStickY, LeftTrigger, RightTrigger>(
      "AnalogSource");
}

}  // namespace quorvel
