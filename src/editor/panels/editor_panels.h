#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/geometry.h"

namespace quorvel {

class EngineObject;
class StageEditor;

/// The panels of the editor's host, each drawn in its own window in every GUI pass while a stage editor exists.
/// The brushes and the record families add theirs from their folder's `Register…()`; the host adds its own.
class EditorPanels {
 public:
  using Draw = std::function<void(StageEditor& editor)>;
  struct Panel {
    std::string title;
    Draw draw;
    /// In a pass in which the panel is folded, in place of `draw`; may be empty.
    Draw folded;
  };

  /// A panel of the same title is replaced, keeping its place.
  static void Add(std::string title, Draw draw, Draw folded = {});
  static void Remove(const std::string& title);
  static const std::vector<Panel>& All();

  /// Runs `edit` as one undo step named `name`, which records `asset` before and marks it dirty after.
  static void UndoStep(std::string_view name, const Ref<EngineObject>& asset, const std::function<void()>& edit);
  /// What an empty panel is for, wrapped to its width.
  static void Explain(std::string_view text);
  /// A line that the panel says, such as what it last did, wrapped to its width so that none is cut at its edge.
  static void Say(std::string_view text);
  /// The point of the stage below the main camera, at height 0; the middle of the stage without a main camera.
  static Vec3 InView(const StageEditor& editor);
};

}  // namespace quorvel
