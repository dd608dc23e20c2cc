/*
 * Checks the rules below the navigation manager on small hand-made inputs. Stage cells become a
 * GridMap or stations become a GraphMap, and a MapQuery searches either one through its INode
 * nodes, filling the path from the end back to the start. The remaining tests call the cost, route
 * and line-thinning helpers directly, or write a combined binary file, damage its bytes and open
 * it again. Searches that are compared get a map of their own, so nothing carries over between
 * them.
 */
#include "engine/base/files.h"
#include "navigation/files/combined_binary.h"
#include "navigation/guide/track_line_helper.h"
#include "navigation/navigation_helper.h"
#include "navigation/navigation_manager.h"
#include "navigation/stage_grid/graph_map.h"
#include "navigation/stage_grid/grid_map.h"
#include "stage/stage_test.h"
#include "support/log_capture.h"

namespace quorvel::nav {
namespace {

using namespace CombiendBinary;

class GridSearchTest : public test::StageTest {
 public:
  GridSearchTest() {
    stage = Edit(Blank(8, 8, 8, 1));
    // Column x = 2 rises by one step, and from x = 3 on a plateau by two more; (5, 5) is rough.
    for (int z = 0; z < 8; ++z) {
      stage->SetCellHeight(2, z, 1);
      for (int x = 3; x < 8; ++x) stage->SetCellHeight(x, z, 3);
    }
    stage->SetCellPass(5, 5, 3);
  }

  /// The cells that a search from (x, z) may step to, as offsets.
  std::vector<std::pair<int, int>> Steps(int x, int z) {
    // The map is built on each call, so a test may change or replace the stage between two calls.
    GridMap map(false, stage);
    GridNodeEnumerator steps(map, map.GetNode(x, z));
    std::vector<std::pair<int, int>> offsets;
    while (steps.MoveNext()) {
      // The index is x + z * 8 on this stage, so index 33 is the cell (1, 4).
      const int index = steps.Current().node->Index();
      offsets.emplace_back(index % 8 - x, index / 8 - z);
    }
    // A reset enumerator stays at its end; it does not start over.
    steps.Reset();
    EXPECT_FALSE(steps.MoveNext());
    return offsets;
  }

