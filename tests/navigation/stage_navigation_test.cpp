/*
 * Runs the navigation manager and its chunked grid on whole booted stages. The same questions are
 * answered in more than one way and compared: cells against a packed file, paths against a flood
 * fill, and a map path found at once against one found in steps. Some tests change static settings
 * of the navigation classes, which outlive a test, so they put them back before they end.
 */
#include <deque>
#include <random>

#include "navigation/stage_navigation.h"

namespace quorvel::nav {
namespace {

TEST_F(StageNavigationTest, TheGridSearchGoesRoundAWallAndEndsAtTheEndPoint) {
  // The wall is open from row 40 on, so the path has to pass a cell whose centre lies at z = 81 or
  // beyond.
  BootStage([](int x, int z) { return x == 10 && z < 40; });
  const std::vector<Vec3> path = Manager().GetPath(At(5, 5), At(15, 5) + Vec3(0.3f, 0, 0));
  ASSERT_GT(path.size(), 20u);
  // The path ends at the exact point asked for, not at the centre of its cell.
  EXPECT_EQ(path.back(), At(15, 5) + Vec3(0.3f, 0, 0));
  EXPECT_TRUE(std::ranges::any_of(path, [](Vec3 point) { return point.z > 40 * kCellWidth; }));

  const std::vector<Vec3> same = Manager().GetPath(At(5, 5), At(5, 5));
  // The start cell's centre comes first and the end point is added after it, even when they are
  // the same.
  EXPECT_EQ(same, (std::vector{At(5, 5), At(5, 5)}));
  EXPECT_TRUE(Manager().GetPath(At(5, 5), At(10, 5)).empty());
  EXPECT_TRUE(Manager().GetPath(At(5, 5), At(15, 5), 0, 0).empty());
  EXPECT_TRUE(Manager().GetPath(5, 5, 15, 5, 0).empty());
}

TEST_F(StageNavigationTest, TheGridSearchTakesAPointOffTheStageAtTheNearestBorderCell) {
  BootStage([](int, int) { return false; });
  // Left of the stage by five cells in row 2, which is not the last cell of row 1.
  const std::vector<Vec3> out = Manager().GetPath(At(3, 2), Vec3(-10, 0, 5));
  // Four cell centres from column 3 to column 0, then the point itself.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[3], At(0, 2));
  EXPECT_EQ(out.back(), Vec3(-10, 0, 5));
  const std::vector<Vec3> in = Manager().GetPath(Vec3(-1000, 0, -1000), At(2, 2));
  // The cells (0, 0), (1, 1) and (2, 2), then the end point. Unlike an end off the stage, such a
  // start is not kept in the path.
  ASSERT_EQ(in.size(), 4u);
  EXPECT_EQ(in.front(), At(0, 0));
  EXPECT_EQ(log.TakeErrors(), 0);
}

TEST_F(StageNavigationTest, ASavedNavigationGivesTheSamePathsWithOnlySomeChunksLoaded) {
  // The way to (60, 20) leads through the gap at (20, 40) and then back past the second wall, west
  // of column 41.
  BootStage([](int x, int z) { return (x == 20 && z != 40) || (z == 30 && x > 40); });
  // The game was packed with a navigation file; without one the stage's cells are read.
  EXPECT_EQ(Grid().GetLoadedChunkCount(), 0);
  const std::string packed = NavigationManager::CHUNKED_NAV_FILE;
  NavigationManager::CHUNKED_NAV_FILE = "none_{0}.fb";
  Manager().LoadData(1);
  // Put back before the second load below, which needs the packed file.
  NavigationManager::CHUNKED_NAV_FILE = packed;
  EXPECT_EQ(log.TakeErrors(), 1);
  ChunkedNavigation& built = Grid();
  // A grid built from the stage's cells has all its chunks at once; one from the file loads them
  // as searches need them.
  ASSERT_EQ(built.GetLoadedChunkCount(), static_cast<int>(built.ChunkCount()));
  const std::vector<uint32_t> far = Ids(built.FindPathSync2(2, 2, 60, 20));
  // Kept as ids, which stay usable after the grid that gave them is unloaded.
  const std::vector<uint32_t> near = Ids(built.FindPathSync2(2, 2, 12, 12));
  ASSERT_FALSE(far.empty());
  EXPECT_EQ(far.back(), built.ToCellID(60, 20));

  Manager().UnloadData();
  Manager().LoadData(1);
  EXPECT_EQ(Grid().GetLoadedChunkCount(), 0);
  EXPECT_EQ(Ids(Grid().FindPathSync2(2, 2, 12, 12)), near);
  EXPECT_LT(Grid().GetLoadedChunkCount(), 4);
  EXPECT_EQ(Ids(Grid().FindPathSync2(2, 2, 60, 20)), far);
  // Even the long way leaves some chunks unloaded.
  EXPECT_LT(Grid().GetLoadedChunkCount(), static_cast<int>(Grid().ChunkCount()));
}

/// Whether straight steps that both cells allow lead from one cell to the other, by a plain flood fill.
bool Reachable(ChunkedNavigation& grid, uint32_t from, uint32_t to) {
  std::vector<bool> seen(grid.CellXCount() * grid.CellZCount());
  std::deque<uint32_t> next{from};
  seen[from] = true;
  while (!next.empty()) {
    const uint32_t id = next.front();
    next.pop_front();
    if (id == to) return true;
    const Cell& cell = Require(grid.GetCell(id));
    // The first four offsets are the straight steps, and bit i of a cell's pass mask allows offset
    // i.
    for (int step = 0; step < 4; ++step) {
      // The coordinates are unsigned, so a step of -1 from column 0 wraps to a huge number; the
      // null test below is there for cells that the grid does not have.
      const uint32_t x = grid.CellIDToCellX(id) + NEIGHBOR_OFFSET_8[step].x;
      const uint32_t z = grid.CellIDToCellZ(id) + NEIGHBOR_OFFSET_8[step].z;
      const Cell* neighbour = grid.GetCell(x, z);
      // The null test has to come before the neighbour is read.
      if (!(cell.passMask >> step & 1) || !neighbour || !neighbour->CanWalk() || seen[neighbour->cellID]) continue;
      // Blocks added at run time are asked for separately from the pass mask.
      if (grid.IsCellBlocked(x, z)) continue;
      // Marked when queued rather than when taken, so no cell is queued twice.
      seen[neighbour->cellID] = true;
      next.push_back(neighbour->cellID);
    }
  }
  return false;
}

TEST_F(StageNavigationTest, OnRandomStagesPathsAreWalkableAndGoRoundBlockers) {
  // A fixed seed gives the same stage and the same pairs on each run with the same standard
  // library.
  std::mt19937 random(12);
  std::bernoulli_distribution isRock(0.12);
  std::vector<bool> rocks(kSide * kSide);
  for (size_t i = 0; i < rocks.size(); ++i) rocks[i] = isRock(random);
  BootStage([&](int x, int z) { return rocks[x + z * kSide]; });
  ChunkedNavigation& grid = Grid();
  std::uniform_int_distribution<uint32_t> cell(0, kSide - 1);
  std::vector<uint32_t> blocked;
  for (int i = 0; i < 60; ++i) blocked.push_back(grid.ToCellID(cell(random), cell(random)));
  grid.AddBlocks(blocked);
  grid.Update();

  int reachable = 0, found = 0;
  for (int round = 0; round < 200; ++round) {
    const uint32_t sx = cell(random), sz = cell(random), ex = cell(random), ez = cell(random);
    const uint32_t from = grid.ToCellID(sx, sz), to = grid.ToCellID(ex, ez);
    if (!grid.GetLayerByPos(sx, sz) || !grid.GetLayerByPos(ex, ez)) {
      // An end without a layer must give no path, while pairs with a blocked end are passed over
      // below.
      EXPECT_TRUE(grid.FindPathSync2(sx, sz, ex, ez).empty());
      continue;
    }
    if (grid.IsCellBlocked(sx, sz) || grid.IsCellBlocked(ex, ez)) continue;
    const std::vector<Cell> path = grid.FindPathSync2(sx, sz, ex, ez);
    const bool isThere = Reachable(grid, from, to);
    reachable += isThere;
    // No path is not a failure by itself; it lowers the share checked after the loop.
    if (path.empty()) continue;
    ASSERT_EQ(path.front().cellID, from);
    for (size_t i = 0; i < path.size(); ++i) {
      const uint32_t x = grid.CellIDToCellX(path[i].cellID), z = grid.CellIDToCellZ(path[i].cellID);
      ASSERT_FALSE(grid.IsCellBlocked(x, z)) << round << " " << i;
      ASSERT_EQ(std::ranges::find(blocked, path[i].cellID), blocked.end());
      if (i == 0) continue;
      // The unsigned difference wraps and the cast brings the sign back: 4 - 5 becomes -1.
      const int dx = static_cast<int>(x - grid.CellIDToCellX(path[i - 1].cellID));
      const int dz = static_cast<int>(z - grid.CellIDToCellZ(path[i - 1].cellID));
      const auto step = std::ranges::find_if(NEIGHBOR_OFFSET_8, [&](Offset2 o) { return o.x == dx && o.z == dz; });
      ASSERT_NE(step, std::end(NEIGHBOR_OFFSET_8)) << round << " " << i;
      // The place of the step among the offsets is also its bit in the mask, so the cell being
      // left must allow the move.
      ASSERT_TRUE(path[i - 1].passMask >> (step - std::begin(NEIGHBOR_OFFSET_8)) & 1);
    }
    if (path.back().cellID == to) {
      ++found;
      // The flood fill takes straight steps alone. A path may reach an end that it missed only if
      // a cell on the way allows a diagonal, which bits 4 to 7 stand for.
      EXPECT_TRUE(isThere || std::ranges::any_of(path, [&](const Cell& c) { return c.passMask & 0xf0; }));
    } else {
      // A path that stops short of the end must at least leave its start.
      EXPECT_TRUE(path.size() > 1);
    }
  }
  // Makes sure that the share below rests on enough pairs.
  EXPECT_GT(reachable, 50);
  // Nine in ten, in whole numbers: 100 reachable pairs need at least 90 paths that arrive.
  EXPECT_GE(found * 10, reachable * 9);

  // Walled in completely: the layer search runs out of layers and gives up at once.
  const uint32_t x = 31, z = 31;
  std::vector<uint32_t> ring;
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx || dz) ring.push_back(grid.ToCellID(x + dx, z + dz));
    }
  }
  // The random blocks go first, so that the ring is the only one added.
  grid.RemoveBlocks(blocked);
  grid.AddBlocks(ring);
  grid.Update();
  EXPECT_TRUE(grid.FindPathSync2(2, 2, x, z).empty());
}

