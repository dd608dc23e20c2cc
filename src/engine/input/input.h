#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/math.h"
#include "engine/input/input_key.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// Scripts see these numbers.
enum class FingerPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in this frame. Positions are pixels from the lower left.
struct Touch {
  int fingerId = 0;
  FingerPhase phase = FingerPhase::Began;
  Vec2 position;
  /// Where the finger went down.
  Vec2 rawPosition;
  Vec2 deltaPosition;
  float deltaTime = 0;
  int tapCount = 0;

  bool IsDown() const { return phase != FingerPhase::Ended && phase != FingerPhase::Canceled; }
};

/// One step of typing: a piece of text, or a key that went down or repeated.
struct Keystroke {
  InputKey key = InputKey::None;
  std::string text;
  bool shift = false;
  bool control = false;
  /// Whether the key's auto-repeat typed it again while it was held.
  bool repeat = false;
};

/// What drives a named axis. Its positive keys also make it a named button.
struct AxisBinding {
  std::vector<InputKey> positive;
  std::vector<InputKey> negative;
  AnalogSource analog = AnalogSource::None;
  float analogScale = 1;
  /// Units a second at which keys move the value; 0 moves it at once.
  float keySpeed = 0;
};

/// The state of the input devices, fixed for the length of a frame. `InputInjector` feeds it.
///
/// The left mouse button mirrors the first finger; while no finger is down, the mouse stands in for one.
class Input {
 public:
  static bool IsHeld(InputKey key);
  /// Whether it went down in this frame. A quick tap is pressed and released in the same one.
  static bool WasPressed(InputKey key);
  static bool WasReleased(InputKey key);
  static bool IsAnyHeld();
  static bool WasAnyPressed();

  /// Pixels from the lower left.
  static Vec2 MousePosition();
  /// Pixels moved in this frame.
  static Vec2 MouseMotion();
  /// Notches turned in this frame; up and right are positive.
  static Vec2 WheelMotion();
  static float Analog(AnalogSource source);

  /// The value of a named axis, with its keys eased. An unknown name throws.
  static float Axis(std::string_view name);
  /// The same with its keys counted as -1, 0 or 1.
  static float RawAxis(std::string_view name);
  static bool IsButtonHeld(std::string_view name);
  static bool WasButtonPressed(std::string_view name);
  static bool WasButtonReleased(std::string_view name);
  /// Adds or replaces a named axis; docs/widgets.md lists those that exist from the start.
  static void BindAxis(std::string_view name, AxisBinding binding);

  /// In the order they began; valid until the next frame.
  static std::span<const Touch> Touches();
  static int TouchCount();
  /// Throws for an index outside the count.
  static Touch TouchAt(int index);
  /// Whether `Touches` are real fingers and not the mouse's stand-in.
  static bool HasFingers();
  /// On by default.
  static void SetMouseActsAsFinger(bool acts);

  static bool IsAttitudeEnabled();
  static void SetAttitudeEnabled(bool enabled);
  /// How the device is turned, in its own right-handed axes. It keeps its last value while disabled.
  static Quat Attitude();

  /// This frame's typing, in order.
  static std::span<const Keystroke> Keystrokes();
  /// The text of this frame's keystrokes.
  static std::string TypedText();
};

void DescribeInputRecords(reflect::Registry& types);

void DescribeInput(reflect::Registry& types);

}  // namespace quorvel
