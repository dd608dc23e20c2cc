#pragma once

#include "engine/reflect/forward.h"
#include "engine/widgets/controls/toggle.h"
#include "engine/widgets/text/label.h"

namespace quorvel {

class DropDownOption : public Object {
 public:
  explicit DropDownOption(std::string_view caption = {}) : text(caption) {}

  std::string text;
  Ref<Sprite> image;
};

/// Chooses one of several options. While it is open, its last child is the list, named "Dropdown List".
class DropDown : public Control, public HandlesPointerClick, public HandlesSubmit, public HandlesCancel {
 public:
  /// The index of the chosen option.
  int Value() const { return _value; }
  /// Clamps, and notifies only on a change. Ignored without options.
  void SetValue(int index);

  void AddOptions(const std::vector<std::string>& texts);
  /// Also returns the value to 0, silently.
  void ClearOptions();
  /// Call it after editing `options`.
  void RefreshCaption();

  bool IsOpen() const { return static_cast<bool>(_list); }
  virtual void Show();
  void Hide();

  void OnPointerClick(PointerData& data) override;
  void OnSubmit(EventData& data) override;
  void OnCancel(EventData& data) override;

  std::vector<Ref<DropDownOption>> options;
  Handle<Label> captionLabel;
  Handle<SpriteImage> captionImage;
  /// An inactive tree with one `Toggle` in it, the pattern of a row; the two below lie in that row.
  Handle<RectTransform> listTemplate;
  Handle<Label> rowLabel;
  Handle<SpriteImage> rowImage;

  Ref<WidgetEvent<int>> onValueChanged = MakeRef<WidgetEvent<int>>("onValueChanged");

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Handle<Toggle> AddRow(const Toggle& pattern, RectTransform& parent, int index);
  void PlaceList(RectTransform& list, float contentHeight, Canvas& root) const;
  void AddBlocker(Canvas& root);

  int _value = 0;
  Handle<SceneObject> _list;
  Handle<SceneObject> _blocker;
};

void DescribeDropDown(reflect::Registry& types);

}  // namespace quorvel
