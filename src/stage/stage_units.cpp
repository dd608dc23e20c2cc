/*
 * Converts world positions into cell, patch and quadtree node numbers and back, using the geometry
 * held by `AssetDataBase`. Node work goes through column, row and level: `IDToXZD` unpacks an id,
 * the parts are shifted up or down the tree, and `XZDToID` packs them again. Nothing here changes
 * state, so calls need no order.
 */
#include "stage/stage_units.h"

#include <bit>

namespace quorvel {

// `_owner` must stay declared before `_geometry`: members are initialised in that order, and the
// raw pointer is taken from the reference that keeps it alive.
StageUnits::StageUnits(Ref<AssetDataBase> data)
    : _owner(data ? std::move(data) : MakeRef<AssetDataBase>(nullptr)), _geometry(_owner.Get()) {}

// No range check: the grid search tests an index against the stage itself and logs one that lies outside.
Vec2i StageUnits::CellIndexToXZ(int index) const {
  const int xCount = Data().xCount;
  return xCount > 0 ? Vec2i(index % xCount, index / xCount) : Vec2i();
}

int StageUnits::PosXZToIndex(float x, float z) const {
  const Vec2i cell = PosToXZ(x, z);
  return ToCellIndexI(cell.x, cell.y);
}

Vec3 StageUnits::IndexToPos(int index) const {
  const Vec2i cell = CellIndexToXZ(index);
  return ToWorldPos(cell.x, cell.y, 0);
}

Vec3 StageUnits::ToWorldPos(int ix, int iz, int h) const {
  return {ix * Data().CellSize3d, h * Data().CellHeight, iz * Data().CellSize3d};
}

int StageUnits::PosToPathIndex(Vec3 position) const {
  const Vec3 patch = position * Data().InvCellSize3d / static_cast<float>(Data().PatchSize);
  return ToPathIndexI(ToInt(patch.x), ToInt(patch.z));
}

// Takes whole levels of 1, 4, 16 and so on off the id until the rest fits one. Id 7 loses 1 and 4,
// which leaves 2 on level 2: column 2, row 0.
NodePlace StageUnits::IDToXZD(int id) const {
  if (id < 0 || id >= Data().MaxNodeCount) return {};
  int depth = 0;
  while (id >= 1 << 2 * depth) id -= 1 << 2 * depth++;
  return {id & (GetDepthSize(depth) - 1), id >> depth, depth};
}

int StageUnits::GetParentID(int id, int levels) const {
  const NodePlace node = IDToXZD(id);
  const int up = Clamp(levels, 0, node.depth);
  return XZDToID(node.x >> up, node.z >> up, node.depth - up);
}

std::optional<std::array<int, 4>> StageUnits::GetChildrenIDs(int id) const {
  const auto [x, z, depth] = IDToXZD(id);
  if (id < 0 || depth == Data().Depth) return std::nullopt;
  // Id 2 is column 1, row 0 of level 1, so its children are 7, 8, 11 and 12.
  const int low = XZDToID(2 * x, 2 * z, depth + 1);
  const int high = low + GetDepthSize(depth + 1);
  return std::array{low, low + 1, high, high + 1};
}

Vec3 StageUnits::GetNodePos(int id) const {
  const NodePlace node = IDToXZD(id);
  return GetNodePos(node.x, node.z, node.depth);
}

int StageUnits::GetSplitNodeID(int id) const {
  return id < Data().MaxSplitCount ? id : GetParentID(id, Data().Depth - Data().MaxSplitDepth);
}

int StageUnits::GetOwnerID(float fx, float fz) const {
  const int depth = Data().Depth;
  const auto leaf = [&](float at) { return Clamp(FloorToInt(at * Data().InvNodeSize), 0, GetDepthSize(depth) - 1); };
  return XZDToID(leaf(fx), leaf(fz), depth);
}

int StageUnits::GetDepthBySize(float size, float factor) const {
  // A negative count would turn huge as unsigned. With `NodeSize` 16, size 20 and factor 2 give 2
  // leaves, bit width 2, so the level two above the leaves.
  const uint32_t leaves = std::max(FloorToInt(size * factor / Data().NodeSize), 0);
  return std::max(Data().Depth - static_cast<int>(std::bit_width(leaves)), 0);
}

// Climbs from the guess by size until two opposite corners share a node; the root ends the climb.
int StageUnits::GetDepthBySize(float fx, float fz, float size) const {
  const float half = size / 2;
  int depth = GetDepthBySize(size, 2);
  while (depth > 0 && GetOwnerID(fx - half, fz - half, depth) != GetOwnerID(fx + half, fz + half, depth)) --depth;
  return depth;
}

int StageUnits::GetSizeLod(float size, std::span<const float> lodSizes, float factor) const {
  const int reached = std::ranges::find_if(lodSizes, [&](float limit) { return size < limit; }) - lodSizes.begin();
  return std::max(reached, Data().Depth - GetDepthBySize(size, factor));
}

}  // namespace quorvel
