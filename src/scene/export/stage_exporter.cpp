/*
 * Turns an edited stage into the root asset and the packed file of node entries that the game
 * loads. A working copy of the stage takes changes such as node ids, material indices and masks.
 * The ground pass walks the nodes by id, then items, grass, far meshes and water add their records
 * to the node that each belongs to. The passes share one map of nodes grouped by entry, so the
 * entries are encoded after the last pass.
 */
#include "scene/export/stage_exporter.h"

#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "scene/grass/burn_grass.h"
#include "scene/grass/lod_mesh_obj.h"
#include "scene/scene_config.h"
#include "scene/terrain/terrain_mesher.h"
#include "scene/water/water_util.h"
#include "stage/export/combine_mesh_util.h"
#include "stage/export/export_data_factory.h"
#include "stage/records/all_records.h"
#include "stage/scene_data.h"
#include "stage/stage_path_helper.h"

namespace quorvel {
namespace {

using Codec = ExportDataFactory;
using MeshTable = CombineMeshUtil::MeshTable;

ExportMeshData Compact(const Mesh& mesh) {
  // Vertex indices have to fit sixteen bits: 65535 vertices pass, with 65534 as the highest index,
  // and one more fails.
  if (mesh.VertexCount() > UINT16_MAX) Fail<RangeFailure>("the mesh {} has too many vertices", mesh.Name());
  ExportMeshData compact;
  const std::vector<Vec2> uvs = mesh.Uvs(0);
  for (int i = 0; i < mesh.VertexCount(); ++i) {
    const Vec3 normal = mesh.Normals().empty() ? kUp : mesh.Normals()[i];
    for (int axis = 0; axis < 3; ++axis) {
      compact.vertices.push_back(Codec::FloatToShort(mesh.Positions()[i][axis]));
      compact.normals.push_back(Codec::FloatInv1_1ToByte(normal[axis]));
      // Two of the three axes carry a texture coordinate. Values outside 0 to 1 are clamped, so
      // 1.25 is stored as 1.
      if (axis < 2) compact.uvs.push_back(uvs.empty() ? 0 : Codec::Float0_1ToByte(Clamp01(uvs[i][axis])));
    }
  }
  for (const uint32_t index : mesh.Triangles()) compact.triangles.push_back(index);
  return compact;
}

class Exporter {
 public:
  explicit Exporter(const Ref<EditorStageAsset>& source)
      : _source(source),
        _data(MakeRef<SceneData>(MakeRef<EditorStageAssetData>(source))),
        _stage(*_data->Data().stageAsset().Cast<EditorStageAsset>()) {
    if (!_stage.height || !_stage.cubeMask || !_stage.cellPass)
      Fail("the stage lacks its heights, cube masks or pass values");
    _data->InitDetached();
  }

  ExportedStage Run(std::span<const GameArea> areas) {
    _root->SetName(StagePathHelper::ExportStageName(_stage.id));
    _root->CopyFrom(_source);
    // Naming the base's operator assigns that part alone, so the sub-assets come from the working
    // copy and the rest stays as CopyFrom left it.
    _root->SharedSubAssets::operator=(_stage);
    if (_root->stageCinema) _root->stageCinema->ExportData();
    for (int id = 0; id < _data->Data().MaxNodeCount; ++id) ExportGround(id);
    ExportItems();
    if (_stage.combine) ExportGrass(*_stage.combine);
    if (_stage.lodMesh) ExportFarMeshes(*_stage.lodMesh);
    if (_source->water) ExportWater(*_source->water);

    Codec::Entries entries = Codec::SaveAllStageCell(*_stage.height, *_stage.cubeMask, *_stage.cellPass);
    entries[StageResourceManager::BOLCK_INDEX] =
        Codec::SaveBlock(*(_stage.block ? _stage.block : MakeRef<BlockAsset>()));
    entries[StageResourceManager::GAMEAREA_INDEX] = Codec::SaveGameArea(areas);
    // Comes last, as the passes above may still add to a node. An id equal to one already in the
    // map would replace that entry.
    for (const auto& [id, nodes] : _entries) entries[id] = Codec::SaveCellInfos(nodes);
    return {_root, StageResourceManager::Pack(entries)};
  }

