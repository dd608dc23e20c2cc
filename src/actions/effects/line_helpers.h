#pragma once

#include <string_view>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

class GFX;
class LineRenderer;

/// An aiming arc through a raised middle point.
struct LineRendererDrawArc : Singleton<LineRendererDrawArc> {
  static void Init(Handle<LineRenderer> render, Vec3 start, Vec3 end, float height, int countNum);
  static void InitLineRenderer(bool useWorldSpace, float startWidth, float endWidth);
  /// The number of points stays.
  static void DrawArcWithPoints(const std::vector<Vec3>& points);
  /// Stops one step short of the end; scripts allow for that.
  static void DrawHeavyWeaponLine();
};

/// A line from the camera's robot to an end that chases a target.
struct LineRendererDrawCam : Singleton<LineRendererDrawCam> {
  /// The caller plays the effect and gives it back. The end moves at least `tweenParam1` units a second, or closes
  /// the gap at the start of a chase in `tweenParam2` seconds.
  static Ref<GFX> Init(std::string_view path, bool useWorldSpace, float startWidth, float endWidth, float tweenParam1,
                       float tweenParam2);
  static void OnResetPartical();
  static void SetEndPoint(Vec3 position);
  static void Update(float deltaTime);
  static void Clear();
};

/// A flat outline through (x, z) pairs.
struct LineRendererDrawOutLine : Singleton<LineRendererDrawOutLine> {
  /// The caller plays the effect and gives it back.
  static Ref<GFX> Init(std::string_view path, float startWidth, float endWidth, const std::vector<int32_t>& points);
};

void DescribeLineHelpers(reflect::Registry& types);

}  // namespace quorvel
