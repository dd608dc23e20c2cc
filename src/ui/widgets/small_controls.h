#pragma once

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/widgets/canvas/widget.h"
#include "engine/widgets/controls/control.h"
#include "engine/widgets/controls/drop_down.h"
#include "engine/widgets/controls/input_field.h"
#include "engine/widgets/controls/slider.h"
#include "engine/widgets/controls/toggle.h"
#include "engine/widgets/events/widget_event.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/layout/alignment.h"
#include "engine/widgets/layout/layout.h"

namespace quorvel {

class Camera;
class EngineObject;
struct WidgetMesh;

// Templates use these as classes of their own.
struct SelectableEx : Control {};
struct InputFieldEx : InputField {};
struct ScrollbarEx : Scrollbar {};
struct SliderEx : Slider {};
struct ToggleEx : Toggle {};
struct DropdownExo : DropDown {};

class DropDownEx : public DropdownExo {
 public:
  using DropdownShowEndEvent = WidgetEvent<Handle<Toggle>>;

  void Show() override;

  /// Raised with the first toggle of the list that has opened; the scripts see it as `onShowEndCallBack`.
  Ref<DropdownShowEndEvent> m_onShowEndCallBack = MakeRef<DropdownShowEndEvent>("m_onShowEndCallBack");
};

/// A slider whose value grows towards the start of its direction. Setting the normalised value does not mirror it.
/// It is a slider rather than a bare selectable, so that the slider helpers take it as they take any slider.
class SliderReverse : public Slider {
 public:
  float NormalizedValue() const override {
    return Approximately(MinValue(), MaxValue()) ? 0 : 1 - Slider::NormalizedValue();
  }

 protected:
  void DragTo(float share) override { Slider::DragTo(1 - share); }
  void StepBy(float steps) override { Slider::StepBy(-steps); }
};

/// A fitter whose preferred sizes have limits; 0 is none.
class ContentSizeFitterEx : public SizeFitter {
 public:
  float maxWidth() const { return m_MaxWidth; }
  void SetMaxWidth(float width) { SetLimit(m_MaxWidth, width); }
  float maxHeight() const { return m_MaxHeight; }
  void SetMaxHeight(float height) { SetLimit(m_MaxHeight, height); }
  void FitSize(int axis) override;

 private:
  void SetLimit(float& limit, float value);

  float m_MaxHeight = 0;
  float m_MaxWidth = 0;
};

/// Switches an object or a component from a flag, usually a toggle's.
class UIToggleEnable : public Component {
 public:
  /// Reads back what was applied, so inverted under `reverseValue`.
  bool ApplyValue() const { return _value; }
  void SetApplyValue(bool value) { Apply(_value = value != reverseValue); }

  Handle<EngineObject> target;
  /// Applied as it is created, never inverted.
  bool defaultValue = false;
  bool reverseValue = false;

 private:
  void OnCreate() override { Apply(defaultValue); }
  void Apply(bool on) const;

  bool _value = false;
};

/// An invisible hit area.
class NonDrawingGraphic : public Graphic {
 public:
  void SetVerticesDirty() override {}
  void SetMaterialDirty() override {}

 protected:
  void OnPopulateMesh(WidgetMesh&) override {}
};

/// Limits the hit area to the `FlatCollider` on its object.
class Collider2DRaycastFilter : public Widget, public HitFilter {
 public:
  bool AcceptsHit(Vec2 screenPoint, const Handle<Camera>& camera) override;
};

/// Writes each glyph's texture rectangle into its tangents, for an outline shader.
class OutlineEx : public MeshEffect {
 public:
  void ModifyMesh(WidgetMesh& mesh) override;
};

void DescribeSmallControls(reflect::Registry& types);

}  // namespace quorvel
