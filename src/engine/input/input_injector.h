#pragma once

#include <string_view>

#include "engine/input/input.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// Feeds `Input`: the window's events come through here, and so may those of tests and scripts.
///
/// Events take effect in order when the next frame begins. One that would hide an earlier one of the same frame (a
/// second press of a key, a move after a mouse button changed, a second phase of a finger) waits for the frame after.
class InputInjector {
 public:
  static void Press(InputKey key);
  static void Release(InputKey key);
  /// Presses and releases within one frame.
  static void Tap(InputKey key);
  /// Types a held key again, as its auto-repeat does.
  static void Repeat(InputKey key);
  static void Type(std::string_view text);

  /// Positions are pixels from the lower left.
  static void MoveMouse(Vec2 position);
  /// Moves there and taps the left button, within one frame.
  static void Click(Vec2 position);
  static void TurnWheel(Vec2 notches);
  /// Sets a stick or a trigger; a trigger past half way also holds its button.
  static void SetAnalog(AnalogSource source, float value);

  static void BeginTouch(int fingerId, Vec2 position);
  static void MoveTouch(int fingerId, Vec2 position);
  static void EndTouch(int fingerId);
  static void CancelTouch(int fingerId);

  static void SetAttitude(Quat attitude);

  /// Lets go of every key, stick and finger, as when the window loses the focus.
  static void ReleaseAll();
  /// Whether events still wait for a frame.
  static bool HasPending();
};

void DescribeInputInjector(reflect::Registry& types);

}  // namespace quorvel
