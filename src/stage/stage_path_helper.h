/*
 * Builds paths from a stage id and fixed name parts by plain string joining, without touching the
 * disk or keeping state. Two roots exist: the stage folder below STAGE_PATH, used for resource
 * names, and the same folder behind "Assets/", used for the editor's files. The two forms are not
 * interchangeable, so a caller has to pick the getter whose prefix its loader expects.
 */
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace quorvel {

/// Where a stage's assets are: resource names, and the editor's files below "Assets/".
class StagePathHelper {
 public:
  // STAGE_PATH and STAGE_LOWER enter the path of every single stage, so changing either one moves
  // them all.
  static constexpr std::string_view STAGEITEM = "stageitem", STAGECINEMA = "stagecinema", GAMEAREA = "gamearea",
                                    CELL = "cell", STAGE_PATH = "prefab/stage", COMBINE_STAGE_PATH = "combine_stage",
                                    STAGE_LOWER = "stage", EXPORT_STAGE = "export_stage", COMBINE = "combine",
                                    WATER = "water", BLOCK = "block", PATH_STATIONS = "pathstation",
                                    LOD_MESH = "lod_mesh", STAGE_ITEM_MESH = "stage_item_mesh",
                                    STAGE_ITEM_TEMPLATE = "stage_item_prefab";
  using Path = std::string;

  static Path StageName(int id) { return fmt::format("{}_{}", STAGE_LOWER, id); }
  static Path ExportStageName(int id) { return fmt::format("{}_{}", EXPORT_STAGE, id); }
  // Id 7 gives prefab/stage/stage_7. The id is not checked: -1 gives prefab/stage/stage_-1.
  static Path GetStageFolder(int id) { return In(STAGE_PATH, StageName(id)); }
  static Path GetCombineStageFolder() { return In(STAGE_PATH, COMBINE_STAGE_PATH); }
  /// The editor form of the root, which the packer exports, and the run-time form that it writes.
  static Path GetEditorStagePath(int id) { return In(GetStageFolder(id), StageName(id) + ".asset"); }
  static Path GetExportStagePath(int id) { return In(GetStageFolder(id), ExportStageName(id) + ".asset"); }
  /// The game areas that the packer puts into the packed file.
  static Path GetGameAreaPath(int id) { return In(In(GetStageFolder(id), GAMEAREA), "gamearea_export.asset"); }
  /// `face` is "top" or "side".
  static Path GetTerrainMaterialPath(int id, std::string_view face, bool low) {
    // Id 7 with "top" and low gives prefab/stage/stage_7/material/stage_7_mat_top_low_export.mat.
    return fmt::format("{}/material/stage_{}_mat_{}{}_export.mat", GetStageFolder(id), id, face, low ? "_low" : "");
  }
  // Has no "Assets/" in front, whereas GetWaterAssetFolder names the same folder with it.
  static Path GetWaterFolder(int id) { return In(GetStageFolder(id), WATER); }
  static Path GetPathStationAssetFolder(int id) { return In(GetStageFolder(id), PATH_STATIONS); }

  static Path GetWaterAssetFolder(int id) { return Edited(id, WATER); }
  static Path GetCombineFolder(int id) { return Edited(id, COMBINE); }
  static Path GetLodMeshFolder(int id) { return Edited(id, LOD_MESH); }
  static Path GetCombineStageItemInfoFolder(int id) { return Edited(id, STAGEITEM); }
  static Path GetCombineStageItemMeshFolder(int id) { return In(Edited(id, STAGEITEM), STAGE_ITEM_MESH); }
  static Path GetCombineStageItemTemplateFolder(int id) { return In(Edited(id, STAGEITEM), STAGE_ITEM_TEMPLATE); }
  static Path GetCombineStageItemMeshPath(int id, const Path& name) {
    // Id 7 and the name "rock" give
    // Assets/prefab/stage/stage_7/stageitem/stage_item_mesh/rock.asset; the name comes without its
    // extension.
    return In(GetCombineStageItemMeshFolder(id), name + ".asset");
  }
  static Path GetCombineStageItemTemplatePath(int id, const Path& name) {
    return In(GetCombineStageItemTemplateFolder(id), name + ".prefab");
  }
  static Path GetBlockDataAsset(int id) { return In(Edited(id, BLOCK), "block_export.asset"); }
  static Path GetWaterAsset(int id) { return In(Edited(id, WATER), "water_export.asset"); }
  static Path GetPathAsset(int id) { return In(Edited(id, PATH_STATIONS), "path.asset"); }
  static Path GetStageItemAsset(int id) { return In(Edited(id, STAGEITEM), "stageitem_export.asset"); }
  // The file name starts with stageitem although the folder is stagecinema, so it cannot be
  // derived from the folder.
  static Path GetStageCinemaAsset(int id) { return In(Edited(id, STAGECINEMA), "stageitem_cinema.asset"); }
  static Path GetCombineAsset(int id) { return In(Edited(id, COMBINE), "export_combine.asset"); }
  static Path GetHeightAsset(int id) { return In(Edited(id, CELL), "height_export.asset"); }
  static Path GetCubeMaskAsset(int id) { return In(Edited(id, CELL), "cube_mask_export.asset"); }
  // Extends GetGameAreaPath, so that both forms keep naming one file.
  static Path GetGameAreaAsset(int id) { return "Assets/" + GetGameAreaPath(id); }
  static Path GetLodMeshAsset(int id) { return In(Edited(id, LOD_MESH), "lod_mesh_export.asset"); }

 private:
  // Puts in one slash and tidies nothing, so neither part should bring its own at the joint.
  static Path In(std::string_view folder, std::string_view name) { return fmt::format("{}/{}", folder, name); }
  // The temporary folder string lives until In has returned a string of its own, so no view
  // outlives it.
  static Path Edited(int id, std::string_view folder) { return In("Assets/" + GetStageFolder(id), folder); }
};

}  // namespace quorvel
