/*
 * Registers the nested records of AreaRouteJsonData with the reflection registry, going from the
 * innermost type outwards, so that a record is described before the one that holds it.
 */
#include "navigation/area_routes.h"

#include "engine/reflect/registry.h"

namespace quorvel::nav {

// A member added to one of these records stays unknown to reflection until it gets a Field line
// here. The strings are separate from the C++ names, so renaming a member does not change the
// registered name by itself.
void DescribeAreaRoutes(reflect::Registry& types) {
  using J = AreaRouteJsonData;
  types.Struct<J::RoutePoint>("AreaRouteJsonData.RoutePoint")
      .Field("x", &J::RoutePoint::x)
      .Field("y", &J::RoutePoint::y)
      .Field("z", &J::RoutePoint::z);
  types.Struct<J::Connectivity>("AreaRouteJsonData.Connectivity")
      .Field("target_area_id", &J::Connectivity::target_area_id)
      .Field("exit_pos", &J::Connectivity::exit_pos)
      .Field("weight", &J::Connectivity::weight)
      .Field("info", &J::Connectivity::info);
  types.Struct<J::PathFindingArea>("AreaRouteJsonData.PathFindingArea")
      .Field("area_id", &J::PathFindingArea::area_id)
      .Field("connectivity", &J::PathFindingArea::connectivity)
      .Field("special_point", &J::PathFindingArea::special_point);
  types.Struct<J::Data>("AreaRouteJsonData.Data")
      .Field("id", &J::Data::id)
      .Field("pathfinding_area", &J::Data::pathfinding_area);
  types.Struct<J>("AreaRouteJsonData").Field("data", &J::data);
}

}  // namespace quorvel::nav
