/*
 * Implements the vector, rotation and matrix functions that are too long to be inline. Rotations
 * build on one another: vector `Slerp` and `LookRotation` can go through `FromToRotation`, which
 * leaves half turns to `AngleAxis`, while `RotateTowards` measures with `Angle` and moves with
 * `SlerpUnclamped`. Degenerate input mostly ends in a zero vector, no rotation or a zero matrix
 * instead of NaN. No state is kept between calls; `SmoothDamp` hands its velocity back to the
 * caller, who must pass it in again on the next step.
 */
#include "engine/base/math/math.h"

#include <fmt/format.h>

#include <array>

namespace quorvel {
namespace {

template <int N>
float AngleBetween(Vector<N> a, Vector<N> b) {
  const float lengths = std::sqrt(SqrLength(a) * SqrLength(b));
  // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN, hence the
  // clamp.
  return lengths < 1e-15f ? 0.0f : std::acos(Clamp(Dot(a, b) / lengths, -1, 1)) * kRadToDeg;
}

// Expects a unit vector. Within about 26 degrees of vertical it crosses with `kRight`, since a
// cross product with a nearly parallel `kUp` would shrink towards zero.
Vec3 AnyPerpendicular(Vec3 v) { return Normalized(Cross(v, std::abs(v.y) < 0.9f ? kUp : kRight)); }

float PositiveDegrees(double radians) {
  const auto degrees = static_cast<float>(radians * (180.0 / M_PI));
  // Rounding noise just below zero must not read back as a whole turn.
  return degrees < -1e-4f ? degrees + 360.0f : std::abs(degrees);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  Vec3 speed{velocity, 0, 0};
  const float next = SmoothDamp(Vec3{current, 0, 0}, Vec3{target, 0, 0}, speed, smoothTime, deltaTime, maxSpeed).x;
  velocity = speed.x;
  return next;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(smoothTime, 1e-4f);
  const float frequency = 2.0f / smoothTime;
  const float decay = std::exp(-frequency * deltaTime);
  // Shortening the offset caps the speed: the spring then pulls towards `current - offset`, a
  // point nearer than `target`.
  const Vec3 offset = ClampLength(current - target, maxSpeed * smoothTime);
  const Vec3 drift = (velocity + frequency * offset) * deltaTime;
  // From 0 to 10 at rest, with a smooth time of 1 and a step of 0.5, the decay is 0.368 and the
  // drift -10, so this gives 10 - 20 * 0.368 = 2.64.
  const Vec3 next = current - offset + (offset + drift) * decay;
  // A positive dot product means the step went past the target, so it stops there and drops its
  // velocity.
  if (Dot(target - current, next - target) > 0) {
    velocity = kZero;
    return target;
  }
  velocity = (velocity - frequency * drift) * decay;
  return next;
}

float Angle(Vec2 a, Vec2 b) { return AngleBetween(a, b); }
float Angle(Vec3 a, Vec3 b) { return AngleBetween(a, b); }
// Parallel and opposite vectors have a zero cross product, which `Sign` counts as positive, so a
// half turn reads as 180.
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) { return Angle(a, b) * Sign(Dot(axis, Cross(a, b))); }

Vec3 Project(Vec3 v, Vec3 onto) {
  const float squared = SqrLength(onto);
  return squared < 1e-30f ? kZero : onto * (Dot(v, onto) / squared);
}
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) { return v - Project(v, normal); }
// The normal must have length 1.
Vec3 Reflect(Vec3 v, Vec3 normal) { return v - 2.0f * Dot(v, normal) * normal; }

Vec3 Slerp(Vec3 from, Vec3 to, float t) {
  const Vec3 direction = Normalized(from);
  if (direction == kZero || Normalized(to) == kZero) return Lerp(from, to, t);
  // Halfway from (2, 0, 0) to (0, 4, 0) this points 45 degrees between them with length 3.
  return Slerp(kNoRotation, FromToRotation(from, to), t) * direction * Lerp(Length(from), Length(to), t);
}

Quat FromEuler(Vec3 angles) {
  const Vec3 half = angles * (kDegToRad * 0.5f);
  const Quat pitch{std::cos(half.x), std::sin(half.x), 0, 0};
  const Quat yaw{std::cos(half.y), 0, std::sin(half.y), 0};
  const Quat roll{std::cos(half.z), 0, 0, std::sin(half.z)};
  // The rightmost factor acts first.
  return yaw * pitch * roll;
}

Vec3 ToEuler(Quat rotation) {
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(Normalized(rotation))));
  const double level = std::hypot(m[2].x, m[2].z);
  // The third column is the turned +z, whose y is minus the sine of the pitch. `level` is never
  // negative, so pitch stays within 90 degrees of level: -30 reads as 330.
  const float pitch = PositiveDegrees(std::atan2(-m[2].y, level));
  // Looking straight up or down, yaw and roll are one turn: it is given to the yaw.
  if (level < 1e-5) return {pitch, PositiveDegrees(std::atan2(-m[0].z, m[0].x)), 0};
  return {pitch, PositiveDegrees(std::atan2(m[2].x, m[2].z)), PositiveDegrees(std::atan2(m[0].y, m[1].y))};
}

