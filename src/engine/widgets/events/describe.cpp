/*
 * Registers event data, the router, saved listeners and the typed widget events with the
 * reflection registry. EventData and WidgetEventBase are described ahead of the types here that
 * name them as base. One DescribeWidgetEvent call per argument list gives each kind of event its
 * own name and the same set of members.
 */
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/events/describe_event.h"
#include "engine/widgets/events/event_router.h"
#include "engine/widgets/register.h"

namespace quorvel {

void DescribeWidgetEvents(reflect::Registry& types) {
  // The enumerators are listed by hand, so a new one has to be added here as well to be described.
  types.Enum<PointerButton::Primary, PointerButton::Secondary, PointerButton::Middle>("PointerButton");
  types.Enum<MoveDirection::Left, MoveDirection::Up, MoveDirection::Right, MoveDirection::Down>("MoveDirection");
  types.Class<EventData>("EventData").Constructor<>();
  types.Class<MoveData, EventData>("MoveData").Constructor<>().Field("direction", &MoveData::direction);
  types.Class<PointerData, EventData>("PointerData")
      .Constructor<>()
      .Field("pointerId", &PointerData::pointerId)
      .Field("button", &PointerData::button)
      .Field("position", &PointerData::position)
      .Field("delta", &PointerData::delta)
      .Field("pressPosition", &PointerData::pressPosition)
      .Field("wheel", &PointerData::wheel)
      .Field("clickCount", &PointerData::clickCount)
      .Field("hit", &PointerData::hit)
      .Field("camera", &PointerData::camera)
      .Field("pressHit", &PointerData::pressHit)
      .Field("pressCamera", &PointerData::pressCamera)
      .Field("pressed", &PointerData::pressed)
      .Field("dragged", &PointerData::dragged)
      .Field("dragging", &PointerData::dragging)
      .Field("mayClick", &PointerData::mayClick)
      .Field("useDragThreshold", &PointerData::useDragThreshold);
  // Writing Selected goes through Select, so it sends the deselect and select events and is
  // ignored while such a handler runs. Current and Status have no setter. A member pointer carries
  // no default arguments, so the -1 of IsPointerOverWidget is given again.
  types.Class<EventRouter, Component>("EventRouter")
      .StaticProperty("Current", &EventRouter::Current)
      .StaticMethod("Ensure", &EventRouter::Ensure)
      .Property("Selected", &EventRouter::Selected, &EventRouter::Select)
      .Property("Status", &EventRouter::Status)
      .Method("MakeCurrent", &EventRouter::MakeCurrent)
      .Method("IsPointerOverWidget", &EventRouter::IsPointerOverWidget, Defaults(-1))
      .Field("dragThreshold", &EventRouter::dragThreshold)
      .Field("navigates", &EventRouter::navigates);

  types.Struct<SavedListener>("SavedListener")
      .Field("target", &SavedListener::target)
      .Field("member", &SavedListener::member)
      .Field("flag", &SavedListener::flag)
      .Field("number", &SavedListener::number)
      .Field("text", &SavedListener::text)
      .Field("object", &SavedListener::object);
  types.Class<WidgetEventBase>("WidgetEvent").Field("saved", &WidgetEventBase::saved);
  DescribeWidgetEvent<>(types, "PlainEvent");
  DescribeWidgetEvent<bool>(types, "FlagEvent");
  DescribeWidgetEvent<int>(types, "IndexEvent");
  DescribeWidgetEvent<float>(types, "NumberEvent");
  DescribeWidgetEvent<Vec2>(types, "PointEvent");
  // The argument has to match the event's own type exactly: WidgetEvent<std::string> would be a
  // different class from the one with a const reference.
  DescribeWidgetEvent<const std::string&>(types, "TextEvent");
  DescribeWidgetEvent<Ref<PointerData>>(types, "PointerEvent");
}

}  // namespace quorvel
