/*
 * Registers the fields of the combined-mesh and LOD records and gives the two working assets their
 * copy and export steps. `Take` fills an asset with duplicates of the source's groups, and
 * `ExportData` then has each group run its own `Export`. No row here has a key, so the base
 * `SetData` reaches none of these fields; code writes them directly and the change hooks do not
 * hear of it.
 */
#include "stage/records/mesh_records.h"

#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "stage/records/describe_records.h"

namespace quorvel {
namespace {

void DescribeCombineRecords(reflect::Registry& types) {
  using Place = CombinePosData;
  DescribeFields<Place>(types, "CombinePosData",
                        {{"pos", &Place::pos},
                         {"rot", &Place::rot},
                         {"scale", &Place::scale},
                         {"mesh", &Place::mesh},
                         {"qualityLevel", &Place::qualityLevel}});
  using Group = CombineData;
  // `exportDatas` has no row, so reflection does not see it, and `Assign` leaves it out of copies
  // as well.
  DescribeFields<Group>(types, "CombineData",
                        {{"material", &Group::material},
                         {"materialIndex", &Group::materialIndex},
                         {"posDatas", &Group::posDatas},
                         {"quality3Index", &Group::quality3Index},
                         {"quality4Index", &Group::quality4Index},
                         {"canBurn", &Group::canBurn},
                         {"grassMask", &Group::grassMask},
                         {"combineTypeIndex", &Group::combineTypeIndex},
                         {"combineTypes", &Group::combineTypes}});
  using Cut = ExportCutMeshInfo;
  DescribeFields<Cut>(types, "ExportCutMeshInfo",
                      {{"materialName", &Cut::materialName},
                       {"meshName", &Cut::meshName},
                       {"combineTypeIndex", &Cut::combineTypeIndex},
                       {"texRect", &Cut::texRect}});
  // The particle and the material are listed here only; the description of `CombineAsset` adds
  // just `datas`, though its `Take` copies all three.
  DescribeFields<CombineAssetBase>(types, "CombineAssetBase",
                                   {{"burnGrassParticle", &CombineAssetBase::burnGrassParticle},
                                    {"combineMaterial", &CombineAssetBase::combineMaterial}});
  DescribeFields<CombineAsset>(types, "CombineAsset", {{"datas", &CombineAsset::datas}});
  DescribeFields<ExportCombineAsset>(
      types, "ExportCombineAsset",
      {{"combineMesh", &ExportCombineAsset::combineMesh}, {"combineCutInfo", &ExportCombineAsset::combineCutInfo}});
}

void DescribeLodRecords(reflect::Registry& types) {
  using Instances = MeshMatrixs;
  DescribeFields<Instances>(types, "MeshMatrixs",
                            {{"uvRect", &Instances::uvRect},
                             {"baseMesh", &Instances::baseMesh},
                             {"poss", &Instances::poss},
                             {"rots", &Instances::rots},
                             {"scales", &Instances::scales}});
  DescribeFields<LodMesh>(types, "LodMesh",
                          {{"material", &LodMesh::material},
                           {"materialIndex", &LodMesh::materialIndex},
                           {"meshMatrixs", &LodMesh::meshMatrixs}});
  DescribeFields<LodMeshAssetBase>(types, "LodMeshAssetBase",
                                   {{"lodMeshMaterial", &LodMeshAssetBase::lodMeshMaterial}});
  DescribeFields<LodMeshAsset>(types, "LodMeshAsset", {{"datas", &LodMeshAsset::datas}});
  DescribeFields<ExportLodMeshAsset>(types, "ExportLodMeshAsset", {{"lodMesh", &ExportLodMeshAsset::lodMesh}});
}

}  // namespace

// `AssignExcept` sets these six fields aside, assigns the whole record and puts them back. A
// duplicate starts as a new record, so it keeps their defaults whatever the source holds: a
// `quality3Index` set there does not come along. A field added to the class is copied unless it is
// named here.
void CombineData::Assign(const CombineData& from) {
  using T = CombineData;
  AssignExcept(from, &T::exportDatas, &T::quality3Index, &T::quality4Index, &T::grassMask, &T::combineTypeIndex,
               &T::combineTypes);
}

// Needs a group in every entry. `Take` ensures this by dropping the empty ones.
void CombineAsset::ExportData() {
  for (const Ref<CombineData>& group : datas) group->Export();
}

void CombineAsset::Take(const EditorAssetBase& source, Copying how) {
  // Throws for an asset of another class before anything here has changed.
  const auto& from = Expect<CombineAsset>(source);
  datas = Duplicates(from.datas, how);
  // Filters the duplicates, so the source keeps its list. Positions can shift: a group, a none, a
  // group without placements and another group become two entries, and the last moves from index 3
  // to 1. An index into the source's `datas` therefore may not fit this list.
  std::erase_if(datas, [](const Ref<CombineData>& group) { return !group || group->posDatas.empty(); });
  burnGrassParticle = from.burnGrassParticle;
  // The material is taken only if the source has one, so saving from a working asset without it
  // keeps the one stored here. `burnGrassParticle` above is overwritten in any case.
  if (from.combineMaterial) combineMaterial = from.combineMaterial;
}

// Calls `Export` on each entry directly, so every entry must hold a group.
void LodMeshAsset::ExportData() {
  for (const Ref<LodMesh>& group : datas) group->Export();
}

void LodMeshAsset::Take(const EditorAssetBase& source, Copying how) {
  const auto& from = Expect<LodMeshAsset>(source);
  // Unlike `CombineAsset::Take`, this filters nothing, so each group keeps the index it has in the
  // source.
  datas = Duplicates(from.datas, how);
  // A source without a material leaves the present one in place.
  if (from.lodMeshMaterial) lodMeshMaterial = from.lodMeshMaterial;
}

void DescribeMeshRecords(reflect::Registry& types) {
  using Compact = ExportMeshData;
  DescribeFields<Compact>(types, "ExportMeshData",
                          {{"vertices", &Compact::vertices},
                           {"uvs", &Compact::uvs},
                           {"normals", &Compact::normals},
                           {"triangles", &Compact::triangles}});
  DescribeCombineRecords(types);
  DescribeLodRecords(types);
}

}  // namespace quorvel
