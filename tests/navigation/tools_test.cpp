/*
 * Drives the navigation tools directly and through their panels, then the search over regions.
 * Station tests edit a list through `PathStations` and read the links that each change leaves
 * behind. Panel tests boot a stage, let frames pass and either click the drawn buttons or call the
 * panel's methods. Region tests build their regions by hand, so each expected path can be worked
 * out from the heights and neighbour ids given here. Costs and the chunk count are static
 * settings, so a value set in one place also holds for the code that runs after it.
 */
#include "engine/base/files.h"
#include "engine/base/text/json.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "engine/reflect/json.h"
#include "engine/scene/scene_object.h"
#include "navigation/navigation_helper.h"
#include "navigation/regions/grid_navigation.h"
#include "navigation/stage_navigation.h"
#include "navigation/tools/chunked_nav_debuger.h"
#include "navigation/tools/path_stations_generator.h"
#include "stage/records/path_records.h"

namespace quorvel::nav {
namespace {

// Stations 10 apart are linked and stations 20 apart are not, so the one at 10 joins both ends
// while the ends stay strangers. Links run both ways, and `Remove` has to take the id out of each
// neighbour's list.
TEST(PathStationsTest, StationsLinkToThoseNearAndForgetThoseRemoved) {
  std::vector<Ref<PathStationData>> list;
  PathStationsGenerator::PathStations stations(list);
  EXPECT_EQ(stations.GetNextId(), 1);
  const auto a = stations.Add(0, 0);
  const auto b = stations.Add(20, 0);
  EXPECT_TRUE(a->neighbors.empty());
  // Planted by hand so that the next `Add` has something to clear: costs belong to the old
  // neighbour list and no longer fit once it changes.
  b->costOfNeighbors = {4};
  const auto c = stations.Add(10, 0);
  EXPECT_EQ(c->neighbors, (std::vector{a->id, b->id}));
  EXPECT_EQ(a->neighbors, std::vector{c->id});
  EXPECT_EQ(b->neighbors, std::vector{c->id});
  EXPECT_TRUE(b->costOfNeighbors.empty());

  stations.Remove(c->id);
  EXPECT_TRUE(a->neighbors.empty());
  EXPECT_TRUE(b->neighbors.empty());
  // The next id follows the highest one in the list, not the number of stations: with ids 1 and 7
  // it is 8.
  b->id = 7;
  EXPECT_EQ(stations.GetNextId(), 8);
  // The reach is inclusive: at distance 0 a station on the very same spot is still a neighbour,
  // and the one at 20 is not.
  stations._disOfNeighbor = 0;
  const auto d = stations.Add(0, 0);
  EXPECT_EQ(d->neighbors, std::vector{a->id});
}

// Lends the generator a place in the scene, so its controls are drawn and receive input like those
// of any component.
class StationsPanel final : public Component {
 public:
  PathStationsGenerator generator;

 private:
  void OnGui() override { generator.OnGui(); }
};

class PathStationsPanelTest : public test::StageTest {
 protected:
  PathStationsPanelTest() : StageTest({ScreenDevice::OffScreen, 700, 700}) {}

