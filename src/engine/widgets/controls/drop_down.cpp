/*
 * Opens a list of options built from a template and turns the row picked into the value. Show
 * copies the template, replaces its pattern toggle with one row per option, places the list and
 * puts an invisible blocker under it. A changed row or a click on the blocker ends in Hide, which
 * destroys both and takes the selection back. _list doubles as the open flag, and the rows and
 * blocker exist only while the list is open.
 */
#include "engine/widgets/controls/drop_down.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/controls/button.h"

namespace quorvel {
namespace {

// The list sorts at 30000 and its blocker at 29999, so the rows get the pointer before the blocker
// does.
constexpr int kListOrder = 30000;

// A null option empties the label and the image; an image without a sprite is disabled.
void ShowOption(const DropDownOption* option, const Handle<Label>& label, const Handle<SpriteImage>& image) {
  if (label) label->SetText(option ? option->text : "");
  if (!image) return;
  image->SetSprite(option ? option->image : nullptr);
  image->SetEnabled(static_cast<bool>(image->GetSprite()));
}

/// What stands in the tree `copy` where `node` stands in `original`; none when it lies outside.
Handle<Transform> Counterpart(const Handle<Transform>& node, const Transform& original, Transform& copy) {
  // Climbs to `original`, then comes back down by sibling index: child 1 of child 0 is found as
  // child 1 of child 0 in the copy. Both trees must still have the same child order. A node
  // outside climbs past the top and gives null.
  if (!node) return nullptr;
  if (node == &original) return &copy;
  const Handle<Transform> parent = Counterpart(node->Parent(), original, copy);
  return parent ? parent->GetChild(node->SiblingIndex()) : nullptr;
}

template <class T>
Handle<T> Counterpart(const Handle<T>& component, const Component& original, const Component& copy) {
  if (!component) return nullptr;
  const Handle<Transform> node = Counterpart(component->GetTransform(), *original.GetTransform(), *copy.GetTransform());
  return node ? node->GetComponent<T>() : nullptr;
}

void LiftTo(SceneObject& object, int order) {
  const Handle<Canvas> canvas = object.GetOrAddComponent<Canvas>();
  canvas->sortsItself = true;
  canvas->sortingOrder = order;
}

/// Passes a row's cancel event on.
class RowCancel : public Component, public HandlesCancel {
 public:
  explicit RowCancel(Handle<DropDown> owner) : _owner(owner) {}
  void OnCancel(EventData& data) override {
    // Show moves the selection to a row, so a cancel arrives there and not at the drop-down.
    if (_owner) _owner->OnCancel(data);
  }

 private:
  Handle<DropDown> _owner;
};

}  // namespace

void DropDown::SetValue(int index) {
  // Emptiness is tested first, as the upper bound would otherwise be -1. With three options, 7
  // becomes 2, and nothing is raised if the value was 2 already.
  if (options.empty() || !Assign(_value, Clamp(index, 0, static_cast<int>(options.size()) - 1))) return;
  RefreshCaption();
  onValueChanged->Raise(_value);
}

void DropDown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) options.push_back(MakeRef<DropDownOption>(text));
  RefreshCaption();
}

void DropDown::ClearOptions() {
  options.clear();
  _value = 0;
  RefreshCaption();
}

void DropDown::RefreshCaption() {
  const int last = static_cast<int>(options.size()) - 1;
  // Clamped again because `options` is public and may have shrunk: with _value 4 and three options
  // the caption shows option 2, while _value stays 4.
  ShowOption(last < 0 ? nullptr : options[Clamp(_value, 0, last)].Get(), captionLabel, captionImage);
}

void DropDown::Show() {
  if (!IsUsable() || IsOpen() || !GetCanvas()) return;
  const Handle<Toggle> pattern =
      listTemplate ? listTemplate->GetSceneObject()->GetComponentInChildren<Toggle>(true) : nullptr;
  // The pattern may not be the template's root, since its copy is destroyed below and would take
  // the whole list with it. Its parent will hold the rows.
  if (!pattern || pattern->GetTransform() == listTemplate || !pattern->GetRectTransform()->ParentRect()) {
    return Log::Error("The drop-down '{}' needs a list template with a toggle below it", Name());
  }

  const Ref<RectTransform> list = Instantiate(*listTemplate);
  _list = list->GetSceneObject();
  _list->SetName("Dropdown List");
  list->SetParent(GetTransform(), false);
  // Must be found before rows are added, while the copy still matches the template child for
  // child.
  const Handle<Toggle> spare = Counterpart(pattern, *listTemplate, *list);
  // Taken from the spare before it is destroyed; the parent itself lives on in the list.
  RectTransform& rows = *spare->GetRectTransform()->ParentRect();
  DestroyNow(spare->GetSceneObject());

  Handle<Toggle> chosen;
  const int count = static_cast<int>(options.size());
  for (int index = 0; index < count; ++index) {
    const Handle<Toggle> row = AddRow(*pattern, rows, index);
    // Stays unset if _value is past the last option, and then no row is selected.
    if (index == _value) chosen = row;
  }
  const float height = pattern->GetRectTransform()->Size().y * static_cast<float>(count);
  rows.SetSizeOnAxis(kVertical, height);

  Canvas& root = *GetCanvas()->RootCanvas();
  PlaceList(*list, height, root);
  AddBlocker(root);
  LiftTo(*_list, kListOrder);
  // The template is inactive, so its copy is filled and placed before it appears; selecting a row
  // waits until after this.
  _list->SetActive(true);
  if (chosen) chosen->Select();
}

