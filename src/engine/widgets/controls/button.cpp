/*
 * Raises onClick for an accepted pointer click or a submit; a submit also starts a routine that
 * imitates the press.
 */
#include "engine/widgets/controls/button.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void Button::OnPointerClick(PointerData& data) {
  if (Accepts(data)) onClick->Raise();
}

void Button::OnSubmit(EventData&) {
  if (IsUsable()) onClick->Raise();
  // A listener may have closed the window.
  if (IsUsable()) StartRoutine(LookPressed());
}

Routine Button::LookPressed() {
  ShowState(ControlState::Pressed, false);
  co_await WaitRealSeconds{Tints().fadeSeconds};
  // Reads the state afresh, as the control may have been locked or deselected during the wait.
  ShowCurrentState();
}

void DescribeButton(reflect::Registry& types) {
  types.Class<Button, Control>("Button")
      .Field("onClick", &Button::onClick)
      .Method("OnPointerClick", &Button::OnPointerClick)
      .Method("OnSubmit", &Button::OnSubmit);
}

}  // namespace quorvel
