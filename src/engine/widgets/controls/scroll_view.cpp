/*
 * Slides a content rectangle behind a viewport. Drag and wheel move the content at once, while
 * OnLateFrame does the rest: it takes over what the player set on the bars, coasts or tracks the
 * drag's speed, then writes the result back to the bars and raises the change. Measure brings both
 * rectangles into the viewport's space, and Correction works out from them how far the content is
 * out of bounds.
 */
#include "engine/widgets/controls/scroll_view.h"

#include "engine/reflect/registry.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

constexpr float kRestSpeed = 1;
constexpr float kRestDistance = 0.01f;

/// How far the content follows a pull of `overshoot` past its end: ever less, and never a whole view.
float Resisted(float overshoot, float viewSize) {
  constexpr float kGive = 0.55f;
  if (viewSize <= 0) return 0;
  // With a view of 100, a pull of 100 past the end moves the content about 35, and one of 1000
  // about 85.
  return (1 - 1 / (std::abs(overshoot) * kGive / viewSize + 1)) * viewSize * Sign(overshoot);
}

}  // namespace

Vec2 ScrollView::Extents::Normalized() const {
  Vec2 shares;
  for (const int axis : {kHorizontal, kVertical}) {
    const float passed = view.Min()[axis] - content.Min()[axis];
    // For a view from 0 to 100 and content of 300 that starts at -50, 50 of the hidden 200 have
    // passed: 0.25. With nothing hidden, 0 or 1 replaces the division. An elastic pull past an end
    // gives shares outside 0 to 1.
    shares[axis] = Hidden()[axis] > kRestDistance ? passed / Hidden()[axis] : passed > kRestDistance;
  }
  return shares;
}

Vec2 ScrollView::NormalizedPosition() {
  Layout::Flush();
  return content ? Measure().Normalized() : Vec2();
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
  for (const int axis : {kHorizontal, kVertical}) SetNormalizedPositionOn(axis, position[axis]);
}

void ScrollView::SetNormalizedPositionOn(int axis, float share) {
  if (axis != kHorizontal && axis != kVertical) FailIndex(axis, 2);
  Layout::Flush();
  if (!content) return;
  const Extents extents = Measure();
  Vec2 position = content->AnchoredPosition();
  // With the view starting at 0, 200 hidden and the content at -50, a share of 0.5 wants the
  // content at -100, so it moves by -50.
  position[axis] += (extents.view.Min() - extents.Hidden() * share - extents.content.Min())[axis];
  content->SetAnchoredPosition(position);
  velocity[axis] = 0;
}

void ScrollView::OnInitializePotentialDrag(PointerData& data) {
  if (data.button == PointerButton::Primary) StopMovement();
}

void ScrollView::OnBeginDrag(PointerData& data) {
  const std::optional<Vec2> point = ViewRect()->ScreenToLocal(data.position, data.pressCamera);
  if (data.button != PointerButton::Primary || !content || !point) return;
  _dragging = true;
  _dragStartPointer = *point;
  _dragStartContent = content->AnchoredPosition();
}

void ScrollView::OnDrag(PointerData& data) {
  const std::optional<Vec2> point = ViewRect()->ScreenToLocal(data.position, data.pressCamera);
  if (data.button != PointerButton::Primary || !_dragging || !content || !point) return;
  // Works from the start of the drag rather than the last event, so resistance does not build up
  // and the content comes back with the pointer.
  Vec2 position = _dragStartContent + (*point - _dragStartPointer) * FreeAxes();
  const Vec2 correction = Correction(position - content->AnchoredPosition());
  position += correction;
  if (limit == ScrollLimit::Elastic) {
    const Vec2 view = ViewRect()->Size();
    // The correction has brought the content back to the edge; this lets it out again by the
    // resisted part.
    position -= Vec2(Resisted(correction.x, view.x), Resisted(correction.y, view.y));
  }
  content->SetAnchoredPosition(position);
}

void ScrollView::OnEndDrag(PointerData& data) {
  if (data.button == PointerButton::Primary) _dragging = false;
}

void ScrollView::OnWheel(PointerData& data) {
  if (!content) return;
  // A view that only runs sideways takes the ordinary wheel too.
  const Vec2 notches = vertical ? data.wheel : Vec2(data.wheel.x - data.wheel.y, 0);
  const Vec2 shift = -notches * wheelStep * FreeAxes();
  // Correcting here stops the wheel at the ends, with Elastic too.
  content->SetAnchoredPosition(content->AnchoredPosition() + shift + Correction(shift));
}

void ScrollView::OnDisable() {
  _dragging = false;
  StopMovement();
}

void ScrollView::OnLateFrame() {
  Layout::Flush();
  if (!content) return;
  // Comes before ShowOnBars, which overwrites the values that the player set.
  FollowBars();
  const float seconds = Time::UnscaledDelta();
  if (!_dragging) {
    Coast(seconds);
  } else if (inertia && seconds > 0) {
    // Smooths the drag's speed, which Coast takes over on release: a frame of 0.02 s closes a
    // fifth of the gap.
    velocity = Lerp(velocity, (content->AnchoredPosition() - _lastContentPosition) / seconds, seconds * 10);
  }
  _lastContentPosition = content->AnchoredPosition();

  const Extents extents = Measure();
  ShowOnBars(extents);
  if (Assign(_lastExtents, extents)) onValueChanged->Raise(extents.Normalized());
}

