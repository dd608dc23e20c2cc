/*
 * Turns anchors, pivot, size delta and anchored position into a local position and a rectangle,
 * and converts between that rectangle, the world and the screen. Most setters pass through
 * `Change`, which refuses bad values and calls `Settle`; `Settle` stores the position and, if the
 * rectangle differs from the last one, settles the children, marks the layout and tells the
 * widgets. Sizes are not cached: they are worked out from the parent's size on every call, up
 * through the ancestors while the anchors are apart. `_settled` serves only to notice a change.
 */
#include "engine/widgets/canvas/rect_transform.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/widgets/canvas/widget.h"
#include "engine/widgets/layout/layout.h"

namespace quorvel {

// Each call settles by itself, so widgets may be told once about the new lower anchor with the old
// upper one.
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  SetAnchorMin(min);
  SetAnchorMax(max);
}

// The depth goes first, because settling keeps the z it finds. The anchored position goes last, so
// that it ends up exactly as given and not derived back from the local position.
void RectTransform::SetAnchoredPosition3D(Vec3 position) {
  SetLocalPosition({Vec2(LocalPosition()), position.z});
  SetAnchoredPosition(position);
}

// The inverse of `OffsetMin` and `OffsetMax`. The size delta has to be set first, as the next line
// reads it. Offsets (10, 20) and (-10, -20) with a centred pivot give a delta of (-20, -40) and a
// position of (0, 0).
void RectTransform::SetOffsets(Vec2 min, Vec2 max) {
  SetSizeDelta(max - min);
  SetAnchoredPosition(min + _sizeDelta * _pivot);
}

// The delta may be negative: anchors at 0.25 and 0.75 in a parent 200 wide span 100, and a delta
// of -20 leaves 80.
Vec2 RectTransform::Size() const { return AnchorSpan() + _sizeDelta; }

void RectTransform::SetSizeOnAxis(int axis, float size) {
  if (axis != kHorizontal && axis != kVertical) FailIndex(axis, 2);
  Vec2 delta = _sizeDelta;
  delta[axis] = size - AnchorSpan()[axis];
  SetSizeDelta(delta);
}

// Writes the fields directly and settles once, so nobody sees a half-docked rectangle. With an
// inset of 10, a size of 50 and a centred pivot, the position is 35 from the left edge or -35 from
// the right one.
void RectTransform::DockToEdge(RectEdge edge, float inset, float size) {
  // This path bypasses `Change` and so needs its own check. The sum is not finite if either number
  // is not.
  if (!std::isfinite(inset + size)) return Log::Error("'{}' cannot be docked at {} with size {}", Name(), inset, size);
  const int axis = edge == RectEdge::Left || edge == RectEdge::Right ? kHorizontal : kVertical;
  const bool far = edge == RectEdge::Right || edge == RectEdge::Top;
  _anchorMin[axis] = _anchorMax[axis] = far ? 1 : 0;
  _sizeDelta[axis] = size;
  _anchoredPosition[axis] = far ? -inset - size * (1 - _pivot[axis]) : inset + size * _pivot[axis];
  Settle();
}

// A margin of 8 makes the size delta -16 on both axes, so a parent 200 wide leaves 184.
void RectTransform::Stretch(float margin) {
  SetAnchors(Vec2(0), Vec2(1));
  SetOffsets(Vec2(margin), Vec2(-margin));
}

// A size of 100 by 40 with the pivot at (0.5, 0) runs from -50 to 50 in x and from 0 to 40 in y.
Rect RectTransform::LocalRect() const {
  const Vec2 size = Size();
  return {-size.x * _pivot.x, -size.y * _pivot.y, size.x, size.y};
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  const Rect rect = LocalRect();
  return {PointToWorld({rect.x, rect.y, 0}), PointToWorld({rect.x, rect.YMax(), 0}), PointToWorld({rect.Max(), 0}),
          PointToWorld({rect.XMax(), rect.y, 0})};
}

Rect RectTransform::RectIn(const Transform& other) const {
  // Going by the local poses keeps the rounding of far-away world positions out.
  Mat4 toOther(1);
  // Climbs until it meets `other`. Each parent's matrix is multiplied on the left, so it applies
  // after those below it.
  const Transform* node = this;
  for (; node && node != &other; node = node->Parent().Get()) {
    toOther = ComposeMatrix(node->LocalPosition(), node->LocalRotation(), node->LocalScale()) * toOther;
  }
  // A node left over means `other` is this transform or an ancestor, and the product is complete.
  // Otherwise the climb ended above the root, the product leads to world space, and the way down
  // into `other` is added.
  return TransformedRect(node ? toOther : other.WorldToLocal() * toOther, LocalRect());
}

std::optional<Vec3> RectTransform::ScreenToWorld(Vec2 point, const Handle<Camera>& camera) const {
  // On an overlay canvas screen and world share x and y, so the ray starts at the point itself,
  // 100 units before the rectangle in z.
  const Ray ray = camera ? camera->ScreenRay(point) : Ray({point, Position().z - 100}, kForward);
  const std::optional<float> distance = Plane::Through(Position(), Forward()).IntersectRay(ray);
  return distance ? std::optional(ray.PointAt(*distance)) : std::nullopt;
}

std::optional<Vec2> RectTransform::ScreenToLocal(Vec2 point, const Handle<Camera>& camera) const {
  const std::optional<Vec3> world = ScreenToWorld(point, camera);
  return world ? std::optional(Vec2(PointToLocal(*world))) : std::nullopt;
}

