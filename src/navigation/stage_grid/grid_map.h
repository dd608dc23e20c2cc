#pragma once

#include "navigation/stage_grid/map_query.h"

namespace quorvel {
class SceneData;
}

namespace quorvel::nav {

/// One cell of the stage.
class GridNode : public NodeBase {
 public:
  explicit GridNode(int index) : _index(index) {}
  int Index() const override { return _index; }
  void Index(int index) override { _index = index; }

 private:
  int _index;
};

/// The cells of a stage, as they are when asked; nodes are made for the cells that a search reaches.
class GridMap : public IMap {
 public:
  /// In track-line mode a step costs the more, the more its cell costs.
  explicit GridMap(bool isTrackLine, Ref<SceneData> stage);

  bool IsTrackLine() const { return _isTrackLine; }
  int RowCount() const;
  int ColumnCount() const;
  GridNode& GetNode(int index);
  GridNode& GetNode(int x, int z) { return GetNode(x + z * RowCount()); }
  void Clear() { _nodes.clear(); }

  int GetNodeX(int index) const;
  int GetNodeZ(int index) const;
  /// In height steps; 0 and a logged error outside the stage.
  uint8_t GetNodeHeight(int index) const;
  bool IsWalkable(int index) const;
  /// 255 and a logged error outside the stage.
  int GetPathWeight(int index) const;

  std::unique_ptr<IAdjacentEnumerator> GetEnumerator(INode& node) override;
  /// In cells along x and z.
  float GetCost(const INode& from, const INode& to, const IEdge* edge) override;

 private:
  bool SplitIndex(int index, int& x, int& z, std::string_view what) const;

  std::unordered_map<int, std::unique_ptr<GridNode>> _nodes;
  bool _isTrackLine;
  Ref<SceneData> _stage;
};

/// The neighbours of a cell that can be stepped to: not too steep, a diagonal neither climbing nor squeezing between
/// two rises, and walkable.
class GridNodeEnumerator : public IAdjacentEnumerator {
 public:
  static constexpr int HEIGHT_UP_MAX = 1;
  static constexpr int HEIGHT_DOWN_MAX = 100;

  GridNodeEnumerator(GridMap& map, INode& node);

  bool MoveNext() override;
  AdjacentData Current() const override;
  void Reset() override { _current = -1; }
  float LastMoveCost() const override { return _lastMoveCost; }

  /// The cell in direction `d`, 0 to 7 counter-clockwise from (-1, +1); the cell itself for another value.
  static int GetNeighborNodeIndex(int index, int d, int rowLength);
  static int GetMaskPos(int d, int offset) { return ((d + offset) % 8 + 8) % 8; }

 private:
  GridMap* _map;
  INode* _node;
  int8_t _current = -1;
  uint8_t _itmask = 0;
  float _lastMoveCost = 0;
};

}  // namespace quorvel::nav
