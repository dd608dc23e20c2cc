// Routes over the sample island: the chunked search against a plain A* over the whole grid, by time and by cost, and by
// time against a looser whole-grid A*; long routes, and the short ones that an actor mostly walks.
#include <queue>
#include <random>

#include "engine/render/assets/bitmap.h"
#include "island_builder.h"
#include "navigation/chunks/chunked_navigation.h"
#include "navigation/chunks/texture_builder.h"
#include "navigation/navigation_helper.h"
#include "stage/scene_data.h"
#include "support/figures.h"

namespace quorvel {
namespace {

using nav::Cell;
using nav::ChunkedNavigation;

constexpr int kCells = 1024;
/// Routes whose ends lie this many cells apart in a straight line, `least` included and `most` not.
struct Band {
  int routes;
  float least, most;
};
constexpr Band kLong{200, 300, kCells * 2};
constexpr Band kShort{1000, 25, 100};

const float kDiagonal = std::sqrt(2.0f);

float StepCost(int step, const Cell& entered) { return (step < 4 ? 1 : kDiagonal) * entered.cost; }

/// Which cost of a cell the estimate multiplies the octile distance by.
enum class Estimate {
  /// The least: it never overestimates, so the path found is the cheapest.
  Exact,
  /// The most common: a tighter estimate that may overestimate, and so a quicker search whose path may cost more.
  Loose,
};

/// A* over every cell with a binary heap and the same steps and costs as the chunked search; its estimate is the
/// octile distance at one cost of a cell.
class WholeGridSearch {
 public:
  WholeGridSearch(ChunkedNavigation& grid, Estimate estimate)
      : _grid(grid), _g(grid.CellXCount() * grid.CellZCount(), kInfinity) {
    for (const Cell& cell : grid.GetAllCells()) _cells.push_back(cell);
    _closed.resize(_g.size());
    std::array<int64_t, UINT8_MAX + 1> counts{};
    for (const Cell& cell : _cells) {
      if (cell.passMask) ++counts[cell.cost];
    }
    const auto least = std::ranges::find_if(counts, [](int64_t count) { return count > 0; });
    const auto common = std::ranges::max_element(counts);
    _estimateCost = static_cast<float>((estimate == Estimate::Exact ? least : common) - counts.begin());
  }

  /// The path's cost; infinity when there is none.
  float Cost(uint32_t from, uint32_t to) {
    for (const uint32_t id : _touched) {
      _g[id] = kInfinity;
      _closed[id] = false;
    }
    _touched.clear();
    using Entry = std::pair<float, uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const auto estimate = [&](uint32_t id) {
      const float dx = std::abs(static_cast<float>(X(id)) - X(to)), dz = std::abs(static_cast<float>(Z(id)) - Z(to));
      return (std::max(dx, dz) + (kDiagonal - 1) * std::min(dx, dz)) * _estimateCost;
    };
    _g[from] = 0;
    _touched.push_back(from);
    open.emplace(estimate(from), from);
    while (!open.empty()) {
      const uint32_t id = open.top().second;
      open.pop();
      if (_closed[id]) continue;
      if (id == to) return _g[id];
      _closed[id] = true;
      const Cell& cell = _cells[id];
      for (int step = 0; step < 8; ++step) {
        if (!(cell.passMask >> step & 1)) continue;
        const uint32_t x = X(id) + nav::NEIGHBOR_OFFSET_8[step].x, z = Z(id) + nav::NEIGHBOR_OFFSET_8[step].z;
        if (x >= _grid.CellXCount() || z >= _grid.CellZCount()) continue;
        const uint32_t next = x + z * _grid.CellXCount();
        if (_closed[next]) continue;
        const float g = _g[id] + StepCost(step, _cells[next]);
        if (!(g < _g[next])) continue;
        if (_g[next] == kInfinity) _touched.push_back(next);
        _g[next] = g;
        open.emplace(g + estimate(next), next);
      }
    }
    return kInfinity;
  }

 private:
  uint32_t X(uint32_t id) const { return id % _grid.CellXCount(); }
  uint32_t Z(uint32_t id) const { return id / _grid.CellXCount(); }

