#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/controls/control.h"

namespace quorvel {

enum class TrackDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// What a slider and a scrollbar share: a handle that the pointer and the keys move along one axis of its parent.
class TrackControl : public Control, public HandlesPotentialDrag, public HandlesDrag {
 public:
  /// Raised with the new value.
  using SliderEvent = WidgetEvent<float>;

  Handle<RectTransform> HandleRect() const { return m_HandleRect; }
  void SetHandleRect(Handle<RectTransform> handle);
  TrackDirection Direction() const { return m_Direction; }
  void SetDirection(TrackDirection direction);
  /// Also turns and mirrors the rectangles at and below this object to suit.
  void SetDirectionWithLayout(TrackDirection direction);
  int Axis() const { return m_Direction < TrackDirection::BottomToTop ? kHorizontal : kVertical; }
  bool IsReversed() const {
    return m_Direction == TrackDirection::RightToLeft || m_Direction == TrackDirection::TopToBottom;
  }

  /// None along the axis under automatic navigation, so that those keys change the value.
  Handle<Control> Neighbour(MoveDirection direction) const override;

  /// A press on the handle holds it where it was taken; any other makes it jump.
  void OnPointerDown(PointerData& data) override;
  void OnInitializePotentialDrag(PointerData& data) override { data.useDragThreshold = false; }
  void OnDrag(PointerData& data) override;
  void OnMove(MoveData& data) override;

  Ref<SliderEvent> onValueChanged = MakeRef<SliderEvent>("onValueChanged");

 protected:
  void OnEnable() override;

  /// The pointer is at `share` (0..1) of the way in the control's direction.
  virtual void DragTo(float share) = 0;
  /// One key step: 1 in the control's direction, or -1.
  virtual void StepBy(float steps) = 0;
  /// The rectangle that the pointer is measured in.
  virtual Handle<RectTransform> Track() const;
  /// The share of the track that the handle itself takes.
  virtual float HandleShare() const { return 0; }
  virtual void PlaceParts() = 0;

  void ShowValue();
  /// Anchors a part between two shares of the way.
  void Span(RectTransform& part, float from, float to) const;

 private:
  Handle<RectTransform> m_HandleRect;
  TrackDirection m_Direction = TrackDirection::LeftToRight;
  /// From the handle's place on the track to the pointer.
  float m_Offset = 0;
};

class Slider : public TrackControl {
 public:
  float Value() const { return m_Value; }
  /// Clamps, rounds for whole numbers, and notifies only on a change.
  void SetValue(float value) { Store(value, true); }
  void SetValueSilently(float value) { Store(value, false); }
  /// 0..1; the fill and the handle are placed by it.
  virtual float NormalizedValue() const;
  void SetNormalizedValue(float share) { SetValue(Lerp(m_MinValue, m_MaxValue, share)); }

  /// Setting any of these applies the value again.
  float MinValue() const { return m_MinValue; }
  void SetMinValue(float min);
  float MaxValue() const { return m_MaxValue; }
  void SetMaxValue(float max);
  bool WholeNumbers() const { return m_WholeNumbers; }
  void SetWholeNumbers(bool whole);

  /// Grows by its anchors, or by its amount when it is a filled image.
  Handle<RectTransform> FillRect() const { return m_FillRect; }
  void SetFillRect(Handle<RectTransform> fill);

 protected:
  void DragTo(float share) override { SetNormalizedValue(share); }
  /// A step is 1 for whole numbers, else a tenth of the range.
  void StepBy(float steps) override;
  Handle<RectTransform> Track() const override;
  void PlaceParts() override;

 private:
  void Store(float value, bool notify);

  Handle<RectTransform> m_FillRect;
  float m_MinValue = 0;
  float m_MaxValue = 1;
  bool m_WholeNumbers = false;
  float m_Value = 0;
};

class Scrollbar : public TrackControl {
 public:
  /// 0..1; notifies only on a change.
  float Value() const { return _value; }
  void SetValue(float value);
  void SetValueSilently(float value);
  /// The handle's share of the track.
  float Size() const { return _size; }
  void SetSize(float size);

 protected:
  void DragTo(float share) override { SetValue(share); }
  void StepBy(float steps) override { SetValue(_value + steps * 0.1f); }
  float HandleShare() const override { return _size; }
  void PlaceParts() override;

 private:
  float _value = 0;
  float _size = 0.2f;
};

void DescribeTrackDirection(reflect::Registry& types);
void DescribeTrackControls(reflect::Registry& types);

}  // namespace quorvel