 private:
  // Creates the entry and the node on first use, so a pass needn't know whether the ground pass
  // made them.
  CellInfo& Node(int id) { return _entries[_data->GetSplitNodeID(id)][id]; }

  /// The record's node; one that has none yet gets the one that the scene would give it.
  int Settle(EditorData& record) const {
    // A lod counts from the finest level and a depth from the coarsest: with Depth 5, lod 2 means
    // depth 3. The id is written back to the record, so a later call finds it there.
    if (record.nodeID() < 0)
      record.SetNodeID(_data->GetOwnerID(record.pos().x, record.pos().z, _data->Data().Depth - record.lod()));
    return record.nodeID();
  }

  void ExportGround(int id) {
    const AssetDataBase& geometry = _data->Data();
    const NodePlace place = _data->IDToXZD(id);
    // Width of the node in cells, doubling with each level above the finest: PatchSize 32, Depth 5
    // and depth 3 give 32 << 2 = 128, so place (2, 1) starts at cell (256, 128).
    const int span = geometry.PatchSize << (geometry.Depth - place.depth);
    const Vec2i first(place.x * span, place.z * span);
    // The loader also asks for the nodes that only touch the far edges.
    if (first.x > geometry.xCount || first.y > geometry.zCount) return;
    _entries.try_emplace(_data->GetSplitNodeID(id));
    if (SceneConfig::HasTerrain(geometry.Depth - place.depth, geometry.Depth)) {
      Node(id).terrain = TerrainMesher(*_data, id).ExportBuildMesh(false);
    }
    // A single depth carries the cells, so a cell isn't stored again at other levels. Nodes at the
    // far edge are cut short: with xCount 300, a span of 128 from 256 leaves a length of 44.
    if (place.depth == geometry.MaxSplitDepth) {
      Node(id).export_cell =
          ExportCells(first, std::min(span, geometry.xCount - first.x), std::min(span, geometry.zCount - first.y));
    }
  }

  ExportStageCell ExportCells(Vec2i first, int length, int width) const {
    ExportStageCell cells{length, width, 0, {}, {}};
    // Goes row by row, so cell (x, z) lies at (z - first.y) * length + (x - first.x) in both
    // lists.
    for (int z = first.y; z < first.y + width; ++z) {
      for (int x = first.x; x < first.x + length; ++x) {
        cells.cellMask.push_back(CellUtil::ChangeMask(_data->Getmask(x, z)));
        cells.cellType.push_back(_data->GetCellType(x, z));
      }
    }
    return cells;
  }

  void ExportItems() {
    const auto add = [&](const auto& items) {
      for (const Ref<StageItemTarget>& item : items) Node(Settle(*item)).item.push_back(item);
    };
    if (_stage.stageItem) add(Items(_stage.stageItem->stageItems));
    if (!_stage.copyStage) return;
    for (const auto& piece : _stage.copyStage->copy_stage_list) add(piece->import_stageItem);
  }

  void ExportGrass(const CombineAsset& groups) {
    auto& exported = *(_root->combineExport = MakeRef<ExportCombineAsset>());
    exported.burnGrassParticle = groups.burnGrassParticle;
    MeshTable meshes;
    for (const Ref<CombineData>& group : groups.datas) {
      const int id = Settle(*group);
      group->materialIndex = exported.AddCombineMaterial(group->material);
      // The flag is stored narrowed: a group marked as burnable loses it when its material doesn't
      // qualify.
      group->canBurn = group->canBurn && BurnGrass::CheckMaterial(group->material);
      if (group->canBurn) ExportGrassMasks(*group, _data->GetNodePos(id), exported);
      group->exportDatas = CombineMeshUtil::ExportCombineMeshData(*group, _data->GetNodePos(id), meshes);
      Node(id).grass.push_back(group);
    }
    for (const Ref<Mesh>& mesh : meshes) exported.combineMesh.push_back(Compact(*mesh));
  }

