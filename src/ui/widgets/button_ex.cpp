/*
 * Splits one pointer press into a click, a long click and a repeating press, and adds a cooldown
 * with a greyed look. Pointer down starts the timing of both extra events, and pointer up or exit
 * ends it. Clicks and submits meet in `_Press`, which starts the cooldown before it raises
 * `onClick`. The routines run on the button while their handles live in the events, so dropping an
 * event or disabling the button has to stop them explicitly.
 */
#include "ui/widgets/button_ex.h"

#include "engine/reflect/registry.h"
#include "engine/scene/time.h"
#include "engine/widgets/events/event_data.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/graphics/sprite.h"

namespace quorvel {
namespace {

template <class Kind>
void Provide(Ref<Kind>& event, bool wanted) {
  // Acts only when presence and wish differ, so an event that is already there keeps its listeners
  // and settings.
  if (wanted != static_cast<bool>(event)) event = wanted ? MakeRef<Kind>() : nullptr;
}

}  // namespace

void ButtonEx::SetHasOnLongClick(bool has) {
  if (has != _hasLongClick) _SetHasLongClick(has);
}

void ButtonEx::SetHasOnPress(bool has) {
  if (has != _hasOnPress) _SetHasOnPress(has);
}

void ButtonEx::_SetHasLongClick(bool has) {
  _hasLongClick = has;
  // A dropped event takes its timing with it, so that its listeners are not called after all.
  if (!has && onLongClick) onLongClick->KillRoutine();
  Provide(onLongClick, has);
}

void ButtonEx::_SetHasOnPress(bool has) {
  _hasOnPress = has;
  // Without the event that a release would raise: no release can reach a dropped event.
  if (!has && onPress) std::exchange(onPress->_routine, nullptr).Stop();
  Provide(onPress, has);
}

void ButtonEx::OnCreate() {
  Button::OnCreate();
  // The press event stays as the template stores it.
  _SetHasLongClick(_hasLongClick);
  if (TargetImage()) RememberLook();
}

void ButtonEx::OnDisable() {
  // Routines outlive a disabled component on an active object; a disabled button must raise nothing later, and a
  // cooldown that ended here must not grey or ungrey it again when its routine would have run out.
  _cooling.Stop();
  if (onLongClick) onLongClick->KillRoutine();
  // Without the event that a release would raise.
  if (onPress) std::exchange(onPress->_routine, nullptr).Stop();
  // Only a cooldown that was still running is undone; a grey look set without one survives the
  // disabling.
  if (std::exchange(isCooling, false)) SetInteractableEx(true);
  Button::OnDisable();
}

// Reads the target image unchecked, so both callers test for it first.
void ButtonEx::RememberLook() {
  origin_sprite_state = Sprites();
  origin_image_sprite = TargetImage()->GetSprite();
}

void ButtonEx::SetInteractableEx(bool interactable) {
  if (!Assign(interactable_ex, interactable) || !TargetImage()) return;
  // Taken at each greying, so that sprites changed while the button looked normal are the ones
  // that come back.
  if (!interactable) RememberLook();
  ControlSprites sprites = origin_sprite_state;
  // Without a pressed sprite a press cannot replace the grey look. Only the copy loses it;
  // `origin_sprite_state` keeps it for the way back.
  if (!interactable) sprites.pressed = nullptr;
  TargetImage()->SetSprite(interactable ? origin_image_sprite : sprites.disabled);
  SetSprites(sprites);
}

void ButtonEx::_Press() {
  if (!IsUsable() || isCooling) return;
  // Started before the listeners run, so that a listener that disables the button leaves
  // `OnDisable` a cooldown it can stop.
  if (eventCooldownTime > 0) _cooling = StartRoutine(_OnCooling());
  onClick->Raise();
}

Routine ButtonEx::_OnCooling() {
  isCooling = true;
  SetInteractableEx(false);
  // The delta is added before the wait: at 0.02 a frame, a cooldown of 0.05 ends after three
  // waits.
  for (float elapsed = 0; elapsed < eventCooldownTime;) {
    elapsed += Time::UnscaledDelta();
    co_await NextFrame{};
  }
  isCooling = false;
  SetInteractableEx(true);
}

void ButtonEx::OnPointerClick(PointerData& data) {
  if (data.button != PointerButton::Primary) return;
  const bool afterLongClick = onLongClick && onLongClick->IsLongClickedHappend();
  // Cleared whatever the setting says, so that one long click swallows one click at most.
  if (onLongClick) onLongClick->CleanHappendFlag();
  if (!afterLongClick || !disableSuperfluousClick) _Press();
}

void ButtonEx::OnSubmit(EventData&) {
  _Press();
  // Asked again because a listener of `onClick` may have made the button unusable.
  if (IsUsable()) StartRoutine(_OnFinishSubmit());
}

Routine ButtonEx::_OnFinishSubmit() {
  ShowState(ControlState::Pressed, false);
  // Counted in frames of unscaled time, so that a fade of 0 turns back at once.
  const float fade = Tints().fadeSeconds;
  for (float elapsed = 0; elapsed < fade;) {
    elapsed += Time::UnscaledDelta();
    co_await NextFrame{};
  }
  ShowCurrentState();
}

void ButtonEx::OnPointerDown(PointerData& data) {
  Button::OnPointerDown(data);
  if (!IsPressed() || isCooling) return;
  if (onLongClick) onLongClick->StartRoutine(*this);
  // With a `holdTime` of 0 the long click can be raised inside the line above, and its listeners
  // may end the button.
  if (onPress && IsLive()) onPress->StartRoutine(*this);
}

void ButtonEx::OnPointerUp(PointerData& data) {
  Button::OnPointerUp(data);
  // A hold that lasted long enough is no longer pressing, so its flag stays set for the click to
  // find.
  if (onLongClick && onLongClick->IsPressing()) onLongClick->KillRoutine();
  if (onPress && onPress->IsPressing()) onPress->KillRoutine();
}

void ButtonEx::OnPointerExit(PointerData& data) {
  Button::OnPointerExit(data);
  if (onLongClick && onLongClick->IsPressing()) {
    onLongClick->KillRoutine();
  } else if (onLongClick && onLongClick->IsLongClickedHappend()) {
    // Leaving after a long click stands in for its click: with `disableSuperfluousClick` this just
    // clears the flag, otherwise it presses.
    OnPointerClick(data);
  }
  if (onPress && onPress->IsPressing()) onPress->KillRoutine();
}

void ButtonEx::ButtonLongClickedEvent::StartRoutine(ButtonEx& button) {
  _routine.Stop();
  _happend = false;
  // Known before its first step runs, which may already raise the event.
  _routine = _CoLongClick();
  button.StartRoutine(_routine);
}

Routine ButtonEx::ButtonLongClickedEvent::_CoLongClick() {
  // Keeps the event alive while its own listeners may drop it.
  const Ref self(this);
  const float due = Time::UnscaledNow() + holdTime;
  while (Time::UnscaledNow() < due) co_await NextFrame{};
  // An empty handle means that the hold was killed meanwhile. Emptying it here makes `IsPressing`
  // false before the listeners run.
  if (!std::exchange(_routine, nullptr)) co_return;
  Raise();
  _happend = true;
}

void ButtonEx::ButtonOnPressEvent::StartRoutine(ButtonEx& button) {
  _routine.Stop();
  // Counting from now puts the first raise one full interval after the press, not at the press
  // itself.
  _lastTime = Time::Now();
  _invoked = false;
  _realInterval = interval;
  _routine = _CoOnPress();
  button.StartRoutine(_routine);
}

Routine ButtonEx::ButtonOnPressEvent::_CoOnPress() {
  const Ref self(this);
  while (_routine) {
    if (Time::Now() >= _lastTime + _realInterval) {
      _lastTime = Time::Now();
      _invoked = true;
      Raise();
      // From an interval of 0.1 the waits run 0.1, 0.09, 0.081 and so on. The ratio is tested
      // before it shrinks, so the 22nd cut takes it from about 0.109 to 0.098, and there it stays.
      if (accelerate && _realInterval / interval > 0.1f) _realInterval *= 0.9f;
    }
    co_await NextFrame{};
  }
}

void ButtonEx::ButtonOnPressEvent::KillRoutine() {
  const Ref self(this);
  if (!_routine) return;
  // A tap shorter than the first interval still raises the event once, here.
  if (!_invoked) Raise();
  std::exchange(_routine, nullptr).Stop();
}

void DescribeButtonEx(reflect::Registry& types) {
  types.Class<ToolkitButtonEx, Button>("ButtonEx");
  types.Class<ButtonEx::ButtonLongClickedEvent, PlainEvent>("Framework.UI.ButtonEx.ButtonLongClickedEvent")
      .Field("holdTime", &ButtonEx::ButtonLongClickedEvent::holdTime);
  types.Class<ButtonEx::ButtonOnPressEvent, PlainEvent>("Framework.UI.ButtonEx.ButtonOnPressEvent")
      .Field("accelerate", &ButtonEx::ButtonOnPressEvent::accelerate)
      .Field("interval", &ButtonEx::ButtonOnPressEvent::interval);
  types.Class<ButtonEx, ToolkitButtonEx>("Framework.UI.ButtonEx")
      .Field("onLongClick", &ButtonEx::onLongClick)
      .Field("onPress", &ButtonEx::onPress)
      .Field("eventCooldownTime", &ButtonEx::eventCooldownTime)
      .Field("disableSuperfluousClick", &ButtonEx::disableSuperfluousClick)
      .Field("_hasLongClick", &ButtonEx::_hasLongClick, reflect::kHidden)
      .Field("_hasOnPress", &ButtonEx::_hasOnPress, reflect::kHidden)
      .Property("hasOnLongClick", &ButtonEx::hasOnLongClick, &ButtonEx::SetHasOnLongClick)
      .Property("hasOnPress", &ButtonEx::hasOnPress, &ButtonEx::SetHasOnPress)
      .Property("interactableEx", &ButtonEx::interactableEx, &ButtonEx::SetInteractableEx)
      .Method("OnPointerClick", &ButtonEx::OnPointerClick)
      .Method("OnSubmit", &ButtonEx::OnSubmit)
      .Method("OnPointerDown", &ButtonEx::OnPointerDown)
      .Method("OnPointerUp", &ButtonEx::OnPointerUp)
      .Method("OnPointerExit", &ButtonEx::OnPointerExit);
}

}  // namespace quorvel
