/*
 * Runs A* over an IMap: the open node with the lowest G + H is taken, closed, and its neighbours
 * are added or improved until the end node itself is taken.
 */
#include "navigation/stage_grid/map_query.h"

#include "engine/scene/time.h"

namespace quorvel::nav {

bool MapQuery::GetPath(INode& start, INode& end, std::vector<INode*>& path, float timeLimit) {
  // The start must have no parent, as the way back stops at a null one.
  _openList.Add(&start);
  const double began = Time::PreciseRealTime() * 1000;
  while (!_openList.Empty()) {
    // Negated so that a NaN limit also stops the search. A timeout leaves Completion false, unlike
    // running out of nodes.
    if (!(Time::PreciseRealTime() * 1000 - began < timeLimit)) return false;
    INode* const node = _cur = _openList.PopMinimum();
    if (node == &end) {
      for (INode* on = node; on; on = on->Parent()) path.push_back(on);
      _nodeList = path;
      return _compeletion = _arrive = true;
    }
    _closeList.Add(node->Index(), node);
    const std::unique_ptr<IAdjacentEnumerator> neighbours = _map->GetEnumerator(*node);
    if (!neighbours) return false;
    while (neighbours->MoveNext()) {
      const auto [next, edge] = neighbours->Current();
      if (_closeList.ContainsKey(next->Index())) continue;
      const float g = node->G() + neighbours->LastMoveCost();
      if (!_openList.Contains(next)) {
        next->H(_map->GetCost(*next, end, edge));
        next->G(g);
        next->Parent(node);
        _openList.Add(next);
      } else if (g < next->G()) {
        next->Parent(node);
        next->G(g);
        // The heap orders by G + H, so it is told after G has dropped.
        _openList.OnModify(next);
      }
    }
  }
  _compeletion = true;
  return false;
}

void MapQuery::Clear() {
  _openList.Clear();
  _closeList.Clear();
  _nodeList.clear();
  _compeletion = _arrive = false;
  _cur = nullptr;
}

}  // namespace quorvel::nav