// Tested in local space, so a turned or scaled rectangle is hit by its true shape and not by its
// bounding box.
bool RectTransform::ContainsScreenPoint(Vec2 point, const Handle<Camera>& camera) const {
  const std::optional<Vec2> local = ScreenToLocal(point, camera);
  return local && LocalRect().Contains(*local);
}

Vec2 RectTransform::WorldToScreen(Vec3 point, const Handle<Camera>& camera) {
  return camera ? camera->WorldToScreen(point) : point;
}

// `Settle` marks the layout only when the rectangle changes, so coming and going has to be
// reported separately.
void RectTransform::OnEnable() { Layout::MarkDirty(*this); }
void RectTransform::OnDisable() { Layout::MarkDirty(*this); }

// Anchors that coincide span nothing, which spares the walk to the parent; without a parent
// rectangle the span is zero too.
Vec2 RectTransform::AnchorSpan() const {
  if (_anchorMin == _anchorMax) return {};
  const Handle<RectTransform> parent = ParentRect();
  return parent ? parent->Size() * (_anchorMax - _anchorMin) : Vec2();
}

// Measured from the parent's pivot, where its local origin lies. In a parent 200 wide with a
// centred pivot, anchors 0 and 1 and an own pivot of 0.25 give 200 * (0.25 - 0.5) = -50.
Vec2 RectTransform::AnchorPoint() const {
  const Handle<RectTransform> parent = ParentRect();
  return parent ? parent->Size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot - parent->_pivot) : Vec2();
}

// `field` is one of this object's own members. An equal value returns early and so causes no
// notifications.
void RectTransform::Change(Vec2& field, Vec2 value) {
  if (field == value) return;
  if (!std::isfinite(value.x + value.y))
    return Log::Error("The rectangle of '{}' cannot take {}", Name(), ToString(value));
  field = value;
  Settle();
}

// Without a scene object there is nothing to place yet; `OnCreate` settles again.
void RectTransform::Settle() {
  const Handle<SceneObject> object = GetSceneObject();
  if (!object) return;
  const Vec3 position(AnchorPoint() + _anchoredPosition, LocalPosition().z);
  if (position != LocalPosition()) StoreLocalPosition(position);
  // A mere move stops here, since children are placed relative to the pivot. A new pivot goes on
  // even at the same size, because it shifts the rectangle's corner. `_settled` is updated before
  // anyone is told, so a nested call that changes nothing ends here.
  if (const Rect rect = LocalRect(); std::exchange(_settled, rect) == rect) return;

  // By index, since a widget that is told may change the hierarchy.
  for (int i = 0; i < ChildCount(); ++i) {
    if (auto* child = dynamic_cast<RectTransform*>(Children()[i])) child->Settle();
  }
  // A widget told further down may have destroyed this object, after which no member may be
  // touched.
  if (!object) return;
  Layout::MarkDirty(*this);
  object->Notify(
      [](Component& component) {
        if (auto* widget = dynamic_cast<Widget*>(&component)) widget->OnRectChanged();
      },
      SceneObject::Audience::Created);
}

// The first two columns are the images of the x and y axes. Adding their absolute shares gives the
// box: 100 by 40 turned by 90 degrees has half extents (20, 50), so it becomes 40 by 100.
Rect TransformedRect(const Mat4& matrix, const Rect& rect) {
  const Vec2 right(matrix[0]), up(matrix[1]), middle = rect.Center();
  const Vec2 center = Vec2(matrix[3]) + right * middle.x + up * middle.y;
  const Vec2 extents = (glm::abs(right * rect.width) + glm::abs(up * rect.height)) * 0.5f;
  return Rect::FromMinMax(center - extents, center + extents);
}

void DescribeRectTransform(reflect::Registry& types) {
  types.Enum<RectEdge::Left, RectEdge::Right, RectEdge::Top, RectEdge::Bottom>("RectEdge");
  // The camera may be left out in calls by name, which then means an overlay canvas; the C++
  // declarations have no such default.
  types.Class<RectTransform, Transform>("RectTransform")
      .Property("AnchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin, reflect::kStored)
      .Property("AnchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax, reflect::kStored)
      .Property("Pivot", &RectTransform::Pivot, &RectTransform::SetPivot, reflect::kStored)
      .Property("SizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta, reflect::kStored)
      .Property("AnchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition,
                reflect::kStored)
      .Property("AnchoredPosition3D", &RectTransform::AnchoredPosition3D, &RectTransform::SetAnchoredPosition3D)
      .Property("OffsetMin", &RectTransform::OffsetMin, &RectTransform::SetOffsetMin)
      .Property("OffsetMax", &RectTransform::OffsetMax, &RectTransform::SetOffsetMax)
      .Property("Size", &RectTransform::Size, &RectTransform::SetSize)
      .Property("LocalRect", &RectTransform::LocalRect)
      .Method("Stretch", &RectTransform::Stretch, Defaults(0.0f))
      .StaticMethod("WorldToScreen", &RectTransform::WorldToScreen)
      .Method("SetAnchors", &RectTransform::SetAnchors)
      .Method("SetOffsets", &RectTransform::SetOffsets)
      .Method("SetSizeOnAxis", &RectTransform::SetSizeOnAxis)
      .Method("DockToEdge", &RectTransform::DockToEdge)
      .Method("WorldCorners", &RectTransform::WorldCorners)
      .Method("RectIn", &RectTransform::RectIn)
      .Method("ScreenToWorld", &RectTransform::ScreenToWorld, Defaults(nullptr))
      .Method("ScreenToLocal", &RectTransform::ScreenToLocal, Defaults(nullptr))
      .Method("ContainsScreenPoint", &RectTransform::ContainsScreenPoint, Defaults(nullptr));
}

}  // namespace quorvel
