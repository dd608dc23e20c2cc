#pragma once

#include "stage/records/mesh_records.h"

namespace quorvel {

/// Turns a group of placements into merged meshes for the editor, or into exported placements. Both first sort the
/// group by quality, so that a device shows the start of the list. Positions become relative to `basePos`.
class CombineMeshUtil {
 public:
  /// A merged mesh takes no further mesh once it has this many vertices.
  static inline int MAX_COMBINE_VERTICE = 4000;
  static constexpr int DEFAULT_QUALITYLEVEL = -1, LOW_QUALITYLEVEL = 3, MIDDLE_QUALITYLEVEL = 4, HIGH_QUALITYLEVEL = 5;
  static constexpr float QUALITYLEVEL3_PERCENTAGE = 0.15f, QUALITYLEVEL4_PERCENTAGE = 0.3f;
  static constexpr int MAX_COMBINE_NUM = 9999;

  /// Orders placements by ascending quality level: 1 when `a` comes after `b`, -1 when before, 0 for equal levels.
  static int SortList(const CombinePosData& a, const CombinePosData& b) {
    return (a.qualityLevel > b.qualityLevel) - (a.qualityLevel < b.qualityLevel);
  }

  using MergedMeshes = std::vector<Ref<CombineMeshData>>;
  using MeshTable = std::vector<Ref<Mesh>>;

  static MergedMeshes EditorCombineMeshData(CombineData& group, Vec3 basePos, int maxLevel);
  static void CombineMeshDataAppend(MergedMeshes& merged, Vec3 basePos, const CombinePosData& placement);
  /// Also sets the group's quality indices.
  static std::vector<CombineExportData> ExportCombineMeshData(CombineData& group, Vec3 basePos, MeshTable& table);
  /// Meshes are told apart by name.
  static uint8_t AddCombineMesh(const Ref<Mesh>& mesh, MeshTable& table);
  /// Stored files encode 255 steps to a turn, although they are read as 256.
  static uint8_t YawToByte(float degrees) { return ToInt(Wrap(degrees, 360) * 0.7083333f); }
};

}  // namespace quorvel
