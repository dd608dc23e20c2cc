/*
 * Sorts a group's placements by quality level and turns them either into merged vertex data for
 * the editor or into compact placements for the packed file. The editor path transforms the
 * vertices of each mesh and bakes them into shared meshes. The export path keeps a placement per
 * object and refers to its mesh by an index into a table. Both reorder the caller's group itself.
 */
#include "stage/export/combine_mesh_util.h"

#include "engine/render/assets/mesh.h"

namespace quorvel {
namespace {

// The sort is stable, so placements of equal level keep the order they had.
void SortByQuality(CombineData& group) {
  std::ranges::stable_sort(group.posDatas, [](const CombinePosData& a, const CombinePosData& b) {
    return CombineMeshUtil::SortList(a, b) < 0;
  });
}

}  // namespace

CombineMeshUtil::MergedMeshes CombineMeshUtil::EditorCombineMeshData(CombineData& group, Vec3 basePos, int maxLevel) {
  SortByQuality(group);
  MergedMeshes merged;
  for (const CombinePosData& placement : group.posDatas) {
    if (placement.qualityLevel <= maxLevel) CombineMeshDataAppend(merged, basePos, placement);
  }
  return merged;
}

void CombineMeshUtil::CombineMeshDataAppend(MergedMeshes& merged, Vec3 basePos, const CombinePosData& placement) {
  if (!placement.mesh) return Log::Error("草mesh数据丢失 检查资源");
  // The limit is tested before a mesh is added, not after, so a target of 3,999 vertices still
  // takes the whole next mesh.
  if (merged.empty() || std::ssize(merged.back()->vertices) >= MAX_COMBINE_VERTICE)
    merged.push_back(MakeRef<CombineMeshData>());
  CombineMeshData& target = *merged.back();
  const Mesh& mesh = *placement.mesh;
  // Taken before the vertices go in, since it rebases the triangles: with 100 vertices present,
  // index 2 becomes 102.
  const int first = static_cast<int>(target.vertices.size());
  const Vec3 offset = placement.pos - basePos;
  for (const Vec3& vertex : mesh.Positions())
    target.vertices.push_back(placement.rot * (placement.scale * vertex) + offset);
  for (const Vec3& normal : mesh.Normals()) target.normals.push_back(placement.rot * normal);
  for (const Vec2& uv : mesh.Uvs(0)) target.uvs.push_back(uv);
  for (const uint32_t index : mesh.Triangles()) target.triangles.push_back(first + index);
}

std::vector<CombineExportData> CombineMeshUtil::ExportCombineMeshData(CombineData& group, Vec3 basePos,
                                                                      MeshTable& table) {
  SortByQuality(group);
  std::vector<CombineExportData> exported;
  for (const CombinePosData& placement : group.posDatas) {
    // The last write wins, so each index ends on the last placement within its level: levels 1, 3,
    // 4, 5 give 1 and 2.
    if (placement.qualityLevel <= LOW_QUALITYLEVEL) group.quality3Index = exported.size();
    if (placement.qualityLevel <= MIDDLE_QUALITYLEVEL) group.quality4Index = exported.size();
    exported.push_back({.meshIndex = AddCombineMesh(placement.mesh, table),
                        .export_rot = YawToByte(ToEuler(placement.rot).y),
                        .export_scale = placement.scale.y,
                        .export_pos = placement.pos - basePos});
  }
  return exported;
}

uint8_t CombineMeshUtil::AddCombineMesh(const Ref<Mesh>& mesh, MeshTable& table) {
  return FindOrAppend(table, mesh, [&](const Ref<Mesh>& entry) { return entry->Name() == mesh->Name(); });
}

}  // namespace quorvel
