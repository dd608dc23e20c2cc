#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/base/math/numeric.h"

// Left-handed space: +x right, +y up, +z forward. Angles are in degrees; a positive yaw turns +z towards +x.
// `==` on these types is exact; `Approximately` is the tolerant equality.

namespace quorvel {

/// Vectors start as zero, rotations and matrices as the identity.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;
using Vec3i = glm::ivec3;
/// Its constructor takes w first; `MakeQuat` takes it last.
using Quat = glm::quat;
/// For column vectors; `m[column][row]`.
using Mat4 = glm::mat4;

inline constexpr Vec3 kZero{0, 0, 0};
inline constexpr Vec3 kOne{1, 1, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Quat kNoRotation{1, 0, 0, 0};

inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

template <int N>
using Vector = glm::vec<N, float>;

template <int N>
float SqrLength(Vector<N> v) {
  return Dot(v, v);
}
template <int N>
float Length(Vector<N> v) {
  return std::sqrt(Dot(v, v));
}
template <int N>
float Distance(Vector<N> a, Vector<N> b) {
  return Length(a - b);
}
/// A vector shorter than 1e-5 gives zero.
template <int N>
Vector<N> Normalized(Vector<N> v) {
  const float length = Length(v);
  return length > 1e-5f ? v / length : Vector<N>();
}
/// The squared distance is below 1e-10.
template <int N>
bool Approximately(Vector<N> a, Vector<N> b) {
  return SqrLength(a - b) < 1e-10f;
}
template <int N>
Vector<N> LerpUnclamped(Vector<N> from, Vector<N> to, float t) {
  return from + (to - from) * t;
}
/// `t` is clamped to 0..1.
template <int N>
Vector<N> Lerp(Vector<N> from, Vector<N> to, float t) {
  return LerpUnclamped(from, to, Clamp01(t));
}
template <int N>
Vector<N> ClampLength(Vector<N> v, float maxLength) {
  return SqrLength(v) > maxLength * maxLength ? Normalized(v) * maxLength : v;
}
template <int N>
Vector<N> MoveTowards(Vector<N> from, Vector<N> to, float maxStep) {
  const float distance = Distance(from, to);
  return distance <= maxStep || distance == 0 ? to : from + (to - from) / distance * maxStep;
}

/// The unsigned angle in 0..180; 0 when either vector is zero.
float Angle(Vec2 a, Vec2 b);
float Angle(Vec3 a, Vec3 b);
/// Positive when the turn from `a` to `b` is a positive rotation about `axis`.
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis);
Vec3 Project(Vec3 v, Vec3 onto);
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);
Vec3 Reflect(Vec3 v, Vec3 normal);
/// Turns the direction and blends the length; `t` is clamped to 0..1.
Vec3 Slerp(Vec3 from, Vec3 to, float t);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);

inline Quat MakeQuat(float x, float y, float z, float w) { return {w, x, y, z}; }
/// Rolls about z, then pitches about x, then yaws about y.
Quat FromEuler(Vec3 angles);
inline Quat FromEuler(float pitch, float yaw, float roll) { return FromEuler({pitch, yaw, roll}); }
/// Each angle in 0..360.
Vec3 ToEuler(Quat rotation);
/// No rotation for a zero axis.
Quat AngleAxis(float angle, Vec3 axis);
/// Turns +z to `forward` and +y as near to `up` as it can; no rotation for a zero `forward`.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
Quat FromToRotation(Vec3 from, Vec3 to);
/// Of a unit rotation.
inline Quat Inverse(Quat rotation) { return {rotation.w, -rotation.x, -rotation.y, -rotation.z}; }
/// No rotation for a zero or non-finite quaternion.
Quat Normalized(Quat rotation);
float Angle(Quat a, Quat b);
/// The dot product is above 0.999999.
inline bool Approximately(Quat a, Quat b) { return Dot(a, b) > 0.999999f; }
/// Normalised linear blends, the shortest way round.
Quat LerpUnclamped(Quat from, Quat to, float t);
inline Quat Lerp(Quat from, Quat to, float t) { return LerpUnclamped(from, to, Clamp01(t)); }
Quat SlerpUnclamped(Quat from, Quat to, float t);
inline Quat Slerp(Quat from, Quat to, float t) { return SlerpUnclamped(from, to, Clamp01(t)); }
Quat RotateTowards(Quat from, Quat to, float maxAngle);

/// Scales, then rotates, then moves.
Mat4 ComposeMatrix(Vec3 position, Quat rotation, Vec3 scale);
/// The zero matrix when there is no inverse.
Mat4 Inverse(const Mat4& matrix);
/// For affine matrices.
Vec3 MultiplyPoint(const Mat4& matrix, Vec3 point);
Vec3 MultiplyVector(const Mat4& matrix, Vec3 vector);
/// Divides by w.
Vec3 ProjectPoint(const Mat4& matrix, Vec3 point);
inline Vec4 MatrixRow(const Mat4& m, int row) { return {m[0][row], m[1][row], m[2][row], m[3][row]}; }
inline Vec3 MatrixPosition(const Mat4& matrix) { return matrix[3]; }
Quat MatrixRotation(const Mat4& matrix);
/// A mirroring matrix has a negative x.
Vec3 MatrixScale(const Mat4& matrix);
/// Column by column.
bool Approximately(const Mat4& a, const Mat4& b);

/// "(1.0, 2.0, 3.0)": one decimal, as log lines and scripts show them.
std::string ToString(Vec2 v);
std::string ToString(Vec3 v);
std::string ToString(Vec4 v);
std::string ToString(Quat rotation);

}  // namespace quorvel
