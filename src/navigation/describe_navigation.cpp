/*
 * Registers the navigation manager, the helper's costs and the area route records with the
 * reflection registry, so that they can be reached there by name. RegisterNavigation is the way
 * in: it returns at once when the manager is already described, and otherwise runs the describers
 * one after another, including those for chunks, the track line and the debugger. Lambdas stand in
 * where a native signature does not suit a generic caller. Callers look members up by the strings,
 * so renaming a C++ member must leave its string as it is.
 */
#include "engine/reflect/registry.h"
#include "navigation/guide/track_line.h"
#include "navigation/navigation_helper.h"
#include "navigation/navigation_manager.h"
#include "navigation/register.h"
#include "navigation/tools/chunked_nav_debuger.h"

namespace quorvel::nav {
namespace {

// Works from the innermost record out to the root; a nested record carries the outer name before a
// dot.
void DescribeRouteRecords(reflect::Registry& types) {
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

void DescribeHelper(reflect::Registry& types) {
  using H = NavigationHelper;
  // A constant hands over its value, a static field its address, so a read through the registry
  // finds what COST_PASS and COST_ROAD hold at that moment.
  types.StaticClass("NavigationHelper")
      .Constant("DEFAULT_PASS_SETP", H::DEFAULT_PASS_SETP)
      .Constant("COST_UNPASS", H::COST_UNPASS)
      .StaticField("COST_PASS", &H::COST_PASS)
      .StaticField("COST_ROAD", &H::COST_ROAD)
      .StaticMethod("CellCanPass", &H::CellCanPass)
      .StaticMethod("CellPassToCost", &H::CellPassToCost);
}

}  // namespace

void DescribeNavigationManager(reflect::Registry& types) {
  using M = NavigationManager;
  // Where a name is described twice, Overload picks the C++ member by its parameter types.
  // Defaults fill the last parameters: GetPath called with two positions alone runs with 0 and
  // 100.0f.
  types.Class<M>("NavigationManager")
      .StaticProperty("Instance", &M::Instance)
      .StaticField("CHUNKED_NAV_ENABLE", &M::CHUNKED_NAV_ENABLE)
      .StaticField("CHUNKED_NAV_FILE", &M::CHUNKED_NAV_FILE)
      .StaticField("MODFIY_TAG_2019_12_12", &M::MODFIY_TAG_2019_12_12)
      .Constant("LONG_PATH_FINDING_BORDER", M::LONG_PATH_FINDING_BORDER)
      .Method("LoadData", &M::LoadData)
      .Method("UnloadData", &M::UnloadData)
      .StaticMethod("GetChunkedNavFile", &M::GetChunkedNavFile)
      .StaticMethod("GetChunkedNavPath", &M::GetChunkedNavPath)
      .Property("UseChunkedNav", &M::UseChunkedNav)
      .Property("ChunkedNav", [](const M& self) { return self.ChunkedNav(); })
      .Method("GetCellPos", Overload<int>(&M::GetCellPos))
      .Method("GetCellPos", Overload<float, float>(&M::GetCellPos))
      .Method("IsPosBlocked", &M::IsPosBlocked)
      .Method("GetNearCellNotBlocked", &M::GetNearCellNotBlocked)
      .Method("GetLayerWays", &M::GetLayerWays)
      .Method("GetPath", Overload<Vec3, Vec3, int, float>(&M::GetPath), Defaults(0, 100.0f))
      .Method("GetPath", Overload<int, int, int, int, int, float>(&M::GetPath), Defaults(kInfinity))
      .Method("GetPathFar", Overload<Vec3, Vec3, int>(&M::GetPathFar), Defaults(0))
      .Method("GetPathFarForMap", &M::GetPathFarForMap, Defaults(0))
      .Method("GetPathFarForMapASync", &M::GetPathFarForMapASync, Defaults(0))
      .Method("PathForMapStep", &M::PathForMapStep)
      .Method("GetPathForMap", &M::GetPathForMap)
      .Method("PositionAreaPair", &M::PositionAreaPair)
      .Method("AreaDijkstra", &M::AreaDijkstra)
      .StaticMethod(
          "Dijkstra",
          [](const std::vector<std::vector<int>>& weights, int count, int start, int end, int infinity) {
            // The table's side is the number of rows. With three rows, a row of five loses its
            // last two weights, and a row of two leaves the third cell as the table was created.
            SquareTable<int> table(weights.size());
            for (size_t j = 0; j < weights.size(); ++j) {
              for (size_t k = 0; k < weights[j].size() && k < weights.size(); ++k) table.At(j, k) = weights[j][k];
            }
            return M::Dijkstra(table, count, start, end, infinity);
          },
          Defaults(M::INFINITY_WEIGHT))
      .Method("ExitPosition", &M::ExitPosition)
      .Method("GetAreaConnectInfo", &M::GetAreaConnectInfo)
      .Property("AreaIds", [](const M& self) { return self.AreaIds(); })
      .Field("onGetLayerWays", &M::onGetLayerWays);
}

void RegisterNavigation(reflect::Registry& types) {
  // The manager stands for the whole set, so a second call describes nothing twice.
  if (reflect::TypeOf<NavigationManager>().IsDescribed()) return;
  DescribeChunkedNavigation(types);
  DescribeRouteRecords(types);
  DescribeHelper(types);
  DescribeNavigationManager(types);
  DescribeTrackLine(types);
  DescribeChunkedNavDebuger(types);
}

}  // namespace quorvel::nav
