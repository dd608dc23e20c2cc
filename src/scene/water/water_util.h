#pragma once

#include <functional>
#include <unordered_map>

#include "engine/base/math/math.h"
#include "engine/base/ordered_map.h"
#include "stage/records/water_records.h"

namespace quorvel {

class GameScene;
class SceneData;

/// The ocean cells of each seed, gathered once for the many surfaces that are built from it. The seeds must stay
/// alive and unchanged while it is in use.
class OceanCellIndex {
 public:
  const OrderedSet<int>& Of(const OceanSeedData& seed);

 private:
  std::unordered_map<const OceanSeedData*, OrderedSet<int>> _bySeed;
};

/// Water over the stage that the scene holds: the flood fill, depth typing, cell masks and surface meshes for the stage
/// editor and the exporter. `WaterLevels` answers the queries of play.
class WaterUtil {
 public:
  using HeightType = WaterInfo::HeightType;
  /// Answers true to stop.
  using Progress = std::function<bool(float)>;
  using TitledProgress = std::function<bool(std::string_view, float)>;

  struct WarningData {
    int warningCellType = 0;
    int warningRange = 0;
  };

  static inline float HEIGHT_OFFSET = 0.5f;
  static inline int WATER_CELL_RECT = 2;
  static inline float EDGE_WIDTH = 400;
  static constexpr int UINT_MASK_COUNT = 32;
  static constexpr std::array<std::array<int, 2>, 4> DIR_UDLR{{{1, 0}, {-1, 0}, {0, -1}, {0, 1}}};

  // Editor tools

  static void SetWaterMask(SceneData& sceneData);
  static void SetOceanMeshMasks(const Ref<WaterAsset>& waterAsset);
  /// The body of water that holds the cell, each cell with its terrain height.
  static OrderedMap<int, uint8_t> CollectWaterCell(int x, int z, uint8_t waterHeight, const SceneData& sceneData,
                                                   const Progress& progress);

  // Surface meshes

  /// One node's surface: positions relative to the node, depth in alpha, shore in red, and a triangle list for each
  /// child quadrant.
  static Ref<OceanMeshData> FillPatchMeshDataNew(int nodeID, std::span<const int> cells, int rectCount, int lod,
                                                 uint8_t height, const Ref<OceanSeedData>& seed);
  /// The same over a stage that the scene need not hold, as the exporter has. `oceanCells` keeps the seed's cells
  /// for the next surface of the same seed; without it they are gathered for this one.
  static Ref<OceanMeshData> FillPatchMeshDataNew(const SceneData& stage, int nodeID, std::span<const int> cells,
                                                 int rectCount, int lod, uint8_t height, const Ref<OceanSeedData>& seed,
                                                 OceanCellIndex* oceanCells = nullptr);
  /// The records of one seed at every level, without meshes; none for a seed without cells.
  static OptionalList<Ref<OceanMesh>> FillMeshDataNew(GameScene& scene, const Ref<OceanSeedData>& seed,
                                                      const TitledProgress& progress);
  static OptionalList<Ref<OceanMesh>> FillMeshDataNew(const SceneData& stage, const Ref<OceanSeedData>& seed,
                                                      const TitledProgress& progress);
  /// The mesh of one surface record, from the seed of `water` that it belongs to.
  static Ref<OceanMeshData> BuildMeshOf(const SceneData& stage, const WaterAsset& water, const OceanMesh& piece,
                                        OceanCellIndex* oceanCells = nullptr);
  static float TriLerp(int height, float cellSize, int x, int z, float fx, float fz, int lod);
  static float EdgeLerp(int height, float cellSize, int x, int z, float fx, float fz, int lod);
  static float UpLeftTriLerp(int height, float cellSize, int x, int z, float fx, float fz, bool edgeMode, int lod);
  static float DownRightTriLerp(int height, float cellSize, int x, int z, float fx, float fz, bool edgeMode, int lod);
  static float UpRightTriLerp(int height, float cellSize, int x, int z, float fx, float fz, bool edgeMode, int lod);
  static float DownLeftTriLerp(int height, float cellSize, int x, int z, float fx, float fz, bool edgeMode, int lod);
  static uint8_t GetCellHeightLodFromCache(int x, int z, int lod);
  static bool IndexToXZ(int index, int lod, int& x, int& z);

 private:
  static float Lerp(int height, float cellSize, int x, int z, float fx, float fz, int lod, bool edgeMode);
  static float CellValue(int height, float cellSize, int x, int z, bool edgeMode, int lod);

  /// The level cell heights of the build that runs, and its stage.
  static inline OrderedMap<int, uint8_t> _heightCache;
  static inline const SceneData* _buildStage = nullptr;
};

}  // namespace quorvel
