/*
 * Measures nested rectangles and builds two scrolling aids on top of the scene's transforms.
 * `RectTransformUtils` resolves stretched sizes and the distance between centres, which `AttachTo`
 * uses to work out how far content must move and then covers over several frames. `EffectContent`
 * stands apart: it takes a rest pose from its first item, then sets offsets from that pose
 * according to each item's distance from the marker.
 */
#include "ui/widgets/scroll_helpers.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/layout/layout.h"
#include "engine/widgets/layout/layout_groups.h"

namespace quorvel {

namespace {

// Returns the axis so that the check can sit inside an index expression.
int CheckedAxis(int axis) {
  if (axis != 0 && axis != 1) Fail<RangeFailure>("a rectangle has no axis {}", axis);
  return axis;
}

// Zero when the anchors coincide on the axis, 1 when they span the whole parent.
float SpanOf(const RectTransform& rect, int axis) { return rect.AnchorMax()[axis] - rect.AnchorMin()[axis]; }

}  // namespace

float RectTransformUtils::GetWidthOrHeight(const RectTransform& rect, int axis) {
  // Checked before the loop, because `SpanOf` indexes the anchors without a check of its own.
  CheckedAxis(axis);
  // Up the chain, so that no depth of nesting can run out of stack.
  float size = 0, share = 1;
  // Each size is its delta plus its span times the parent's size; `share` carries the product of
  // the spans so far. The walk ends at a rectangle with span 0, whose delta is its full size, or
  // past the root, which adds 0. Delta -20 with span 1, in delta 10 with span 0.5, in a fixed 400,
  // gives -20 + 10 + 0.5 * 400 = 190.
  const RectTransform* step = &rect;
  for (; step && SpanOf(*step, axis) != 0; step = step->ParentRect().Get()) {
    size += share * _GetWidthOrHeight(*step, axis);
    share *= SpanOf(*step, axis);
  }
  return size + share * (step ? _GetWidthOrHeight(*step, axis) : 0);
}

float RectTransformUtils::_GetWidthOrHeight(const RectTransform& rect, int axis) {
  return rect.SizeDelta()[CheckedAxis(axis)];
}

float RectTransformUtils::GetAnchoredSize(const RectTransform& rect, float parentSize, int axis) {
  const float span = SpanOf(rect, CheckedAxis(axis));
  // Coinciding anchors leave `parentSize` out altogether, so an infinite or undefined parent size
  // cannot spoil a fixed one. Otherwise delta -20 and span 0.5 in a parent of 400 give 180.
  return span == 0 ? rect.SizeDelta()[axis] : rect.SizeDelta()[axis] + span * parentSize;
}

std::vector<Handle<RectTransform>> RectTransformUtils::GetSizeList(const Handle<RectTransform>& rect,
                                                                   const Handle<RectTransform>& parent,
                                                                   std::vector<Vec2>& sizes) {
  if (!rect || !parent) Fail<NullFailure>("GetSizeList needs a rectangle and a parent");
  std::vector<Handle<RectTransform>> list;
  // If `rect` is itself `parent`, the loop adds nothing and the list holds that one rectangle.
  for (Handle<RectTransform> step = rect; step && step != parent; step = step->ParentRect()) list.push_back(step);
  list.push_back(parent);
  sizes.assign(list.size(), Vec2(GetWidth(*parent), GetHeight(*parent)));
  // Goes from the outermost rectangle inwards, as each size needs the one after it in the list.
  // With three entries it visits 1 and then 0; the last keeps the size of `parent`.
  for (size_t i = list.size() - 1; i-- > 0;) {
    for (const int axis : {0, 1}) sizes[i][axis] = GetAnchoredSize(*list[i], sizes[i + 1][axis], axis);
  }
  return list;
}

float RectTransformUtils::CalcPivotLocalAxisPosFactor(const RectTransform& rect, float size, int axis) {
  // For a size of 100, a pivot of 0 gives 50, a centred one 0 and a pivot of 1 gives -50.
  return (0.5f - rect.Pivot()[CheckedAxis(axis)]) * size;
}

Vec2 RectTransformUtils::DistanceFromParent(const RectTransform& rect, const RectTransform& root) {
  std::vector<Vec2> sizes;
  const std::vector<Handle<RectTransform>> list =
      GetSizeList(Handle<RectTransform>(const_cast<RectTransform*>(&rect)),
                  Handle<RectTransform>(const_cast<RectTransform*>(&root)), sizes);
  Vec2 offset;
  // The sum leaves out the last entry, the root, whose own position lies outside its space. It
  // runs from pivot to pivot, so the step below changes both ends to centres: x 30, width 100 and
  // pivot 0, in a root with a centred pivot, give 30 + 50 - 0 = 80.
  for (size_t i = 0; i + 1 < list.size(); ++i) offset += Vec2(list[i]->LocalPosition());
  for (const int axis : {0, 1}) {
    offset[axis] += CalcPivotLocalAxisPosFactor(rect, sizes.front()[axis], axis) -
                    CalcPivotLocalAxisPosFactor(root, sizes.back()[axis], axis);
  }
  return offset;
}

// Measuring is put off until the delay has run out, so layout changes made meanwhile still count.
// Calling it during an approach starts over.
void AttachTo::StartAttach() {
  need_calc_distance = true;
  timer = delay;
}

void AttachTo::StopAttach() {
  distance = {};
  timer.reset();
}

void AttachTo::AttachImmediately() {
  // Drops a pending approach first; otherwise its remaining distance would be added to this move.
  StopAttach();
  if (target && viewport && content) MoveBack(GetDistance());
}

// Needs all three handles set. The content's layout padding narrows the viewport to `low` and
// `high`, measured from its centre. `above` is how far the target passes the right and top limits,
// and `below` is negative where it passes the left and bottom ones. In a viewport 400 wide without
// padding, a target 100 wide centred at 180 yields x = 180 + 50 - 200 = 30.
Vec2 AttachTo::GetDistance() const {
  const Vec2 half = target->Size() / 2.0f, centre = RectTransformUtils::DistanceFromParent(*target, *viewport);
  const auto layout = content->GetComponent<LayoutGroup>();
  const EdgePadding padding = layout ? layout->Padding() : EdgePadding();
  const Vec2 high = viewport->Size() / 2.0f - Vec2(padding.right, padding.top);
  const Vec2 low = viewport->Size() / -2.0f + Vec2(padding.left, padding.bottom);
  const Vec2 above = centre + half - high, below = centre - half - low;
  return {below.x < 0 || half.x >= high.x ? below.x : std::max(above.x, 0.0f),
          above.y > 0 || half.y >= high.y ? above.y : std::min(below.y, 0.0f)};
}

void AttachTo::MoveBack(Vec2 step) const { content->SetLocalPosition(content->LocalPosition() - Vec3(step, 0)); }

void AttachTo::OnFrame() {
  // The handles are tested before the subtraction, so the countdown stands still while one is
  // missing. Once below zero the timer stays there, which lets the approach go on in later frames.
  if (!target || !viewport || !content || !timer || (*timer -= Time::Delta()) >= 0) return;
  if (std::exchange(need_calc_distance, false)) distance = GetDistance();
  // The step that uses up the rest leaves zero, and the next frame turns the component idle here.
  if (Approximately(distance, Vec2())) return timer.reset();
  Vec2 step;
  // The axes shrink separately. With the default factor of 0.2, a rest of 10 becomes 8, then 6.4;
  // below `threshold` the whole rest goes in one step, which ends an approach that would otherwise
  // only get smaller.
  for (const int axis : {0, 1}) step[axis] = distance[axis] * (std::abs(distance[axis]) < threshold ? 1 : speed_factor);
  distance -= step;
  MoveBack(step);
}

void EffectContent::SetItemList(const std::optional<std::vector<Handle<SceneObject>>>& objects) {
  // No list keeps the present items, whereas an empty list clears them.
  if (!objects) return;
  items.clear();
  for (const Handle<SceneObject>& object : *objects) items.push_back(object->GetTransform());
  if (!items.empty()) {
    _posCache = items[0]->LocalPosition();
    _angleCache = items[0]->LocalEulerAngles();
    _scaleCache = items[0]->LocalScale();
    _cached = true;
  }
  // The rest pose is read before this rebuild. The rebuild must come before the update, which
  // measures the positions that the items have then.
  if (const auto rect = GetTransform().As<RectTransform>()) Layout::RebuildNow(*rect);
  UpdateItemList();
}

void EffectContent::ResetItemList() {
  // Restores once after a list was set; further calls do nothing until `SetItemList` takes a new
  // rest pose.
  if (!std::exchange(_cached, false)) return;
  for (const Handle<Transform>& item : items) {
    if (item) item->SetLocalPose(_posCache, FromEuler(_angleCache), _scaleCache);
  }
}

void EffectContent::UpdateItemList() {
  if (!mid) return;
  const int axis = midType == MidType::PositionY ? 1 : 0;
  const float scale = GetTransform()->LossyScale()[axis];
  // Effects run in list order over all items, and positions are read anew each time, so an effect
  // that moves items along the measured axis changes what the next one measures.
  for (const EffectItem& effect : effects) {
    for (const Handle<Transform>& item : items) {
      if (!item) continue;
      // Dividing by the scale turns world distance into this object's own units, those of
      // `smooth`. A world distance of 50 at scale 2 is 25, which with a `smooth` of 100 gives a
      // share of 0.25 and a closeness of 0.75.
      const float share = std::abs((item->Position()[axis] - mid->Position()[axis]) / scale) / smooth;
      // A zero `smooth` or scale puts every item at the far end, an undefined share included.
      const float closeness = 1 - (std::isnan(share) ? 1 : std::clamp(share, 0.0f, 1.0f));
      Apply(effect.type, effect.curve.Evaluate(closeness) * effect.multiple, *item);
    }
  }
}

void EffectContent::Apply(EffectType type, float amount, Transform& item) const {
  using enum EffectType;
  if (type == ScaleALL) return item.SetLocalScale(Vec3(1 + amount));
  if (type < PositionX || type > ScaleZ) return;
  // Relies on the enum's order, three axes per group from 1 on: `RotationY` is 5, so (5 - 1) % 3 =
  // 1, the y axis. The value is set from the rest pose instead of added to the present one, so
  // repeated updates do not pile up; the other two axes keep what layout or other effects gave
  // them.
  const auto shifted = [&, axis = (static_cast<int>(type) - 1) % 3](Vec3 now, Vec3 rest) {
    now[axis] = rest[axis] + amount;
    return now;
  };
  if (type <= PositionZ) return item.SetLocalPosition(shifted(item.LocalPosition(), _posCache));
  if (type <= RotationZ) return item.SetLocalEulerAngles(shifted(item.LocalEulerAngles(), _angleCache));
  item.SetLocalScale(shifted(item.LocalScale(), _scaleCache));
}

void DescribeScrollHelpers(reflect::Registry& types) {
  using U = RectTransformUtils;
  types.StaticClass("Framework.UI.RectTransformUtils")
      .StaticMethod("GetWidth", &U::GetWidth)
      .StaticMethod("GetHeight", &U::GetHeight)
      .StaticMethod("GetWidthOrHeight", &U::GetWidthOrHeight)
      .StaticMethod("_GetWidthOrHeight", &U::_GetWidthOrHeight)
      .StaticMethod("GetAnchoredSize", &U::GetAnchoredSize)
      .StaticMethod("GetSizeList", &U::GetSizeList)
      .StaticMethod("CalcPivotLocalAxisPosFactor", &U::CalcPivotLocalAxisPosFactor)
      .StaticMethod("DistanceFromParent", [](const Handle<RectTransform>& rect, const Handle<RectTransform>& root) {
        // The native method takes references, so missing objects must be turned away before they
        // are dereferenced.
        if (!rect || !root) Fail<NullFailure>("DistanceFromParent needs a rectangle and a root");
        return U::DistanceFromParent(*rect, *root);
      });
  types.Class<AttachTo, Component>("Framework.UI.AttachTo")
      .Field("viewport", &AttachTo::viewport)
      .Field("target", &AttachTo::target)
      .Field("content", &AttachTo::content)
      .Field("delay", &AttachTo::delay)
      .Field("speed_factor", &AttachTo::speed_factor)
      .Field("threshold", &AttachTo::threshold)
      .Method("StartAttach", &AttachTo::StartAttach)
      .Method("StopAttach", &AttachTo::StopAttach)
      .Method("AttachImmediately", &AttachTo::AttachImmediately)
      .Method("GetDistance", &AttachTo::GetDistance);
  using enum EffectContent::EffectType;
  types.Enum<None, PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ, ScaleX, ScaleY, ScaleZ, ScaleALL>(
      "EffectContent.EffectType");
  types.Enum<EffectContent::MidType::PositionX, EffectContent::MidType::PositionY>(
      "Framework.UI.EffectContent.MidType");
  types.Struct<EffectContent::EffectItem>("Framework.UI.EffectContent.EffectItem")
      .Field("curve", &EffectContent::EffectItem::curve)
      .Field("type", &EffectContent::EffectItem::type)
      .Field("multiple", &EffectContent::EffectItem::multiple);
  // Writing `items` directly takes no rest pose and updates nothing; `SetItemList` does both.
  types.Class<EffectContent, Component>("Framework.UI.EffectContent")
      .Field("effects", &EffectContent::effects)
      .Field("items", &EffectContent::items)
      .Field("mid", &EffectContent::mid)
      .Field("midType", &EffectContent::midType)
      .Field("smooth", &EffectContent::smooth)
      .Method("SetItemList", &EffectContent::SetItemList)
      .Method("ResetItemList", &EffectContent::ResetItemList)
      .Method("UpdateItemList", &EffectContent::UpdateItemList);
}

}  // namespace quorvel
