#include "camera/input/sign_gesture.h"

#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace quorvel {
namespace {

/// Between two unit (or zero) directions, in degrees; the recognisers were tuned with this value of pi.
float AngleOf(Vec2 a, Vec2 b) { return std::acos(Clamp(Dot(a, b), -1, 1)) * 180 / 3.1415925f; }

}  // namespace

SignGesture::SignGesture(int strokes, int cornerAngle, OnRecognition callback)
    : hitCount(std::max(strokes, 0) - 1),
      turnAngle(180 - static_cast<float>(cornerAngle)),
      callbackFunc(std::move(callback)),
      faultTolerantAngle(turnAngle * FAULT_TOLERANT_TURN_RANGE),
      faultTolerantDist(std::min(Screen::Size().x, Screen::Size().y) * FAULT_TOLERANT_SCREEN_RANGE) {}

void SignGesture::Tick() {
  if (Input::IsHeld(InputKey::MouseLeft) && !_drawing.badMode) MoveTo(Input::MousePosition());
  if (!Input::WasReleased(InputKey::MouseLeft)) return;
  // The stroke direction goes too, so that the next press does not start its mean from this one's last stroke.
  const Drawing drawn = std::exchange(_drawing, {});
  if (drawn.curHitCount == hitCount && callbackFunc) callbackFunc(drawn.prevPlane > 0);
}

void SignGesture::MoveTo(Vec2 position) {
  Drawing& drawing = _drawing;
  if (drawing.prevPos == Vec2()) drawing.prevPos = position;
  // Short moves add up until they count, so that jitter makes no corner.
  if (Distance(position, drawing.prevPos) <= faultTolerantDist) return;

  const Vec2 direction = Normalized(position - drawing.prevPos);
  // The first step gives only a direction; the stroke's mean starts from the step after it.
  if (drawing.prevDir != Vec2()) {
    if (AngleOf(direction, drawing.prevDir) > FAULT_TOLERANT_LINE_ANGLE) {
      drawing.turnMode = true;
    } else {
      if (std::exchange(drawing.turnMode, false)) EndCorner(direction);
      drawing.lineDir = Normalized(drawing.lineDir + direction);
    }
  }
  drawing.prevPos = position;
  drawing.prevDir = direction;
}

void SignGesture::EndCorner(Vec2 direction) {
  Drawing& drawing = _drawing;
  const Vec2 before = std::exchange(drawing.lineDir, direction);
  if (std::abs(turnAngle - AngleOf(direction, before)) > faultTolerantAngle) {
    drawing.curHitCount = 0;
    drawing.badMode = true;
    return;
  }
  const float plane = direction.x * before.y - direction.y * before.x;
  const bool isFirst = drawing.prevPlane == 0;
  if (isFirst) drawing.prevPlane = plane;
  if (isFirst || plane * drawing.prevPlane > 0) ++drawing.curHitCount;
}

void SignGestureManager::Add(int hitCount, int turnAngle, SignGesture::OnRecognition callbackFunc) {
  _gestureList.push_back(MakeRef<SignGesture>(hitCount, turnAngle, std::move(callbackFunc)));
}

void SignGestureManager::Tick() {
  for (size_t i = 0, count = _gestureList.size(); i < std::min(count, _gestureList.size()); ++i) {
    const Ref<SignGesture> gesture = _gestureList[i];
    gesture->Tick();
  }
}

}  // namespace quorvel
