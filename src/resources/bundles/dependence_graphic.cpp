/*
 * Finds unneeded points by marking: everything that a point in use reaches is collected first, and
 * the points left over are the result, cycles included.
 */
#include "resources/bundles/dependence_graphic.h"

namespace quorvel {

DependenceGraphic::PointSet DependenceGraphic::FindCircleReference(const Points& points) {
  PointSet reached;
  for (IGrapicPoint* point : points) {
    if (point->IsUsing() && reached.Add(point)) GetAllOutPoints(*point, reached);
  }
  PointSet unreached;
  for (IGrapicPoint* point : points) {
    if (!reached.Contains(point)) unreached.Add(point);
  }
  return unreached;
}

void DependenceGraphic::GetAllOutPoints(const IGrapicPoint& point, PointSet& reached) {
  for (IGrapicPoint* next : point.GetOut()) {
    // Adding before the descent is what ends it on a cycle: going from 2 to 3 and back, the second
    // Add of 2 fails.
    if (reached.Add(next)) GetAllOutPoints(*next, reached);
  }
}

void DependenceGraphic::LinkPoint(Point& from, Point& to) {
  from.out.Add(&to);
  to.in.Add(&from);
}

std::vector<std::string> DependenceGraphic::Test() {
  Point points[] = {Point("0"), Point("1"), Point("2"), Point("3")};
  for (const auto& [from, to] : {std::pair{0, 1}, {1, 0}, {1, 2}, {2, 3}, {3, 2}}) LinkPoint(points[from], points[to]);
  // Only 2 is in use, and it reaches 3. Nothing in use reaches 0 or 1, though 1 points at 2, so
  // the result is 0 and 1.
  points[2].assetRefCount = 1;

  std::vector<std::string> found;
  for (const IGrapicPoint* point : FindCircleReference({&points[0], &points[1], &points[2], &points[3]})) {
    found.push_back(point->GetID());
  }
  return found;
}

}  // namespace quorvel