  ChunkedNavigation& _grid;
  std::vector<Cell> _cells;
  std::vector<float> _g;
  std::vector<bool> _closed;
  std::vector<uint32_t> _touched;
  float _estimateCost;
};

float CostOf(const std::vector<Cell>& path, uint32_t width) {
  float cost = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    const int dx = static_cast<int>(path[i].cellID % width) - static_cast<int>(path[i - 1].cellID % width);
    const int dz = static_cast<int>(path[i].cellID / width) - static_cast<int>(path[i - 1].cellID / width);
    cost += (dx != 0 && dz != 0 ? kDiagonal : 1) * path[i].cost;
  }
  return cost;
}

}  // namespace
}  // namespace quorvel

int main() {
  using namespace quorvel;
  const RunningEngine engine(bench::ScratchEngine());
  const auto stage = MakeRef<SceneData>(MakeRef<AssetDataBase>(sample::BuildIsland(1, kCells)));
  stage->InitDetached();
  Bitmap texture(kCells, kCells, PixelFormat::Rgb24);
  nav::NavigationHelper::FillNavDataTexture(stage.Get(), texture);
  const auto grid = MakeRef<ChunkedNavigation>();
  grid->Init(kCells, kCells, nav::CHUNK_SIZE);
  nav::ChunkedNavigationHelper::CreateFromTexture(*grid, texture, nav::NavigationHelper::DEFAULT_PASS_SETP);
  WholeGridSearch whole(*grid, Estimate::Exact), loose(*grid, Estimate::Loose);

  // Routes whose ends are joined, with the cost of the cheapest path of each.
  std::mt19937 random(7);
  std::uniform_int_distribution<uint32_t> cell(0, kCells - 1);
  using Route = std::array<uint32_t, 4>;
  const auto routesIn = [&](const Band& band, std::vector<float>& optimum) {
    std::vector<Route> routes;
    while (std::ssize(routes) < band.routes) {
      const Route route{cell(random), cell(random), cell(random), cell(random)};
      const float apart = std::hypot(static_cast<float>(route[0]) - route[2], static_cast<float>(route[1]) - route[3]);
      if (apart < band.least || apart >= band.most || grid->IsCellBlocked(route[0], route[1]) ||
          grid->IsCellBlocked(route[2], route[3]))
        continue;
      const float cost = whole.Cost(grid->ToCellID(route[0], route[1]), grid->ToCellID(route[2], route[3]));
      if (cost == kInfinity) continue;
      routes.push_back(route);
      optimum.push_back(cost);
    }
    return routes;
  };
  std::vector<float> optimum, shortOptimum;
  const std::vector<Route> routes = routesIn(kLong, optimum);
  const std::vector<Route> shortRoutes = routesIn(kShort, shortOptimum);

  double lengthRatio = 0;
  int reached = 0;
  for (size_t i = 0; i < routes.size(); ++i) {
    const auto& [sx, sz, ex, ez] = routes[i];
    const std::vector<Cell>& path = grid->FindPathSync2(sx, sz, ex, ez);
    if (path.empty() || path.back().cellID != grid->ToCellID(ex, ez)) continue;
    ++reached;
    lengthRatio += CostOf(path, kCells) / optimum[i];
  }
  const auto oursOver = [&](const std::vector<Route>& over) -> bench::Work {
    return [&] {
      for (const auto& [sx, sz, ex, ez] : over) benchmark::DoNotOptimize(grid->FindPathSync2(sx, sz, ex, ez).size());
    };
  };
  const auto referenceOver = [&](WholeGridSearch& search, const std::vector<Route>& over) -> bench::Work {
    return [&] {
      for (const auto& [sx, sz, ex, ez] : over) {
        benchmark::DoNotOptimize(search.Cost(grid->ToCellID(sx, sz), grid->ToCellID(ex, ez)));
      }
    };
  };
  bench::Figure("path_ratio", bench::Ratio(oursOver(routes), referenceOver(whole, routes), 3));
  bench::Figure("path_short_ratio", bench::Ratio(oursOver(shortRoutes), referenceOver(whole, shortRoutes), 5));
  bench::Figure("path_loose_ratio", bench::Ratio(oursOver(routes), referenceOver(loose, routes), 3));
  bench::Figure("path_length_ratio", reached ? lengthRatio / reached : kInfinity);
  bench::Figure("path_reached_fraction", static_cast<double>(reached) / kLong.routes);
  return 0;
}
