#include "camera/input/pointer_triggers.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void PointerEventTrigger::OnPointerEnter(PointerData& data) {
  enter = true;
  onPointerEnter->Raise(&data);
}

void PointerEventTrigger::OnPointerExit(PointerData& data) {
  enter = false;
  onPointerExit->Raise(&data);
}

void PointerEventTrigger::OnPointerDown(PointerData& data) {
  down = true;
  onPointerDown->Raise(&data);
}

void PointerEventTrigger::OnPointerUp(PointerData& data) {
  down = false;
  onPointerUp->Raise(&data);
}

void PointerEventTrigger::ResetState() {
  if (!enter && !down) return;
  enter = down = false;
  onReset->Raise();
}

void DescribePointerTriggers(reflect::Registry& types) {
  types.Class<PointerEventTrigger, Component>("PointerEventTrigger")
      .Field("onPointerEnter", &PointerEventTrigger::onPointerEnter)
      .Field("onPointerExit", &PointerEventTrigger::onPointerExit)
      .Field("onPointerDown", &PointerEventTrigger::onPointerDown)
      .Field("onPointerUp", &PointerEventTrigger::onPointerUp)
      .Field("onReset", &PointerEventTrigger::onReset)
      .Method("OnPointerEnter", &PointerEventTrigger::OnPointerEnter)
      .Method("OnPointerExit", &PointerEventTrigger::OnPointerExit)
      .Method("OnPointerDown", &PointerEventTrigger::OnPointerDown)
      .Method("OnPointerUp", &PointerEventTrigger::OnPointerUp)
      .Method("ResetState", &PointerEventTrigger::ResetState);
  types.Class<PointerDragTrigger, Component>("PointerDragTrigger")
      .Field("onBeginDrag", &PointerDragTrigger::onBeginDrag)
      .Field("onDrag", &PointerDragTrigger::onDrag)
      .Field("onEndDrag", &PointerDragTrigger::onEndDrag)
      .Method("OnBeginDrag", &PointerDragTrigger::OnBeginDrag)
      .Method("OnDrag", &PointerDragTrigger::OnDrag)
      .Method("OnEndDrag", &PointerDragTrigger::OnEndDrag);
}

}  // namespace quorvel
