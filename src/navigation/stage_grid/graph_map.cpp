/*
 * Turns path stations into way points with costed out-edges and lets the A* search walk them.
 * GraphMap makes one search node per way point up front, and the two are matched by id: a step
 * goes from node to way point, along an edge to the target way point, and back to that one's node.
 * Edges and enumerators hold plain pointers into the way point list, so the list must not grow or
 * shrink while they are in use.
 */
#include "navigation/stage_grid/graph_map.h"

#include "stage/records/path_records.h"

namespace quorvel::nav {

WayPointData WayPointData::FromStageAsset(const std::vector<Ref<PathStationData>>& stations) {
  WayPointData data;
  // The points must all be in place before the first edge is made, since edges store addresses
  // into the vector and a later push_back could move it.
  for (const Ref<PathStationData>& station : stations) {
    data._points.push_back({station->id, Vec2(static_cast<float>(station->x), static_cast<float>(station->z)), {}});
  }
  for (size_t i = 0; i < stations.size(); ++i) {
    const PathStationData& station = *stations[i];
    if (station.costOfNeighbors.empty()) continue;
    std::vector<GraphEdge> edges;
    // Costs and neighbours pair up by position, and the surplus of the longer list is ignored:
    // three costs with two neighbours give at most two edges. A cost of 0 means no edge.
    const size_t count = std::min(station.costOfNeighbors.size(), station.neighbors.size());
    for (size_t k = 0; k < count; ++k) {
      const int cost = station.costOfNeighbors[k];
      if (cost != 0)
        edges.emplace_back(&data._points[i], data.GetWayPoint(station.neighbors[k]), static_cast<float>(cost));
    }
    data._points[i].outEdges = std::move(edges);
  }
  return data;
}

WayPoint* WayPointData::GetWayPoint(int id) {
  const auto found = std::ranges::find(_points, id, &WayPoint::id);
  return found != _points.end() ? &*found : nullptr;
}

WayPoint* WayPointData::GetWayPointSafe(int position) {
  if (_points.empty()) return nullptr;
  // With four points, position -3 gives the first and 9 gives the last.
  return &_points[Clamp<int64_t>(position, 0, std::ssize(_points) - 1)];
}

GraphMap::GraphMap(WayPointData& data) : _wayPointData(&data) {
  for (const WayPoint& point : data._GetWayPoints())
    _nodes.push_back(std::make_unique<GraphNode>(point.id, point.position));
}

GraphNode* GraphMap::GetNode(int id) {
  const auto found = std::ranges::find_if(_nodes, [&](const auto& node) { return node->Index() == id; });
  return found != _nodes.end() ? found->get() : nullptr;
}

std::unique_ptr<IAdjacentEnumerator> GraphMap::GetEnumerator(INode& node) {
  auto* graphNode = dynamic_cast<GraphNode*>(&node);
  if (!graphNode) return nullptr;
  // A node whose id has no way point makes the constructor fail; the search takes the nullptr
  // given instead as no path.
  return GuardedOr(nullptr, [&] { return std::make_unique<GraphNodeEnumerator>(*this, *graphNode); });
}

float GraphMap::GetCost(const INode& from, const INode& to, const IEdge*) {
  const auto* a = dynamic_cast<const GraphNode*>(&from);
  const auto* b = dynamic_cast<const GraphNode*>(&to);
  return a && b ? Distance(a->position, b->position) : 0;
}

GraphNodeEnumerator::GraphNodeEnumerator(GraphMap& map, GraphNode& node)
    : _map(&map), _node(&node), _wayPoint(map.GetWayPoint(node.Index())) {
  if (!_wayPoint) Fail<KeyFailure>("no way point has the id {}", node.Index());
}

bool GraphNodeEnumerator::MoveNext() {
  if (!_wayPoint->outEdges) return false;
  // Stops before the int8_t position would pass 127 and turn negative.
  if (_current == INT8_MAX) return false;
  ++_current;
  return _current < std::ssize(*_wayPoint->outEdges);
}

const GraphEdge& GraphNodeEnumerator::Edge() const { return At(Require(_wayPoint->outEdges), _current); }

AdjacentData GraphNodeEnumerator::Current() const {
  const GraphEdge& edge = Edge();
  GraphNode* to = edge.to ? _map->GetNode(edge.to->id) : nullptr;
  // An edge to an unknown station id is kept when the data is built, so it is noticed here, when a
  // search reaches it.
  if (!to) Fail<KeyFailure>("an edge of way point {} leads nowhere", _wayPoint->id);
  return {to, &edge};
}

float GraphNodeEnumerator::LastMoveCost() const { return Edge().cost; }

}  // namespace quorvel::nav
