#pragma once

#include "engine/reflect/forward.h"
#include "engine/scene/routine.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/controls/control.h"
#include "engine/widgets/events/widget_event.h"

namespace quorvel {

class EventData;
class PointerData;
class Sprite;

/// A button with a long click, a repeating press, a cooldown and a greyed look.
class ButtonEx : public Button {
 public:
  struct ButtonLongClickedEvent : PlainEvent {
    /// In unscaled seconds.
    float holdTime = 0.5f;
  };
  /// Raised again and again while held, or once on release when the press was too short for that.
  struct ButtonOnPressEvent : PlainEvent {
    /// Shortens the interval by a tenth each time, down to a tenth of it.
    bool accelerate = true;
    /// In seconds of game time.
    float interval = 0.1f;
  };

  /// These make or drop the event, with its listeners.
  bool hasOnLongClick() const { return _hasLongClick; }
  void SetHasOnLongClick(bool has);
  bool hasOnPress() const { return _hasOnPress; }
  void SetHasOnPress(bool has);
  /// Off shows the disabled sprite, but the button still clicks.
  bool interactableEx() const { return interactable_ex; }
  void SetInteractableEx(bool interactable);

  void OnPointerClick(PointerData& data) override;
  void OnSubmit(EventData& data) override;
  void OnPointerDown(PointerData& data) override;
  void OnPointerUp(PointerData& data) override;
  void OnPointerExit(PointerData& data) override;

  Ref<ButtonLongClickedEvent> onLongClick;
  Ref<ButtonOnPressEvent> onPress;
  /// Unscaled seconds after a click in which no other is taken.
  float eventCooldownTime = 0;
  /// Whether the release after a long click is no click.
  bool disableSuperfluousClick = true;

 protected:
  void OnCreate() override;
  void OnDisable() override;

 private:
  friend void DescribeButtonEx(reflect::Registry& types);

  void _Press();
  /// These make or drop the event even when the flag is unchanged.
  void _SetHasLongClick(bool has);
  void _SetHasOnPress(bool has);
  void EndPress();
  void RememberLook();
  Routine _OnCooling();
  Routine _OnFinishSubmit();
  Routine _CoLongClick(Ref<ButtonLongClickedEvent> event);
  Routine _CoOnPress(Ref<ButtonOnPressEvent> event);

  bool _hasLongClick = false, _hasOnPress = false;
  bool interactable_ex = true;
  bool isCooling = false;
  /// Whether the long click, and the press event, were raised in this press.
  bool _happend = false, _invoked = false;
  Ref<Sprite> origin_image_sprite;
  ControlSprites origin_sprite_state;
  Routine _cooling, _holding, _repeating;
};

void DescribeButtonEx(reflect::Registry& types);

}  // namespace quorvel
