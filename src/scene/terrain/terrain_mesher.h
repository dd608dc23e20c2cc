#pragma once

#include <functional>

#include "stage/export/terrain_records.h"
#include "stage/scene_data.h"

namespace quorvel {

class Mesh;
class MeshData;

/// Meshes the block terrain of one node, from its cells or from its exported records; both give the same vertices.
///
/// The node is cut into four quadrants of build cells, which are blocks of 2^lod cells. Tops are merged into the
/// largest rectangles of one height and rotation. A wall belongs to the higher column, and equal walls in a row are
/// one. Vertices are relative to the node; the triangles of quadrant q go into the slot `LodTriangles0` + q.
class TerrainMesher {
 public:
  enum Side { SIDE_X_NEG, SIDE_X, SIDE_Z_NEG, SIDE_Z, FOUR_SIDE };

  TerrainMesher(const SceneData& stage, int nodeID);

  /// Answers the height of the highest column.
  float EditorModeBuildMesh(MeshData& top, MeshData& side) const;
  /// `use_side_index` stores a wall's tile of the side atlas in place of its texture index.
  TerrrainMeshData ExportBuildMesh(bool use_side_index) const;
  void RuntimeBuildMesh(const TerrrainMeshData& terrain, MeshData& top, MeshData& side) const;
  /// Unmerged, with plain atlas coordinates: a quad for each top and for each step of a wall.
  void UEBuildMesh(Mesh& topMesh, Mesh& sideMesh) const;

  /// (u, v, width, height) of a wall's top step, or of the steps below; zeros for a texture without a side.
  Vec4 GetSideUVNew(int cubeIndex, bool floor) const;
  int GetSideCubeIndex(int cubeIndex) const;

 private:
  class HeightAndHoleCache;

  /// A top or a wall, with the fields of `MeshPosData` before they are cut to bytes.
  struct Quad {
    Vec2i cell;
    float y = 0;
    int rot = 0;
    Vec2i count;
    int cubeIndex = 0, stepCount = 0;
  };
  using Emit = std::function<void(const Quad&)>;

  HeightAndHoleCache Quadrant(int index) const;
  /// From a build cell to stage cells within the node.
  Vec2i Local(Vec2i buildCell) const { return buildCell * (1 << _lod) - _firstCell; }
  Vec3 Corner(const Quad& quad) const { return {quad.cell.x * _cellSize.x, quad.y, quad.cell.y * _cellSize.z}; }
  uint16_t CubeMask(Vec2i buildCell) const { return _stage.GetCubeMask(buildCell.x << _lod, buildCell.y << _lod); }

  void ScanTops(const HeightAndHoleCache& cells, const Emit& emit) const;
  /// The wall of one build cell; it has no steps where there is none.
  Quad WallAt(const HeightAndHoleCache& cells, Vec2i cell, int side, bool holesHide) const;
  void ScanWalls(const HeightAndHoleCache& cells, bool merge, const Emit& emit) const;
  MeshPosData ToRecord(const Quad& quad) const;

  void AddData(const Quad& top, MeshData& mesh, int quadrant) const;
  void FillSideVertex(const Quad& wall, MeshData& mesh, int quadrant) const;
  /// The steps `from` to `to` of a wall, with the texture's v running over `v`.
  void AddWallBand(const Quad& wall, int from, int to, Vec4 uv, Vec2 v, MeshData& mesh, int quadrant) const;

  const SceneData& _stage;
  int _lod;
  Vec2i _firstCell;
  /// Stage cells along one side of the node.
  int _span;
  Vec3 _cellSize;
  Vec3 _cubeSize;
};

}  // namespace quorvel
