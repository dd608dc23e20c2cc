#pragma once

#include <functional>

#include "engine/base/math/math.h"
#include "stage/stage_resource_manager.h"

namespace quorvel {

class Mesh;
class MeshData;
struct MeshPosData;
class SceneData;
struct TerrrainMeshData;
struct TerrrainMeshDataS;

/// Meshes the block terrain of one node, from its cells or from its exported records; both give the same vertices.
///
/// The node is cut into four quadrants of build cells, which are blocks of 2^lod cells. Tops are merged into the
/// largest rectangles of one height and rotation. A wall belongs to the higher column, and equal walls in a row are
/// one. Vertices are relative to the node; the triangles of quadrant q go into the slot `LodTriangles0` + q.
/// Builds share scratch state, so they run on the main thread, one at a time.
class TerrainMesher {
 public:
  using SubTriangles = std::array<std::vector<int>, 4>;

  // The four sides of a column, with what a wall on each looks like.
  enum Side { SIDE_X_NEG, SIDE_X, SIDE_Z_NEG, SIDE_Z };
  static constexpr int FOUR_SIDE = 4;
  /// The step to the neighbour, as (x, z) pairs.
  static constexpr std::array<int, 8> FOUR_SIDE_INDEX{-1, 0, 1, 0, 0, -1, 0, 1};
  /// The neighbour's place in the 3 x 3 window around a cell.
  static constexpr std::array<int, FOUR_SIDE> FOUR_SIDE_NEIGHBOR{3, 5, 1, 7};
  static constexpr Vec3 NORMAL_X_NEG{-1, 0, 0}, NORMAL_X{1, 0, 0}, NORMAL_Z_NEG{0, 0, -1}, NORMAL_Z{0, 0, 1};
  static constexpr Vec4 TANGENT_X_NEG{0, 0, -1, -1}, TANGENT_X{0, 0, 1, -1}, TANGENT_Z_NEG{1, 0, 0, -1},
      TANGENT_Z{-1, 0, 0, -1};
  static constexpr float FACE_INDEX_X_NEG = 5, FACE_INDEX_X = 4, FACE_INDEX_Z_NEG = 7, FACE_INDEX_Z = 6;
  static constexpr std::array<Vec3, FOUR_SIDE> FOUR_SIDE_NORMAL{NORMAL_X_NEG, NORMAL_X, NORMAL_Z_NEG, NORMAL_Z};
  static constexpr std::array<Vec4, FOUR_SIDE> FOUR_SIDE_TANGENT{TANGENT_X_NEG, TANGENT_X, TANGENT_Z_NEG, TANGENT_Z};
  /// A wall's two lower corners, as shares of its extent.
  static constexpr std::array<std::array<Vec2, 2>, FOUR_SIDE> FOUR_SIDE_VERTEX{
      {{{{0, 0}, {0, 1}}}, {{{1, 1}, {1, 0}}}, {{{1, 0}, {0, 0}}}, {{{0, 1}, {1, 1}}}}};
  /// The u of those corners is the first of each pair.
  static constexpr std::array<std::array<Vec2, 2>, FOUR_SIDE> FOUR_SIDE_UV{
      {{{{1, 0}, {0, 0}}}, {{{0, 1}, {1, 1}}}, {{{1, 0}, {0, 0}}}, {{{0, 1}, {1, 1}}}}};
  static constexpr std::array<float, FOUR_SIDE> FOUR_SIDE_UV_Z{FACE_INDEX_X_NEG, FACE_INDEX_X, FACE_INDEX_Z_NEG,
                                                               FACE_INDEX_Z};
  /// By the quarter turns of a top's texture.
  static constexpr Vec4 TANGENT_TOP_0{1, 0, 0, -1}, TANGENT_TOP_1{0, 0, -1, -1}, TANGENT_TOP_2{-1, 0, 0, -1},
      TANGENT_TOP_3{0, 0, 1, -1};
  static constexpr int MAX_MERGE_COUNT = INT32_MAX;
  static constexpr int DEFAULT_SIDE_VERTEX_COUNT = 512, DEFAULT_SIDE_TRIANGLE_COUNT = 512;

  /// The cells already taken by a merged rectangle.
  class MergeMask {
   public:
    static constexpr int INT_BIT_COUNT = 32;

    void Reset(int xMin, int xMax, int zMin, int zMax);
    int ToIndex(int x, int z) const { return x - _xMin + (z - _zMin) * (_xMax - _xMin); }
    bool GetMask(int x, int z) const;
    void SetMask(int x, int z);

   private:
    std::vector<uint32_t> _mask;
    int _xMin = 0, _zMin = 0, _xMax = 0, _zMax = 0;
  };

  /// A merged top, in build cells.
  struct TopMeshData {
    int ix = 0, iz = 0, h = 0, rot = 0, xCount = 0, zCount = 0;
  };

  /// The wall run being merged on one side.
  struct SideMerge {
    /// Closes the run, and keeps the side.
    void Clear();

    int side = 0;
    /// -1 while no run is open.
    int cubeIndex = -1;
    /// The start, in stage cells of the node.
    int x = 0, z = 0;
    int countX = 0, countZ = 0;
    int height = 0, stepCount = 0;
    /// The start corner at the wall's foot, relative to the node.
    Vec3 v;
  };

