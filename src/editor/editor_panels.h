#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

class StageEditor;

/// The panels of the editor's host, each drawn in its own window in every GUI pass while a stage editor exists.
/// The brushes and the record families add theirs from their folder's `Register…()`; the host adds its own.
class EditorPanels {
 public:
  using Draw = std::function<void(StageEditor& editor)>;
  struct Panel {
    std::string title;
    Draw draw;
  };

  /// A panel of the same title is replaced, keeping its place.
  static void Add(std::string title, Draw draw);
  static void Remove(const std::string& title);
  static const std::vector<Panel>& All();
};

}  // namespace quorvel
