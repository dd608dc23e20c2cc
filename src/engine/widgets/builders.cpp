/*
 * Assembles controls from scene objects, rectangles, images and labels. AddRect creates the child
 * objects, and AddPanel, AddLabel and the header's Add template build on it. AddControl puts a
 * component on such a child and then calls the Furnish overload for its type, which paints the
 * graphics, makes the inner objects and hands them to the control. A canvas draws in hierarchy
 * order, so backgrounds are made before what lies on them.
 */
#include "engine/widgets/builders.h"

#include "engine/scene/scene.h"
#include "engine/widgets/graphics/clip_mask.h"

namespace quorvel::widgets {
namespace {

constexpr Color kWellColor{0.05f, 0.06f, 0.09f};
constexpr Color kHintColor{1, 1, 1, 0.4f};
// Counts on both sides: Slot::Filling turns it into a size delta of -16 by -4, so the caption of a
// 200 by 48 button is 184 by 44.
constexpr Vec2 kTextMargin{8, 2};
constexpr float kBarWidth = 8;
constexpr float kKnobSize = 20;
constexpr float kRowHeight = 30;
constexpr float kListHeight = 6 * kRowHeight;

// Reuses an image that is already there, so a second call only changes its color, as the drop-down
// does with its list.
Handle<SpriteImage> Paint(const Component& widget, Color color) {
  const Handle<SpriteImage> image = widget.GetSceneObject()->GetOrAddComponent<SpriteImage>();
  image->SetColor(color);
  return image;
}

Handle<Label> AddCaption(const Component& parent, std::string_view text, Alignment alignment = Alignment::Left) {
  return AddLabel(parent, Slot::Filling("Label", kTextMargin), text, kFontSize, alignment);
}

}  // namespace

Handle<Canvas> AddCanvas(SceneObject& object, Vec2 designSize) {
  object.SetLayer(LayerNames::Find("UI"));
  object.GetOrAddComponent<RectTransform>();
  if (designSize != Vec2()) {
    // The scaler goes on before the canvas, so that the canvas can already find it in its first
    // Fit.
    const Handle<CanvasScaler> scaler = object.AddComponent<CanvasScaler>();
    scaler->referenceSize = designSize;
    scaler->rule = CanvasScaler::Rule::Expand;
  }
  return object.AddComponent<Canvas>();
}

Handle<RectTransform> AddRect(const Component& parent, const Slot& slot) {
  const Handle<SceneObject> object = SceneObject::Create(slot.name, parent.GetTransform());
  object->SetLayer(parent.GetSceneObject()->Layer());
  const Handle<RectTransform> rect = object->AddComponent<RectTransform>();
  rect->SetAnchors(slot.anchorMin, slot.anchorMax);
  rect->SetPivot(slot.pivot);
  rect->SetSizeDelta(slot.size);
  rect->SetAnchoredPosition(slot.position);
  return rect;
}

Handle<SpriteImage> AddPanel(const Component& parent, const Slot& slot, Color color) {
  return Paint(*AddRect(parent, slot), color);
}

Handle<Label> AddLabel(const Component& parent, const Slot& slot, std::string_view text, int fontSize,
                       Alignment alignment) {
  const Handle<Label> label = Add<Label>(parent, slot);
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetAlignment(alignment);
  // A caption lies over its control's graphic and a raycast meets the topmost graphic first, so it
  // would otherwise catch the presses.
  label->takesPointers = false;
  return label;
}

void Furnish(Button& button, std::string_view caption) {
  button.SetTarget(Paint(button, kControlColor));
  AddCaption(button, caption, Alignment::Center);
}

void Furnish(Toggle& toggle, std::string_view caption) {
  const Handle<SpriteImage> box = AddPanel(toggle, {"Box", {4, 0}, Vec2(kKnobSize), {0, 0.5f}}, kControlColor);
  toggle.SetTarget(box);
  toggle.SetCheckMark(AddPanel(*box, Slot::Filling("Check", Vec2(4)), kAccentColor));
  const Handle<Label> label = AddCaption(toggle, caption);
  // Starts the text at 20 + 4 + 8 = 32 units, which leaves a gap of 8 after the box.
  label->GetRectTransform()->SetOffsets({kKnobSize + 4 + kTextMargin.x, 0}, {});
  // The toggle's own object gets no graphic here, so the caption has to catch the presses beside
  // the box.
  label->takesPointers = true;
}

void Furnish(Slider& slider) {
  // The whole rectangle takes presses, though only the thin track shows.
  Paint(slider, kClear);
  // The track is one knob narrower than the slider: at a width of 160 it has 140, and a knob
  // centered on its end just reaches the slider's edge.
  const Handle<SpriteImage> track =
      AddPanel(slider, {"Track", {}, {-kKnobSize, kBarWidth}, {0, 0.5f}, {1, 0.5f}}, kControlColor);
  slider.SetFillRect(AddPanel(*track, Slot::Filling("Fill"), kAccentColor)->GetRectTransform());
  // Stretched between the track's lower and upper edges, the knob adds 12 to the track's 8 and is
  // 20 high.
  const Handle<SpriteImage> knob =
      AddPanel(*track, {"Handle", {}, {kKnobSize, kKnobSize - kBarWidth}, {0, 0}, {0, 1}, Vec2(0.5f)}, kWhite);
  slider.SetHandleRect(knob->GetRectTransform());
  slider.SetTarget(knob);
}

void Furnish(Scrollbar& bar) {
  Paint(bar, kWellColor);
  const Handle<SpriteImage> knob = AddPanel(bar, Slot::Filling("Handle"), kControlColor);
  bar.SetHandleRect(knob->GetRectTransform());
  bar.SetTarget(knob);
}

void Furnish(ScrollView& view, int axis) {
  const bool vertical = axis == kVertical;
  view.vertical = vertical;
  view.horizontal = !vertical;
  Paint(view, kPanelColor);

  view.viewport = Add<ClipMask>(view, Slot::Filling("Viewport"))->GetRectTransform();
  // Frees a strip of 8 units for the bar, at the right when the view scrolls vertically and at the
  // bottom otherwise.
  view.viewport->SetOffsets({0, vertical ? 0 : kBarWidth}, {vertical ? -kBarWidth : 0, 0});
  view.content = AddRect(*view.viewport, Slot::Filling("Content"));
  view.content->SetPivot({0, 1});
  view.content->DockToEdge(vertical ? RectEdge::Top : RectEdge::Left, 0, 0);

  const Handle<Scrollbar> bar = AddControl<Scrollbar>(view, Slot::Filling("Scrollbar"));
  bar->GetRectTransform()->DockToEdge(vertical ? RectEdge::Right : RectEdge::Bottom, 0, kBarWidth);
  bar->SetDirection(vertical ? TrackDirection::BottomToTop : TrackDirection::LeftToRight);
  bar->navigation = NavigationMode::None;
  (vertical ? view.verticalBar : view.horizontalBar) = bar;
}

void Furnish(DropDown& dropDown, const std::vector<std::string>& options) {
  dropDown.SetTarget(Paint(dropDown, kControlColor));
  dropDown.captionLabel = AddCaption(dropDown, {});

  // Hangs below the control: anchored to its lower edge at full width, with the pivot at the
  // list's own top.
  const Handle<ScrollView> list =
      AddScrollView(dropDown, {"Template", {}, {0, kListHeight}, {0, 0}, {1, 0}, {0.5f, 1}});
  // The template is a pattern and no part of the picture; a canvas passes over inactive objects
  // and their children.
  list->GetSceneObject()->SetActive(false);
  list->limit = ScrollLimit::Clamped;
  Paint(*list, kPanelColor.WithAlpha(1));
  const Handle<Toggle> row = AddToggle(*list->content, {"Item", {}, {0, kRowHeight}, {0, 1}, {1, 1}}, {});
  dropDown.listTemplate = list->GetRectTransform();
  dropDown.rowLabel = row->GetSceneObject()->GetComponentInChildren<Label>();
  dropDown.AddOptions(options);
}

void Furnish(InputField& field, std::string_view placeholder) {
  field.SetTarget(Paint(field, kWellColor));
  field.placeholder = AddCaption(field, placeholder);
  // AddCaption names its object "Label", so this one is renamed before the label for the text
  // itself is added.
  field.placeholder->SetName("Placeholder");
  field.placeholder->SetColor(kHintColor);
  field.label = AddCaption(field, {});
}

Handle<Button> AddButton(const Component& parent, const Slot& slot, std::string_view caption) {
  return AddControl<Button>(parent, slot, caption);
}

Handle<Toggle> AddToggle(const Component& parent, const Slot& slot, std::string_view caption) {
  return AddControl<Toggle>(parent, slot, caption);
}

Handle<Slider> AddSlider(const Component& parent, const Slot& slot) { return AddControl<Slider>(parent, slot); }

// The axis goes on to Furnish, which takes any value but kVertical as horizontal.
Handle<ScrollView> AddScrollView(const Component& parent, const Slot& slot, int axis) {
  return AddControl<ScrollView>(parent, slot, axis);
}

Handle<DropDown> AddDropDown(const Component& parent, const Slot& slot, const std::vector<std::string>& options) {
  return AddControl<DropDown>(parent, slot, options);
}

Handle<InputField> AddInputField(const Component& parent, const Slot& slot, std::string_view placeholder) {
  return AddControl<InputField>(parent, slot, placeholder);
}

}  // namespace quorvel::widgets
