#pragma once

#include "engine/base/math/curve.h"
#include "engine/base/math/gradient.h"
#include "engine/reflect/forward.h"
#include "engine/render/scene/renderer.h"

namespace quorvel {

enum class RibbonAlignment {
  /// Turns its face to the camera.
  View,
  /// Faces along the object's z axis.
  Local,
};

enum class RibbonTexturing {
  /// Once over the whole length.
  Stretch,
  /// Once for each unit of length.
  Tile,
};

/// A strip along a row of points, with a width and a colour that change from its start to its end.
class RibbonRenderer : public Renderer {
 public:
  RibbonRenderer() { shadowCasting = ShadowCasting::Off; }

  Bounds WorldBounds() override;
  RenderGeometry GeometryFor(const Camera& camera) override;

  float startWidth = 1;
  float endWidth = 1;
  float widthMultiplier = 1;
  Color startColor = kWhite;
  Color endColor = kWhite;
  /// Over 0..1; when present they multiply the width and the colour.
  std::optional<Curve> widthCurve;
  std::optional<Gradient> colorGradient;
  /// Extra vertices that round each end.
  int capVertices = 0;
  RibbonAlignment alignment = RibbonAlignment::View;
  RibbonTexturing texturing = RibbonTexturing::Stretch;

 protected:
  /// Appends the points in world space, start first.
  virtual void CollectPoints(std::vector<Vec3>& points) = 0;

 private:
  float WidthAt(float along) const;
  Color ColorAt(float along) const;

  Ref<Mesh> _mesh;
};

class LineRenderer : public RibbonRenderer {
 public:
  int PointCount() const { return static_cast<int>(points.size()); }
  void SetPointCount(int count);
  Vec3 PointAt(int index) const { return At(points, index); }
  void SetPointAt(int index, Vec3 point) { At(points, index) = point; }
  /// Fills the existing points from `values`; the count stays.
  void FillPoints(std::span<const Vec3> values);

  std::vector<Vec3> points{kZero, kForward};
  /// Otherwise the points are in the object's space.
  bool inWorldSpace = true;
  bool loops = false;

 protected:
  void CollectPoints(std::vector<Vec3>& into) override;
};

/// A ribbon that its moving object leaves behind; the start is at the object.
class TrailRenderer : public RibbonRenderer {
 public:
  void Clear() { _marks.clear(); }
  int PointCount() const { return static_cast<int>(_marks.size()); }

  /// In seconds.
  float lifetime = 5;
  float minPointDistance = 0.1f;
  bool emitting = true;

 protected:
  void CollectPoints(std::vector<Vec3>& into) override;

 private:
  struct Mark {
    Vec3 position;
    float age = 0;
  };

  void OnLateFrame() override;

  /// Oldest first.
  std::vector<Mark> _marks;
};

void DescribeRibbonRenderers(reflect::Registry& types);

}  // namespace quorvel
