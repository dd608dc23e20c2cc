#pragma once

#include <array>
#include <vector>

#include "engine/animation/motion_clip.h"

// glTF is right-handed with its texture origin at the top. Each mirroring is its own inverse, so reading and writing
// share them.

namespace quorvel::gltf {

inline constexpr uint32_t kMagic = 0x46546C67, kJsonChunk = 0x4E4F534A, kBinaryChunk = 0x004E4942;
/// In the order of `BoneChannel`.
inline constexpr std::array<std::string_view, 3> kChannelNames{"translation", "rotation", "scale"};
inline constexpr std::pair<ClipWrap, std::string_view> kWrapNames[] = {
    {ClipWrap::Once, "once"}, {ClipWrap::Loop, "loop"}, {ClipWrap::PingPong, "pingPong"}, {ClipWrap::Hold, "hold"}};

inline Vec3 MirrorVector(Vec3 v) { return {-v.x, v.y, v.z}; }
/// As x, y, z, w.
inline Vec4 MirrorRotation(Vec4 q) { return {q.x, -q.y, -q.z, q.w}; }
inline Vec4 MirrorTangent(Vec4 t) { return {-t.x, t.y, t.z, -t.w}; }
inline Vec2 MirrorUv(Vec2 uv) { return {uv.x, 1 - uv.y}; }

inline Mat4 MirrorMatrix(Mat4 matrix) {
  Mat4 mirror(1);
  mirror[0][0] = -1;
  return mirror * matrix * mirror;
}

inline void MirrorTriangles(std::vector<uint32_t>& indices) {
  for (size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
}

template <class T>
std::vector<T> Mirrored(std::vector<T> values, T (*mirror)(T)) {
  for (T& value : values) value = mirror(value);
  return values;
}

}  // namespace quorvel::gltf
