#pragma once

namespace quorvel {

class StageEditor;

/// The item filter's section of the Stage tools panel: a square region around the ground under the view, the stage
/// items in it collected into the filter, and the collision test of those items.
void DrawItemFilter(StageEditor& editor);

}  // namespace quorvel