ScrollView::Extents ScrollView::Measure() const {
  const Rect view = ViewRect()->LocalRect(), actual = content->RectIn(*ViewRect());
  const Vec2 lacking = glm::max(view.Size() - actual.Size(), Vec2());
  // Content smaller than the view is widened about its pivot: a height of 40 in a view of 100 with
  // pivot 1 gains its 60 below, so Correction holds its top against the view's.
  const Vec2 min = actual.Min() - lacking * content->Pivot();
  return {view, Rect::FromMinMax(min, min + actual.Size() + lacking)};
}

Vec2 ScrollView::Correction(Vec2 shift) const {
  if (limit == ScrollLimit::None) return {};
  const Extents extents = Measure();
  const Vec2 min = extents.content.Min() + shift;
  // The content's minimum may lie from the view's minus the hidden length up to the view's: with
  // -200 to 0 allowed, 20 gives -20.
  const Vec2 correction = glm::clamp(min, extents.view.Min() - extents.Hidden(), extents.view.Min()) - min;
  return Length(correction * FreeAxes()) < kRestDistance ? Vec2() : correction * FreeAxes();
}

void ScrollView::Coast(float seconds) {
  const Vec2 outside = Correction();
  if (seconds <= 0 || (outside == Vec2() && velocity == Vec2())) return;
  Vec2 shift;
  for (const int axis : {kHorizontal, kVertical}) {
    float& speed = velocity[axis];
    if (limit == ScrollLimit::Elastic && outside[axis] != 0) {
      shift[axis] = SmoothDamp(0, outside[axis], speed, springSeconds, seconds);
      // Ends the spring by landing exactly on the edge once it is slow and near.
      if (std::abs(speed) < kRestSpeed && std::abs(outside[axis]) < kRestSpeed) shift[axis] = outside[axis];
    } else if (inertia) {
      // Raising to the elapsed seconds keeps the decay independent of the frame rate; at 0.135, a
      // speed of 100 is 13.5 after one second. A locked axis gets 0.
      speed *= std::pow(Clamp01(deceleration), seconds) * FreeAxes()[axis];
      shift[axis] = speed * seconds;
    } else {
      speed = 0;
    }
    if (std::abs(speed) < kRestSpeed) speed = 0;
  }
  if (limit == ScrollLimit::Clamped) shift += Correction(shift);
  content->SetAnchoredPosition(content->AnchoredPosition() + shift);
}

void ScrollView::FollowBars() {
  for (const int axis : {kHorizontal, kVertical}) {
    const Handle<Scrollbar> bar = axis == kHorizontal ? horizontalBar : verticalBar;
    if (bar && _barValues[axis] && bar->Value() != _barValues[axis]) SetNormalizedPositionOn(axis, bar->Value());
  }
}

void ScrollView::ShowOnBars(const Extents& extents) {
  for (const int axis : {kHorizontal, kVertical}) {
    const Handle<Scrollbar> bar = axis == kHorizontal ? horizontalBar : verticalBar;
    _barValues[axis].reset();
    if (!bar) continue;
    bar->SetSize(extents.view.Size()[axis] / extents.content.Size()[axis]);
    bar->SetValueSilently(extents.Normalized()[axis]);
    // Reads the value back because the bar clamps it: an elastic pull may give -0.1, and keeping
    // that instead of 0 would make FollowBars take the difference for a move by the player.
    _barValues[axis] = bar->Value();
  }
}

void DescribeScrollLimit(reflect::Registry& types) {
  types.Enum<ScrollLimit::None, ScrollLimit::Elastic, ScrollLimit::Clamped>("ScrollLimit");
}

void DescribeScrollView(reflect::Registry& types) {
  types.Class<ScrollView, Widget>("ScrollView")
      .Field("content", &ScrollView::content)
      .Field("viewport", &ScrollView::viewport)
      .Field("horizontalBar", &ScrollView::horizontalBar)
      .Field("verticalBar", &ScrollView::verticalBar)
      .Field("horizontal", &ScrollView::horizontal)
      .Field("vertical", &ScrollView::vertical)
      .Field("limit", &ScrollView::limit)
      .Field("springSeconds", &ScrollView::springSeconds)
      .Field("inertia", &ScrollView::inertia)
      .Field("deceleration", &ScrollView::deceleration)
      .Field("wheelStep", &ScrollView::wheelStep)
      .Field("onValueChanged", &ScrollView::onValueChanged)
      .Field("velocity", &ScrollView::velocity, reflect::kUnstored)
      .Property("NormalizedPosition", &ScrollView::NormalizedPosition, &ScrollView::SetNormalizedPosition)
      .Property("IsDragging", &ScrollView::IsDragging)
      .Method("SetNormalizedPositionOn", &ScrollView::SetNormalizedPositionOn)
      .Method("StopMovement", &ScrollView::StopMovement);
}

}  // namespace quorvel
