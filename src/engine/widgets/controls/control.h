#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/events/event_data.h"
#include "engine/widgets/events/widget_event.h"
#include "engine/widgets/graphics/images.h"

namespace quorvel {

enum class ControlState { Normal, Highlighted, Pressed, Disabled };

/// How a control shows its state on its target graphic.
enum class ControlFeedback { None, Tint, Sprite };

enum class NavigationMode { None, Automatic, Explicit };

struct ControlTints {
  Color normal = kWhite;
  Color highlighted{0.96f, 0.96f, 0.96f};
  Color pressed{0.78f, 0.78f, 0.78f};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeSeconds = 0.1f;
};

/// None shows the image's own sprite.
struct ControlSprites {
  Ref<Sprite> highlighted;
  Ref<Sprite> pressed;
  Ref<Sprite> disabled;
};

/// The base of what can be pointed at, selected and navigated between.
class Control : public Widget,
                public HandlesPointerEnter,
                public HandlesPointerExit,
                public HandlesPointerDown,
                public HandlesPointerUp,
                public HandlesSelect,
                public HandlesDeselect,
                public HandlesMove {
 public:
  /// Its own switch; `IsUsable` also asks the groups above it.
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable);
  /// Live, interactable and not locked by a group.
  bool IsUsable() const;

  /// The graphic on its own object, unless another was set.
  Handle<Graphic> Target() const { return _target; }
  void SetTarget(Handle<Graphic> target);
  Handle<SpriteImage> TargetImage() const { return _target.As<SpriteImage>(); }
  ControlFeedback Feedback() const { return _feedback; }
  void SetFeedback(ControlFeedback feedback);
  ControlTints Tints() const { return _tints; }
  void SetTints(ControlTints tints);
  ControlSprites Sprites() const { return _sprites; }
  void SetSprites(ControlSprites sprites);

  /// The primary pointer is down and inside.
  bool IsPressed() const { return IsLive() && _pointerDown && _pointerInside; }
  ControlState CurrentState() const;
  void Select();
  /// Where a move in that direction takes the selection, or none.
  virtual Handle<Control> Neighbour(MoveDirection direction) const;

  void OnPointerEnter(PointerData& data) override;
  void OnPointerExit(PointerData& data) override;
  void OnPointerDown(PointerData& data) override;
  void OnPointerUp(PointerData& data) override;
  void OnSelect(EventData& data) override;
  void OnDeselect(EventData& data) override;
  void OnMove(MoveData& data) override;
  void OnGroupChanged() override { ShowCurrentState(); }

  NavigationMode navigation = NavigationMode::Automatic;
  /// For explicit navigation, by `MoveDirection`.
  std::array<Handle<Control>, 4> neighbours;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  virtual void ShowState(ControlState state, bool instantly);
  void ShowCurrentState();
  /// Usable, and the event is for the primary button.
  bool Accepts(const PointerData& data) const { return data.button == PointerButton::Primary && IsUsable(); }

 private:
  Handle<Graphic> _target;
  ControlTints _tints;
  ControlSprites _sprites;
  ControlFeedback _feedback = ControlFeedback::Tint;
  bool _interactable = true;
  bool _pointerInside = false;
  bool _pointerDown = false;
  bool _selected = false;
};

void DescribeControl(reflect::Registry& types);

}  // namespace quorvel