void DropDown::Hide() {
  // The handle is cleared before the object is destroyed, so a nested Hide would not find it
  // again.
  DestroyNow(std::exchange(_blocker, nullptr));
  if (!_list) return;
  DestroyNow(std::exchange(_list, nullptr));
  if (IsLive()) Select();
}

void DropDown::OnPointerClick(PointerData& data) {
  if (Accepts(data)) Show();
}

void DropDown::OnSubmit(EventData&) { Show(); }
void DropDown::OnCancel(EventData&) { Hide(); }

void DropDown::OnEnable() {
  Control::OnEnable();
  RefreshCaption();
}

void DropDown::OnDisable() {
  // Comes before the base call, which clears _selected, so a selection made by Hide does not
  // outlast it.
  Hide();
  Control::OnDisable();
}

Handle<Toggle> DropDown::AddRow(const Toggle& pattern, RectTransform& parent, int index) {
  const Ref<Toggle> row = Instantiate(pattern);
  const float height = pattern.GetRectTransform()->Size().y;
  row->SetName(fmt::format("Item {}", index));
  row->GetTransform()->SetParent(&parent, false);
  // Rows stack downwards: with a height of 20, row 3 starts 60 below the top.
  row->GetRectTransform()->DockToEdge(RectEdge::Top, height * static_cast<float>(index), height);
  row->GetSceneObject()->AddComponent<RowCancel>(this);
  row->GetSceneObject()->SetActive(true);
  ShowOption(options[index].Get(), Counterpart(rowLabel, pattern, *row), Counterpart(rowImage, pattern, *row));
  // Set silently, and before the listener is added, so that building the list does not count as a
  // choice.
  row->SetOnSilently(index == _value);
  // The bool is ignored, so turning off the row already chosen closes the list too.
  row->onValueChanged->Add({this, [this, index](bool) {
                              Hide();
                              SetValue(index);
                            }});
  return row;
}

/// Shrinks the list to its rows, and opens it upwards when there is no room below.
void DropDown::PlaceList(RectTransform& list, float contentHeight, Canvas& root) const {
  // A 150 high template with 60 of rows shrinks to 60; with 300 of rows it stays at 150.
  list.SetSizeOnAxis(kVertical, std::min(list.Size().y, contentHeight));
  const RectTransform& screen = *root.GetRectTransform();
  if (list.RectIn(screen).y >= screen.LocalRect().y) return;
  const float height = list.Size().y;
  // A negative inset puts the list above its parent's top edge: at a height of 60 it spans from
  // there to 60 higher. The list must already be a child of the drop-down.
  list.DockToEdge(RectEdge::Top, -height, height);
}

/// An invisible sheet under the list, which closes it on a click anywhere else.
void DropDown::AddBlocker(Canvas& root) {
  _blocker = SceneObject::Create("Blocker", root.GetTransform());
  _blocker->SetLayer(GetSceneObject()->Layer());
  _blocker->AddComponent<RectTransform>()->Stretch();
  LiftTo(*_blocker, kListOrder - 1);
  const Handle<Button> button = _blocker->AddComponent<Button>();
  // Keeps the sheet out of automatic navigation, and a press on it from taking the selection.
  button->navigation = NavigationMode::None;
  button->onClick->Add({this, &DropDown::Hide});
  // Gives the pointer something to hit. It is added after the button, whose OnCreate takes a
  // Graphic found on its object as the target to tint.
  _blocker->AddComponent<Graphic>()->SetTint(kClear);
}

void DescribeDropDown(reflect::Registry& types) {
  types.Class<DropDownOption>("DropDownOption")
      .Constructor<std::string_view>()
      .Field("text", &DropDownOption::text)
      .Field("image", &DropDownOption::image);
  // Value sits between options, which bound it, and onValueChanged, which it raises.
  types.Class<DropDown, Control>("DropDown")
      .Field("options", &DropDown::options)
      .Property("Value", &DropDown::Value, &DropDown::SetValue, reflect::kStored)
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
}

}  // namespace quorvel
