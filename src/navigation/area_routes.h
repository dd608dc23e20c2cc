#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel::nav {

/// The island areas of each stage and the links between them, as "island_route_config/island_route_config.json"
/// holds them.
struct AreaRouteJsonData {
  struct RoutePoint {
    Vec3 ToVector() const { return {x, y, z}; }
    float x = 0, y = 0, z = 0;
  };
  struct Connectivity {
    int target_area_id = 0;
    /// None for a link listed without one: a guide towards it keeps the real end rather than the world's origin.
    std::optional<RoutePoint> exit_pos;
    /// 1000 or more is no link.
    int weight = 0;
    std::string info;
  };
  struct PathFindingArea {
    int area_id = 0;
    /// Entry k leads to the area at index k of the same stage.
    std::optional<std::vector<Connectivity>> connectivity;
    RoutePoint special_point;
  };
  struct Data {
    int id = 0;
    std::optional<std::vector<PathFindingArea>> pathfinding_area;
  };

  std::optional<std::vector<Data>> data;
};

/// A square table of n by n.
template <class T>
class SquareTable {
 public:
  SquareTable() = default;
  explicit SquareTable(size_t n) : _n(n), _cells(n * n) {}
  size_t Count() const { return _n; }
  /// Throws outside the table.
  T& At(size_t row, size_t column) {
    if (row >= _n || column >= _n) Fail<RangeFailure>("({}, {}) lies outside a route table of {}", row, column, _n);
    return _cells[row * _n + column];
  }
  const T& At(size_t row, size_t column) const { return const_cast<SquareTable&>(*this).At(row, column); }

 private:
  size_t _n = 0;
  std::vector<T> _cells;
};

void DescribeAreaRoutes(reflect::Registry& types);

}  // namespace quorvel::nav