  // Finds the button by its text, so it must already have been drawn. The three frames let the
  // press and its effect reach the panel. A failed assertion leaves only this helper; the calling
  // test goes on.
  void Click(std::string_view button) {
    const std::optional<Rect> at = Gui::Find(button);
    ASSERT_TRUE(at) << button;
    InputInjector::MoveMouse(at->Center());
    InputInjector::Tap(InputKey::MouseLeft);
    Step(3);
  }
};

TEST_F(PathStationsPanelTest, ThePanelAddsStationsShowsItsLowerHalfAndMarksThem) {
  Boot();
  const Handle<StationsPanel> panel = SceneObject::Create("Panel")->AddComponent<StationsPanel>();
  PathStationsGenerator& generator = panel->generator;
  generator.SetData(Edit(Blank(32, 32, 16)));
  Step(3);
  EXPECT_FALSE(Gui::Find("Show Gizmos"));  // until the stations have been used

  Click("Add stations");
  // One click adds ten stations with ids 1 to 10, each placed inside the 32 by 32 map.
  for (int id = 1; id <= 10; ++id) {
    const Ref<PathStationData> station = generator.GetStation(id);
    ASSERT_TRUE(station) << id;
    EXPECT_TRUE(station->x >= 0 && station->x < 32 && station->z >= 0 && station->z < 32) << id;
  }
  EXPECT_FALSE(generator.GetStation(11));
  EXPECT_TRUE(Gui::Find("current stations count:10 add:"));

  Click("Show Gizmos");
  EXPECT_EQ(generator.debugStationsGo.size(), 10u);
  EXPECT_TRUE(SceneObject::Find("station_9"));
  EXPECT_EQ(generator.debugStationPostions.size(), 10u);
}

TEST_F(StageNavigationTest, TheDebugPanelRebuildsTheSameNavigationAndExportsThePicture) {
  // The predicate picks the whole column x = 20 except z = 40, and the path asked for below runs
  // from one side of that column to the other.
  BootStage([](int x, int z) { return x == 20 && z != 40; });
  // Taken before the panel exists, as the measure for the same query after `Rebuild`.
  const std::vector<uint32_t> path = Ids(Grid().FindPathSync2(2, 2, 60, 20));
  const Handle<ChunkedNavDebuger> panel = SceneObject::Create("Panel")->AddComponent<ChunkedNavDebuger>();
  Step();
  panel->Rebuild();
  EXPECT_EQ(Grid().GetLoadedChunkCount(), static_cast<int>(Grid().ChunkCount()));
  EXPECT_EQ(Ids(Grid().FindPathSync2(2, 2, 60, 20)), path);
  // The costs are bytes and keep the low eight bits of what the panel holds.
  panel->roadCost = 257;
  panel->passCost = -16;
  panel->Rebuild();
  // 257 - 256 = 1, and -16 + 256 = 240.
  EXPECT_EQ(NavigationHelper::COST_ROAD, 1);
  EXPECT_EQ(NavigationHelper::COST_PASS, 240);
  // The cost is static and would outlast this test, so it is set back by hand.
  NavigationHelper::COST_PASS = 16;

  Manager().GetLayerWays(At(1, 1), At(2, 2));
  EXPECT_EQ(log.TakeErrors(), 1);
  const std::string name = panel->Export();
  EXPECT_EQ(name, "navTex_1.png");
  EXPECT_TRUE(files::IsFile(name));
  EXPECT_EQ(log.TakeErrors(), 1);
  files::Remove(name);
  // Called directly to show that the panel takes its callback off the manager when it goes.
  panel->OnDestory();
  EXPECT_FALSE(Manager().onGetLayerWays);
}

}  // namespace
}  // namespace quorvel::nav