Quat AngleAxis(float angle, Vec3 axis) {
  const Vec3 unit = Normalized(axis);
  return unit == kZero ? kNoRotation : glm::angleAxis(angle * kDegToRad, unit);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 z = Normalized(forward);
  if (z == kZero) return kNoRotation;
  const Vec3 x = Normalized(Cross(Normalized(up), z));
  // With `forward` along `up` there is no sideways axis to build from, so the shortest turn from
  // +z is used.
  if (x == kZero) return FromToRotation(kForward, z);
  return glm::quat_cast(glm::mat3(x, Cross(z, x), z));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = Normalized(from);
  const Vec3 b = Normalized(to);
  const float cosine = Dot(a, b);
  // Opposite directions leave both 1 + cosine and the cross product near zero, so the axis has to
  // be chosen.
  if (cosine < -0.999999f) return AngleAxis(180, AnyPerpendicular(a));
  // This sum lies at half the angle: for a right angle both parts have length 1 and normalise to
  // 0.707. A zero vector gives no rotation.
  return Normalized(Quat(1 + cosine, Cross(a, b)));
}

Quat Normalized(Quat rotation) {
  const float length = std::sqrt(Dot(rotation, rotation));
  return length > 1e-20f && std::isfinite(length) ? rotation / length : kNoRotation;
}

float Angle(Quat a, Quat b) {
  // A quaternion and its negative are the same rotation, so the sign is dropped.
  const float cosine = std::abs(Dot(a, b));
  return cosine > 0.999999f ? 0.0f : 2.0f * std::acos(cosine) * kRadToDeg;
}

Quat LerpUnclamped(Quat from, Quat to, float t) { return Normalized(from * (1 - t) + to * (t * Sign(Dot(from, to)))); }

Quat SlerpUnclamped(Quat from, Quat to, float t) {
  const float cosine = Dot(from, to);
  // At a zero angle both sines below vanish and the result would wrongly become no rotation.
  if (std::abs(cosine) > 0.9995f) return LerpUnclamped(from, to, t);
  const float angle = std::acos(std::abs(cosine));
  return Normalized(from * std::sin((1 - t) * angle) + to * (std::sin(t * angle) * Sign(cosine)));
}

Quat RotateTowards(Quat from, Quat to, float maxAngle) {
  const float angle = Angle(from, to);
  // `Angle` reports 0 below roughly 0.16 degrees, so the last bit snaps to `to` and nothing is
  // divided by zero.
  return angle == 0 ? to : SlerpUnclamped(from, to, std::min(1.0f, maxAngle / angle));
}

Mat4 ComposeMatrix(Vec3 position, Quat rotation, Vec3 scale) {
  const auto [x, y, z, w] = std::array{rotation.x, rotation.y, rotation.z, rotation.w};
  return {Vec4(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0) * scale.x,
          Vec4(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0) * scale.y,
          Vec4(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0) * scale.z, Vec4(position, 1)};
}

Mat4 Inverse(const Mat4& matrix) {
  const Mat4 inverse = glm::inverse(matrix);
  // A singular matrix shows up as an infinite or NaN diagonal, which makes the sum non-finite.
  return std::isfinite(inverse[0].x + inverse[1].y + inverse[2].z + inverse[3].w) ? inverse : Mat4(0.0f);
}

// Leaves out the fourth column, so directions are not moved.
Vec3 MultiplyVector(const Mat4& matrix, Vec3 vector) {
  const Vec4 &x = matrix[0], &y = matrix[1], &z = matrix[2];
  return {x.x * vector.x + y.x * vector.y + z.x * vector.z, x.y * vector.x + y.y * vector.y + z.y * vector.z,
          x.z * vector.x + y.z * vector.y + z.z * vector.z};
}

Vec3 MultiplyPoint(const Mat4& matrix, Vec3 point) { return MultiplyVector(matrix, point) + Vec3(matrix[3]); }

Vec3 ProjectPoint(const Mat4& matrix, Vec3 point) {
  const Vec4 projected = matrix * Vec4(point, 1);
  return Vec3(projected) / projected.w;
}

// Reads only the y and z columns, so a mirrored x, which `MatrixScale` reports as negative, does
// not disturb it.
Quat MatrixRotation(const Mat4& matrix) { return LookRotation(matrix[2], matrix[1]); }

Vec3 MatrixScale(const Mat4& matrix) {
  const Vec3 x = matrix[0], y = matrix[1], z = matrix[2];
  return {Length(x) * Sign(Dot(Cross(x, y), z)), Length(y), Length(z)};
}

bool Approximately(const Mat4& a, const Mat4& b) {
  return Approximately(a[0], b[0]) && Approximately(a[1], b[1]) && Approximately(a[2], b[2]) &&
         Approximately(a[3], b[3]);
}

std::string ToString(Vec2 v) { return fmt::format("({:.1f}, {:.1f})", v.x, v.y); }
std::string ToString(Vec3 v) { return fmt::format("({:.1f}, {:.1f}, {:.1f})", v.x, v.y, v.z); }
std::string ToString(Vec4 v) { return fmt::format("({:.1f}, {:.1f}, {:.1f}, {:.1f})", v.x, v.y, v.z, v.w); }
std::string ToString(Quat rotation) { return ToString(Vec4(rotation.x, rotation.y, rotation.z, rotation.w)); }

}  // namespace quorvel
