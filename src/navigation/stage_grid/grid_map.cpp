/*
 * Presents the cells of a stage to the A* search, with x + z * width as the index of a cell.
 * GridMap makes a node when a cell is first asked for and reads heights and pass values from the
 * stage. The enumerator does its checks in the constructor, setting one mask bit for each barred
 * direction, and MoveNext then hands out the directions whose bits are clear. Nodes belong to the
 * map, so Clear must not run while a search or a path still points to them.
 */
#include "navigation/stage_grid/grid_map.h"

#include "engine/base/log.h"
#include "navigation/navigation_helper.h"
#include "stage/cell_util.h"
#include "stage/scene_data.h"

namespace quorvel::nav {
namespace {

struct Step {
  int dx, dz;
};
// The order is relied on below: entry d belongs to bit d of the mask, even entries are diagonals,
// and the entries beside a diagonal are its two straight sides. With a width of 10, direction 2
// leads from cell 25 to 36.
constexpr Step kSteps[] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};

bool IsDiagonal(int d) { return d % 2 == 0; }

}  // namespace

GridMap::GridMap(bool isTrackLine, Ref<SceneData> stage) : _isTrackLine(isTrackLine), _stage(std::move(stage)) {}

int GridMap::RowCount() const { return _stage ? _stage->Data().xCount : 0; }
int GridMap::ColumnCount() const { return _stage ? _stage->Data().zCount : 0; }

GridNode& GridMap::GetNode(int index) {
  std::unique_ptr<GridNode>& node = _nodes[index];
  if (!node) node = std::make_unique<GridNode>(index);
  return *node;
}

int GridMap::GetNodeX(int index) const { return RowCount() == 0 ? index : index % RowCount(); }
int GridMap::GetNodeZ(int index) const { return index / std::max(1, RowCount()); }

// Callers check the stage first, because the error message reads its id.
bool GridMap::SplitIndex(int index, int& x, int& z, std::string_view what) const {
  const int width = RowCount();
  if (index >= 0 && width > 0 && index < width * ColumnCount()) {
    x = index % width;
    z = index / width;
    return true;
  }
  Log::Error("{} error: Framework.AssetUtil.StageAssetUtil.CellIndexToXZ(): index={} stage:{}", what, index,
             _stage->Data().ID());
  return false;
}

uint8_t GridMap::GetNodeHeight(int index) const {
  int x = 0, z = 0;
  if (!_stage || !SplitIndex(index, x, z, "GetNodeHeight")) return 0;
  return _stage->GetRealCellHeight(x, z, 0, CellHeightType::All);
}

bool GridMap::IsWalkable(int index) const {
  return _stage && NavigationHelper::CellCanPass(_stage->GetCellPass(index));
}

int GridMap::GetPathWeight(int index) const {
  int x = 0, z = 0;
  if (!_stage || !SplitIndex(index, x, z, "GetPathWeight")) return 255;
  return NavigationHelper::CellPassToCost(_stage->GetCellPass(x, z));
}

std::unique_ptr<IAdjacentEnumerator> GridMap::GetEnumerator(INode& node) {
  return GuardedOr(nullptr, [&] { return std::make_unique<GridNodeEnumerator>(*this, node); });
}

float GridMap::GetCost(const INode& from, const INode& to, const IEdge*) {
  // From (2, 3) to (5, 1) this gives 3 + 2 = 5.
  return static_cast<float>(std::abs(GetNodeX(from.Index()) - GetNodeX(to.Index())) +
                            std::abs(GetNodeZ(from.Index()) - GetNodeZ(to.Index())));
}

int GridNodeEnumerator::GetNeighborNodeIndex(int index, int d, int rowLength) {
  return d >= 0 && d < 8 ? index + kSteps[d].dx + kSteps[d].dz * rowLength : index;
}

GridNodeEnumerator::GridNodeEnumerator(GridMap& map, INode& node) : _map(&map), _node(&node) {
  const int width = map.RowCount();
  if (width <= 0) Fail<NullFailure>("the stage has no cells");
  const int index = node.Index();
  const int x = index % width, z = index / width;
  // Each mask bars the three directions that leave the stage on one side: 0xC1 is bits 0, 6 and 7,
  // where dx is -1. In the corner (0, 0) the mask becomes 0xF1, which leaves directions 1, 2 and
  // 3.
  if (x == 0) {
    _itmask |= 0xC1;
  } else if (x == width - 1) {
    _itmask |= 0x1C;
  }
  if (z == 0) {
    _itmask |= 0x70;
  } else if (z == map.ColumnCount() - 1) {
    _itmask |= 0x07;
  }
  const auto isOpen = [&](int d) { return !(_itmask >> d & 1); };
  std::array<int, 8> rises{};
  const int h0 = map.GetNodeHeight(index);
  for (int d = 0; d < 8; ++d) {
    // Directions off the stage must be skipped, as their index could land in another row or
    // outside the stage; their rise stays 0.
    if (isOpen(d)) rises[d] = map.GetNodeHeight(GetNeighborNodeIndex(index, d, width)) - h0;
  }
  constexpr int step = Constants::HEIGHT_STEP;
  for (int d = 0; d < 8; ++d) {
    if (isOpen(d) && (rises[d] > HEIGHT_UP_MAX * step || rises[d] < -HEIGHT_DOWN_MAX * step)) _itmask |= 1 << d;
  }
  for (int d = 0; d < 8; d += 2) {
    if (!isOpen(d)) continue;
    // A diagonal is barred by a rise of even 1, less strict limits holding for straight steps, or
    // when both straight sides rise by more than a step. For d = 0 those sides are 7 and 1. The
    // rises are used rather than the mask, so a side already barred as too steep still counts.
    if (rises[d] >= 1 || (rises[GetMaskPos(d, -1)] > step && rises[GetMaskPos(d, 1)] > step)) _itmask |= 1 << d;
  }
  for (int d = 0; d < 8; ++d) {
    // An unwalkable cell bars its own direction, not the diagonals that pass beside it.
    if (isOpen(d) && !map.IsWalkable(GetNeighborNodeIndex(index, d, width))) _itmask |= 1 << d;
  }
}

bool GridNodeEnumerator::MoveNext() {
  for (int d = _current + 1; d < 8; ++d) {
    if (_itmask >> d & 1) continue;
    _current = static_cast<int8_t>(d);
    _itmask |= 1 << d;
    _lastMoveCost = IsDiagonal(d) ? 1.5f : 1;
    if (_map->IsTrackLine()) {
      // The weight is that of the cell stepped onto: a diagonal step to a cell of weight 4 costs
      // 1.5 * 4 = 6.
      _lastMoveCost *=
          static_cast<float>(_map->GetPathWeight(GetNeighborNodeIndex(_node->Index(), d, _map->RowCount())));
    }
    return true;
  }
  // Position 8 makes Current fail instead of repeating the last neighbour, and further calls
  // return false again.
  _current = 8;
  return false;
}

AdjacentData GridNodeEnumerator::Current() const {
  if (_current < 0 || _current > 7) Fail<NullFailure>("the enumerator is not on a neighbour");
  return {&_map->GetNode(GetNeighborNodeIndex(_node->Index(), _current, _map->RowCount())), nullptr};
}

}  // namespace quorvel::nav
