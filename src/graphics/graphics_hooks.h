#pragma once

#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/geometry.h"
#include "foundation/singleton.h"

namespace quorvel {

class Material;
class SceneObject;

/// What the graphics ask of the game's other services. The application fills them as the engine starts; any may be
/// unset.
struct GraphicsHooks : Singleton<GraphicsHooks> {
  /// Against the frustum that the scene streams by. Unset, everything is in view.
  Callback<bool(const Bounds&)> testVisible;
  /// Raised after `GameQualitySetting::profileLevel` has changed.
  Event<int> profileLevelChanged;
  /// The day-time clock's light as it is applied; where it stands on the sun's path. The sun's own rotation is
  /// `GameAdapter::funGetSunRot`.
  Callback<Quat()> lightRotation;
  Callback<Quat(float tilt, float yaw, float dayAngle)> sunPathRotation;
  /// The materials of the day-time material components on an object and its children.
  Callback<std::vector<Ref<Material>>(const Handle<SceneObject>&)> dayTimeMaterials;
  /// How many actors near the player the stage makes in full, and at most; true when the count changed. Unset,
  /// nothing is kept and the answer is false.
  Callback<bool(int count)> setSightCount, setSightCountMax;
  /// Whether a point lies below the surface of the loaded stage's water. Unset, there is no water.
  Callback<bool(Vec3)> underWater;

  bool TestVisible(const Bounds& bounds) const { return !testVisible || testVisible(bounds); }
  bool UnderWater(Vec3 point) const { return underWater && underWater(point); }
};

}  // namespace quorvel
