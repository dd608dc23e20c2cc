#pragma once

#include <array>
#include <bitset>
#include <deque>
#include <map>
#include <variant>

#include "engine/input/input.h"

namespace quorvel {

/// What `Input` answers from, and the queue that `InputInjector` fills.
class InputState {
 public:
  struct KeyChange {
    InputKey key;
    bool down;
  };
  struct MouseMove {
    Vec2 position;
  };
  struct AnalogChange {
    AnalogSource source;
    float value;
  };
  struct WheelTurn {
    Vec2 notches;
  };
  struct FingerChange {
    int id;
    FingerPhase phase;
    Vec2 position;
  };
  struct Reset {};
  using Change = std::variant<KeyChange, Keystroke, MouseMove, AnalogChange, WheelTurn, FingerChange, Quat, Reset>;

  using KeySet = std::bitset<static_cast<size_t>(InputKey::Count)>;

  struct NamedAxis {
    AxisBinding binding;
    float eased = 0;
  };

  InputState();

  /// Forgets the last frame's edges and applies the queue. `deltaTime` is unscaled.
  void BeginFrame(float deltaTime);

  const NamedAxis& AxisNamed(std::string_view name) const;
  /// -1, 0 or 1.
  float KeyDirection(const AxisBinding& binding) const;
  float Analog(AnalogSource source) const;

  static bool Has(const KeySet& keys, InputKey key) { return key < InputKey::Count && keys[static_cast<size_t>(key)]; }

  std::deque<Change> queue;
  KeySet held, pressed, released;
  Vec2 mousePosition, mouseMotion, wheelMotion;
  std::map<std::string, NamedAxis, std::less<>> axes;
  std::vector<Touch> fingers;
  /// At most one: the finger that the mouse stands in for.
  std::vector<Touch> mouseFinger;
  bool mouseActsAsFinger = true;
  bool attitudeEnabled = false;
  Quat attitude = kNoRotation;
  std::vector<Keystroke> keystrokes;

 private:
  // Each answers false when the change has to wait for the next frame.
  bool Apply(const KeyChange& change);
  bool Apply(const Keystroke& stroke);
  bool Apply(const MouseMove& move);
  bool Apply(const AnalogChange& change);
  bool Apply(const WheelTurn& turn);
  bool Apply(const FingerChange& change);
  bool Apply(const Quat& turned);
  bool Apply(const Reset&);

  void SetHeld(InputKey key, bool down);
  void PlaceMouse(Vec2 position);
  Touch BeginTouch(int id, Vec2 position);
  void MirrorFirstFinger(const Touch& finger);
  void UpdateMouseFinger(float deltaTime);
  void EaseAxes(float deltaTime);

  std::array<float, static_cast<size_t>(AnalogSource::Count)> _analog{};
  Quat _sensedAttitude = kNoRotation;
  int _firstFingerId = -1;
  float _sinceLastTap = kInfinity;
  Vec2 _lastTapPosition;
  int _tapCount = 0;
};

}  // namespace quorvel
