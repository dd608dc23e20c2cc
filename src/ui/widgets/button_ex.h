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

/// The toolkit's button under the name that templates give it; it adds nothing and is a type of its own for scripts.
struct ToolkitButtonEx : Button {};

/// A button with a long click, a repeating press, a cooldown and a greyed look.
class ButtonEx : public ToolkitButtonEx {
 public:
  class ButtonLongClickedEvent : public PlainEvent {
   public:
    ButtonLongClickedEvent() : PlainEvent("onLongClick") {}
    /// Times a hold on `button`; the event is raised once when it lasts `holdTime`.
    void StartRoutine(ButtonEx& button);
    void KillRoutine() { std::exchange(_routine, nullptr).Stop(); }
    /// Whether a hold is being timed.
    bool IsPressing() const { return _routine.IsRunning(); }
    /// Whether it was raised in this press, and no click has taken that yet.
    bool IsLongClickedHappend() const { return _happend; }
    void CleanHappendFlag() { _happend = false; }

    /// In unscaled seconds.
    float holdTime = 0.5f;

   private:
    Routine _CoLongClick();

    Routine _routine;
    bool _happend = false;
  };

  /// Raised again and again while held, or once on release when the press was too short for that.
  class ButtonOnPressEvent : public PlainEvent {
   public:
    ButtonOnPressEvent() : PlainEvent("onPress") {}
    void StartRoutine(ButtonEx& button);
    /// Ends the press, raising the event if it has not been raised in it.
    void KillRoutine();
    bool IsPressing() const { return _routine.IsRunning(); }

    /// Shortens the interval by a tenth each time, down to a tenth of it.
    bool accelerate = true;
    /// In seconds of game time.
    float interval = 0.1f;

   private:
    friend class ButtonEx;
    Routine _CoOnPress();

    Routine _routine;
    float _realInterval = 0, _lastTime = 0;
    bool _invoked = false;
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
  void RememberLook();
  Routine _OnCooling();
  Routine _OnFinishSubmit();

  bool _hasLongClick = false, _hasOnPress = false;
  bool interactable_ex = true;
  bool isCooling = false;
  Ref<Sprite> origin_image_sprite;
  ControlSprites origin_sprite_state;
  Routine _cooling;
};

void DescribeButtonEx(reflect::Registry& types);

}  // namespace quorvel
