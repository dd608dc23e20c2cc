#pragma once

namespace quorvel {

/// Adds the "Stage tools" panel to `EditorPanels`: the copy stages, the task areas, the preview picture and the ocean
/// seed tool.
void AddStageToolsPanel();

}  // namespace quorvel
