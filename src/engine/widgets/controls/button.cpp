#include "engine/widgets/controls/button.h"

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
  ShowCurrentState();
}

}  // namespace quorvel
