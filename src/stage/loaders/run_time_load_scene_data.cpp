/*
 * Answers cell queries and streams nodes from the exported stage, keeping what it has read.
 * LoadNode puts a node's record into all_cell_info and shows its parts, and RemoveNode takes both
 * away again. The first load of node 0 also brings in the arrays for the whole stage, which serve
 * heights, cube masks and pass values. Masks and types come from the record of a loaded node or
 * else from load_cell_info, whose entries Update drops once they expire. Compact meshes are
 * decoded on first request and shared afterwards.
 */
#include "stage/loaders/run_time_load_scene_data.h"

#include <numbers>

#include "engine/render/assets/material.h"
#include "engine/scene/time.h"
#include "foundation/engine_util.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "stage/cell_util.h"
#include "stage/stage_path_helper.h"
#include "stage/stage_resource_manager.h"
#include "stage/stage_view.h"

namespace quorvel {
namespace {

template <bool kCosine>
constexpr std::array<float, 256> TurnTable() {
  std::array<float, 256> table{};
  for (int i = 0; i < 256; ++i) {
    // Entry i stands for i / 256 of a turn, so entry 64 is a quarter: cosine about 0, sine 1.
    const double angle = 2 * std::numbers::pi * i / 256;
    table[i] = static_cast<float>(kCosine ? std::cos(angle) : std::sin(angle));
  }
  return table;
}

template <class T>
int ElementOrZero(const std::vector<T>& values, int index) {
  return static_cast<size_t>(index) < values.size() ? values[index] : 0;
}

template <class Decoded>
Ref<Decoded> DecodeOnce(OrderedMap<int, Ref<Decoded>>& cache, uint8_t index, const ExportMeshData* compact) {
  using Codec = ExportDataFactory;
  // A mesh is decoded once for each index. When there is no compact mesh nothing is added to the
  // cache, so a later call can still decode it.
  if (!compact || cache.Contains(index)) return cache.GetOr(index);
  const auto mesh = MakeRef<Decoded>();
  // Three numbers make a vertex, so 12 give 4 vertices.
  mesh->vertice_num = static_cast<int>(compact->vertices.size() / 3);
  for (int i = 0; i < mesh->vertice_num; ++i) {
    Vec3& position = mesh->vertices.emplace_back();
    Vec3& normal = mesh->normals.emplace_back();
    auto& uv = mesh->uvs.emplace_back();
    for (int axis = 0; axis < 3; ++axis) {
      position[axis] = Codec::ShortToFloat(compact->vertices[3 * i + axis]);
      // The vertex count is derived from the positions alone, so normals and uvs, whose lengths
      // are their own, are read through At and not by plain indexing.
      normal[axis] = Codec::ByteToInv1_1(At(compact->normals, 3 * i + axis));
      if (axis < 2) uv[axis] = Codec::ByteToFlaot0_1(At(compact->uvs, 2 * i + axis));
    }
  }
  mesh->triangles.assign(compact->triangles.begin(), compact->triangles.end());
  mesh->triangle_num = static_cast<int>(mesh->triangles.size());
  return cache.Add(index, mesh);
}

}  // namespace

const std::array<float, 256> RunTimeLoadSceneData::COS_255 = TurnTable<true>();
const std::array<float, 256> RunTimeLoadSceneData::SIN_255 = TurnTable<false>();

RunTimeLoadSceneData::RunTimeLoadSceneData(const Ref<AssetDataBase>& data, Handle<StageView> view)
    : SceneDataLoadBase(data, view), _stage(Data().stageAsset().Cast<RunTimeStageAsset>()) {}

void RunTimeLoadSceneData::LoadAll() {
  ReloadMaterial();
  if (_stage && _stage->combineExport) {
    // Appends to what is there, so a second LoadAll needs a Release in between, or each cut is
    // listed twice.
    for (const auto& cut : _stage->combineExport->combineCutInfo) material_cutinfo[cut.materialName].push_back(cut);
  }
  if (_stage && _stage->waterExport) {
    for (const auto& water : _stage->waterExport->exportWaterInfos) all_water_info.TryAdd(water->cellType, water);
  }
  SceneDataLoadBase::LoadAll();
}

void RunTimeLoadSceneData::Release() {
  ReleaseMaterials();
  editor_data_pools.Release();
  all_combine_mesh.Clear();
  all_lod_mesh.Clear();
  // An empty map and not an empty optional: Blocks() finds it filled in and does not read the file
  // again after the release.
  block.emplace();
  _height_asset = {};
  _cube_mask_asset = {};
  _cell_pass_asset = {};
  _gameArea.clear();
  load_cell_info.Clear();
  material_cutinfo.Clear();
  all_water_info.Clear();
  StageResourceManager::Instance().Destroy();
  SceneDataLoadBase::Release();
}

void RunTimeLoadSceneData::Update() {
  const float now = EngineUtil::realtimeSinceStartup();
  // Despite its name, lastTime holds the moment of expiry, which LoadCellNode sets.
  load_cell_info.RemoveIf([&](int, const RuntimeStageCell& cells) { return cells.lastTime < now; });
}

void RunTimeLoadSceneData::ReleaseMaterials() {
  for (Ref<AnyAsset>* grip : {&topMaterialasset, &sideMaterialasset}) {
    // The member is emptied before the asset is released, so a second call cannot release it
    // again. Both Release and ReloadMaterial come through here.
    if (*grip) std::exchange(*grip, nullptr)->ReleaseImmediately();
  }
}

void RunTimeLoadSceneData::ReloadMaterial() {
  ReleaseMaterials();
  if (!_stage) return;
  const bool low = _view && _view->LowMaterials();
  const auto load = [&](std::string_view face, Ref<Material>& material) {
    const std::string name = StagePathHelper::GetTerrainMaterialPath(_stage->id, face, low);
    Ref<AnyAsset> grip = ResourceManager2::Instance().LoadResourceSync(name, false);
    // If nothing could be loaded, the stage keeps the material it had.
    if (grip && grip->material()) material = grip->material();
    return grip;
  };
  topMaterialasset = load("top", _stage->topMaterial);
  sideMaterialasset = load("side", _stage->sideMaterial);
  // The coarser levels' copy follows the new side material, rather than keep that of the quality before.
  Data().DropSideLodMaterial();
}

void RunTimeLoadSceneData::LoadWholeStage() {
  // Set before anything is read, so a load that fails halfway is not repeated by the next call for
  // node 0.
  _hasWholeStage = true;
  Blocks();
  _gameArea = ExportDataFactory::LoadGameArea();
  StageCellArrays cells = ExportDataFactory::LoadAllStageCell();
  _height_asset = std::move(cells.heights);
  _cube_mask_asset = std::move(cells.cubeMasks);
  _cell_pass_asset = std::move(cells.pass);
}

const OrderedMap<int, uint8_t>& RunTimeLoadSceneData::Blocks() {
  // The map exists before it is filled, so the file is read at most once even if it yields
  // nothing.
  if (!block) ExportDataFactory::LoadBlock(block.emplace());
  return *block;
}

void RunTimeLoadSceneData::LoadNode(int nodeID) {
  if (!_stage) return;
  if (nodeID == 0 && !_hasWholeStage) LoadWholeStage();
  const Vec3 corner = GetNodePos(nodeID);
  const bool isBeyond = corner.x > Data().CellSize3d * Data().xCount || corner.z > Data().CellSize3d * Data().zCount;
  if (isBeyond || all_cell_info.Contains(nodeID)) return;

  // The result is stored even when it is empty. The Contains test above then stops further
  // attempts, and ReadNodeCell answers from it without going to the file.
  const auto& info = all_cell_info.Add(
      nodeID, ExportDataFactory::LoadCellInfo(_stage->id, GetSplitNodeID(nodeID), nodeID, editor_data_pools));
  if (!info) return;
  const auto showOwned = [&](const auto& records) {
    for (const auto& record : records) {
      record->SetNodeID(nodeID);
      Show(record);
    }
  };
  // Items are shown with the node id they carry. The export stores no id with grass, water and lod
  // records, so showOwned sets it before showing them.
  for (const Ref<StageItemTarget>& item : info->item) Show(item);
  showOwned(info->grass);
  showOwned(info->water);
  showOwned(info->lod);
}

void RunTimeLoadSceneData::RemoveNode(int nodeID) {
  // Two tests: whether the node was loaded at all, and whether it had a record.
  if (const auto info = all_cell_info.Take(nodeID); info && *info) {
    // Lets go of the mesh even where the piece itself is still held elsewhere.
    for (const Ref<OceanMesh>& piece : (*info)->water) piece->meshData = nullptr;
  }
  load_cell_info.Remove(nodeID);
  if (!_view) return;
  for (const RecordType type : ExportDataFactory::StreamedTypes()) _view->RemoveEditDataByType(type, nodeID);
  _view->ClearChildNodeData(nodeID);
}

int RunTimeLoadSceneData::ReadCell(CellLayer layer, int index) {
  switch (layer) {
    case CellLayer::Height:
      return ElementOrZero(_height_asset, index);
    case CellLayer::Block:
      return Blocks().GetOr(index);
    case CellLayer::Pass:
      // Index 5 lies in byte 1, shifted right by 6 - 2 * 1 = 4. The sign needs its own test,
      // because -1 / 4 is 0 and would read the first byte.
      return index < 0 ? 0 : ElementOrZero(_cell_pass_asset, index / 4) >> (6 - 2 * (index % 4)) & 3;
    case CellLayer::CubeMask:
      return static_cast<size_t>(index) < _cube_mask_asset.size() ? WithAttachedTexture(index, _cube_mask_asset[index])
                                                                  : 0;
    case CellLayer::Mask:
    // These two layers are stored by node, so the index is first turned back into coordinates.
    case CellLayer::Type: {
      const Vec2i cell = CellIndexToXZ(index);
      return ReadCellAt(layer, cell.x, cell.y);
    }
    default:
      return 0;
  }
}

int RunTimeLoadSceneData::ReadCellAt(CellLayer layer, int x, int z) {
  if (layer != CellLayer::Mask && layer != CellLayer::Type) return ReadCell(layer, ToCellIndexI(x, z));
  if (x >= Data().xCount || z >= Data().zCount) return 0;
  if (layer == CellLayer::Mask) return CellUtil::UnChangeMask(ReadNodeCell(&RuntimeStageCell::cellMask, x, z));
  return x < 0 || z < 0 ? 0 : ReadNodeCell(&RuntimeStageCell::cellType, x, z);
}

uint8_t RunTimeLoadSceneData::ReadNodeCell(Bytes RuntimeStageCell::*layer, int x, int z) {
  const int key = XZToSplitNodeID(x, z);
  const RuntimeStageCell* cells = nullptr;
  // A loaded node is final: if it has no record or no cells, the answer is 0 and the file is not
  // tried.
  if (const std::optional<CellInfo>* loaded = all_cell_info.Find(key)) {
    if (*loaded && (*loaded)->runtime_cell) cells = &*(*loaded)->runtime_cell;
  } else if (cells = load_cell_info.Find(key); !cells) {
    // Reached only when the cache has no entry. A hit bypasses LoadCellNode, so repeated reads do
    // not put off the expiry.
    cells = LoadCellNode(key);
  }
  return cells ? ElementOrZero(cells->*layer, XZToNodeIndex(x, z, cells->length, cells->width)) : 0;
}

const RuntimeStageCell* RunTimeLoadSceneData::LoadCellNode(int splitNodeID) {
  RuntimeStageCell* cells = load_cell_info.Find(splitNodeID);
  if (!cells) {
    auto read = ExportDataFactory::OnlyLoadCellValue(_stage->id, GetSplitNodeID(splitNodeID), splitNodeID);
    // A failure is not remembered, so the next query tries the file again.
    if (!read) return nullptr;
    cells = &load_cell_info.Add(splitNodeID, std::move(*read));
  }
  // With 10 seconds, cells fetched at 100 expire at 110. The pointer returned leads into the
  // cache, so do not keep it past Update, RemoveNode or Release.
  cells->lastTime = Time::RealTime() + inExpirationTime;
  return cells;
}

int RunTimeLoadSceneData::XZToNodeIndex(int x, int z, int length, int width) const {
  // Rounded, not truncated: the quotient is a whole number of cells that float division may leave just below.
  const int side = RoundToInt(Data().MaxSplitNodeSize / Data().CellSize3d);
  // ElementOrZero turns -1 into 0.
  if (side <= 0 || length <= 0 || width <= 0) return -1;
  // Row by row: with a side, length and width of 16, the cell (18, 5) gives 2 + 16 * 5 = 82. In a
  // block of length 10, a remainder of 12 is clamped to 9.
  return Clamp(x % side, 0, length - 1) + length * Clamp(z % side, 0, width - 1);
}

Ref<CombineMeshData> RunTimeLoadSceneData::GetCombineMesh(uint8_t meshIndex) {
  if (!_stage || !_stage->combineExport) return nullptr;
  return DecodeOnce(all_combine_mesh, meshIndex, _stage->combineExport->GetCombineMesh(meshIndex));
}

Ref<LodMeshData> RunTimeLoadSceneData::GetLodeMesh(uint8_t meshIndex) {
  if (!_stage || !_stage->lodExport) return nullptr;
  return DecodeOnce(all_lod_mesh, meshIndex, _stage->lodExport->GetLodMesh(meshIndex));
}

const TerrrainMeshData* RunTimeLoadSceneData::GetTerrainMesh(int nodeID) const {
  const std::optional<CellInfo>* info = all_cell_info.Find(nodeID);
  // Points into the node's record, so it is valid only until RemoveNode takes that out.
  return info && *info && (*info)->terrain ? &*(*info)->terrain : nullptr;
}

std::span<const ExportCutMeshInfo> RunTimeLoadSceneData::GetCutMeshInfoListByMaterialName(std::string_view name) const {
  const auto* cuts = material_cutinfo.Find(name);
  // The span views the stored list, which Release clears; an unknown name gives an empty one.
  return cuts ? std::span(*cuts) : std::span<const ExportCutMeshInfo>();
}

}  // namespace quorvel
