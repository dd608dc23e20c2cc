#pragma once

#include <optional>

#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/events/event_data.h"
#include "ui/core/ui_item.h"

namespace quorvel {

class PointerDragTrigger;
class PointerEventTrigger;

/// The knob of an on-screen stick. It moves inside its parent's rectangle; the dial, a sibling, marks its reach.
class Joystick : public UIComponent {
 public:
  /// Without one the knob never moves.
  Handle<RectTransform> dial() const { return _dial; }
  void SetDial(const Handle<RectTransform>& newDial);
  /// Half the dial's width, as first measured.
  float dialRadius();

  /// From the dial's centre to the knob, in dial radii. In the dead zone a drag keeps the value that it had.
  Vec2 offset();
  /// Shifts the dial from under the knob, in dial radii.
  void SetDeviation(Vec2 deviation);

  /// Whether the knob jumps to the press and follows the drag; false without a dial.
  bool enableDrag() const { return _enableDrag && _dial; }
  void SetEnableDrag(bool enable) { _enableDrag = enable; }

  Handle<PointerEventTrigger> pointerClick() const { return _pointerClick; }
  Handle<PointerDragTrigger> pointerDrag() const { return _pointerDrag; }
  /// Shown during a press; moving onto it sets `isCancel`.
  Handle<PointerEventTrigger> cancelArea() const { return _cancelArea; }
  void SetCancelArea(const Handle<PointerEventTrigger>& area);

  bool isDraging() const { return _draging; }
  /// Stays set after the release, until the next press or drag.
  bool isCancel() const { return _cancel; }
  /// Ends a press and a drag, as a release does.
  void ResetState();

  /// The knob's scale while it is pressed, and at rest. The cancel area uses both too.
  float pressureScale = 1;
  Vec3 joystickScale = kOne;
  /// Whether a knob that passes the dial's edge drags the dial along; otherwise it stops there.
  bool floatDragDial = true;
  /// The dead zone, in dial radii.
  float disableInterArea = 0.1f;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  using Pointer = Ref<PointerData>;

  void ListenToKnob(bool listen);
  void ListenToCancelArea(bool listen);
  void OnPress(Pointer pointer);
  void OnRelease(Pointer pointer);
  void OnBeginDrag(Pointer pointer);
  void OnDrag(Pointer pointer);
  void OnEndDrag(Pointer pointer);
  void OnEnterCancel(Pointer pointer);
  void OnExitCancel(Pointer pointer);
  void Release();
  void ZoomOut() { GetTransform()->SetLocalScale(joystickScale); }
  void TakeBounds();
  void RaiseParts();
  void RestoreParts();
  void ShowParts(bool shown);
  void PlaceDial();
  void NoteRestPosition();
  void ReturnToRest();
  const RectTransform& Field() const { return *GetTransform()->Parent().Cast<RectTransform>(); }
  std::optional<Vec2> PointInParent(const PointerData& pointer) const;

  Handle<RectTransform> _dial;
  Handle<PointerEventTrigger> _pointerClick;
  Handle<PointerDragTrigger> _pointerDrag;
  Handle<PointerEventTrigger> _cancelArea;
  /// Where a press found the parts among their siblings; -1 for none to put back.
  int _oldDialIndex = -1;
  int _oldJoystickIndex = -1;
  int _oldCancelIndex = -1;
  /// In world space; taken at the first touch.
  std::optional<Vec3> _oldPos;
  Vec2 _offset;
  /// In canvas units.
  Vec2 _deviation;
  float _dialRadius = 0;
  bool _enableDrag = false;
  bool _pressing = false;
  bool _draging = false;
  bool _cancel = false;
  /// The (lowest, highest) place of the knob on each axis, in its parent: there its centre stays inside the parent.
  Vec2 horizonal_bound;
  Vec2 vertical_bound;

  friend void DescribeJoystick(reflect::Registry& types);
};

void DescribeJoystick(reflect::Registry& types);

}  // namespace quorvel
