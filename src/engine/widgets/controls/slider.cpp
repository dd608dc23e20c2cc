/*
 * Lays a handle and a fill along a track and turns presses, drags and move input into values.
 * TrackControl does the geometry for both controls: OnDrag turns the pointer into a share of the
 * handle's travel, and Span turns shares into anchors, each allowing for a reversed direction.
 * Slider and Scrollbar store a clamped value and then call ShowValue, which has PlaceParts set the
 * anchors if the control is live.
 */
#include "engine/widgets/controls/slider.h"

#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

int AxisOf(MoveDirection direction) {
  return direction == MoveDirection::Left || direction == MoveDirection::Right ? kHorizontal : kVertical;
}

void SwapAxes(RectTransform& rect) {
  const auto swapped = [](Vec2 v) { return Vec2(v.y, v.x); };
  rect.SetAnchors(swapped(rect.AnchorMin()), swapped(rect.AnchorMax()));
  rect.SetPivot(swapped(rect.Pivot()));
  rect.SetSizeDelta(swapped(rect.SizeDelta()));
  rect.SetAnchoredPosition(swapped(rect.AnchoredPosition()));
}

void Mirror(RectTransform& rect, int axis) {
  Vec2 min = rect.AnchorMin(), max = rect.AnchorMax(), pivot = rect.Pivot(), position = rect.AnchoredPosition();
  // The exchange stores the new maximum and hands over the old one for the minimum: 0.2 to 0.5
  // becomes 0.5 to 0.8.
  min[axis] = 1 - std::exchange(max[axis], 1 - min[axis]);
  pivot[axis] = 1 - pivot[axis];
  position[axis] = -position[axis];
  rect.SetAnchors(min, max);
  rect.SetPivot(pivot);
  rect.SetAnchoredPosition(position);
}

}  // namespace

void TrackControl::SetHandleRect(Handle<RectTransform> handle) {
  if (Assign(m_HandleRect, handle)) ShowValue();
}

void TrackControl::SetDirection(TrackDirection direction) {
  if (Assign(m_Direction, direction)) ShowValue();
}

void TrackControl::SetDirectionWithLayout(TrackDirection direction) {
  const int axisBefore = Axis();
  const bool wasReversed = IsReversed();
  // Assigned directly, since SetDirection would place the parts before they are turned.
  m_Direction = direction;
  RectTransform& own = *GetRectTransform();
  if (Axis() != axisBefore) own.SetSize({own.Size().y, own.Size().x});
  for (const Handle<RectTransform>& part : GetSceneObject()->GetComponentsInChildren<RectTransform>(true)) {
    if (part == &own) continue;
    if (Axis() != axisBefore) SwapAxes(*part);
    // Mirrors along the new axis, so the swap has to come first.
    if (IsReversed() != wasReversed) Mirror(*part, Axis());
  }
  ShowValue();
}

Handle<Control> TrackControl::Neighbour(MoveDirection direction) const {
  // Having no neighbour along the track leaves those moves to OnMove, which then steps the value.
  // In other navigation modes a neighbour there wins over the step.
  if (navigation == NavigationMode::Automatic && AxisOf(direction) == Axis()) return nullptr;
  return Control::Neighbour(direction);
}

void TrackControl::OnPointerDown(PointerData& data) {
  if (!Accepts(data)) return;
  Control::OnPointerDown(data);
  m_Offset = 0;
  // A press beside the handle centres it on the pointer at once, as far as the track allows. A
  // press on the handle notes its distance from the centre, so that the drag does not make the
  // handle jump.
  if (!m_HandleRect || !Track() || !m_HandleRect->ContainsScreenPoint(data.position, data.pressCamera))
    return OnDrag(data);
  const Vec2 center = m_HandleRect->RectIn(*Track()).Center();
  m_Offset = (Track()->ScreenToLocal(data.position, data.pressCamera).value_or(center) - center)[Axis()];
}

void TrackControl::OnDrag(PointerData& data) {
  const Handle<RectTransform> track = Track();
  if (!Accepts(data) || !track) return;
  const std::optional<Vec2> point = track->ScreenToLocal(data.position, data.pressCamera);
  const float length = track->Size()[Axis()];
  // The handle's centre travels only the part of the track that the handle leaves free. On a track
  // of 200 with a handle share of 0.25, travel is 150, and a pointer at 100 gives 100 - 25 = 75, a
  // share of 0.5. Without travel there is nothing to drag and nothing to divide by.
  const float travel = length * (1 - HandleShare());
  if (!point || travel <= 0) return;
  const float along = (*point - track->LocalRect().Min())[Axis()] - m_Offset - length * HandleShare() / 2;
  const float share = Clamp01(along / travel);
  DragTo(IsReversed() ? 1 - share : share);
}

void TrackControl::OnMove(MoveData& data) {
  if (!IsUsable() || AxisOf(data.direction) != Axis() || Neighbour(data.direction)) return Control::OnMove(data);
  const bool forwards = data.direction == MoveDirection::Right || data.direction == MoveDirection::Up;
  StepBy(forwards != IsReversed() ? 1 : -1);
}

void TrackControl::OnEnable() {
  Control::OnEnable();
  ShowValue();
}

Handle<RectTransform> TrackControl::Track() const { return m_HandleRect ? m_HandleRect->ParentRect() : nullptr; }

// Not while it is being loaded or copied, when the parts may be half filled in.
void TrackControl::ShowValue() {
  if (IsLive()) PlaceParts();
}

