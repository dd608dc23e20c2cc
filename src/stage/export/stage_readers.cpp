#include "stage/export/export_data_factory.h"
#include "stage/export/stage_tables_generated.h"

namespace quorvel {
namespace {

using namespace FlatBuffersClass;
using Codec = ExportDataFactory;
using flatbuffers::Vector;

template <class Root>
const Root& Verified(ByteView entry) {
  if (!flatbuffers::Verifier(entry.data(), entry.size()).VerifyBuffer<Root>(nullptr))
    Fail<FormatFailure>("the entry is damaged");
  return *flatbuffers::GetRoot<Root>(entry.data());
}

/// An absent vector is empty.
template <class T>
size_t Count(const Vector<T>* values) {
  return values ? values->size() : 0;
}

template <class T>
auto Element(const Vector<T>* values, size_t index) {
  if (index >= Count(values)) Fail<FormatFailure>("a list of the entry is too short");
  return values->Get(index);
}

template <class To, class T>
std::vector<To> Copied(const Vector<T>* values) {
  return values ? std::vector<To>(values->data(), values->data() + values->size()) : std::vector<To>();
}

template <class T, class Decode = std::identity>
Vec3 Triple(const Vector<T>* values, size_t index, Decode decode = {}) {
  return {decode(Element(values, 3 * index)), decode(Element(values, 3 * index + 1)),
          decode(Element(values, 3 * index + 2))};
}

std::vector<Vec3> Triples(const Vector<float>* values) {
  std::vector<Vec3> points(Count(values) / 3);
  for (size_t i = 0; i < points.size(); ++i) points[i] = Triple(values, i);
  return points;
}

template <class Table, class Load>
auto LoadEach(const Vector<flatbuffers::Offset<Table>>* tables, Load load) {
  std::vector<decltype(load(*tables->Get(0)))> loaded;
  loaded.reserve(Count(tables));
  for (size_t i = 0; i < Count(tables); ++i) loaded.push_back(load(*tables->Get(i)));
  return loaded;
}

template <class T>
Ref<T> CheckOut(EditorDataPools& pools) {
  return pools.Reuse(&reflect::TypeOf<T>()).template Cast<T>();
}

template <class Instance, class Table>
std::vector<Instance> LoadInstances(const Table& table) {
  std::vector<Instance> instances(Count(table.mesh_indexs()));
  for (size_t i = 0; Instance & instance : instances) {
    instance.meshIndex = Element(table.mesh_indexs(), i);
    instance.export_rot = Element(table.export_rots(), i);
    instance.export_scale = Codec::ByteToFlaot0_4(Element(table.export_scales(), i));
    instance.export_pos = Triple(table.export_pos(), i, &Codec::ShortToFloat);
    if constexpr (std::is_same_v<Table, LodFB>) instance.export_uv = Element(table.export_uv(), i);
    ++i;
  }
  return instances;
}

Ref<CombineData> LoadGrass(const GrassFB& table, EditorDataPools& pools) {
  Ref<CombineData> group = CheckOut<CombineData>(pools);
  group->canBurn = table.can_burn();
  group->materialIndex = table.material_index();
  group->quality3Index = table.quality3_index();
  group->quality4Index = table.quality4_index();
  group->grassMask = Copied<uint32_t>(table.grass_mask());
  group->combineTypeIndex = Copied<uint8_t>(table.combine_type_index());
  group->combineTypes = Copied<uint32_t>(table.combine_types());
  group->exportDatas = LoadInstances<CombineExportData>(table);
  return group;
}

Ref<LodMesh> LoadLod(const LodFB& table, EditorDataPools& pools) {
  Ref<LodMesh> group = CheckOut<LodMesh>(pools);
  group->materialIndex = table.material_index();
  group->meshData = nullptr;
  group->exportDatas = LoadInstances<LodMeshExportData>(table);
  return group;
}

Ref<OceanMeshData> LoadWaterMesh(const OceanMeshDataFB& table) {
  auto mesh = MakeRef<OceanMeshData>();
  mesh->vertices = Triples(table.vertices());
  for (size_t i = 0; i + 3 < Count(table.colors()); i += 4) {
    const auto channel = [&](size_t k) { return Codec::ByteToFlaot0_1(Element(table.colors(), i + k)); };
    mesh->colors.emplace_back(channel(0), channel(1), channel(2), channel(3));
  }
  int quarter = 0;
  for (const auto* indices :
       {table.sub_triangles0(), table.sub_triangles1(), table.sub_triangles2(), table.sub_triangles3()}) {
    mesh->SubTriangles(quarter++) = Copied<int>(&Require(indices));
  }
  return mesh;
}

Ref<OceanMesh> LoadWater(const WaterFB& table, EditorDataPools& pools) {
  Ref<OceanMesh> piece = CheckOut<OceanMesh>(pools);
  piece->height = table.height();
  piece->materialIndex = table.material_index();
  piece->masks = Copied<uint32_t>(&Require(table.masks()));
  piece->meshData = LoadWaterMesh(Require(table.ocean_mesh()));
  return piece;
}

RuntimeStageCell LoadStageCell(const CellDataFB& table) {
  const int64_t count = Count(table.cell_mask());
  if (Count(table.cell_type()) < Count(table.cell_mask()) || table.length() < 0 || table.width() < 0 ||
      int64_t{table.length()} * table.width() > count) {
    Fail<FormatFailure>("the lists of a cell block do not fit its size");
  }
  return {table.length(), table.width(), 0, Copied<uint8_t>(table.cell_mask()), Copied<uint8_t>(table.cell_type())};
}

Ref<StageItemTarget> LoadStageItem(const StageItemDataFB& table, EditorDataPools& pools) {
  Ref<StageItemTarget> item = CheckOut<StageItemTarget>(pools);
  item->SetPos(Triple(table.pos(), 0, &Codec::UIntToFloat));
  item->SetRot(Triple(table.rot(), 0, &Codec::UshortToFloat));
  item->SetScale(Triple(table.scale(), 0, &Codec::ShortToFloat));
  item->SetLod(table.lod());
  item->SetNodeID(table.node_id());
  item->cast_dis = Codec::UshortToFloat(table.cast_dis());
  item->cast_shadow = static_cast<StageItemTarget::ECastType>(table.cast_shadow());
  item->receive_dis = Codec::UshortToFloat(table.receive_dis());
  item->receive_shadow = static_cast<StageItemTarget::EReceiveType>(table.receive_shadow());
  item->item_res_name = flatbuffers::GetString(table.res_name());
  item->SetSize(table.size());
  item->quality_level = table.quality_level();
  item->sub_item_list.clear();
  for (size_t i = 0; i < Count(table.sub_res_name()); ++i) {
    item->sub_item_list.push_back({.res_name = Element(table.sub_res_name(), i)->str(),
                                   .pos = Triple(table.sub_pos(), i, &Codec::UIntToFloat),
                                   .scale = Triple(table.sub_scale(), i, &Codec::ShortToFloat),
                                   .rot = Triple(table.sub_rot(), i, &Codec::UshortToFloat),
                                   .quality_level = Element(table.sub_quality(), i)});
  }
  return item;
}

TerrrainMeshDataS LoadMeshPosData(const TerrainMeshPosDataFB& table, bool isSide) {
  std::vector<MeshPosData> quads(Count(table.ixs()));
  const auto fill = [&](uint8_t MeshPosData::*field, const Vector<uint8_t>* values) {
    if (Count(values) < quads.size()) Fail<FormatFailure>("a list of terrain records is too short");
    for (size_t i = 0; i < quads.size(); ++i) quads[i].*field = values->data()[i];
  };
  fill(&MeshPosData::ix, table.ixs());
  fill(&MeshPosData::iz, table.izs());
  fill(&MeshPosData::h, table.hs());
  fill(&MeshPosData::rot, table.rots());
  fill(&MeshPosData::xCount, table.x_counts());
  fill(&MeshPosData::zCount, table.z_counts());
  if (isSide) fill(&MeshPosData::cubeIndex, table.cube_indexs());
  if (isSide) fill(&MeshPosData::stepCount, table.step_counts());
  return {std::move(quads)};
}

void LoadNode(const CellInfoFB& table, EditorDataPools& pools, CellInfo& info) {
  info.grass = LoadEach(table.grass(), [&](const auto& each) { return LoadGrass(each, pools); });
  info.water = LoadEach(table.water(), [&](const auto& each) { return LoadWater(each, pools); });
  info.lod = LoadEach(table.lod(), [&](const auto& each) { return LoadLod(each, pools); });
  if (table.cell()) info.cell = LoadStageCell(*table.cell());
  if (table.item())
    info.item = LoadEach(table.item()->stage_items(), [&](const auto& each) { return LoadStageItem(each, pools); });
  if (const TerrainMeshDataFB* terrain = table.terrain()) {
    info.terrain = {.top = LoadEach(terrain->top(), [](const auto& each) { return LoadMeshPosData(each, false); }),
                    .side = LoadEach(terrain->side(), [](const auto& each) { return LoadMeshPosData(each, true); })};
  }
}

const CellInfoFB* FindNode(const CellInfoSFB& entry, int nodeID) {
  for (size_t i = 0; i < Count(entry.node_ids()); ++i) {
    if (entry.node_ids()->Get(i) == nodeID) return Element(entry.cell_info(), i);
  }
  return nullptr;
}

/// Calls `decode` with the entry's root. False when there is no such entry.
template <class Root, class Decode>
bool DecodeEntry(int id, std::string_view failureTitle, Decode decode) {
  const std::optional<ByteView> entry = StageResourceManager::Instance().ReadBytes(id);
  try {
    if (entry) decode(Verified<Root>(*entry));
  } catch (const std::exception& failure) {
    Log::Error("{}{}", failureTitle, failure.what());
  }
  return entry.has_value();
}

}  // namespace

std::array<RecordType, 4> ExportDataFactory::StreamedTypes() {
  using reflect::TypeOf;
  return {&TypeOf<StageItemTarget>(), &TypeOf<CombineData>(), &TypeOf<OceanMesh>(), &TypeOf<LodMesh>()};
}

std::optional<CellInfo> ExportDataFactory::LoadCellInfo(int node_id, int real_node_id, EditorDataPools& pools) {
  std::optional<CellInfo> info;
  const auto decode = [&](const CellInfoSFB& entry) {
    if (const CellInfoFB* node = FindNode(entry, real_node_id)) LoadNode(*node, pools, info.emplace());
  };
  if (!DecodeEntry<CellInfoSFB>(node_id, "ExportDataFactory::CellInfoSFB hit Exception ", decode)) {
    Log::Warning("ExportDataFactory::CellInfoSFB ReadBytes faild {}", real_node_id);
  }
  return info;
}

std::optional<RuntimeStageCell> ExportDataFactory::OnlyLoadCellValue(int node_id, int real_node_id) {
  std::optional<RuntimeStageCell> cells;
  const auto decode = [&](const CellInfoSFB& entry) {
    const CellInfoFB* node = FindNode(entry, real_node_id);
    if (node) cells = node->cell() ? LoadStageCell(*node->cell()) : RuntimeStageCell();
  };
  if (!DecodeEntry<CellInfoSFB>(node_id, "ExportDataFactory::CellInfoSFB OnlyLoadCellValue Exception ", decode)) {
    Log::Warning("ExportDataFactory::CellInfoSFB OnlyLoadCellValue faild {}", real_node_id);
  }
  return cells;
}

void ExportDataFactory::LoadBlock(OrderedMap<int, uint8_t>& blocks) {
  const auto decode = [&](const BlockFB& entry) {
    for (size_t i = 0; i < Count(entry.key()); ++i) blocks.TryAdd(entry.key()->Get(i), Element(entry.value(), i));
  };
  if (!DecodeEntry<BlockFB>(StageResourceManager::BOLCK_INDEX, "ExportDataFactory::LoadBlock hit Exception ", decode)) {
    Log::Warning("ExportDataFactory::LoadBlock ReadBytes faild ");
  }
}

std::vector<GameArea> ExportDataFactory::LoadGameArea() {
  std::vector<GameArea> areas;
  const auto decode = [&](const GameAreaSFB& entry) {
    for (size_t i = 0; i < Count(entry.game_areas()); ++i) {
      const GameAreaFB& area = *entry.game_areas()->Get(i);
      areas.push_back(
          {area.id(), area.data_mask(), Triples(area.points()), Triple(area.min(), 0), Triple(area.max(), 0)});
    }
  };
  if (!DecodeEntry<GameAreaSFB>(StageResourceManager::GAMEAREA_INDEX, "ExportDataFactory::LoadGameArea hit Exception ",
                                decode)) {
    Log::Warning("ExportDataFactory::LoadGameArea ReadBytes faild ");
  }
  return areas;
}

}  // namespace quorvel
