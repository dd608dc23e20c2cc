/*
 * Reads entries of the open packed file and rebuilds the records of a stage from them.
 * `DecodeEntry` fetches the bytes, has `Verified` check them, and hands the root table to a
 * lambda, which copies the values into results owned by the caller. Failures inside travel as
 * exceptions up to `DecodeEntry`, which logs them, so the public readers return whatever was
 * filled in by then. Lists that describe the same objects are stored side by side, and one of them
 * sets the count while the others must be long enough.
 */
#include "stage/export/export_data_factory.h"
#include "stage/export/stage_tables_generated.h"

namespace quorvel {
namespace {

using namespace FlatBuffersClass;
using Codec = ExportDataFactory;
using flatbuffers::Vector;

// The root is a view into `entry`, not a copy, so it may be used only while those bytes stay in
// place.
template <class Root>
const Root& Verified(ByteView entry) {
  // Has to come before `GetRoot`, which merely follows an offset: with a damaged offset it would
  // point outside the entry. The `nullptr` means that no file identifier is compared.
  if (!flatbuffers::Verifier(entry.data(), entry.size()).VerifyBuffer<Root>(nullptr))
    Fail<FormatFailure>("the entry is damaged");
  return *flatbuffers::GetRoot<Root>(entry.data());
}

/// An absent vector is empty.
template <class T>
size_t Count(const Vector<T>* values) {
  return values ? values->size() : 0;
}

// The verifier proves that each list lies within the entry, but not that lists which belong
// together have equal lengths. This check covers that, and also an absent list, which counts as
// length 0.
template <class T>
auto Element(const Vector<T>* values, size_t index) {
  if (index >= Count(values)) Fail<FormatFailure>("a list of the entry is too short");
  return values->Get(index);
}

// Reads the raw storage of the vector, so it suits lists of plain numbers, not lists of offsets
// such as strings or tables.
template <class To, class T>
std::vector<To> Copied(const Vector<T>* values) {
  return values ? std::vector<To>(values->data(), values->data() + values->size()) : std::vector<To>();
}

// `index` counts triples, not numbers: index 2 reads elements 6, 7 and 8. A list that ends inside
// the triple throws.
template <class T, class Decode = std::identity>
Vec3 Triple(const Vector<T>* values, size_t index, Decode decode = {}) {
  return {decode(Element(values, 3 * index)), decode(Element(values, 3 * index + 1)),
          decode(Element(values, 3 * index + 2))};
}

std::vector<Vec3> Triples(const Vector<float>* values) {
  // The division drops an incomplete last point: 7 numbers give 2 points.
  std::vector<Vec3> points(Count(values) / 3);
  for (size_t i = 0; i < points.size(); ++i) points[i] = Triple(values, i);
  return points;
}

template <class Table, class Load>
auto LoadEach(const Vector<flatbuffers::Offset<Table>>* tables, Load load) {
  // `decltype` does not evaluate its operand, so an absent or empty `tables` is not read here; it
  // gives an empty result.
  std::vector<decltype(load(*tables->Get(0)))> loaded;
  loaded.reserve(Count(tables));
  for (size_t i = 0; i < Count(tables); ++i) loaded.push_back(load(*tables->Get(i)));
  return loaded;
}

// `T` and `type` must name the same class. The record comes from a pool, so a loader has to set
// each field it is responsible for rather than count on defaults.
template <class T>
Ref<T> CheckOut(EditorDataPools& pools, RecordType type) {
  return pools.Reuse(type).template Cast<T>();
}

// The list of mesh indices sets the number of instances. Every other list needs an element for
// each of them, and `ExportPos` needs three.
template <class Instance, class Table>
std::vector<Instance> LoadInstances(const Table& table) {
  std::vector<Instance> instances(Count(table.MeshIndexs()));
  for (size_t i = 0; Instance & instance : instances) {
    instance.meshIndex = Element(table.MeshIndexs(), i);
    instance.export_rot = Element(table.ExportRots(), i);
    // A byte spans scales from 0 to 4: 255 / 63.75 is 4. The rotation above stays in its stored
    // byte form, and a position of 150 becomes 1.5.
    instance.export_scale = Codec::ByteToFlaot0_4(Element(table.ExportScales(), i));
    instance.export_pos = Triple(table.ExportPos(), i, &Codec::ShortToFloat);
    // Tested at compile time, so a table type other than `LodFB` need not have `ExportUV`.
    if constexpr (std::is_same_v<Table, LodFB>) instance.export_uv = Element(table.ExportUV(), i);
    ++i;
  }
  return instances;
}

Ref<CombineData> LoadGrass(const GrassFB& table, EditorDataPools& pools) {
  Ref<CombineData> group = CheckOut<CombineData>(pools, Codec::COMBINE_MESH_TYPE());
  group->canBurn = table.CanBurn();
  group->materialIndex = table.MaterialIndex();
  group->quality3Index = table.Quality3Index();
  group->quality4Index = table.Quality4Index();
  group->grassMask = Copied<uint32_t>(table.GrassMask());
  group->combineTypeIndex = Copied<uint8_t>(table.CombineTypeIndex());
  group->combineTypes = Copied<uint32_t>(table.CombineTypes());
  group->exportDatas = LoadInstances<CombineExportData>(table);
  return group;
}

Ref<LodMesh> LoadLod(const LodFB& table, EditorDataPools& pools) {
  Ref<LodMesh> group = CheckOut<LodMesh>(pools, Codec::LOD_MESH_TYPE());
  group->materialIndex = table.MaterialIndex();
  group->exportDatas = LoadInstances<LodMeshExportData>(table);
  return group;
}

Ref<OceanMeshData> LoadWaterMesh(const OceanMeshDataFB& table) {
  auto mesh = MakeRef<OceanMeshData>();
  mesh->vertices = Triples(table.Vertices());
  // Four bytes make one colour, and an incomplete last one is dropped: 10 bytes give 2 colours.
  for (size_t i = 0; i + 3 < Count(table.Colors()); i += 4) {
    const auto channel = [&](size_t k) { return Codec::ByteToFlaot0_1(Element(table.Colors(), i + k)); };
    mesh->colors.emplace_back(channel(0), channel(1), channel(2), channel(3));
  }
  int quarter = 0;
  for (const auto* indices :
       {table.SubTriangles0(), table.SubTriangles1(), table.SubTriangles2(), table.SubTriangles3()}) {
    // The four index lists go through `Require`, while absent vertices or colours just give empty
    // lists.
    mesh->SubTriangles(quarter++) = Copied<int>(&Require(indices));
  }
  return mesh;
}

Ref<OceanMesh> LoadWater(const WaterFB& table, EditorDataPools& pools) {
  Ref<OceanMesh> piece = CheckOut<OceanMesh>(pools, Codec::OCEAN_MESH_TYPE());
  piece->height = table.Height();
  piece->materialIndex = table.MaterialIndex();
  piece->masks = Copied<uint32_t>(&Require(table.Masks()));
  piece->meshData = LoadWaterMesh(Require(table.OceanMesh()));
  return piece;
}

/// One type a mask.
RuntimeStageCell LoadStageCell(const CellDataFB& table) {
  // The masks set the number of cells. Fewer types than that is damage, while surplus types are
  // cut off below.
  const size_t count = Count(table.CellMask());
  if (Count(table.CellType()) < count) Fail<FormatFailure>("a cell block has fewer types than masks");
  // Kept from damage: a size beyond the lists would overflow the loader's local index.
  if (table.Length() < 0 || table.Width() < 0 || int64_t{table.Length()} * table.Width() > int64_t(count))
    Fail<FormatFailure>("the lists of a cell block do not fit its size");
  Bytes types = Copied<uint8_t>(table.CellType());
  // Can only shorten the list, because the check above has already refused one that is too short.
  types.resize(count);
  return {table.Length(), table.Width(), 0, Copied<uint8_t>(table.CellMask()), std::move(types)};
}

Ref<StageItemTarget> LoadStageItem(const StageItemDataFB& table, EditorDataPools& pools) {
  Ref<StageItemTarget> item = CheckOut<StageItemTarget>(pools, Codec::STAGE_ITEM_TYPE());
  // Each field is decoded from hundredths, by the decoder for its stored width: a rotation of 9000
  // becomes 90.
  item->SetPos(Triple(table.Pos(), 0, &Codec::UIntToFloat));
  item->SetRot(Triple(table.Rot(), 0, &Codec::UshortToFloat));
  item->SetScale(Triple(table.Scale(), 0, &Codec::ShortToFloat));
  item->SetLod(table.Lod());
  item->SetNodeID(table.NodeID());
  item->cast_dis = Codec::UshortToFloat(table.CastDis());
  item->cast_shadow = static_cast<StageItemTarget::ECastType>(table.CastShadow());
  item->receive_dis = Codec::UshortToFloat(table.ReceiveDis());
  item->receive_shadow = static_cast<StageItemTarget::EReceiveType>(table.ReceiveShadow());
  item->item_res_name = flatbuffers::GetString(table.ResName());
  item->SetSize(table.Size());
  item->quality_level = table.QualityLevel();
  // The loop below appends, so sub-items left in a record from the pool would stay ahead of the
  // new ones.
  item->sub_item_list.clear();
  // The names set the number of sub-items. Sub-item 1 takes its position, scale and rotation from
  // elements 3 to 5 of their lists.
  for (size_t i = 0; i < Count(table.SubResName()); ++i) {
    item->sub_item_list.push_back({.res_name = Element(table.SubResName(), i)->str(),
                                   .pos = Triple(table.SubPos(), i, &Codec::UIntToFloat),
                                   .scale = Triple(table.SubScale(), i, &Codec::ShortToFloat),
                                   .rot = Triple(table.SubRot(), i, &Codec::UshortToFloat),
                                   .quality_level = Element(table.SubQuality(), i)});
  }
  return item;
}

/// Empty when there are none.
std::vector<Ref<StageItemTarget>> LoadStageItemS(const StageItemDataSFB& table, EditorDataPools& pools) {
  std::vector<Ref<StageItemTarget>> items;
  items.reserve(Count(table.StageItemS()));
  for (size_t i = 0; i < Count(table.StageItemS()); ++i) {
    if (Ref<StageItemTarget> item = LoadStageItem(*table.StageItemS()->Get(i), pools)) items.push_back(std::move(item));
  }
  return items;
}

// Turns one list per field into one record per quad, with `Ixs` setting the count. Only side
// records read a cube index and a step count; in top records both keep their defaults.
TerrrainMeshDataS LoadMeshPosData(const TerrainMeshPosDataFB& table, bool isSide) {
  std::vector<MeshPosData> quads(Count(table.Ixs()));
  const auto fill = [&](uint8_t MeshPosData::*field, const Vector<uint8_t>* values) {
    // Checked once per list, because the loop below reads the raw data without bounds. With no
    // quads an absent list passes, and the loop never touches it.
    if (Count(values) < quads.size()) Fail<FormatFailure>("a list of terrain records is too short");
    for (size_t i = 0; i < quads.size(); ++i) quads[i].*field = values->data()[i];
  };
  fill(&MeshPosData::ix, table.Ixs());
  fill(&MeshPosData::iz, table.Izs());
  fill(&MeshPosData::h, table.Hs());
  fill(&MeshPosData::rot, table.Rots());
  fill(&MeshPosData::xCount, table.XCounts());
  fill(&MeshPosData::zCount, table.ZCounts());
  if (isSide) fill(&MeshPosData::cubeIndex, table.CubeIndexs());
  if (isSide) fill(&MeshPosData::stepCount, table.StepCounts());
  return {std::move(quads)};
}

// Fills `info` part by part, so an exception keeps the parts already assigned. If a water table is
// damaged, the grass stays, `water` is empty as a whole, and nothing after it is read.
void LoadNode(const CellInfoFB& table, EditorDataPools& pools, CellInfo& info) {
  info.grass = LoadEach(table.Grass(), [&](const auto& each) { return LoadGrass(each, pools); });
  info.water = LoadEach(table.Water(), [&](const auto& each) { return LoadWater(each, pools); });
  info.lod = LoadEach(table.Lod(), [&](const auto& each) { return LoadLod(each, pools); });
  // Without a cell table `runtime_cell` stays unset, which differs from a block of size 0.
  if (table.Cell()) info.runtime_cell = LoadStageCell(*table.Cell());
  if (table.Item()) info.item = LoadStageItemS(*table.Item(), pools);
  if (const TerrainMeshDataFB* terrain = table.Terrain()) {
    info.terrain = {.top = LoadEach(terrain->Top(), [](const auto& each) { return LoadMeshPosData(each, false); }),
                    .side = LoadEach(terrain->Side(), [](const auto& each) { return LoadMeshPosData(each, true); })};
  }
}

// Searches from the start and takes the first match, since the ids need not be sorted. An id
// without a table at the same index throws; an unknown id gives null.
const CellInfoFB* FindNode(const CellInfoSFB& entry, int nodeID) {
  for (size_t i = 0; i < Count(entry.NodeIDs()); ++i) {
    if (entry.NodeIDs()->Get(i) == nodeID) return Element(entry.CellInfo(), i);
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
    // The exception ends here, and what `decode` had stored before it stays with the caller. The
    // result is still true, so a damaged entry gets this error but not the caller's warning about
    // an absent one.
    Log::Error("{}{}", failureTitle, failure.what());
  }
  return entry.has_value();
}

}  // namespace

// A record type is the address of the class's reflection data. `CheckOut` passes it to the pools,
// so each of these must match the class that the loader casts to.
RecordType ExportDataFactory::STAGE_ITEM_TYPE() { return &reflect::TypeOf<StageItemTarget>(); }
RecordType ExportDataFactory::LOD_MESH_TYPE() { return &reflect::TypeOf<LodMesh>(); }
RecordType ExportDataFactory::OCEAN_MESH_TYPE() { return &reflect::TypeOf<OceanMesh>(); }
RecordType ExportDataFactory::COMBINE_MESH_TYPE() { return &reflect::TypeOf<CombineData>(); }

// `node_id` selects the entry and `real_node_id` the node inside it. The result is empty when the
// entry is absent or has no such node; only the first case gives a warning.
std::optional<CellInfo> ExportDataFactory::LoadCellInfo(int /*stage_id*/, int node_id, int real_node_id,
                                                        EditorDataPools& pools) {
  std::optional<CellInfo> info;
  const auto decode = [&](const CellInfoSFB& entry) {
    // `emplace` runs before the loading, so a node that fails halfway is still returned with its
    // finished parts.
    if (const CellInfoFB* node = FindNode(entry, real_node_id)) LoadNode(*node, pools, info.emplace());
  };
  if (!DecodeEntry<CellInfoSFB>(node_id, "ExportDataFactory::CellInfoSFB hit Exception ", decode)) {
    Log::Warning("ExportDataFactory::CellInfoSFB ReadBytes faild {}", real_node_id);
  }
  return info;
}

// Decodes only the cell block and takes no record from the pools.
std::optional<RuntimeStageCell> ExportDataFactory::OnlyLoadCellValue(int /*stage_id*/, int node_id, int real_node_id) {
  std::optional<RuntimeStageCell> cells;
  const auto decode = [&](const CellInfoSFB& entry) {
    const CellInfoFB* node = FindNode(entry, real_node_id);
    // A node without cells gives a block of size 0, whereas an unknown node leaves the result
    // unset, so a caller can tell the two apart.
    if (node) cells = node->Cell() ? LoadStageCell(*node->Cell()) : RuntimeStageCell();
  };
  if (!DecodeEntry<CellInfoSFB>(node_id, "ExportDataFactory::CellInfoSFB OnlyLoadCellValue Exception ", decode)) {
    Log::Warning("ExportDataFactory::CellInfoSFB OnlyLoadCellValue faild {}", real_node_id);
  }
  return cells;
}

void ExportDataFactory::LoadBlock(OrderedMap<int, uint8_t>& blocks) {
  const auto decode = [&](const BlockFB& entry) {
    // Adds to the caller's map, so keys already in it also keep their values. Keys 5, 5 with
    // values 1, 2 leave 1. If the values run out, the pairs added before that remain.
    for (size_t i = 0; i < Count(entry.Key()); ++i) blocks.TryAdd(entry.Key()->Get(i), Element(entry.Value(), i));
  };
  if (!DecodeEntry<BlockFB>(StageResourceManager::BOLCK_INDEX, "ExportDataFactory::LoadBlock hit Exception ", decode)) {
    Log::Warning("ExportDataFactory::LoadBlock ReadBytes faild ");
  }
}

std::vector<GameArea> ExportDataFactory::LoadGameArea() {
  std::vector<GameArea> areas;
  const auto decode = [&](const GameAreaSFB& entry) {
    for (size_t i = 0; i < Count(entry.GameAreas()); ++i) {
      const GameAreaFB& area = *entry.GameAreas()->Get(i);
      // `Min` and `Max` need three numbers each, or the area throws and is not added. The areas
      // before it are kept, and those after it are not read.
      areas.push_back(
          {area.Id(), area.DataMask(), Triples(area.PointS()), Triple(area.Min(), 0), Triple(area.Max(), 0)});
    }
  };
  if (!DecodeEntry<GameAreaSFB>(StageResourceManager::GAMEAREA_INDEX, "ExportDataFactory::LoadGameArea hit Exception ",
                                decode)) {
    Log::Warning("ExportDataFactory::LoadGameArea ReadBytes faild ");
  }
  return areas;
}

StageCellArrays ExportDataFactory::LoadAllStageCell() {
  StageCellArrays cells;
  try {
    // Does not use `DecodeEntry`: the manager fills `cells` directly. As it is passed by
    // reference, whatever was filled before an exception is still returned.
    StageResourceManager::Instance().ReadCellBytes(cells);
  } catch (const std::exception& failure) {
    Log::Error("ExportDataFactory::LoadAllStageCell hit Exception {}", failure.what());
  }
  return cells;
}

}  // namespace quorvel
