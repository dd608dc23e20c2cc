/*
 * Registers the data objects that event handlers receive, with their two enums, in the reflection
 * registry. The base EventData comes first, then the move and pointer data that derive from it.
 */
#include "engine/widgets/events/event_data.h"

#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"

namespace quorvel {

void DescribeEventData(reflect::Registry& types) {
  types.Enum<PointerButton::Primary, PointerButton::Secondary, PointerButton::Middle>("PointerButton");
  types.Enum<MoveDirection::Left, MoveDirection::Up, MoveDirection::Right, MoveDirection::Down>("MoveDirection");
  types.Class<EventData>("EventData").Constructor<>();
  types.Class<MoveData, EventData>("MoveData").Constructor<>().Field("direction", &MoveData::direction);
  // Handlers get this object by reference and the router keeps using it for the whole press, so a
  // write to a field such as useDragThreshold or mayClick changes what the router does next.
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
}

}  // namespace quorvel
