#pragma once

#include "engine/base/bytes.h"
#include "engine/base/lifetime/ref.h"

namespace quorvel {

struct EditorStageAsset;
struct GameArea;
struct RunTimeStageAsset;

/// A stage as the game loads it.
struct ExportedStage {
  /// For `StagePathHelper::GetExportStagePath`.
  Ref<RunTimeStageAsset> root;
  /// For `StageResourceManager::PackedFileName`.
  Bytes packedFile;
};

/// Exports the terrain of the levels that `SceneConfig` shows, the cells, and every item, grass, far mesh group and
/// water surface; a surface without a mesh gets one built from its seed. `stage` is left as it is. Throws when it lacks
/// a grid.
ExportedStage ExportStage(const Ref<EditorStageAsset>& stage, std::span<const GameArea> areas);

}  // namespace quorvel
