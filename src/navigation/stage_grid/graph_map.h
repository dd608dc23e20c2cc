#pragma once

#include "navigation/stage_grid/map_query.h"

namespace quorvel {
struct PathStationData;
}  // namespace quorvel

namespace quorvel::nav {

struct WayPoint;

struct GraphEdge : IEdge {
  GraphEdge(WayPoint* from, WayPoint* to, float cost) : from(from), to(to), cost(cost) {}
  WayPoint* from;
  /// None when no station has that id.
  WayPoint* to;
  float cost;
};

struct WayPoint {
  int id = 0;
  /// Cell x and z.
  Vec2 position;
  /// None for a station without costs.
  std::optional<std::vector<GraphEdge>> outEdges;
};

class WayPointData {
 public:
  /// One way point for each station, and an edge for each neighbour with a cost.
  static WayPointData FromStageAsset(const std::vector<Ref<PathStationData>>& stations);

  void Init(std::vector<WayPoint> points) { _points = std::move(points); }
  std::vector<WayPoint>& _GetWayPoints() { return _points; }
  WayPoint* GetWayPoint(int id);
  /// Clamped into the list; none for an empty one.
  WayPoint* GetWayPointSafe(int position);
  /// Stores nothing: the stations are edited where they are.
  void ToStageAsset(std::vector<Ref<PathStationData>>&) const {}

 private:
  std::vector<WayPoint> _points;
};

class GraphNode : public NodeBase {
 public:
  GraphNode(int index, Vec2 position) : position(position), _index(index) {}
  int Index() const override { return _index; }
  void Index(int index) override { _index = index; }

  Vec2 position;

 private:
  int _index;
};

class GraphMap : public IMap {
 public:
  /// The data must outlive the map.
  explicit GraphMap(WayPointData& data);

  GraphNode* GetNode(int id);
  WayPoint* GetWayPoint(int id) { return _wayPointData->GetWayPoint(id); }

  std::unique_ptr<IAdjacentEnumerator> GetEnumerator(INode& node) override;
  /// In cells, straight.
  float GetCost(const INode& from, const INode& to, const IEdge* edge) override;

 private:
  WayPointData* _wayPointData;
  std::vector<std::unique_ptr<GraphNode>> _nodes;
};

/// Along the out-edges of a way point; at most 127 of them.
class GraphNodeEnumerator : public IAdjacentEnumerator {
 public:
  GraphNodeEnumerator(GraphMap& map, GraphNode& node);

  bool MoveNext() override;
  AdjacentData Current() const override;
  void Reset() override { _current = -1; }
  float LastMoveCost() const override;

 private:
  const GraphEdge& Edge() const;

  GraphMap* _map;
  GraphNode* _node;
  WayPoint* _wayPoint;
  int8_t _current = -1;
};

}  // namespace quorvel::nav
