#pragma once

#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/controls/drop_down.h"
#include "engine/widgets/controls/input_field.h"
#include "engine/widgets/controls/scroll_view.h"

/// Builds controls with a plain dark look, in the scene or in a template. Each makes a child of the object that
/// `parent` is on, and answers its main component.
///
///     const auto canvas = widgets::AddCanvas(*SceneObject::Create("Menu"));
///     widgets::AddButton(*canvas, {"Play", {0, -40}, {200, 48}}, "Play")->onClick->Add(...);
namespace quorvel::widgets {

/// The name and the place of a new object.
struct Slot {
  std::string_view name;
  Vec2 position;
  /// The size delta: the size itself unless the anchors are apart.
  Vec2 size{160, 32};
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax = anchorMin;
  Vec2 pivot = (anchorMin + anchorMax) * 0.5f;

  /// Covers the parent, but for a margin.
  static Slot Filling(std::string_view name, Vec2 margin = {}) { return {name, {}, margin * -2.0f, Vec2(0), Vec2(1)}; }
};

inline constexpr Color kPanelColor{0.10f, 0.12f, 0.16f, 0.92f};
inline constexpr Color kControlColor{0.24f, 0.29f, 0.38f};
inline constexpr Color kAccentColor{0.27f, 0.58f, 0.95f};
inline constexpr int kFontSize = 18;

/// Makes `object` an overlay canvas on the layer "UI", scaled from a design size unless that is zero.
/// Pointers also need an `EventRouter` in the scene.
Handle<Canvas> AddCanvas(SceneObject& object, Vec2 designSize = {});

Handle<RectTransform> AddRect(const Component& parent, const Slot& slot);
/// A rectangle with a `T` on it.
template <class T>
Handle<T> Add(const Component& parent, const Slot& slot) {
  return AddRect(parent, slot)->GetSceneObject()->AddComponent<T>();
}

Handle<SpriteImage> AddPanel(const Component& parent, const Slot& slot, Color color = kPanelColor);
/// Lets pointers through.
Handle<Label> AddLabel(const Component& parent, const Slot& slot, std::string_view text, int fontSize = kFontSize,
                       Alignment alignment = Alignment::Center);

// Each of these adds the graphics and children of a control that already exists, which may be of a derived class.
/// Child: "Label".
void Furnish(Button& button, std::string_view caption);
/// Children: "Box/Check", "Label".
void Furnish(Toggle& toggle, std::string_view caption);
/// Children: "Track/Fill", "Track/Handle".
void Furnish(Slider& slider);
/// Child: "Handle".
void Furnish(Scrollbar& bar);
/// Children: "Viewport/Content" and a "Scrollbar". The content starts with no length, against the top or left edge.
void Furnish(ScrollView& view, int axis);
/// Children: "Label", "Template".
void Furnish(DropDown& dropDown, const std::vector<std::string>& options);
/// Children: "Placeholder", "Label".
void Furnish(InputField& field, std::string_view placeholder);

/// `AddControl<FancyButton>(parent, slot, "Play")`.
template <class T, class... Args>
Handle<T> AddControl(const Component& parent, const Slot& slot, const Args&... args) {
  const Handle<T> control = Add<T>(parent, slot);
  Furnish(*control, args...);
  return control;
}

Handle<Button> AddButton(const Component& parent, const Slot& slot, std::string_view caption);
Handle<Toggle> AddToggle(const Component& parent, const Slot& slot, std::string_view caption);
Handle<Slider> AddSlider(const Component& parent, const Slot& slot);
Handle<ScrollView> AddScrollView(const Component& parent, const Slot& slot, int axis = kVertical);
Handle<DropDown> AddDropDown(const Component& parent, const Slot& slot, const std::vector<std::string>& options);
Handle<InputField> AddInputField(const Component& parent, const Slot& slot, std::string_view placeholder = {});

}  // namespace quorvel::widgets
