/*
 * Copies the water records, keeps the painted bytes of `WaterBlock` in step with their stored
 * arrays, and describes the records to reflection. An edit of the paint goes into a lookup and
 * raises a flag; the arrays follow when `Update` runs, so it has to run before anything reads
 * them. `WaterAsset::Take` fills seeds and surface pieces in place where it can, while
 * `ExportData` strips the asset it is called on.
 */
#include "stage/records/water_records.h"

#include "engine/render/assets/material.h"
#include "stage/records/describe_records.h"

namespace quorvel {
namespace {

// Makes a new object for every slot, so the copies share no record with the originals. A null
// original becomes a default record, because the `CopyFrom` of `WaterInfo` ignores null.
template <class T>
std::vector<Ref<T>> CopyEach(const std::vector<Ref<T>>& originals) {
  std::vector<Ref<T>> copies;
  for (const Ref<T>& original : originals) copies.emplace_back(MakeRef<T>())->CopyFrom(original);
  return copies;
}

/// Copies `from` slot by slot into the objects `to` already holds when both have as many, so that whoever holds one
/// of them sees the copy; otherwise into new ones.
template <class T, class Make, class Take>
void CopyInPlace(std::vector<Ref<T>>& to, const std::vector<Ref<T>>& from, Make make, Take take) {
  // Resizing would keep some old objects at slots that no longer match, so a differing count drops
  // them all: with 3 held and 4 given, the list becomes 4 null slots that the loop fills.
  if (to.size() != from.size()) to = std::vector<Ref<T>>(from.size());
  for (size_t i = 0; i < from.size(); ++i) {
    if (!to[i]) to[i] = make();
    take(*to[i], from[i]);
  }
}

}  // namespace

// Null leaves this seed as it was. The cells are copied, but the material stays shared with the
// other seed.
void OceanSeedData::CopyFrom(const Ref<OceanSeedData>& other) {
  if (other) *this = *other;
}

// Builds the lookup from the stored arrays on first use and returns that same map afterwards, so a
// later change to the arrays goes unseen until the lookup is reset.
OrderedMap<int, uint8_t>& WaterBlock::Lookup() {
  if (!_water_block_dic) {
    _water_block_dic.emplace();
    // Unequal arrays are cut to the shorter one: 5 indices and 3 heights give 3 pairs.
    const size_t pairs = std::min(_water_block_index.size(), _water_block_height.size());
    for (size_t i = 0; i < pairs; ++i) _water_block_dic->Set(_water_block_index[i], _water_block_height[i]);
  }
  return *_water_block_dic;
}

void WaterBlock::SetWaterBlock(int index, uint8_t value) {
  if (value != 0) {
    Lookup().Set(index, value);
  } else {
    Lookup().Remove(index);
  }
  updateDic = true;
}

// The flag stays raised afterwards, so `FinishCopy` goes on taking the lookup, not the arrays, as
// the source of an edited block.
void WaterBlock::Update() {
  if (!updateDic) return;
  _water_block_index.clear();
  _water_block_height.clear();
  for (const auto& [cell, value] : Lookup()) {
    // `SetWaterBlock` never stores 0, but `Lookup` takes over whatever the arrays held, zeros
    // included.
    if (value == 0) continue;
    _water_block_index.push_back(cell);
    _water_block_height.push_back(value);
  }
}

// On entry the members hold what was assigned from the source. They are moved out first, so that
// the `SetWaterBlock` calls below fill an empty block and not the data they are reading.
void WaterBlock::FinishCopy(Copying) {
  const std::optional<OrderedMap<int, uint8_t>> lookup = std::exchange(_water_block_dic, OrderedMap<int, uint8_t>());
  const std::vector<int> index = std::exchange(_water_block_index, {});
  const std::vector<uint8_t> height = std::exchange(_water_block_height, {});
  const bool edited = std::exchange(updateDic, false);
  // Going through `SetWaterBlock` drops zeros: a lookup of 7 to 2 and 9 to 0 ends as the single
  // pair 7 and 2. It also raises the flag again, without which `Update` would leave the arrays
  // empty.
  if (edited && lookup) {
    for (const auto& [cell, value] : *lookup) SetWaterBlock(cell, value);
  } else if (!edited && !index.empty() && !height.empty()) {
    for (size_t i = 0; i < std::min(index.size(), height.size()); ++i) SetWaterBlock(index[i], height[i]);
  } else {
    _water_block_dic.reset();
    return;
  }
  Update();
}

// Clears in place, so whoever shares these seeds or pieces sees them stripped too. No seed or
// piece may be null here.
void WaterAsset::ExportData() {
  for (const Ref<OceanSeedData>& seed : oceanSeeds) {
    seed->material = nullptr;
    seed->oceanCells.clear();
  }
  for (const Ref<OceanMesh>& piece : Items(oceanMeshes)) piece->ExportData();
  waterBlock = nullptr;
}

// An optional part that the source lacks leaves this asset's own part alone, but the seeds are
// always taken over, so an empty source list empties this one. A source of another type changes
// nothing.
void WaterAsset::Take(const EditorAssetBase& source, Copying how) {
  const auto* from = dynamic_cast<const WaterAsset*>(&source);
  if (!from) return;
  CopyInPlace(
      oceanSeeds, from->oceanSeeds, [] { return MakeRef<OceanSeedData>(); },
      [](OceanSeedData& seed, const Ref<OceanSeedData>& source) { seed.CopyFrom(source); });
  if (from->oceanMeshes) {
    if (!oceanMeshes) oceanMeshes.emplace();
    CopyInPlace(
        *oceanMeshes, *from->oceanMeshes, [] { return OceanMesh::CreateTarget(); },
        [how](OceanMesh& piece, const Ref<OceanMesh>& source) {
          how == Copying::Clone ? piece.CloneFrom(source) : piece.CopyFrom(source);
        });
  }
  // The reference itself is replaced, unlike the seeds and pieces above, so a holder of the former
  // block does not follow the copy.
  if (from->waterBlock) waterBlock = Duplicates(from->waterBlock, how);
  if (from->editorWaterInfos) editorWaterInfos = CopyEach(*from->editorWaterInfos);
  if (from->waterMaterial) waterMaterial = from->waterMaterial;
}

void DescribeWaterRecords(reflect::Registry& types) {
  using Seed = OceanSeedData;
  DescribeFields<Seed>(types, "OceanSeedData",
                       {{"id", &Seed::id},
                        {"x", &Seed::x},
                        {"z", &Seed::z},
                        {"height", &Seed::height},
                        {"material", &Seed::material},
                        {"oceanCells", &Seed::oceanCells},
                        {"oceanName", &Seed::oceanName},
                        {"oceanCellType", &Seed::oceanCellType},
                        {"lowerCellType", &Seed::lowerCellType},
                        {"middleCellType", &Seed::middleCellType},
                        {"warningCellType", &Seed::warningCellType},
                        {"warningRange", &Seed::warningRange},
                        {"useMask", &Seed::useMask},
                        {"maxLod", &Seed::maxLod}});
  using Piece = OceanMesh;
  // `meshData` is left out on purpose of the record, as it is not stored.
  DescribeFields<Piece>(types, "OceanMesh",
                        {{"seedID", &Piece::seedID},
                         {"height", &Piece::height},
                         {"cells", &Piece::cells},
                         {"masks", &Piece::masks},
                         {"material", &Piece::material},
                         {"materialIndex", &Piece::materialIndex}});
  // The lookup and its flag are not described, so reflection sees an edit once `Update` has
  // written the arrays. The fields are private and reachable here through the friend declaration.
  DescribeFields<WaterBlock>(types, "WaterBlock",
                             {{"water_block_index", &WaterBlock::_water_block_index},
                              {"water_block_height", &WaterBlock::_water_block_height}});
  using Info = WaterInfo;
  using Level = Info::HeightType;
  types.Enum<Level::None, Level::Ocean, Level::Lower, Level::Middle>("WaterHeightType");
  DescribeFields<Info>(types, "WaterInfo",
                       {{"cellType", &Info::cellType},
                        {"effectPath", &Info::effectPath},
                        {"jumpEffectPath", &Info::jumpEffectPath},
                        {"standSound", &Info::standSound},
                        {"nearSound", &Info::nearSound},
                        {"jumpSound", &Info::jumpSound},
                        {"waterHeight", &Info::waterHeight}});
  DescribeFields<WaterAssetBase>(types, "WaterAssetBase", {{"waterMaterial", &WaterAssetBase::waterMaterial}});
  DescribeFields<WaterAsset>(types, "WaterAsset",
                             {{"oceanSeeds", &WaterAsset::oceanSeeds},
                              {"oceanMeshes", &WaterAsset::oceanMeshes},
                              {"waterBlock", &WaterAsset::waterBlock},
                              {"editorWaterInfos", &WaterAsset::editorWaterInfos}});
  DescribeFields<ExportWaterAsset>(types, "ExportWaterAsset",
                                   {{"exportWaterInfos", &ExportWaterAsset::exportWaterInfos}});
}

}  // namespace quorvel
