#pragma once

#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "foundation/singleton.h"

namespace quorvel {

/// Recognises a shape that the pointer draws in one go: straight strokes joined by like corners that all turn one way.
class SignGesture : public Object {
 public:
  using OnRecognition = Callback<void(bool clockwise)>;

  /// Degrees by which a straight stroke may bend in one step.
  static constexpr float FAULT_TOLERANT_LINE_ANGLE = 20;
  /// The share by which a corner may be off.
  static constexpr float FAULT_TOLERANT_TURN_RANGE = 0.32f;
  /// The shortest step, as a share of the screen's shorter side.
  static constexpr float FAULT_TOLERANT_SCREEN_RANGE = 0.02f;

  /// A square has 4 strokes and corners of 90 degrees; a triangle has 3 and 60.
  SignGesture(int strokes, int cornerAngle, OnRecognition callback);

  /// Once a frame. Reports when the pointer is released.
  void Tick();

 private:
  /// What is known of the present press.
  struct Drawing {
    Vec2 prevPos;
    Vec2 prevDir;
    /// The mean direction of the present stroke.
    Vec2 lineDir;
    int curHitCount = 0;
    /// Positive when the first corner turned clockwise.
    float prevPlane = 0;
    bool turnMode = false;
    bool badMode = false;
  };

  void MoveTo(Vec2 position);
  void EndCorner(Vec2 direction);

  /// The corners that are wanted, and the change of direction at each.
  int hitCount;
  float turnAngle;
  OnRecognition callbackFunc;
  float faultTolerantAngle;
  float faultTolerantDist;
  Drawing _drawing;
};

class SignGestureManager : public Singleton<SignGestureManager> {
 public:
  /// Recognises a shape of `hitCount` strokes drawn in one go, `turnAngle` degrees between two strokes at a corner (60
  /// for a triangle, 90 for a square); the callback is told whether it was drawn clockwise.
  void Add(int hitCount, int turnAngle, SignGesture::OnRecognition callbackFunc);
  /// Forgets every shape.
  void Clear() { _gestureList.clear(); }
  /// A callback may add and clear gestures.
  void Tick();

 private:
  std::vector<Ref<SignGesture>> _gestureList;
};

}  // namespace quorvel
