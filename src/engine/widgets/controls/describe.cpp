/*
 * Gives the reflection registry the names and members of the controls and of the enums and structs
 * they use. DescribeControls is the entry point and runs four helpers, starting with the Control
 * base. Properties go through a getter and a setter, so loading one runs the same clamping and
 * refreshing as a call from code, while fields are given as plain member pointers. That makes the
 * order of the lines in each chain part of the behaviour, not a matter of style.
 */
#include "engine/reflect/registry.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/controls/drop_down.h"
#include "engine/widgets/controls/input_field.h"
#include "engine/widgets/controls/scroll_view.h"
#include "engine/widgets/register.h"

namespace quorvel {
namespace {

using reflect::kStored;

// The quoted names are what the registry receives, so renaming a C++ member leaves its described
// name unchanged until the string is edited too.
void DescribeControl(reflect::Registry& types) {
  types.Enum<ControlFeedback::None, ControlFeedback::Tint, ControlFeedback::Sprite>("ControlFeedback");
  types.Enum<NavigationMode::None, NavigationMode::Automatic, NavigationMode::Explicit>("NavigationMode");
  types.Struct<ControlTints>("ControlTints")
      .Copied()
      .Field("normal", &ControlTints::normal)
      .Field("highlighted", &ControlTints::highlighted)
      .Field("pressed", &ControlTints::pressed)
      .Field("disabled", &ControlTints::disabled)
      .Field("fadeSeconds", &ControlTints::fadeSeconds);
  types.Struct<ControlSprites>("ControlSprites")
      .Copied()
      .Field("highlighted", &ControlSprites::highlighted)
      .Field("pressed", &ControlSprites::pressed)
      .Field("disabled", &ControlSprites::disabled);
  // The five stored properties have setters that refresh the look only while the control is live.
  // Before that they just keep the value, so their order among themselves does not change the look
  // that OnEnable shows.
  types.Class<Control, Widget>("Control")
      .Property("Interactable", &Control::Interactable, &Control::SetInteractable, kStored)
      .Property("Target", &Control::Target, &Control::SetTarget, kStored)
      .Property("Feedback", &Control::Feedback, &Control::SetFeedback, kStored)
      .Property("Tints", &Control::Tints, &Control::SetTints, kStored)
      .Property("Sprites", &Control::Sprites, &Control::SetSprites, kStored)
      .Property("IsUsable", &Control::IsUsable)
      .Property("IsPressed", &Control::IsPressed)
      .Field("navigation", &Control::navigation)
      .Field("neighbours", &Control::neighbours)
      .Method("Select", &Control::Select)
      .Method("Neighbour", &Control::Neighbour)
      .Method("OnPointerEnter", &Control::OnPointerEnter)
      .Method("OnPointerExit", &Control::OnPointerExit)
      .Method("OnPointerDown", &Control::OnPointerDown)
      .Method("OnPointerUp", &Control::OnPointerUp)
      .Method("OnMove", &Control::OnMove);
}

void DescribeButtons(reflect::Registry& types) {
  // onClick is described as the Ref itself, which each button creates with itself, so code can
  // raise it even when nothing has been loaded into it.
  types.Class<Button, Control>("Button")
      .Field("onClick", &Button::onClick)
      .Method("OnPointerClick", &Button::OnPointerClick)
      .Method("OnSubmit", &Button::OnSubmit);
  // IsOn is written through SetOn, so it stands before onValueChanged. Set is written through
  // JoinSet after IsOn, so a toggle joins its set with its own state already in place.
  types.Class<Toggle, Control>("Toggle")
      .Property("IsOn", &Toggle::IsOn, &Toggle::SetOn, kStored)
      .Property("CheckMark", &Toggle::CheckMark, &Toggle::SetCheckMark, kStored)
      .Property("Set", &Toggle::GetSet, &Toggle::JoinSet, kStored)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetOnSilently", &Toggle::SetOnSilently);
  // Chosen has no setter, so it can be read here but not written.
  types.Class<ToggleSet, Component>("ToggleSet")
      .Property("Chosen", &ToggleSet::Chosen)
      .Field("allowsNone", &ToggleSet::allowsNone);
}

void DescribeTracks(reflect::Registry& types) {
  // The enumerators are listed by hand: one added to TrackDirection must be added here as well.
  types.Enum<TrackDirection::LeftToRight, TrackDirection::RightToLeft, TrackDirection::BottomToTop,
             TrackDirection::TopToBottom>("TrackDirection");
  types.Enum<ScrollLimit::None, ScrollLimit::Elastic, ScrollLimit::Clamped>("ScrollLimit");
  // Described before Slider and Scrollbar, which name it as their base and so do not repeat
  // HandleRect and Direction.
  types.Class<TrackControl, Control>("TrackControl")
      .Property("HandleRect", &TrackControl::HandleRect, &TrackControl::SetHandleRect, kStored)
      .Property("Direction", &TrackControl::Direction, &TrackControl::SetDirection, kStored)
      .Method("SetDirectionWithLayout", &TrackControl::SetDirectionWithLayout)
      .Method("OnInitializePotentialDrag", &TrackControl::OnInitializePotentialDrag)
      .Method("OnDrag", &TrackControl::OnDrag);
  // MinValue, MaxValue and WholeNumbers must stay above Value. Were Value first, a stored 50 from
  // a range of 0 to 100 would meet whatever range the slider had before loading. NormalizedValue
  // also has a setter but is not marked kStored, so Value alone carries the position.
  types.Class<Slider, TrackControl>("Slider")
      .Property("FillRect", &Slider::FillRect, &Slider::SetFillRect, kStored)
      .Property("MinValue", &Slider::MinValue, &Slider::SetMinValue, kStored)
      .Property("MaxValue", &Slider::MaxValue, &Slider::SetMaxValue, kStored)
      .Property("WholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers, kStored)
      .Property("Value", &Slider::Value, &Slider::SetValue, kStored)
      .Property("NormalizedValue", &Slider::NormalizedValue, &Slider::SetNormalizedValue)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValueSilently", &Slider::SetValueSilently);
  types.Class<Scrollbar, TrackControl>("Scrollbar")
      .Property("Size", &Scrollbar::Size, &Scrollbar::SetSize, kStored)
      .Property("Value", &Scrollbar::Value, &Scrollbar::SetValue, kStored)
      .Field("onValueChanged", &Scrollbar::onValueChanged);
  // velocity is marked kUnstored, so a loaded view does not take up an old movement.
  // NormalizedPosition may stand after onValueChanged because it is not marked kStored.
  types.Class<ScrollView, Widget>("ScrollView")
      .Field("content", &ScrollView::content)
      .Field("viewport", &ScrollView::viewport)
      .Field("horizontalBar", &ScrollView::horizontalBar)
      .Field("verticalBar", &ScrollView::verticalBar)
      .Field("horizontal", &ScrollView::horizontal)
      .Field("vertical", &ScrollView::vertical)
      .Field("limit", &ScrollView::limit)
      .Field("springSeconds", &ScrollView::springSeconds)
      .Field("inertia", &ScrollView::inertia)
      .Field("deceleration", &ScrollView::deceleration)
      .Field("wheelStep", &ScrollView::wheelStep)
      .Field("onValueChanged", &ScrollView::onValueChanged)
      .Field("velocity", &ScrollView::velocity, reflect::kUnstored)
      .Property("NormalizedPosition", &ScrollView::NormalizedPosition, &ScrollView::SetNormalizedPosition)
      .Property("IsDragging", &ScrollView::IsDragging)
      .Method("SetNormalizedPositionOn", &ScrollView::SetNormalizedPositionOn)
      .Method("StopMovement", &ScrollView::StopMovement);
}

void DescribeChoosers(reflect::Registry& types) {
  types.Class<DropDownOption>("DropDownOption")
      .Constructor<std::string_view>()
      .Field("text", &DropDownOption::text)
      .Field("image", &DropDownOption::image);
  // options must stay above Value: SetValue ignores a call while options is empty, so a stored 2
  // would be dropped and the value would stay 0. With three options loaded, 2 lies within the
  // clamp of 0 to 2 and is kept. The caption members come later, so the refresh inside SetValue
  // skips them while they are null, and OnEnable fills them.
  types.Class<DropDown, Control>("DropDown")
      .Field("options", &DropDown::options)
      .Property("Value", &DropDown::Value, &DropDown::SetValue, kStored)
      .Field("captionLabel", &DropDown::captionLabel)
      .Field("captionImage", &DropDown::captionImage)
      .Field("listTemplate", &DropDown::listTemplate)
      .Field("rowLabel", &DropDown::rowLabel)
      .Field("rowImage", &DropDown::rowImage)
      .Field("onValueChanged", &DropDown::onValueChanged)
      .Property("IsOpen", &DropDown::IsOpen)
      .Method("AddOptions", &DropDown::AddOptions)
      .Method("ClearOptions", &DropDown::ClearOptions)
      .Method("RefreshCaption", &DropDown::RefreshCaption)
      .Method("Show", &DropDown::Show)
      .Method("Hide", &DropDown::Hide);
  types.Enum<InputContent::Any, InputContent::Integer, InputContent::Decimal, InputContent::Alphanumeric,
             InputContent::Password>("InputContent");
  // content, validator and characterLimit stand above Text so that SetText runs with the field's
  // own rules in place. Both events come below it.
  types.Class<InputField, Control>("InputField")
      .Field("label", &InputField::label)
      .Field("placeholder", &InputField::placeholder)
      .Field("content", &InputField::content)
      .Field("validator", &InputField::validator)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("multiLine", &InputField::multiLine)
      .Field("readOnly", &InputField::readOnly)
      .Property("Text", &InputField::Text, &InputField::SetText, kStored)
      .Property("Caret", &InputField::Caret, &InputField::SetCaret)
      .Property("IsEditing", &InputField::IsEditing)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Method("BeginEditing", &InputField::BeginEditing)
      .Method("EndEditing", &InputField::EndEditing);
}

}  // namespace

// Members are loaded in the order described: a value follows its limits, and an event follows its value so that
// loading notifies nobody.
void DescribeControls(reflect::Registry& types) {
  // First, because Button, Toggle, TrackControl, DropDown and InputField in the later helpers name
  // Control as their base.
  DescribeControl(types);
  DescribeButtons(types);
  DescribeTracks(types);
  DescribeChoosers(types);
}

}  // namespace quorvel
