/*
 * Drives the stick from at most one finger and works out the four buttons anew on each enabled
 * Update. While a finger id is stored, FollowFinger looks for that finger; otherwise TakeFinger
 * looks for a new one inside the enable area. If neither succeeds, the stick is let go and the
 * named axes supply its direction, so a lost finger can be replaced on the next Update at the
 * earliest.
 */
#include "camera/input/virtual_joystick.h"

#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace quorvel {
namespace {

// Indexed by button number, so it needs an entry for each of the ButtonCount buttons.
constexpr std::string_view buttonsKey[] = {"Button0", "Button1", "Button2", "Button3"};
/// How far the finger may get from the anchor before it drags it along, in screen widths.
constexpr float kStickReach = 0.15f;

// Also refuses the edges of least x and y; with the default area, a touch at x = 0 does not take
// the stick.
bool IsStrictlyInside(Vec2 point, const Rect& area) {
  return area.Contains(point) && point.x != area.x && point.y != area.y;
}

}  // namespace

VirtualJoystick::VirtualJoystick() {
  const Vec2 screen = Screen::Size();
  // On a 1920 by 1080 screen r is 135, which puts the centres at x 1785 and 1515 and y 135 and
  // 405. Neighbours are two radii apart, so their circles meet without overlapping.
  const float r = buttonRadius = screen.y * 0.125f;
  buttonsPos = {{{screen.x - r, r}, {screen.x - 3 * r, r}, {screen.x - r, 3 * r}, {screen.x - 3 * r, 3 * r}}};
  SetEnableArea(0, 0, screen.y / 2, screen.y / 2);
}

void VirtualJoystick::SetEnable(bool enabled) {
  if (std::exchange(enable, enabled) != enabled) Reset();
}

void VirtualJoystick::Reset() {
  leftAxis = leftAxisPos = {};
  leftAxisFingerID = -1;
}

void VirtualJoystick::SetEnableArea(float minx, float miny, float maxx, float maxy) {
  enableArea = Rect::FromMinMax({minx, miny}, {maxx, maxy});
}

void VirtualJoystick::Update() {
  if (!enable) return;
  const bool isHeld = leftAxisFingerID >= 0 ? FollowFinger() : TakeFinger();
  if (!isHeld) {
    Reset();
    leftAxis = Normalized(Vec2(Input::Axis("Horizontal"), Input::Axis("Vertical")));
  }
  for (int button = 0; button < ButtonCount; ++button) buttons[button] = ReadButton(button);
}

bool VirtualJoystick::FollowFinger() {
  for (const Touch& touch : Input::Touches()) {
    if (touch.fingerId != leftAxisFingerID || !touch.IsDown()) continue;
    leftAxis = touch.position - leftAxisPos;
    const float reach = kStickReach * Screen::Size().x;
    // Pulls the anchor along behind the finger. With a reach of 150 and a finger 200 to the right,
    // the anchor moves 50 to the right; the direction stays the same, and turning back takes
    // effect sooner.
    if (SqrLength(leftAxis) > reach * reach) leftAxisPos = touch.position - LeftAxis() * reach;
    return true;
  }
  return false;
}

bool VirtualJoystick::TakeFinger() {
  for (const Touch& touch : Input::Touches()) {
    // Any finger that is down will do, not just one that has just landed, so a finger sliding into
    // the area takes the stick.
    if (!touch.IsDown() || !IsStrictlyInside(touch.position, enableArea)) continue;
    leftAxis = {};
    leftAxisPos = touch.position;
    leftAxisFingerID = touch.fingerId;
    return true;
  }
  return false;
}

ButtonState VirtualJoystick::ReadButton(int button) const {
  for (const Touch& touch : Input::Touches()) {
    // The first touch within the circle decides, and the named button is asked only when there is
    // none.
    if (SqrLength(touch.position - buttonsPos[button]) >= buttonRadius * buttonRadius) continue;
    if (touch.phase == FingerPhase::Began) return ButtonState::Down;
    return touch.IsDown() ? ButtonState::Hold : ButtonState::Up;
  }
  const std::string_view key = buttonsKey[button];
  if (Input::WasButtonPressed(key)) return ButtonState::Down;
  if (Input::WasButtonReleased(key)) return ButtonState::Up;
  return Input::IsButtonHeld(key) ? ButtonState::Hold : ButtonState::None;
}

}  // namespace quorvel