  /// The texels of a burnable group, all together and by grass type; a type is a mesh of one material, and the cut
  /// particles show the part of the texture that its texture coordinates cover.
  void ExportGrassMasks(CombineData& group, Vec3 nodePos, ExportCombineAsset& exported) {
    const AssetDataBase& sizes = _data->Data();
    group.grassMask = BurnGrass::CreateMasks(group.posDatas, nodePos, sizes.PatchSize, sizes.CellSize.x);
    const std::string material = group.material->Name();
    for (const CombinePosData& placement : group.posDatas) {
      if (!placement.mesh) continue;
      const std::string key = fmt::format("{}_{}", material, placement.mesh->Name());
      if (_cutTypes.contains(key)) continue;
      // Types are numbered from 0 within a material: its second mesh gets 1, while the first mesh
      // of another material gets 0. The count must be taken before the entry is added.
      const auto sameMaterial = std::ranges::count(exported.combineCutInfo, material, &ExportCutMeshInfo::materialName);
      const std::vector<Vec2> uvs = placement.mesh->Uvs(0);
      // Starts inverted so that the first coordinate within 0 to 1 sets both corners; (0.2, 0.5)
      // and (0.6, 0.9) give exactly that box. Without coordinates the box would stay inverted,
      // hence the whole texture below.
      Vec2 low(1), high(0);
      for (const Vec2& uv : uvs) low = glm::min(low, uv), high = glm::max(high, uv);
      if (uvs.empty()) low = Vec2(0), high = Vec2(1);
      _cutTypes[key] = static_cast<int>(sameMaterial);
      exported.combineCutInfo.push_back(
          {material, placement.mesh->Name(), static_cast<int>(sameMaterial), Rect::FromMinMax(low, high)});
    }
    // The two lists run in parallel: the k-th mask in combineTypes belongs to the k-th type.
    // Clearing keeps out what the record held before.
    group.combineTypeIndex.clear();
    group.combineTypes.clear();
    for (const auto& [type, mask] : BurnGrass::CreateCombineTypeMask(group.posDatas, nodePos, _cutTypes, material,
                                                                     sizes.PatchSize, sizes.CellSize.x)) {
      group.combineTypeIndex.push_back(static_cast<uint8_t>(type));
      group.combineTypes.insert(group.combineTypes.end(), mask.begin(), mask.end());
    }
  }

  void ExportFarMeshes(const LodMeshAsset& groups) {
    auto& exported = *(_root->lodExport = MakeRef<ExportLodMeshAsset>());
    MeshTable meshes;
    for (const Ref<LodMesh>& group : groups.datas) {
      const int id = Settle(*group);
      group->materialIndex = exported.AddLodMeshMaterial(group->material);
      group->exportDatas = LodMeshObj::ExportLodMesh(*group, _data->GetNodePos(id), meshes);
      Node(id).lod.push_back(group);
    }
    for (const Ref<Mesh>& mesh : meshes) exported.lodMesh.push_back(Compact(*mesh));
  }

  /// From the source, since the working copy has only what is stored, and the meshes are not. A surface without a
  /// mesh gets one built.
  void ExportWater(const WaterAsset& water) {
    auto& exported = *(_root->waterExport = MakeRef<ExportWaterAsset>());
    exported.exportWaterInfos = water.editorWaterInfos.value_or(std::vector<Ref<WaterInfo>>());
    OceanCellIndex oceanCells;
    for (const Ref<OceanMesh>& original : Items(water.oceanMeshes)) {
      // The duplicate takes the mesh, material index and node id, so these aren't written to the
      // source's surface.
      const Ref<OceanMesh> piece = Duplicates(original, Copying::Copy);
      piece->meshData =
          original->meshData ? original->meshData : WaterUtil::BuildMeshOf(*_data, water, *original, &oceanCells);
      piece->materialIndex = exported.AddWaterMaterial(piece->material);
      Node(Settle(*piece)).water.push_back(piece);
    }
  }

  Ref<EditorStageAsset> _source;
  Ref<SceneData> _data;
  // Refers into what _data holds, so _data has to be declared, and thus initialised, before it.
  EditorStageAsset& _stage;
  Ref<RunTimeStageAsset> _root = MakeRef<RunTimeStageAsset>();
  /// The grass types, by material and mesh name.
  std::map<std::string, int> _cutTypes;
  /// The nodes, by the entry that holds them.
  std::map<int, std::map<int, CellInfo>> _entries;
};

}  // namespace

// An Exporter is good for one run, since its node map and root keep what a run has added.
ExportedStage ExportStage(const Ref<EditorStageAsset>& stage, std::span<const GameArea> areas) {
  return Exporter(stage).Run(areas);
}

}  // namespace quorvel