  TerrainMesher(const SceneData& stage, int nodeID);

  static Vec4 GetTopTangent(int rot);

  /// Answers the height of the highest column.
  float EditorModeBuildMesh(MeshData& topMeshData, MeshData& sideMeshData) const;
  /// `use_side_index` stores a wall's tile of the side atlas in place of its texture index.
  TerrrainMeshData ExportBuildMesh(bool use_side_index) const;
  void RuntimeBuildMesh(const TerrrainMeshData& terrain, MeshData& topMeshData, MeshData& sideMeshData) const;
  /// The triangles that the run-time builder gives the records, without their vertices.
  static void RuntimeBuilTriangle(const TerrrainMeshData& terrain, SubTriangles& topTriangles,
                                  SubTriangles& sideTriangles);
  static void OptimalBuildTopTriangle(const std::vector<TerrrainMeshDataS>& all_pos, SubTriangles& subTriangles);
  static void OptimalBuildSideTriangle(const std::vector<TerrrainMeshDataS>& all_pos, SubTriangles& subTriangles);
  /// Where an engine with an optimised mode finds the node in the stage's terrain file; leaves both meshes alone.
  static StageResourceManager::StageFileInfo OptimalBuildTopAndSideMesh(const SceneData& stage, int nodeID,
                                                                        const Ref<Mesh>& topMesh,
                                                                        const Ref<Mesh>& sideMesh);
  /// Unmerged, with plain atlas coordinates: a quad for each top and for each step of a wall.
  void UEBuildMesh(Mesh& topMesh, Mesh& sideMesh) const;
  /// A cell's low corner at `height` steps.
  static void ToWorld(int x, int z, float height, Vec3 cellSize, Vec3& worldPos);

  /// (u, v, width, height) of a wall's top step, or of the steps below; zeros for a texture without a side.
  Vec4 GetSideUVNew(int cubeIndex, bool floor) const;
  int GetSideCubeIndex(int cubeIndex) const;

 private:
  class HeightAndHoleCache;

  /// A top, with the fields of `MeshPosData` before they are cut to bytes.
  struct Quad {
    Vec2i cell;
    float y = 0;
    int rot = 0;
    Vec2i count;
  };
  using EmitSide = std::function<void(const SideMerge&)>;

  HeightAndHoleCache Quadrant(int index) const;
  /// From a build cell to stage cells within the node.
  Vec2i Local(Vec2i buildCell) const { return buildCell * (1 << _lod) - _firstCell; }
  Vec3 Corner(Vec2i local, float y) const { return {local.x * _cellSize.x, y, local.y * _cellSize.z}; }
  int GetTexIndex(int x, int z) const;

  bool Merge(HeightAndHoleCache& cells, int x, int z, TopMeshData& top) const;
  /// Leaves the quadrant's rectangles in `TOP_MESH_DATA_CACHE`.
  void ScanTops(HeightAndHoleCache& cells) const;
  Quad ToQuad(const TopMeshData& top) const;
  void EditorModeBuildTopMeshData(HeightAndHoleCache& cells, MeshData& meshData, int subIndex) const;
  std::vector<MeshPosData> ExportTopMeshData(HeightAndHoleCache& cells) const;

  /// Fills the 3 x 3 window around (x, z); true when a fetched cell is a hole.
  static bool GetNeighborHeights(int x, int z, std::array<uint8_t, 9>& heights, bool moveStep,
                                 HeightAndHoleCache& dataCache, bool moveToX);
  /// Answers the height of the highest column.
  float ScanWalls(HeightAndHoleCache& cells, bool merge, const EmitSide& emit) const;
  float EditorModeBuildSideMeshData(HeightAndHoleCache& cells, MeshData& meshData, int subIndex) const;
  std::vector<MeshPosData> ExportSideMeshData(HeightAndHoleCache& cells, bool use_side_index) const;

  void UEBuildTopMesh(HeightAndHoleCache& cells, MeshData& mesh) const;
  void UEBuildSideMesh(HeightAndHoleCache& cells, MeshData& mesh) const;
  void UEFillSideVertex(const SideMerge& wall, MeshData& mesh) const;
  void AddData(const Quad& top, MeshData& mesh, int quadrant) const;
  void RuntimeAddData(const MeshPosData& record, MeshData& mesh, int quadrant) const;
  void RuntimeBuildTop(const std::vector<TerrrainMeshDataS>& all_pos, MeshData& mesh) const;
  void RuntimeBuildSide(const std::vector<TerrrainMeshDataS>& all_pos, MeshData& mesh) const;
  void FillSideVertex(const SideMerge& sm, MeshData& mesh, int quadrant) const;
  /// The steps `from` to `to` of a wall, with the texture's v running over `v`.
  void AddWallBand(const SideMerge& sm, int from, int to, Vec4 uv, Vec2 v, MeshData& mesh, int quadrant) const;
  static MeshPosData ToRecord(Vec2i cell, float h, int rot, Vec2i count, int cubeIndex, int stepCount);

  const SceneData& _stage;
  int _lod;
  Vec2i _firstCell;
  /// Stage cells along one side of the node.
  int _span;
  Vec3 _cellSize;
  Vec3 _cubeSize;
};

}  // namespace quorvel
