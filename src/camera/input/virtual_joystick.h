#pragma once

#include <array>

#include "engine/base/math/geometry.h"
#include "foundation/singleton.h"

namespace quorvel {

enum class ButtonState : uint8_t { None, Down, Up, Hold };

/// Turns raw touches into a stick at the lower left and four round buttons at the lower right, with the named axes and
/// buttons standing in when no finger drives them. Positions are pixels; the layout is for the screen at first use.
class VirtualJoystick : public Singleton<VirtualJoystick> {
 public:
  static constexpr int ButtonCount = 4;

  VirtualJoystick();

  bool Enable() const { return enable; }
  /// A change lets go of the stick.
  void SetEnable(bool enabled);
  /// Lets go of the stick; the buttons stay as they are.
  void Reset();
  /// Where a touch may take the stick.
  void SetEnableArea(float minx, float miny, float maxx, float maxy);
  /// Once a frame.
  void Update();

  /// Of length 1, or zero.
  Vec2 LeftAxis() const { return Normalized(leftAxis); }
  /// -1 while no finger holds the stick.
  int LeftAxisFingerID() const { return leftAxisFingerID; }
  bool IsLeftAxis() const { return SqrLength(leftAxis) > 1e-9f; }

  /// False for a button that does not exist.
  bool IsButton(int button) const { return StateOf(button) != ButtonState::None; }
  bool IsButtonDown(int button) const { return StateOf(button) == ButtonState::Down; }
  bool IsButtonUp(int button) const { return StateOf(button) == ButtonState::Up; }

 private:
  ButtonState StateOf(int button) const {
    return button >= 0 && button < ButtonCount ? buttons[button] : ButtonState::None;
  }
  bool FollowFinger();
  bool TakeFinger();
  ButtonState ReadButton(int button) const;

  bool enable = true;
  /// The finger's offset from the anchor, and the anchor.
  Vec2 leftAxis;
  Vec2 leftAxisPos;
  int leftAxisFingerID = -1;
  std::array<ButtonState, ButtonCount> buttons{};
  std::array<Vec2, ButtonCount> buttonsPos;
  float buttonRadius;
  Rect enableArea;
};

}  // namespace quorvel
