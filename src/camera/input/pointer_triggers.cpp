/*
 * Passes pointer and drag callbacks on to events that may or may not have been set. The pointer
 * trigger also remembers whether the pointer is over it and whether it is pressed, and ResetState
 * clears both and reports that through an event of its own. The drag trigger only forwards.
 */
#include "camera/input/pointer_triggers.h"

#include "engine/reflect/registry.h"

namespace quorvel {

namespace {

// An event that was never assigned is null, and raising it then does nothing.
template <class Event, class... Args>
void RaiseIfAny(const Ref<Event>& event, Args... args) {
  if (event) event->Raise(args...);
}

}  // namespace

void PointerEventTrigger::OnPointerEnter(PointerData& data) {
  // The state changes before the event is raised, so a listener that reads it or calls ResetState
  // finds it up to date. The three handlers below keep the same order.
  enter = true;
  RaiseIfAny(m_onPointerEnter, &data);
}

void PointerEventTrigger::OnPointerExit(PointerData& data) {
  enter = false;
  RaiseIfAny(m_onPointerExit, &data);
}

void PointerEventTrigger::OnPointerDown(PointerData& data) {
  down = true;
  RaiseIfAny(m_onPointerDown, &data);
}

void PointerEventTrigger::OnPointerUp(PointerData& data) {
  down = false;
  RaiseIfAny(m_onPointerUp, &data);
}

void PointerEventTrigger::ResetState() {
  // With nothing to clear, no reset is reported, so repeated calls raise the event only once.
  if (!enter && !down) return;
  // Cleared before raising, so a listener that calls ResetState again returns at the check above
  // instead of recursing. The exit and up events are not raised here.
  enter = down = false;
  RaiseIfAny(m_reset);
}

void PointerDragTrigger::OnBeginDrag(PointerData& data) { RaiseIfAny(m_onBeginDrag, &data); }
void PointerDragTrigger::OnDrag(PointerData& data) { RaiseIfAny(m_onDrag, &data); }
void PointerDragTrigger::OnEndDrag(PointerData& data) { RaiseIfAny(m_onEndDrag, &data); }

void DescribePointerTriggers(reflect::Registry& types) {
  // Names that differ only in the first letter are different things: onPointerEnter is the event
  // to assign, OnPointerEnter the handler that raises it.
  types.Class<PointerEventTrigger, Component>("Framework.UI.PointerEventTrigger")
      .Property("onPointerEnter", &PointerEventTrigger::onPointerEnter, &PointerEventTrigger::SetOnPointerEnter)
      .Property("onPointerExit", &PointerEventTrigger::onPointerExit, &PointerEventTrigger::SetOnPointerExit)
      .Property("onPointerDown", &PointerEventTrigger::onPointerDown, &PointerEventTrigger::SetOnPointerDown)
      .Property("onPointerUp", &PointerEventTrigger::onPointerUp, &PointerEventTrigger::SetOnPointerUp)
      .Property("onReset", &PointerEventTrigger::onReset, &PointerEventTrigger::SetOnReset)
      .Method("OnPointerEnter", &PointerEventTrigger::OnPointerEnter)
      .Method("OnPointerExit", &PointerEventTrigger::OnPointerExit)
      .Method("OnPointerDown", &PointerEventTrigger::OnPointerDown)
      .Method("OnPointerUp", &PointerEventTrigger::OnPointerUp)
      .Method("ResetState", &PointerEventTrigger::ResetState);
  types.Class<PointerDragTrigger, Component>("Framework.UI.PointerDragTrigger")
      .Property("onBeginDrag", &PointerDragTrigger::onBeginDrag, &PointerDragTrigger::SetOnBeginDrag)
      .Property("onDrag", &PointerDragTrigger::onDrag, &PointerDragTrigger::SetOnDrag)
      .Property("onEndDrag", &PointerDragTrigger::onEndDrag, &PointerDragTrigger::SetOnEndDrag)
      .Method("OnBeginDrag", &PointerDragTrigger::OnBeginDrag)
      .Method("OnDrag", &PointerDragTrigger::OnDrag)
      .Method("OnEndDrag", &PointerDragTrigger::OnEndDrag);
}

}  // namespace quorvel
