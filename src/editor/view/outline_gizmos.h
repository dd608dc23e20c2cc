#pragma once

#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"

namespace quorvel {

class SceneData;

/// The marks of the editor view's outlines: areas, task areas, paths and the item filter's region.
namespace outline_gizmos {

/// The point at the terrain height under it.
Vec3 OnGround(const SceneData& data, Vec3 point);
/// The line from `a` to `b`, and the same line one gizmo size lower and higher.
void TripleLine(Vec3 a, Vec3 b, Color color);
/// A cylinder centred on `ground`, one gizmo size in radius and four high.
void Marker(Vec3 ground, Color color);

}  // namespace outline_gizmos
}  // namespace quorvel
