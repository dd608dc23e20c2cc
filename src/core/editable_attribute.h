#pragma once

#include <algorithm>
#include <optional>
#include <string>

namespace quorvel {

enum class FieldFlag { None = 0, Shared = 2, Instance = 4 };

/// How an editing tool shows a field of a data record.
struct EditableAttribute {
  enum class ShowInEditor { Show, Hide };

  /// The two limits may come in either order, and count only with `hasRange`.
  EditableAttribute(FieldFlag fieldFlag, ShowInEditor show, std::optional<std::string> name = {}, bool hasRange = false,
                    float first = 0, float second = 0)
      : flag(fieldFlag),
        displayName(std::move(name)),
        showInEditor(show == ShowInEditor::Show),
        range(hasRange),
        min(hasRange ? std::min(first, second) : 0),
        max(hasRange ? std::max(first, second) : 0) {}
  EditableAttribute(FieldFlag fieldFlag, std::string name, float first, float second)
      : EditableAttribute(fieldFlag, ShowInEditor::Show, std::move(name), true, first, second) {}
  EditableAttribute(FieldFlag fieldFlag, std::string name)
      : EditableAttribute(fieldFlag, ShowInEditor::Show, std::move(name)) {}

  FieldFlag flag;
  std::optional<std::string> displayName;
  bool showInEditor;
  bool range;
  float min;
  float max;
};

}  // namespace quorvel
