#pragma once

#include "stage/asset_data.h"

namespace quorvel {

/// A quadtree node by its column, row and level.
struct NodePlace {
  int x = 0, z = 0, depth = 0;
};

/// Converts between world positions, cells, patches and nodes.
///
/// Cell (x, z) has the index x + z * xCount; what lies outside is clamped to the edge. Node ids run level by level and
/// row by row, from 0 for the root.
class StageUnits {
 public:
  /// None stands for an empty stage.
  explicit StageUnits(Ref<AssetDataBase> data);

  AssetDataBase& Data() const { return *_geometry; }

  int ToCellIndexI(int ix, int iz) const { return IndexIn(ix, iz, _geometry->xCount, _geometry->zCount); }
  Vec2i CellIndexToXZ(int index) const;
  /// Truncated, and not clamped.
  Vec2i PosToXZ(float x, float z) const {
    return {ToInt(x * _geometry->InvCellSize3d), ToInt(z * _geometry->InvCellSize3d)};
  }
  int PosXZToIndex(float x, float z) const;
  int PosToIndex(Vec3 position) const { return PosXZToIndex(position.x, position.z); }
  /// The cell's low corner, at height 0.
  Vec3 IndexToPos(int index) const;
  Vec3 ToWorldPos(int ix, int iz, int h) const;
  static float ToReaHeight(uint8_t byteHeight, float cellHeight) { return byteHeight * cellHeight; }
  static Vec3 ConvertToWorld(int x, int z, int height, Vec3 cellSize) { return cellSize * Vec3(x, height, z); }
  int ToPathIndexI(int ix, int iz) const { return IndexIn(ix, iz, _geometry->PatchXCount, _geometry->PatchZCount); }
  int PosToPathIndex(Vec3 position) const;

  static int GetNodeCount(int depth) { return AssetDataBase::GetNodeCount(depth); }
  /// Nodes along one edge.
  static int GetDepthSize(int depth) { return 1 << depth; }
  static int XZDToID(int x, int z, int depth) { return GetNodeCount(depth - 1) + x + z * GetDepthSize(depth); }
  /// An id outside the tree gives the root.
  NodePlace IDToXZD(int id) const;
  int GetDepth(int nodeID) const { return IDToXZD(nodeID).depth; }
  /// The ancestor `levels` up; the root is its own parent.
  int GetParentID(int id, int levels = 1) const;
  /// In the order x0z0, x1z0, x0z1, x1z1; none for a leaf.
  std::optional<std::array<int, 4>> GetChildrenIDs(int id) const;
  float GetDepthNodeSize(int depth) const { return _geometry->GetDepthNodeSize(depth); }
  /// The low corner; the origin at a level outside the tree.
  Vec3 GetNodePos(int x, int z, int depth) const { return Vec3(x, 0, z) * GetDepthNodeSize(depth); }
  Vec3 GetNodePos(int id) const;
  Vec3 GetNodeCenter(int x, int z, int depth) const { return Vec3(x + 0.5f, 0, z + 0.5f) * GetDepthNodeSize(depth); }
  /// The node whose entry of the packed file holds this node. Stored files depend on every deep node going up equally
  /// far.
  int GetSplitNodeID(int id) const;

  /// The leaf that holds a point; the node of a level that does; the smallest that holds a square around it.
  int GetOwnerID(float fx, float fz) const;
  int GetOwnerID(float fx, float fz, int depth) const {
    return GetParentID(GetOwnerID(fx, fz), _geometry->Depth - std::max(depth, 0));
  }
  int GetOwnerID(float fx, float fz, float size) const { return GetOwnerID(fx, fz, GetDepthBySize(fx, fz, size)); }
  int GetDepthBySize(float size, float factor) const;
  int GetDepthBySize(float fx, float fz, float size) const;
  int GetSizeLod(float size, std::span<const float> lodSizes, float factor) const;

 protected:
  const Ref<AssetDataBase>& SharedData() const { return _owner; }

 private:
  static int IndexIn(int x, int z, int xCount, int zCount) {
    return std::max(std::min(x, xCount - 1), 0) + std::max(std::min(z, zCount - 1), 0) * xCount;
  }

  Ref<AssetDataBase> _owner;
  /// The same object without the checks of a `Ref`, for the cell loops.
  AssetDataBase* _geometry;
};

}  // namespace quorvel
