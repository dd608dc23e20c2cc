#pragma once

#include "engine/base/math/math.h"

namespace quorvel {

/// The clock of one timed move. Each `Lerp` below answers true, with the destination itself, once the time is up.
class TickProgress {
 protected:
  void Restart(float totolTime) {
    _totolTime = totolTime;
    _elapsedTime = 0;
  }

  /// From 0 to 1.
  float Advance(float deltaTime) {
    _elapsedTime += deltaTime;
    return _elapsedTime >= _totolTime ? 1 : Clamp01(_elapsedTime / _totolTime);
  }

 private:
  float _totolTime = 0;
  float _elapsedTime = 0;
};

template <class T, T (*Blend)(T, T, float)>
class TickBlend : TickProgress {
 public:
  void Set(T src, T dst, float totolTime) {
    _src = src;
    _dst = dst;
    Restart(totolTime);
  }

  bool Lerp(T& value, float deltaTime) {
    const float t = Advance(deltaTime);
    value = t >= 1 ? _dst : Blend(_src, _dst, t);
    return t >= 1;
  }

 private:
  T _src;
  T _dst;
};

using TickVector3Lerp = TickBlend<Vec3, &LerpUnclamped<3>>;
using TickQuaternionSlerp = TickBlend<Quat, &SlerpUnclamped>;

/// Follows (1-t)^2 src + t(1-t) mid + t dst. That is flatter than a true quadratic curve, and leaps are tuned to it.
class TickVector3Bezier : TickProgress {
 public:
  void Set(Vec3 src, Vec3 mid, Vec3 dst, float totolTime) {
    _src = src;
    _mid = mid;
    _dst = dst;
    Restart(totolTime);
  }

  bool Lerp(Vec3& value, float deltaTime) {
    const float t = Advance(deltaTime);
    value = t >= 1 ? _dst : LerpUnclamped(LerpUnclamped(_src, _mid, t), _dst, t);
    return t >= 1;
  }

 private:
  Vec3 _src;
  Vec3 _mid;
  Vec3 _dst;
};

/// A move by position, velocity and their latest values. Nothing moves by it yet: it only keeps what it is given.
class TickVector3PDR {
 public:
  void Set(Vec3 currentPos, Vec3 currentVelocity, Vec3 latestVelocity, Vec3 latestPos, float totolTime) {
    _curPos = currentPos;
    _curV = currentVelocity;
    _laV = latestVelocity;
    _laPos = latestPos;
    _totolTime = totolTime;
    _elapsedTime = 0;
  }

 private:
  Vec3 _curPos;
  Vec3 _curV;
  Vec3 _laPos;
  Vec3 _laV;
  float _totolTime = 0;
  float _elapsedTime = 0;
};

}  // namespace quorvel
