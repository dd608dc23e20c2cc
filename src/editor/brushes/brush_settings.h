#pragma once

#include <string>
#include <string_view>

namespace quorvel {

class StageEditor;

/// The brushes' settings as text, one "KEY VALUE" line each, so that the editor keeps them across starts: the current
/// brush, and each brush's shape, size, operation and "Edit once per stroke", with the strengths of the height, cube
/// and water block brushes. Brushing itself starts off.
class BrushSettings {
 public:
  static std::string ToText(const StageEditor& editor);
  /// Takes what `text` gives; a line that names no brush, no setting or no number is passed over.
  static void FromText(StageEditor& editor, std::string_view text);
  /// The same for the brushes alone, where no stage editor is at hand: no current brush is written, and one that the
  /// text names is passed over.
  static std::string BrushesToText();
  static void BrushesFromText(std::string_view text);
};

}  // namespace quorvel