TEST_F(StageNavigationTest, FarMapPathsAreThinnedAndStepped) {
  BootStage([](int x, int z) { return x == 32 && z > 4; });
  bool complete = false;
  const std::vector<Vec3> whole = Manager().GetPathFar(At(2, 60), At(60, 60));
  // The wall is open in rows 0 to 4 alone, so the way goes down 56 rows and up again, at least 112
  // steps.
  ASSERT_GT(whole.size(), 100u);
  const std::vector<Vec3> thinned = Manager().GetPathFarForMap(At(2, 60), At(60, 60), complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(thinned, NavigationManager::ThinForMap(whole));
  EXPECT_LE(thinned.size(), 11u);
  EXPECT_EQ(thinned.front(), whole.front());

  // With no search under way a step reports that it is done, and there is no path to fetch.
  EXPECT_TRUE(Manager().PathForMapStep());
  EXPECT_FALSE(Manager().GetPathForMap());
  ChunkedNavigation::STEP_LAYER_COUNT = 1;
  // Found under the same small layer count as the stepped search, so the two can be compared.
  const std::vector<Vec3> inSmallSteps = Manager().GetPathFarForMap(At(2, 60), At(60, 60), complete);
  Manager().GetPathFarForMapASync(At(2, 60), At(60, 60), complete);
  // Holding the context also keeps a new one from taking its address, which would fool the
  // comparison below.
  const Ref<FindPathMapContext> context = Manager().findPathMapContext();
  // Half a unit further is still cell (2, 60). A request made while a search runs does not replace
  // it.
  Manager().GetPathFarForMapASync(At(2, 60) + Vec3(0.5f, 0, 0), At(60, 60), complete);
  EXPECT_EQ(Manager().findPathMapContext(), context);
  int steps = 0;
  while (!Manager().PathForMapStep()) ++steps;
  ChunkedNavigation::STEP_LAYER_COUNT = 5;
  EXPECT_GT(steps, 3);
  EXPECT_EQ(Manager().GetPathForMap(), inSmallSteps);

  // Unloading drops the finished path as well.
  Manager().UnloadData();
  EXPECT_TRUE(Manager().PathForMapStep());
  EXPECT_FALSE(Manager().GetPathForMap());
}

TEST_F(StageNavigationTest, ThinningKeepsAboutTenPoints) {
  const auto thin = [](int count) {
    std::vector<Vec3> points;
    // Each x is the point's own index, so the kept values show which points survive.
    for (int i = 0; i < count; ++i) points.emplace_back(i, 0, 0);
    std::vector<int> kept;
    for (const Vec3& point : NavigationManager::ThinForMap(points)) kept.push_back(static_cast<int>(point.x));
    return kept;
  };
  EXPECT_EQ(thin(0), std::vector<int>());
  EXPECT_EQ(thin(10), std::vector<int>{0});
  // The last point stays only if the stride meets it: here 10 does, while of 105 points 100 is the
  // last kept and 104 is dropped.
  EXPECT_EQ(thin(11), (std::vector<int>{0, 5, 10}));
  EXPECT_EQ(thin(100).size(), 10u);
  EXPECT_EQ(thin(105).back(), 100);
  EXPECT_EQ(thin(1000).back(), 900);
}

TEST_F(StageNavigationTest, CellsAnswerBlockedAndNearestFreeOnlyWithAStage) {
  // Starts away from zero to show that a failed call still overwrites it.
  Vec3 position{1, 1, 1};
  EXPECT_TRUE(Manager().IsPosBlocked(3, 3));
  EXPECT_FALSE(Manager().GetNearCellNotBlocked(3, 3, 9, 9, position));
  EXPECT_EQ(position, kZero);
  EXPECT_FALSE(Manager().GetLayerWays(At(1, 1), At(2, 2)));

  BootStage([](int x, int z) { return x >= 10 && x < 14 && z >= 10 && z < 14; });
  EXPECT_FALSE(Manager().IsPosBlocked(At(3, 3).x, At(3, 3).z));
  EXPECT_TRUE(Manager().IsPosBlocked(At(11, 11).x, At(11, 11).z));
  EXPECT_TRUE(Manager().GetNearCellNotBlocked(At(3, 3).x, At(3, 3).z, 0, 0, position));
  EXPECT_EQ(position, At(3, 3));
  EXPECT_TRUE(Manager().GetNearCellNotBlocked(At(11, 11).x, At(11, 11).z, 0, 0, position));
  // Two free cells are equally near, (9, 11) and (11, 9), both two cells away; the one to the west
  // is taken.
  EXPECT_EQ(position, At(9, 11));

  std::vector<uint32_t> seen;
  // The callback refers to a local variable, so it has to be cleared before the test ends, as the
  // manager lives on.
  Manager().onGetLayerWays = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) { seen = {a, b, c, d}; };
  EXPECT_TRUE(Manager().GetLayerWays(At(1, 2), At(30, 40)));
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 30, 40}));
  Manager().onGetLayerWays = nullptr;

  NavigationManager::CHUNKED_NAV_ENABLE = false;
  EXPECT_FALSE(Manager().UseChunkedNav());
  NavigationManager::CHUNKED_NAV_ENABLE = true;
  EXPECT_TRUE(Manager().UseChunkedNav());
}

}  // namespace
}  // namespace quorvel::nav