  Ref<SceneData> stage;
};

TEST_F(GridSearchTest, StepsClimbOneStepStraightOnlyAndNeverIntoRoughCells) {
  using Offsets = std::vector<std::pair<int, int>>;
  // At x = 1 a step up of one is taken straight, not diagonally.
  EXPECT_EQ(Steps(1, 4), (Offsets{{-1, 1}, {0, 1}, {1, 0}, {0, -1}, {-1, -1}, {-1, 0}}));
  // From x = 2 the next column is two higher; going down is fine.
  EXPECT_EQ(Steps(2, 4), (Offsets{{-1, 1}, {0, 1}, {0, -1}, {-1, -1}, {-1, 0}}));
  // In the corner just the three neighbours inside the stage remain. The order runs from (-1, 1)
  // round through (1, 1) and (1, -1) to (-1, 0).
  EXPECT_EQ(Steps(0, 0), (Offsets{{0, 1}, {1, 1}, {1, 0}}));
  // The one offset left out is (1, 1), which leads to the rough cell (5, 5).
  EXPECT_EQ(Steps(4, 4), (Offsets{{-1, 1}, {0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}}));
  // The rough cell now lies straight ahead. It is refused itself but does not bar the diagonals
  // beside it, to (4, 5) and (6, 5).
  EXPECT_EQ(Steps(5, 4).size(), 7u);
}

TEST_F(GridSearchTest, StepsDropAtMostAHundredAndNeverSqueezeBetweenTwoRises) {
  using Offsets = std::vector<std::pair<int, int>>;
  stage = Edit(Blank(8, 8, 8, 1));
  // From (4, 4) at 101 only the cell east of it, at 1, lies within the drop.
  stage->SetCellHeight(4, 4, 101);
  // The drop to this cell is 101 - 1 = 100, which is still allowed; to the other neighbours, at 0,
  // it is 101.
  stage->SetCellHeight(5, 4, 1);
  EXPECT_EQ(Steps(4, 4), (Offsets{{1, 0}}));
  // From (1, 1) the level cell (2, 2) lies between two cells two steps up.
  stage->SetCellHeight(2, 1, 2);
  // One raised cell beside a diagonal does not bar it: (0, 2) touches the raised (1, 2) but also
  // the level (0, 1), and stays open.
  stage->SetCellHeight(1, 2, 2);
  EXPECT_EQ(Steps(1, 1), (Offsets{{-1, 1}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}}));
}

TEST_F(GridSearchTest, AQueryEndsAtTheEndOrWhenTimeIsUp) {
  GridMap map(false, stage);
  MapQuery query(map);
  std::vector<INode*> path;
  // With no time at all the query fails even though the start is already the end.
  EXPECT_FALSE(query.GetPath(map.GetNode(0, 0), map.GetNode(0, 0), path, 0));
  EXPECT_TRUE(query.GetPath(map.GetNode(0, 0), map.GetNode(0, 0), path, 100));
  EXPECT_EQ(path.size(), 1u);

  GridMap fresh(false, stage);
  MapQuery across(fresh);
  // Emptied first, so that the check below shows that a failed search adds no nodes.
  path.clear();
  // The cliff at x = 3 cannot be climbed, so the east side is out of reach.
  EXPECT_FALSE(across.GetPath(fresh.GetNode(0, 0), fresh.GetNode(6, 0), path, kInfinity));
  EXPECT_TRUE(path.empty());
  GridMap back(false, stage);
  MapQuery down(back);
  // The same cliff is open downwards, from 3 to 1 to 0.
  EXPECT_TRUE(down.GetPath(back.GetNode(6, 0), back.GetNode(0, 0), path, kInfinity));
  // The last node is the start of the search, since paths are filled from the end.
  EXPECT_EQ(path.back()->Index(), back.GetNode(6, 0).Index());
}

TEST(StationGraphTest, SearchesFollowTheCheapestCostedLinksAndStationsWithoutCostsLeadNowhere) {
  // Neighbours and costs are parallel lists: costs[i] is the price of the link to neighbors[i].
  const auto station = [](int id, int x, int z, std::vector<int> neighbors, std::vector<int> costs) {
    auto made = MakeRef<PathStationData>();
    made->id = id;
    made->x = x;
    made->z = z;
    made->neighbors = std::move(neighbors);
    made->costOfNeighbors = std::move(costs);
    return made;
  };
  // 1 reaches 3 straight at a cost of 50, or through 2 for 3 + 4; 4 knows its neighbours but no path to them.
  WayPointData points = WayPointData::FromStageAsset({station(1, 0, 0, {2, 3}, {3, 50}), station(2, 3, 0, {3}, {4}),
                                                      station(3, 3, 4, {}, {}), station(4, 9, 9, {1, 2}, {0, 0})});
  // Without neighbours there is no edge list at all, while links at cost 0 are dropped and leave
  // an empty list. Code that walks the edges has to handle both.
  EXPECT_FALSE(points.GetWayPoint(3)->outEdges);
  EXPECT_TRUE(points.GetWayPoint(4)->outEdges->empty());
  // An id out of range gives the first or the last station.
  EXPECT_EQ(points.GetWayPointSafe(-5)->id, 1);
  EXPECT_EQ(points.GetWayPointSafe(99)->id, 4);

  const auto search = [&](int from, int to) {
    GraphMap map(points);
    MapQuery query(map);
    std::vector<INode*> nodes;
    // GetNode gives nothing for an unknown id, so both ids must exist before they are
    // dereferenced.
    query.GetPath(*map.GetNode(from), *map.GetNode(to), nodes, kInfinity);
    std::vector<int> ids;
    for (const INode* node : nodes) ids.push_back(node->Index());
    return ids;
  };
  EXPECT_EQ(search(1, 3), (std::vector{3, 2, 1}));  // from the end back to the start
  EXPECT_TRUE(search(4, 1).empty());
  // Links run one way: 1 lists 3, but 3 lists nothing.
  EXPECT_TRUE(search(3, 1).empty());
  EXPECT_FALSE(GraphMap(points).GetNode(7));
}

TEST(NavigationRulesTest, PassValuesGiveWalkingAndCost) {
  // The position in the list is the pass value, so 0 and 2 can be walked and 1, 3 and 4 cannot.
  const std::vector<std::pair<bool, int>> rules{{true, 16}, {false, 255}, {true, 1}, {false, 255}, {false, 255}};
  for (int pass = 0; pass < 5; ++pass) {
    EXPECT_EQ(std::pair(NavigationHelper::CellCanPass(pass), int{NavigationHelper::CellPassToCost(pass)}), rules[pass]);
  }
}

TEST(NavigationRulesTest, RoutesFollowTheCheapestLinks) {
  SquareTable<int> weights(3);
  weights.At(0, 1) = weights.At(1, 0) = 5;
  weights.At(1, 2) = weights.At(2, 1) = 5;
  // The direct link costs 1000 against 5 + 5 = 10 by way of 1.
  weights.At(0, 2) = weights.At(2, 0) = 1000;
  EXPECT_EQ(NavigationManager::Dijkstra(weights, 3, 0, 2), (std::vector{0, 1, 2}));
  // A route from an area to itself still names both ends.
  EXPECT_EQ(NavigationManager::Dijkstra(weights, 3, 0, 0), (std::vector{0, 0}));
  // A weight of 1000 counts as no link, so the route stops at its start instead of taking the
  // direct 1000.
  weights.At(0, 1) = weights.At(1, 2) = 1000;
  EXPECT_EQ(NavigationManager::Dijkstra(weights, 3, 0, 2), (std::vector{0}));
  // Asking for more areas than the table has rows throws.
  EXPECT_THROW(NavigationManager::Dijkstra(weights, 4, 0, 3), Failure);
  test::LogCapture log;
  EXPECT_EQ(NavigationManager().ExitPosition(0, 1), std::nullopt);
  EXPECT_EQ(log.TakeErrors("island area 0 has no exit towards area 1"), 1);
}

TEST(NavigationRulesTest, StraightRunsAreThinnedAndCornersRounded) {
  std::vector<Vec3> points;
  for (int x = 0; x <= 20; x += 2) points.emplace_back(x, 0, 0);
  std::vector<float> kept;
  // The first two points and the last stay, and between them one for every 8 units: 2, 10, 18.
  for (const Vec3& point : TrackLineHelper::Trim(points, 8)) kept.push_back(point.x);
  EXPECT_EQ(kept, (std::vector<float>{0, 2, 10, 18, 20}));

  // Each point carries its distance along the line, here two legs of 10.
  const std::vector<TrackCurvePoint> corner{{{0, 0, 0}, 0}, {{10, 0, 0}, 10}, {{10, 0, 10}, 20}};
  EXPECT_EQ(TrackLineHelper::GetCurvePoint(corner, 0, 2), Vec3(2, 0, 0));
  // Half way round the corner the curve passes inside it.
  const Vec3 round = TrackLineHelper::GetCurvePoint(corner, 1, 10);
  // The values fit a quadratic curve between the middles of the two legs, (5, 0, 0) and (10, 0,
  // 5), drawn towards the corner: x = 5/4 + 10/2 + 10/4 = 8.75 and z = 5/4 = 1.25.
  EXPECT_NEAR(round.x, 8.75f, 1e-4f);
  EXPECT_NEAR(round.z, 1.25f, 1e-4f);
  EXPECT_EQ(TrackLineHelper::GetCurLine(corner, 0, 40).size(), 13u);
  // The corner is about 4.1 away, within the limit of 5; from (30, 0, 30) even the nearest point
  // is about 28 away, which gives -1.
  EXPECT_EQ(TrackLineHelper::GetNearestCurvePointIndex(corner, {9, 0, 4}, 5), 1);
  EXPECT_EQ(TrackLineHelper::GetNearestCurvePointIndex(corner, {30, 0, 30}, 5), -1);
}

class BlobFileTest : public test::EngineTest {};

TEST_F(BlobFileTest, EntriesOutsideTheFileAreRefused) {
  CombiendBinaryWriter writer;
  ASSERT_TRUE(writer.AddData(3, Bytes(10, 7)));
  ASSERT_TRUE(writer.AddData(4, Bytes()));
  ASSERT_TRUE(writer.Write(folder.Path("blobs")));
  Bytes bytes = files::Read(folder.Path("blobs"));
  CombinedBinaryReader reader;
  ASSERT_TRUE(reader.Open(folder.Path("blobs")));
  Bytes buffer;
  // An entry without bytes is still found, with size 0.
  EXPECT_EQ(reader.ReadData(4, buffer)->size(), 0u);
  reader.Close();

  // The entry holds ten bytes; a length of 200 runs past the end of the file.
  bytes[64 + 8] = 200;  // the first entry's length
  files::Write(folder.Path("long"), bytes);
  EXPECT_FALSE(reader.Open(folder.Path("long")));
  // Shorter than the 32 bytes that a file without entries takes.
  bytes.resize(20);
  files::Write(folder.Path("short"), bytes);
  EXPECT_FALSE(reader.Open(folder.Path("short")));
  EXPECT_EQ(log.TakeErrors(), 2);

  CombiendBinaryWriter empty;
  ASSERT_TRUE(empty.Write(folder.Path("empty")));
  EXPECT_EQ(files::Read(folder.Path("empty")).size(), 32u);
  // The reader can be used again after a refused file.
  EXPECT_TRUE(reader.Open(folder.Path("empty")));
}

}  // namespace
}  // namespace quorvel::nav