namespace quorvel::nav::regions {
namespace {

TEST(RegionGridTest, CostsAndMergedRectangles) {
  // Without any distance the cost is a small positive floor, whatever the factor.
  EXPECT_FLOAT_EQ(GridNode::Cost(0, 0, 9), 0.0001f);
  // Offsets 3 and 1 make one diagonal step and two straight ones: (1.414214 + 2) * 2 = 6.828427.
  EXPECT_FLOAT_EQ(GridNode::Cost(3, 1, 2), 6.828427f);

  CombineGridHelper row(nullptr, 20, 1);
  for (int x = 0; x < 20; ++x) row.baseGrids.push_back({.x = x, .z = 0});
  std::vector<int> widths;
  for (const auto& rectangle : row.Combine()) widths.push_back(rectangle.w);
  // A rectangle is at most 12 wide here, so a row of 20 falls into 12 and 8. Cells once combined
  // are used up, which is why a second call finds nothing.
  EXPECT_EQ(widths, (std::vector{12, 8}));
  EXPECT_TRUE(row.Combine().empty());

  CombineGridHelper block(nullptr, 3, 3);
  // Index 5 becomes x = 2, z = 1. Only the corner at index 0 has a different mask, so it cannot
  // merge with the rest.
  for (int i = 0; i < 9; ++i) block.baseGrids.push_back({.x = i % 3, .z = i / 3, .mask0 = i == 0 ? 255 : 0});
  const auto first = block.CombineOnce();
  ASSERT_TRUE(first);
  EXPECT_EQ(std::tuple(first->x, first->z, first->w, first->h), std::tuple(1, 0, 2, 3));
  // The first rectangle took 6 of the 9 cells. Two remain below the corner and form one rectangle;
  // the corner itself yields none.
  EXPECT_EQ(block.Combine().size(), 1u);  // the column that the corner left
}

class RegionSearchTest : public StageNavigationTest {};

TEST_F(RegionSearchTest, ARegionTooHighFromOneSideIsEnteredFromAnother) {
  GridNavigation::CHUNK_GRID_COUNT = 1;
  GridNavigation noStage;
  noStage.Init();
  // No stage has been booted yet, so `SetData` logs an error and later lookups answer with nothing
  // or chunk 0.
  noStage.SetData(8, 8, {MakeRef<GridNode>(0, 0, 0, 8, 8, 1, 0)});
  EXPECT_EQ(log.TakeErrors(), 1);
  EXPECT_FALSE(noStage.FindGridNode(1, 1));
  EXPECT_EQ(noStage.GetChunkID({5, 0, 5}), 0);

  BootStage([](int, int) { return false; });
  // West low, east high, and the south row in between.
  std::vector<Ref<GridNode>> regions{MakeRef<GridNode>(0, 0, 4, 4, 4, 1, 0), MakeRef<GridNode>(1, 4, 4, 4, 4, 1, 2),
                                     MakeRef<GridNode>(2, 0, 0, 4, 4, 1, 1), MakeRef<GridNode>(3, 4, 0, 4, 4, 1, 1)};
  // Region 0 does list region 1 as a neighbour, so it is the height that rules out the direct
  // step, not a lacking link.
  regions[0]->neighborIDs = {1, 2};
  regions[1]->neighborIDs = {0, 3};
  regions[2]->neighborIDs = {0, 3};
  regions[3]->neighborIDs = {1, 2};
  GridNavigation navigation;
  navigation.Init();
  navigation.SetData(8, 8, regions);
  EXPECT_EQ(navigation.FindGridNode(5, 6), regions[1].Get());
  EXPECT_FALSE(navigation.GetGridNode(4));

  navigation.FindPath({1, 0, 6}, {6, 0, 6}, nullptr);
  // The search is spread over frames, so its result may be read only after `Completion`.
  ASSERT_TRUE(StepUntil([&] { return navigation.Finder().Completion(); }));
  EXPECT_TRUE(navigation.Finder().Arrive());
  std::vector<int> way;
  for (const GridNode* region : navigation.Finder().GridList()) way.push_back(region->id);
  EXPECT_EQ(way, (std::vector{0, 2, 3, 1}));

  navigation.FindPath({1, 0, 6}, {2, 0, 5}, nullptr);
  ASSERT_TRUE(StepUntil([&] { return navigation.Finder().Completion(); }));
  // Start and goal both lie in region 0, which alone makes up the path.
  EXPECT_EQ(navigation.Finder().GridList().size(), 1u);
  navigation.Release();
}

TEST_F(RegionSearchTest, APathAssetReadsAndWritesItsRegions) {
  const Json stored = Json::Parse(R"({"stations": [{"id": 3}], "gridNodes": [{"$class": "GridNode", "id": 0, "x": 4,
      "z": 5, "xCount": 6, "zCount": 7, "cost": 8, "height": 9, "neighborIDs": [1, 2]}]})");
  const auto asset = MakeRef<PathAsset>();
  reflect::FromJson(stored, *asset);
  const auto again = MakeRef<PathAsset>();
  // Checking the second copy covers reading and writing at once: a field lost in either direction
  // would show below.
  reflect::FromJson(reflect::ToJson(*asset), *again);
  ASSERT_EQ(again->stations.size(), 1u);
  ASSERT_EQ(again->gridNodes.size(), 1u);
  const auto region = again->gridNodes[0].As<GridNode>();
  ASSERT_TRUE(region);
  EXPECT_EQ(std::tuple(region->x, region->z, region->xCount, region->zCount, region->cost, region->height),
            std::tuple(4, 5, 6, 7, 8, 9));
  EXPECT_EQ(region->neighborIDs, (std::vector{1, 2}));
  // Only the neighbour ids are stored; reading an asset does not resolve them into regions.
  EXPECT_FALSE(region->neighbors);
}

}  // namespace
}  // namespace quorvel::nav::regions
