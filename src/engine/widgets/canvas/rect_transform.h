#pragma once

#include <array>
#include <optional>

#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/layout/alignment.h"

namespace quorvel {

class Canvas;
class ClipMask;
class Graphic;
class LayoutGroup;
class WidgetGroup;

enum class RectEdge { Left, Right, Top, Bottom };

/// A transform with a rectangle, placed and sized relative to two anchors in its parent's rectangle.
class RectTransform final : public Transform {
 public:
  /// The components of this object that a canvas asks for in every frame; each enters itself.
  struct Parts {
    Handle<Graphic> graphic;
    Handle<Canvas> canvas;
    Handle<WidgetGroup> group;
    Handle<ClipMask> mask;
    Handle<LayoutGroup> layout;
  };

  /// The object's rectangle, or none when it has a plain transform.
  static Handle<RectTransform> Of(const SceneObject& object) { return object.GetTransform().As<RectTransform>(); }
  Handle<RectTransform> ParentRect() const { return Parent().As<RectTransform>(); }

  /// Shares of the parent's rectangle, from its lower left. Setting one keeps the anchored position and size delta.
  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMin(Vec2 anchor) { Change(_anchorMin, anchor); }
  void SetAnchorMax(Vec2 anchor) { Change(_anchorMax, anchor); }
  void SetAnchors(Vec2 min, Vec2 max);
  /// The share of the rectangle that lies at the local origin.
  Vec2 Pivot() const { return _pivot; }
  void SetPivot(Vec2 pivot) { Change(_pivot, pivot); }
  /// From the point between the anchors that corresponds to the pivot.
  Vec2 AnchoredPosition() const { return _anchoredPosition; }
  void SetAnchoredPosition(Vec2 position) { Change(_anchoredPosition, position); }
  Vec3 AnchoredPosition3D() const { return {_anchoredPosition, LocalPosition().z}; }
  void SetAnchoredPosition3D(Vec3 position);
  /// How much larger the rectangle is than the span of its anchors.
  Vec2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vec2 delta) { Change(_sizeDelta, delta); }

  /// The lower left corner from the lower anchor, and the upper right from the upper one.
  Vec2 OffsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
  Vec2 OffsetMax() const { return _anchoredPosition + _sizeDelta * (1.0f - _pivot); }
  void SetOffsetMin(Vec2 offset) { SetOffsets(offset, OffsetMax()); }
  void SetOffsetMax(Vec2 offset) { SetOffsets(OffsetMin(), offset); }
  void SetOffsets(Vec2 min, Vec2 max);

  Vec2 Size() const;
  /// These keep the anchors.
  void SetSize(Vec2 size) { SetSizeDelta(size - AnchorSpan()); }
  void SetSizeOnAxis(int axis, float size);
  /// Anchors one axis to an edge of the parent, `inset` away from it.
  void DockToEdge(RectEdge edge, float inset, float size);
  /// Covers the parent, but for a margin on every side.
  void Stretch(float margin = 0);

  /// Around the pivot.
  Rect LocalRect() const;
  /// Lower left, upper left, upper right, lower right.
  std::array<Vec3, 4> WorldCorners() const;
  /// The box around this rectangle in the local space of `other`.
  Rect RectIn(const Transform& other) const;

  /// Where the screen point meets this rectangle's plane; none when it does not. No camera means an overlay canvas.
  std::optional<Vec3> ScreenToWorld(Vec2 point, const Handle<Camera>& camera) const;
  std::optional<Vec2> ScreenToLocal(Vec2 point, const Handle<Camera>& camera) const;
  bool ContainsScreenPoint(Vec2 point, const Handle<Camera>& camera) const;
  static Vec2 WorldToScreen(Vec3 point, const Handle<Camera>& camera);

  Parts parts;

 private:
  friend class Layout;

  void OnCreate() override { Settle(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnParentChanged() override { Settle(); }
  void OnLocalPositionSet() override { _anchoredPosition = Vec2(LocalPosition()) - AnchorPoint(); }

  Vec2 AnchorSpan() const;
  Vec2 AnchorPoint() const;
  /// A value that is not finite is logged and ignored.
  void Change(Vec2& field, Vec2 value);
  /// Works out the position, and passes a change of the rectangle on to the widgets and the children.
  void Settle();

  Vec2 _anchorMin{0.5f};
  Vec2 _anchorMax{0.5f};
  Vec2 _pivot{0.5f};
  Vec2 _anchoredPosition;
  Vec2 _sizeDelta{100};
  Rect _settled;
  bool _awaitsLayout = false;
};

/// The box around `rect` after `matrix` has moved it, in x and y.
Rect TransformedRect(const Mat4& matrix, const Rect& rect);

void DescribeRectTransform(reflect::Registry& types);

}  // namespace quorvel
