#pragma once

namespace quorvel {

/// The host's panels of the test character (start and stop walking the stage) and of the cell monsters (their
/// brushes, and filling or trimming the patch in the middle of the view).
void AddEditorCharacterPanel();
void AddCellMonsterPanel();

}  // namespace quorvel
