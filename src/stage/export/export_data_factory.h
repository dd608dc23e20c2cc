#pragma once

#include <map>

#include "engine/base/lifetime/global.h"
#include "stage/export/terrain_records.h"
#include "stage/records/mesh_records.h"
#include "stage/records/record_pools.h"
#include "stage/records/spawns/task_records.h"
#include "stage/records/water_records.h"
#include "stage/stage_resource_manager.h"

namespace quorvel {

class BlockAsset;
struct CellPassAsset;
struct CubeMaskAsset;
struct HeightAsset;

/// The exported masks and the types of a split node's cells; cell (x, z) is at x + z * length.
struct RuntimeStageCell {
  int length = 0, width = 0;
  /// The real time until which the loader keeps it.
  float lastTime = 0;
  Bytes cellMask, cellType;
};
using ExportStageCell = RuntimeStageCell;

/// Everything that is exported for one node.
struct CellInfo {
  std::vector<Ref<CombineData>> grass;
  std::vector<Ref<OceanMesh>> water;
  std::vector<Ref<LodMesh>> lod;
  /// The cells that the writer stores.
  std::optional<ExportStageCell> export_cell;
  /// The cells that the readers give.
  std::optional<RuntimeStageCell> runtime_cell;
  std::vector<Ref<StageItemTarget>> item;
  std::optional<TerrrainMeshData> terrain;
};

/// Writes and reads the entries of a stage's packed file (docs/formats/stage.md).
class ExportDataFactory {
 public:
  // Fixed point. The encoders truncate and keep the low bits; stored files depend on it.

  static constexpr float INV_BYTE = 1.0f / 255, F_BYTE = 63.75f, INV_USHORT = 1.0f / 65535;
  /// The sizes of stored elements, in bytes.
  static constexpr int FLOAT_SIZE = 4, INT_SIZE = 4, USHORT_SIZE = 2, SHORT_SIZE = 2, BYTE_SIZE = 1, SBYTE_SIZE = 1,
                       UINT_SIZE = 4, BOOL_SIZE = 1;
  /// The parts of the names of exported files.
  static constexpr std::string_view FB = ".fb", CELL_HEIGHT = "_height", CELL_PASS = "_cell_pass",
                                    CELL_CUBE_MASK = "_cube_mask";

  static uint16_t FloatToUshort(float v) { return ToInt(v * 100); }
  static float UshortToFloat(uint16_t u) { return u * 0.01f; }
  static int16_t FloatToShort(float v) { return ToInt(v * 100); }
  static int16_t FloatToshort(float v) { return FloatToShort(v); }
  static float ShortToFloat(int16_t s) { return s * 0.01f; }
  static uint32_t FloatToUInt(float v) { return v < 0 ? ToInt(v * 100) : ToInt<uint32_t>(v * 100); }
  static float UIntToFloat(uint32_t u) { return static_cast<float>(u) * 0.01f; }
  static uint8_t FloatInv1_1ToByte(float v) { return ToInt((v + 1) * 0.5f * 255); }
  static float ByteToInv1_1(uint8_t b) { return INV_BYTE * b * 2 - 1; }
  static uint8_t FloatInv0_4ToByte(float v) { return ToInt(F_BYTE * v); }
  static float ByteToFlaot0_4(uint8_t b) { return b / F_BYTE; }
  static uint8_t Float0_1ToByte(float v) { return ToInt(v * 255); }
  static uint8_t Float0_1CellToByte(float v) { return CeilToInt(v * 255); }
  static float ByteToFlaot0_1(uint8_t b) { return INV_BYTE * b; }
  static uint16_t Float0_1ToUshort(float v) { return ToInt(v * 65535); }
  static float UshortToFlaot0_1(uint16_t u) { return INV_USHORT * u; }

  // Readers, from the open packed file. A damaged entry is logged, and gives what was read before the damage.

  /// The classes of the records that nodes stream, by which they are taken from the pools.
  static RecordType STAGE_ITEM_TYPE();
  static RecordType LOD_MESH_TYPE();
  static RecordType OCEAN_MESH_TYPE();
  static RecordType COMBINE_MESH_TYPE();
  static std::array<RecordType, 4> StreamedTypes() {
    return {STAGE_ITEM_TYPE(), COMBINE_MESH_TYPE(), OCEAN_MESH_TYPE(), LOD_MESH_TYPE()};
  }
  /// The node `real_node_id` from the entry `node_id`, with its records taken from `pools`. The stage is the open
  /// one; `stage_id` only names it.
  static std::optional<CellInfo> LoadCellInfo(int stage_id, int node_id, int real_node_id, EditorDataPools& pools);
  /// Empty for a node that has no cells.
  static std::optional<RuntimeStageCell> OnlyLoadCellValue(int stage_id, int node_id, int real_node_id);
  /// The first value of a cell wins.
  static void LoadBlock(OrderedMap<int, uint8_t>& blocks);
  static std::vector<GameArea> LoadGameArea();
  static StageCellArrays LoadAllStageCell();

  // Writers, each of one entry. A value that does not fit its field is logged; any other failure throws.

  using Entries = std::map<uint16_t, Bytes>;

  static Bytes SaveCellInfos(const std::map<int, CellInfo>& cell_infos);
  static Bytes SaveBlock(const BlockAsset& blocks);
  static Bytes SaveGameArea(std::span<const GameArea> areas);
  /// The three entries of the whole-stage layers.
  static Entries SaveAllStageCell(const HeightAsset& heights, const CubeMaskAsset& cubeMasks,
                                  const CellPassAsset& pass);

  // The same, each written whole to its own file: `path` and `FB`, or for the layers `path`, the layer's part and `FB`.

  static void SaveCellInfos(const std::map<int, CellInfo>& cell_infos, std::string_view path);
  static void SaveBlock(const BlockAsset& blocks, std::string_view path);
  static void SaveGameArea(std::span<const GameArea> areas, std::string_view path);
  static void SaveAllStageCell(const HeightAsset& heights, const CubeMaskAsset& cubeMasks, const CellPassAsset& pass,
                               std::string_view path);
};

/// One shared array of each element type, for callers that need a scratch array of at least some length. Contents
/// are not cleared, and a longer request replaces the array.
class ArrayCache {
 public:
  static std::span<uint8_t> GetByteArray(int length) { return Get(Global<Arrays>().bytes, length); }
  static std::span<int> GetIntArray(int length) { return Get(Global<Arrays>().ints, length); }
  static std::span<uint16_t> GetUshortArray(int length) { return Get(Global<Arrays>().ushorts, length); }

 private:
  struct Arrays {
    std::vector<uint8_t> bytes;
    std::vector<int> ints;
    std::vector<uint16_t> ushorts;
  };

  template <class T>
  static std::span<T> Get(std::vector<T>& array, int length) {
    if (length < 0) Fail<RangeFailure>("a negative length");
    if (array.size() < static_cast<size_t>(length)) array = std::vector<T>(length);
    return array;
  }
};

}  // namespace quorvel
