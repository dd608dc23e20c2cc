#include "engine/base/files.h"
#include "engine/scene/scene_object.h"
#include "navigation/stage_navigation.h"
#include "navigation/tools/chunked_nav_debuger.h"
#include "navigation/tools/path_stations_generator.h"

namespace quorvel::nav {
namespace {

TEST(PathStationsTest, StationsLinkToThoseNearAndForgetThoseRemoved) {
  std::vector<Ref<PathStationData>> list;
  PathStationsGenerator::PathStations stations(list);
  EXPECT_EQ(stations.GetNextId(), 1);
  const auto a = stations.Add(0, 0);
  const auto b = stations.Add(20, 0);
  EXPECT_TRUE(a->neighbors.empty());
  b->costOfNeighbors = {4};
  const auto c = stations.Add(10, 0);
  EXPECT_EQ(c->neighbors, (std::vector{a->id, b->id}));
  EXPECT_EQ(a->neighbors, std::vector{c->id});
  EXPECT_EQ(b->neighbors, std::vector{c->id});
  EXPECT_TRUE(b->costOfNeighbors.empty());

  stations.Remove(c->id);
  EXPECT_TRUE(a->neighbors.empty());
  EXPECT_TRUE(b->neighbors.empty());
  b->id = 7;
  EXPECT_EQ(stations.GetNextId(), 8);
  stations._disOfNeighbor = 0;
  const auto d = stations.Add(0, 0);
  EXPECT_EQ(d->neighbors, std::vector{a->id});
}

TEST_F(StageNavigationTest, TheDebugPanelRebuildsTheSameNavigationAndExportsThePicture) {
  BootStage([](int x, int z) { return x == 20 && z != 40; });
  const std::vector<uint32_t> path = Ids(Grid().FindPathSync2(2, 2, 60, 20));
  const Handle<ChunkedNavDebuger> panel = SceneObject::Create("Panel")->AddComponent<ChunkedNavDebuger>();
  Step();
  panel->Rebuild();
  EXPECT_EQ(Grid().GetLoadedChunkCount(), static_cast<int>(Grid().ChunkCount()));
  EXPECT_EQ(Ids(Grid().FindPathSync2(2, 2, 60, 20)), path);

  Manager().GetLayerWays(At(1, 1), At(2, 2));
  EXPECT_EQ(log.TakeErrors(), 1);
  const std::string name = panel->Export();
  EXPECT_EQ(name, "navTex_1.png");
  EXPECT_TRUE(files::IsFile(name));
  EXPECT_EQ(log.TakeErrors(), 1);
  files::Remove(name);
  panel->OnDestory();
  EXPECT_FALSE(Manager().onGetLayerWays);
}

}  // namespace
}  // namespace quorvel::nav
