// Every vector and table is made in a statement of its own: their order decides the bytes, and that of arguments is
// open.
#include "engine/base/files.h"
#include "stage/export/export_data_factory.h"
#include "stage/export/stage_tables_generated.h"
#include "stage/records/cell_layers.h"

namespace quorvel {
namespace {

using namespace FlatBuffersClass;
using Codec = ExportDataFactory;
using Builder = flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;

// Closes the buffer and copies it out. The builder owns its memory and is a local of each Save
// method, so the result has to be a copy. The pointer and size are valid for reading only once the
// builder's Finish has run.
template <class Root>
Bytes Finish(Builder& fbb, Offset<Root> root) {
  fbb.Finish(root);
  return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

/// A vector of what `convert` makes of each item.
template <class Items, class Convert>
auto VectorOf(Builder& fbb, const Items& items, Convert convert) {
  // Decayed, since a member pointer yields a reference and a vector cannot hold those. The type
  // that `convert` gives thus becomes the element type in the file.
  std::vector<std::decay_t<std::invoke_result_t<Convert, decltype(*items.begin())>>> values;
  values.reserve(items.size());
  // All items are converted before CreateVector starts, because `convert` may itself write
  // strings, vectors or tables, and FlatBuffers allows none of these inside an open vector. No
  // items give an empty vector, not a missing one.
  for (const auto& item : items) values.push_back(std::invoke(convert, item));
  return fbb.CreateVector(values);
}

/// The same for the three components of each item's point.
template <class Items, class Point, class Encode>
auto TriplesOf(Builder& fbb, const Items& items, Point point, Encode encode) {
  // Flattened in item order: the points (1, 2, 3) and (4, 5, 6) become 1, 2, 3, 4, 5, 6, so item i
  // starts at element 3 * i. `encode` then gets single floats.
  std::vector<float> components;
  for (const auto& item : items) {
    const Vec3 value = std::invoke(point, item);
    components.insert(components.end(), {value.x, value.y, value.z});
  }
  return VectorOf(fbb, components, encode);
}

// Treats the point as a list of one, so that single points share the component order of lists and
// give a vector of three.
template <class Encode>
auto TripleOf(Builder& fbb, Vec3 point, Encode encode) {
  return TriplesOf(fbb, std::array{point}, std::identity(), encode);
}

float Checked(std::string_view what, float value, float low, float high) {
  // A negated range test, so that NaN, which fails both comparisons, is reported too. Both ends
  // are allowed, and the value is returned unchanged.
  if (!(value >= low && value <= high)) Log::Error("ExportDataFactory: the {} {} does not fit its field", what, value);
  return value;
}

// World positions go into an unsigned field, so a negative coordinate is reported.
uint32_t WorldPosition(float v) { return Codec::FloatToUInt(Checked("position", v, 0, 42949672)); }
// Negative values are allowed here although the field is unsigned: a result of -1 comes out as
// 65535, and whoever reads it must turn it back into a signed value.
uint16_t LocalPosition(float v) { return Codec::FloatToShort(Checked("position", v, -327.68f, 327.67f)); }
int16_t Scale(float v) { return Codec::FloatToShort(Checked("scale", v, -327.68f, 327.67f)); }
/// An angle past the field is stored as the same turn within 0..360.
uint16_t Angle(float v) { return Codec::FloatToUshort(v >= 0 && v <= 655.35f ? v : Wrap(v, 360)); }
/// -1, for none, is stored as 65535.
uint16_t NodeID(int id) { return ToInt(Checked("node id", id, -1, 65535)); }

// The vectors that grass and lod groups have in common. They run in parallel: entry i of meshes,
// rotations and scales belongs to instance i, whose position takes the elements 3 * i to 3 * i +
// 2.
struct InstanceVectors {
  template <class Instance>
  InstanceVectors(Builder& fbb, const std::vector<Instance>& instances)
      : positions(TriplesOf(fbb, instances, &Instance::export_pos, &LocalPosition)),
        meshes(VectorOf(fbb, instances, &Instance::meshIndex)),
        rotations(VectorOf(fbb, instances, &Instance::export_rot)),
        scales(VectorOf(fbb, instances, [](const Instance& each) {
          return Codec::FloatInv0_4ToByte(Checked("scale", each.export_scale, 0, 4));
        })) {}

  // Members are initialised in the order of their declaration, whatever the constructor's list
  // says, so these two lines decide the order of the vectors in the buffer.
  Offset<flatbuffers::Vector<uint16_t>> positions;
  Offset<flatbuffers::Vector<uint8_t>> meshes, rotations, scales;
};

Offset<GrassFB> CreateGrass(Builder& fbb, const CombineData& group) {
  // Dereferences exportDatas, so the group must have been exported; CreateGroups drops the others
  // beforehand.
  const InstanceVectors each(fbb, *group.exportDatas);
  const auto mask = fbb.CreateVector(group.grassMask);
  const auto typeIndices = fbb.CreateVector(group.combineTypeIndex);
  const auto types = fbb.CreateVector(group.combineTypes);
  return CreateGrassFB(fbb, group.canBurn, group.materialIndex, group.quality3Index, group.quality4Index, mask,
                       each.meshes, each.rotations, each.scales, each.positions, typeIndices, types);
}

Offset<LodFB> CreateLod(Builder& fbb, const LodMesh& group) {
  const InstanceVectors each(fbb, *group.exportDatas);
  // One uv entry for each instance, in the same order as the vectors above.
  const auto uvs = VectorOf(fbb, *group.exportDatas, &LodMeshExportData::export_uv);
  return CreateLodFB(fbb, group.materialIndex, each.meshes, each.rotations, each.scales, each.positions, uvs);
}

Offset<OceanMeshDataFB> CreateWaterMesh(Builder& fbb, OceanMeshData& mesh) {
  // Water vertices stay plain floats, unlike the positions of instances, which go through
  // LocalPosition.
  const auto vertices = TriplesOf(fbb, mesh.vertices, std::identity(), std::identity());
  std::vector<float> channels;
  // Two colours give eight values: r, g, b, a of the first, then those of the second.
  for (const Color& color : mesh.colors) channels.insert(channels.end(), {color.r, color.g, color.b, color.a});
  const auto colors = VectorOf(fbb, channels, &Codec::Float0_1ToByte);
  std::array<Offset<flatbuffers::Vector<uint16_t>>, 4> quarters;
  // The four index lists are written in turn, each as a vector of its own. The lambda's parameter
  // fixes the element at 16 bits, whatever type SubTriangles holds.
  for (int i = 0; i < 4; ++i) quarters[i] = VectorOf(fbb, mesh.SubTriangles(i), [](uint16_t index) { return index; });
  return CreateOceanMeshDataFB(fbb, vertices, colors, quarters[0], quarters[1], quarters[2], quarters[3]);
}

Offset<WaterFB> CreateWater(Builder& fbb, const OceanMesh& piece) {
  // Has to come before the mesh is dereferenced below. A grass or lod group without export data is
  // left out, but a piece of water without a mesh is a failure.
  if (!piece.meshData) Fail<NullFailure>("the water of node {} has no mesh", piece.nodeID());
  const auto masks = fbb.CreateVector(piece.masks);
  const auto mesh = CreateWaterMesh(fbb, *piece.meshData);
  return CreateWaterFB(fbb, piece.height, masks, piece.materialIndex, mesh);
}

Offset<CellDataFB> CreateCellFB(Builder& fbb, const ExportStageCell& cells) {
  const auto masks = fbb.CreateVector(cells.cellMask);
  // A type for each mask.
  if (cells.cellType.size() < cells.cellMask.size()) Fail<RangeFailure>("a cell block has fewer types than masks");
  // Takes as many types as there are masks: with 16 masks and 20 types the last four are left out.
  // The check above keeps this read inside the types.
  const auto types = fbb.CreateVector(cells.cellType.data(), cells.cellMask.size());
  return CreateCellDataFB(fbb, cells.length, cells.width, masks, types);
}

Offset<StageItemDataFB> CreateItem(Builder& fbb, const StageItemTarget& item) {
  const auto& pieces = item.sub_item_list;
  // The names of the pieces come first.
  std::vector<Offset<flatbuffers::String>> pieceNames;
  // Strings are objects of their own in the buffer, so they are written first and only their
  // offsets go into the vector of names below.
  for (const OneStageItem& piece : pieces) pieceNames.push_back(fbb.CreateString(piece.res_name));
  const auto pos = TripleOf(fbb, item.pos(), &WorldPosition);
  const auto rot = TripleOf(fbb, item.rot(), &Angle);
  const auto scale = TripleOf(fbb, item.scale(), &Scale);
  // The lists of the pieces all follow the order of sub_item_list. The third piece has its
  // position in elements 6 to 8 here and its name at index 2 of subNames.
  const auto subPos = TriplesOf(fbb, pieces, &OneStageItem::pos, &WorldPosition);
  const auto subRot = TriplesOf(fbb, pieces, &OneStageItem::rot, &Angle);
  const auto subScale = TriplesOf(fbb, pieces, &OneStageItem::scale, &Scale);
  const auto subQuality = VectorOf(fbb, pieces, &OneStageItem::quality_level);
  const auto subNames = fbb.CreateVector(pieceNames);
  const auto name = fbb.CreateString(item.item_res_name);
  return CreateStageItemDataFB(fbb, pos, rot, scale, item.lod(), NodeID(item.nodeID()),
                               Codec::FloatToUshort(item.cast_dis), static_cast<uint8_t>(item.cast_shadow),
                               Codec::FloatToUshort(item.receive_dis), static_cast<uint8_t>(item.receive_shadow), name,
                               subPos, subRot, subScale, subNames, subQuality, ToInt(item.size()), item.quality_level);
}

/// 0 after a failure, which is logged.
Offset<TerrainMeshPosDataFB> CreateTerrainMeshPosDataFB(Builder& fbb, const std::vector<MeshPosData>& quads,
                                                        bool isSide) {
  using Quad = MeshPosData;
  // In the argument order of the generated function. The two fields that only walls use come last,
  // so that the loop below can stop after six for tops.
  constexpr std::array kFields{&Quad::ix,     &Quad::iz,     &Quad::h,         &Quad::rot,
                               &Quad::xCount, &Quad::zCount, &Quad::cubeIndex, &Quad::stepCount};
  return GuardedOr(Offset<TerrainMeshPosDataFB>(), [&] {
    std::array<Offset<flatbuffers::Vector<uint8_t>>, kFields.size()> v;
    // For tops, v[6] and v[7] stay null offsets, and FlatBuffers leaves such fields out of the
    // table.
    for (size_t i = 0; i < (isSide ? 8 : 6); ++i) v[i] = VectorOf(fbb, quads, kFields[i]);
    // Qualified, because the enclosing function has the same name and would hide the generated
    // one.
    return FlatBuffersClass::CreateTerrainMeshPosDataFB(fbb, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  });
}

/// All lists of tops, then all of walls; a list that could not be written fails the export.
Offset<TerrainMeshDataFB> CreateTerrainMeshData(Builder& fbb, const TerrrainMeshData& terrain) {
  const auto lists = [&](const std::vector<TerrrainMeshDataS>& all, bool isSide) {
    std::vector<Offset<TerrainMeshPosDataFB>> offsets;
    for (const TerrrainMeshDataS& list : all) {
      offsets.push_back(CreateTerrainMeshPosDataFB(fbb, list.datas, isSide));
      if (offsets.back().IsNull()) Fail<FormatFailure>("a list of terrain records could not be written");
    }
    return offsets;
  };
  const auto tops = lists(terrain.top, false);
  const auto sides = lists(terrain.side, true);
  const auto top = fbb.CreateVector(tops);
  const auto side = fbb.CreateVector(sides);
  // The table takes the walls first, although the tops were written first. Both arguments have the
  // same type, so the compiler would not notice a swap.
  return CreateTerrainMeshDataFB(fbb, side, top);
}

/// Those groups that have been exported.
template <class Group, class Create>
auto CreateGroups(Builder& fbb, std::vector<Ref<Group>> groups, Create create) {
  // The list was taken by value, so this erases from a copy and the cell's own record keeps all
  // its groups. Without it, CreateGrass and CreateLod would dereference a null exportDatas.
  std::erase_if(groups, [](const Ref<Group>& group) { return !group->exportDatas; });
  return VectorOf(fbb, groups, [&](const Ref<Group>& group) { return create(fbb, *group); });
}

Offset<CellInfoFB> CreateCellInfo(Builder& fbb, int nodeID, const CellInfo& info) {
  // A null offset leaves the field out of the table, so a node without cells differs from one with
  // an empty block. The terrain below works the same way.
  const auto cell = info.export_cell ? CreateCellFB(fbb, *info.export_cell) : 0;
  Offset<StageItemDataSFB> items;
  // Without items the field is absent, whereas empty grass, water and lod lists are written as
  // vectors of length zero.
  if (!info.item.empty()) {
    items =
        CreateStageItemDataSFB(fbb, VectorOf(fbb, info.item, [&](const auto& item) { return CreateItem(fbb, *item); }));
  }
  const auto grass = CreateGroups(fbb, info.grass, &CreateGrass);
  const auto water = VectorOf(fbb, info.water, [&](const auto& piece) { return CreateWater(fbb, *piece); });
  const auto lod = CreateGroups(fbb, info.lod, &CreateLod);
  const auto terrain = info.terrain ? CreateTerrainMeshData(fbb, *info.terrain) : 0;
  return CreateCellInfoFB(fbb, nodeID, grass, water, lod, cell, items, terrain);
}

}  // namespace

Bytes ExportDataFactory::SaveCellInfos(const std::map<int, CellInfo>& cell_infos) {
  Builder fbb;
  std::vector<Offset<CellInfoFB>> tables;
  for (const auto& [nodeID, info] : cell_infos) tables.push_back(CreateCellInfo(fbb, nodeID, info));
  // Walks the same map as the loop above, so ids[i] belongs to nodes[i]. The id is narrowed to 16
  // bits here, while the node's table got it as it is.
  const auto ids = VectorOf(fbb, cell_infos, [](const auto& node) { return NodeID(node.first); });
  const auto nodes = fbb.CreateVector(tables);
  return Finish(fbb, CreateCellInfoSFB(fbb, nodes, ids));
}

Bytes ExportDataFactory::SaveBlock(const BlockAsset& blocks) {
  Builder fbb;
  // Keys and values are parallel vectors: entry i of one goes with entry i of the other.
  const auto keys = VectorOf(fbb, Items(blocks.keys), std::identity());
  const auto values = VectorOf(fbb, Items(blocks.values), std::identity());
  return Finish(fbb, CreateBlockFB(fbb, keys, values));
}

Bytes ExportDataFactory::SaveGameArea(std::span<const GameArea> areas) {
  Builder fbb;
  // Each call writes one area's vectors and table and returns just the offset, so the vector of
  // areas is begun only when all of them are done. Points and bounds stay unencoded floats.
  const auto tables = VectorOf(fbb, areas, [&](const GameArea& area) {
    const auto points = TriplesOf(fbb, area.Points, std::identity(), std::identity());
    const auto min = TripleOf(fbb, area.min, std::identity());
    const auto max = TripleOf(fbb, area.max, std::identity());
    return CreateGameAreaFB(fbb, area.id, area.dataMask, points, min, max);
  });
  return Finish(fbb, CreateGameAreaSFB(fbb, tables));
}

ExportDataFactory::Entries ExportDataFactory::SaveAllStageCell(const HeightAsset& heights,
                                                               const CubeMaskAsset& cubeMasks,
                                                               const CellPassAsset& pass) {
  ByteWriter words;
  words.WriteArray<uint16_t>(cubeMasks.Cells());
  // Four values to a byte, rounded up: five values need (5 + 3) / 4 = 2 bytes. The bytes start at
  // zero, which the |= below relies on.
  Bytes packed((pass.Cells().size() + 3) / 4);
  for (size_t i = 0; const uint8_t value : pass.Cells()) {
    // The first of four values takes the top two bits: 1, 2, 3, 0 become 64 + 32 + 12 + 0 = 108.
    // Only the low two bits of a value are kept. RunTimeLoadSceneData::ReadCell undoes this with
    // the same shift, so the two must change together.
    packed[i / 4] |= (value & 3) << (6 - 2 * (i % 4));
    ++i;
  }
  return {{StageResourceManager::HEIGHT_CELL_INDEX, Bytes(heights.Cells().begin(), heights.Cells().end())},
          {StageResourceManager::CUBE_MASK_CELL_INDEX, words.Take()},
          {StageResourceManager::CELL_PASS_CELL_INDEX, std::move(packed)}};
}

void ExportDataFactory::SaveCellInfos(const std::map<int, CellInfo>& cell_infos, std::string_view path) {
  // The bytes are complete before files::Write is called, so a failure while building them leaves
  // the file as it was.
  files::Write(fmt::format("{}{}", path, FB), SaveCellInfos(cell_infos));
}

void ExportDataFactory::SaveBlock(const BlockAsset& blocks, std::string_view path) {
  files::Write(fmt::format("{}{}", path, FB), SaveBlock(blocks));
}

void ExportDataFactory::SaveGameArea(std::span<const GameArea> areas, std::string_view path) {
  files::Write(fmt::format("{}{}", path, FB), SaveGameArea(areas));
}

void ExportDataFactory::SaveAllStageCell(const HeightAsset& heights, const CubeMaskAsset& cubeMasks,
                                         const CellPassAsset& pass, std::string_view path) {
  // All three blocks are packed before the first file is removed or written.
  Entries entries = SaveAllStageCell(heights, cubeMasks, pass);
  const std::string cubeMaskFile = fmt::format("{}{}{}", path, CELL_CUBE_MASK, FB);
  files::Remove(cubeMaskFile);
  files::Write(cubeMaskFile, entries.at(StageResourceManager::CUBE_MASK_CELL_INDEX));
  files::Write(fmt::format("{}{}{}", path, CELL_HEIGHT, FB), entries.at(StageResourceManager::HEIGHT_CELL_INDEX));
  files::Write(fmt::format("{}{}{}", path, CELL_PASS, FB), entries.at(StageResourceManager::CELL_PASS_CELL_INDEX));
}

}  // namespace quorvel
