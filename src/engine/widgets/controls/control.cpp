/*
 * Turns pointer, selection and group changes into one ControlState and shows it on the target
 * graphic. The pointer and selection handlers change a flag, then ShowCurrentState derives the
 * state and ShowState applies it as a tint or a sprite. Selecting goes through the current
 * EventRouter, while _selected follows in OnSelect and OnDeselect. Enabled controls stand in a
 * shared LiveControls map, which automatic navigation searches for the next one.
 */
#include "engine/widgets/controls/control.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/events/event_router.h"

namespace quorvel {
namespace {

struct LiveControls {
  /// By instance id, so that navigation does not depend on addresses.
  std::map<int32_t, Handle<Control>> all;
};

Vec3 CenterOf(const RectTransform& rect) { return rect.PointToWorld({rect.LocalRect().Center(), 0}); }

/// The control that lies most nearly in that direction from the edge of `from`.
Handle<Control> NearestControl(const Control& from, MoveDirection direction) {
  // Indexed by the value of MoveDirection, so the rows must keep that enum's order.
  constexpr Vec2 kHeadings[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  const Vec2 heading = At(kHeadings, static_cast<int>(direction));
  const RectTransform& rect = *from.GetRectTransform();
  // The middle of the side faced: for a 160 by 30 rectangle and heading (1, 0) it is the centre
  // plus (80, 0).
  const Vec3 edge = rect.PointToWorld({rect.LocalRect().Center() + rect.Size() * heading * 0.5f, 0});
  const Vec3 worldHeading = rect.DirectionToWorld({heading, 0});

  Handle<Control> best;
  // Starting from 0 leaves out whatever lies behind or exactly sideways, whose dot product is not
  // positive.
  float bestScore = 0;
  for (const auto& [id, control] : Global<LiveControls>().all) {
    if (!control || control == &from || control->navigation == NavigationMode::None || !control->IsUsable()) continue;
    const Vec3 way = CenterOf(*control->GetRectTransform()) - edge;
    // For a heading of length 1 this is the cosine of the angle divided by the distance. A centre
    // 100 straight ahead scores 100 / 10000 = 0.01; one 100 ahead and 100 aside scores 100 / 20000
    // = 0.005. On a tie the lower id stays, as the map runs in id order and the test is strict.
    if (const float score = Dot(worldHeading, way) / SqrLength(way); score > bestScore) {
      bestScore = score;
      best = control;
    }
  }
  return best;
}

}  // namespace

void Control::SetInteractable(bool interactable) {
  if (!Assign(_interactable, interactable)) return;
  // A control that is switched off gives up the selection, and does so before its new look is
  // worked out.
  if (const Handle<EventRouter> router = EventRouter::Current(); router && _selected && !interactable) {
    router->Select(nullptr);
  }
  ShowCurrentState();
}

bool Control::IsUsable() const { return IsLive() && _interactable && WidgetGroup::AllowInteraction(*GetTransform()); }

void Control::SetTarget(Handle<Graphic> target) {
  // Resets the old graphic while _target still points to it; otherwise it would keep the look of
  // the last state.
  if (IsLive()) ShowState(ControlState::Normal, true);
  _target = target;
  if (IsLive()) ShowState(CurrentState(), true);
}

void Control::SetFeedback(ControlFeedback feedback) {
  // Undone while the old feedback is still set: after a change from Sprite to Tint, ShowState no
  // longer touches the override sprite.
  if (IsLive()) ShowState(ControlState::Normal, true);
  _feedback = feedback;
  ShowCurrentState();
}

void Control::SetTints(ControlTints tints) {
  _tints = tints;
  ShowCurrentState();
}

void Control::SetSprites(ControlSprites sprites) {
  _sprites = std::move(sprites);
  ShowCurrentState();
}

ControlState Control::CurrentState() const {
  // The first match wins. A press dragged off the control leaves _pointerDown set and
  // _pointerInside clear, so it shows Highlighted, not Pressed.
  if (!IsUsable()) return ControlState::Disabled;
  if (IsPressed()) return ControlState::Pressed;
  return _pointerInside || _pointerDown || _selected ? ControlState::Highlighted : ControlState::Normal;
}

void Control::Select() {
  if (const Handle<EventRouter> router = EventRouter::Current()) router->Select(GetSceneObject());
}

Handle<Control> Control::Neighbour(MoveDirection direction) const {
  // An empty entry means no move; there is no fallback to the search.
  if (navigation == NavigationMode::Explicit) return At(neighbours, static_cast<int>(direction));
  return navigation == NavigationMode::Automatic ? NearestControl(*this, direction) : nullptr;
}

void Control::OnPointerEnter(PointerData&) {
  _pointerInside = true;
  ShowCurrentState();
}

void Control::OnPointerExit(PointerData&) {
  _pointerInside = false;
  ShowCurrentState();
}

void Control::OnPointerDown(PointerData& data) {
  if (data.button != PointerButton::Primary) return;
  if (IsUsable() && navigation != NavigationMode::None) Select();
  // It may have been enabled under a resting pointer, and so have missed the entry.
  _pointerDown = _pointerInside = true;
  ShowCurrentState();
}

void Control::OnPointerUp(PointerData& data) {
  if (data.button != PointerButton::Primary) return;
  _pointerDown = false;
  ShowCurrentState();
}

void Control::OnSelect(EventData&) {
  _selected = true;
  ShowCurrentState();
}

void Control::OnDeselect(EventData&) {
  _selected = false;
  ShowCurrentState();
}

void Control::OnMove(MoveData& data) {
  // An explicit neighbour may be disabled, which the automatic search has already ruled out.
  if (const Handle<Control> next = Neighbour(data.direction); next && next->IsLive()) next->Select();
}

void Control::OnCreate() {
  Widget::OnCreate();
  if (!_target) _target = GetComponent<Graphic>();
}

void Control::OnEnable() {
  Global<LiveControls>().all[InstanceId()] = this;
  const Handle<EventRouter> router = EventRouter::Current();
  // The router may already have this object selected from before it was enabled.
  _selected = router && router->Selected() == GetSceneObject();
  ShowState(CurrentState(), true);
}

void Control::OnDisable() {
  Global<LiveControls>().all.erase(InstanceId());
  _pointerInside = _pointerDown = _selected = false;
  // Asks for Normal outright, since CurrentState gives Disabled for a control that is not live.
  ShowState(ControlState::Normal, true);
}

void Control::ShowState(ControlState state, bool instantly) {
  const int index = static_cast<int>(state);
  if (_feedback == ControlFeedback::Tint && _target) {
    // Must follow the order of ControlState, whose value is the index.
    const Color tints[] = {_tints.normal, _tints.highlighted, _tints.pressed, _tints.disabled};
    _target->FadeTint(At(tints, index), instantly ? 0 : _tints.fadeSeconds);
  } else if (_feedback == ControlFeedback::Sprite && TargetImage()) {
    // Null for Normal removes the override. Sprites change at once, whatever `instantly` says.
    const Ref<Sprite> sprites[] = {nullptr, _sprites.highlighted, _sprites.pressed, _sprites.disabled};
    TargetImage()->SetOverrideSprite(At(sprites, index));
  }
}

void Control::ShowCurrentState() {
  // Setters may run before the control is live; OnEnable then shows the result.
  if (IsLive()) ShowState(CurrentState(), false);
}

// The controls' members are loaded in the order described: a value follows its limits, and an event follows its
// value so that loading notifies nobody.
void DescribeControl(reflect::Registry& types) {
  types.Enum<ControlFeedback::None, ControlFeedback::Tint, ControlFeedback::Sprite>("ControlFeedback");
  types.Enum<NavigationMode::None, NavigationMode::Automatic, NavigationMode::Explicit>("NavigationMode");
  types.Struct<ControlTints>("ControlTints")
      .Copied()
      .Field("normal", &ControlTints::normal)
      .Field("highlighted", &ControlTints::highlighted)
      .Field("pressed", &ControlTints::pressed)
      .Field("disabled", &ControlTints::disabled)
      .Field("fadeSeconds", &ControlTints::fadeSeconds);
  types.Struct<ControlSprites>("ControlSprites")
      .Copied()
      .Field("highlighted", &ControlSprites::highlighted)
      .Field("pressed", &ControlSprites::pressed)
      .Field("disabled", &ControlSprites::disabled);
  types.Class<Control, Widget>("Control")
      .Property("Interactable", &Control::Interactable, &Control::SetInteractable, reflect::kStored)
      .Property("Target", &Control::Target, &Control::SetTarget, reflect::kStored)
      .Property("Feedback", &Control::Feedback, &Control::SetFeedback, reflect::kStored)
      .Property("Tints", &Control::Tints, &Control::SetTints, reflect::kStored)
      .Property("Sprites", &Control::Sprites, &Control::SetSprites, reflect::kStored)
      .Property("IsUsable", &Control::IsUsable)
      .Property("IsPressed", &Control::IsPressed)
      .Field("navigation", &Control::navigation)
      .Field("neighbours", &Control::neighbours)
      .Method("Select", &Control::Select)
      .Method("Neighbour", &Control::Neighbour)
      .Method("OnPointerEnter", &Control::OnPointerEnter)
      .Method("OnPointerExit", &Control::OnPointerExit)
      .Method("OnPointerDown", &Control::OnPointerDown)
      .Method("OnPointerUp", &Control::OnPointerUp)
      .Method("OnMove", &Control::OnMove);
}

}  // namespace quorvel