void TrackControl::Span(RectTransform& part, float from, float to) const {
  Vec2 min(0), max(1);
  // A span of 0 to 0.3 becomes 0.7 to 1 when reversed; across the track the part keeps its full 0
  // to 1.
  min[Axis()] = IsReversed() ? 1 - to : from;
  max[Axis()] = IsReversed() ? 1 - from : to;
  part.SetAnchors(min, max);
}

float Slider::NormalizedValue() const {
  return Approximately(m_MinValue, m_MaxValue) ? 0 : InverseLerp(m_MinValue, m_MaxValue, m_Value);
}

void Slider::SetMinValue(float min) {
  // The value goes through SetValue again, as the new bound may exclude it.
  if (Assign(m_MinValue, min)) SetValue(m_Value);
}

void Slider::SetMaxValue(float max) {
  if (Assign(m_MaxValue, max)) SetValue(m_Value);
}

void Slider::SetWholeNumbers(bool whole) {
  if (Assign(m_WholeNumbers, whole)) SetValue(m_Value);
}

void Slider::SetFillRect(Handle<RectTransform> fill) {
  if (Assign(m_FillRect, fill)) ShowValue();
}

void Slider::StepBy(float steps) {
  SetValue(m_Value + steps * (m_WholeNumbers ? 1 : (m_MaxValue - m_MinValue) * 0.1f));
}

Handle<RectTransform> Slider::Track() const {
  // Without a handle the fill's parent serves as the track, so a slider with only a fill can still
  // be dragged.
  return HandleRect() || !m_FillRect ? TrackControl::Track() : m_FillRect->ParentRect();
}

void Slider::PlaceParts() {
  const float share = NormalizedValue();
  if (HandleRect()) Span(*HandleRect(), share, share);
  if (!m_FillRect) return;
  const Handle<SpriteImage> image = m_FillRect->GetComponent<SpriteImage>();
  const bool fillsItself = image && image->Kind() == ImageKind::Filled;
  if (fillsItself) image->SetFillAmount(share);
  // A Filled image cuts itself by its fill amount, so its rectangle spans the whole track;
  // shortening that too would apply the share twice.
  Span(*m_FillRect, 0, fillsItself ? 1 : share);
}

void Slider::Store(float value, bool notify) {
  if (std::isnan(value)) return;
  value = Clamp(value, m_MinValue, m_MaxValue);
  const bool changed = Assign(m_Value, m_WholeNumbers ? Round(value) : value);
  // Runs for an unchanged value too: raising the maximum from 10 to 20 leaves 5 as it is but moves
  // its share from 0.5 to 0.25.
  ShowValue();
  if (changed && notify) onValueChanged->Raise(m_Value);
}

void Scrollbar::SetValue(float value) {
  const float before = _value;
  SetValueSilently(value);
  // Compares what was stored, so 1.4 on a bar that already stands at 1 raises nothing.
  if (_value != before) onValueChanged->Raise(_value);
}

void Scrollbar::SetValueSilently(float value) {
  if (!std::isnan(value) && Assign(_value, Clamp01(value))) ShowValue();
}

void Scrollbar::SetSize(float size) {
  if (!std::isnan(size) && Assign(_size, Clamp01(size))) ShowValue();
}

void Scrollbar::PlaceParts() {
  // The handle covers _size of the track and its start runs over the rest: size 0.25 at value 1
  // spans 0.75 to 1.
  const float start = _value * (1 - _size);
  if (HandleRect()) Span(*HandleRect(), start, start + _size);
}

void DescribeTrackDirection(reflect::Registry& types) {
  types.Enum<TrackDirection::LeftToRight, TrackDirection::RightToLeft, TrackDirection::BottomToTop,
             TrackDirection::TopToBottom>("TrackDirection");
}

void DescribeTrackControls(reflect::Registry& types) {
  types.Class<TrackControl, Control>("TrackControl")
      .Property("HandleRect", &TrackControl::HandleRect, &TrackControl::SetHandleRect, reflect::kStored)
      .Property("Direction", &TrackControl::Direction, &TrackControl::SetDirection, reflect::kStored)
      .Method("SetDirectionWithLayout", &TrackControl::SetDirectionWithLayout)
      .Method("OnInitializePotentialDrag", &TrackControl::OnInitializePotentialDrag)
      .Method("OnDrag", &TrackControl::OnDrag);
  types.Class<Slider, TrackControl>("Slider")
      .Property("FillRect", &Slider::FillRect, &Slider::SetFillRect, reflect::kStored)
      .Property("MinValue", &Slider::MinValue, &Slider::SetMinValue, reflect::kStored)
      .Property("MaxValue", &Slider::MaxValue, &Slider::SetMaxValue, reflect::kStored)
      .Property("WholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers, reflect::kStored)
      .Property("Value", &Slider::Value, &Slider::SetValue, reflect::kStored)
      .Property("NormalizedValue", &Slider::NormalizedValue, &Slider::SetNormalizedValue)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValueSilently", &Slider::SetValueSilently);
  types.Class<Scrollbar, TrackControl>("Scrollbar")
      .Property("Size", &Scrollbar::Size, &Scrollbar::SetSize, reflect::kStored)
      .Property("Value", &Scrollbar::Value, &Scrollbar::SetValue, reflect::kStored)
      .Field("onValueChanged", &Scrollbar::onValueChanged);
}

}  // namespace quorvel
