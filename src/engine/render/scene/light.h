#pragma once

#include <span>

#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

enum class LightKind { Directional = 1, Point = 2 };
enum class LightShadows { None, Hard, Soft };
enum class LightDetail { Automatic, PerPixel, PerVertex };

/// A directional light shines along its object's +z. The brightest one is a camera's main light, which alone casts
/// shadows; the eight other lights that matter most to the camera are added.
class Light : public Component {
 public:
  /// In the order they were enabled.
  static std::span<const Handle<Light>> AllEnabled();

  LightKind kind = LightKind::Point;
  Color color = kWhite;
  float intensity = 1;
  float range = 10;
  int cullingMask = -1;
  LightDetail detail = LightDetail::Automatic;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;
  /// In world units, along the light.
  float shadowBias = 0.05f;
  /// In texels of the shadow map beyond the first, along the surface's normal.
  float shadowNormalBias = 0.4f;
  /// Room left in front of the nearest caster.
  float shadowNearPlane = 0.2f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

void DescribeLight(reflect::Registry& types);

}  // namespace quorvel
