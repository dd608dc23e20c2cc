#pragma once

namespace quorvel {

class StageEditor;

/// The undo step of a fill of the ocean seed tool.
inline constexpr const char* kFillWaterStep = "Fill water";

/// Adds the "Stage tools" panel to `EditorPanels`: the copy stages, the task areas, the preview picture and the ocean
/// seed tool.
void AddStageToolsPanel();

/// Makes the scene show the water surfaces that the stage's water asset holds now, as the stage's load does: after a
/// fill, and after an undo that put copies of them back.
void ShowWaterSurfaces(StageEditor& editor);

}  // namespace quorvel
