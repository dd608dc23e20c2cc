#include "core/game_hooks.h"
#include "engine/render/scene/line_renderer.h"
#include "navigation/guide/track_line.h"
#include "navigation/stage_navigation.h"
#include "stage/records/area_records.h"

namespace quorvel::nav {
namespace {

constexpr std::string_view kRecorder = R"lua(
local M = { calls = {} }
local function note(name) return function(self) table.insert(M.calls, name .. (self == M and "(M)" or "")) end end
M.NavigateSuccessDelegate = note("success")
M.ShowReachTargetTip = note("reach")
M.ShowTeleportTip = note("teleport")
M.ShowBreakAwayTip = note("away")
M.OnPathChanged = note("changed")
return M
)lua";

/// Two islands, split by a wall along x = 32, each a resurrection area; the way from the west leaves by (30, 32).
constexpr std::string_view kRoutes = R"({"data": [{"id": 1, "pathfinding_area": [
  {"area_id": 7, "connectivity": [{"weight": 0}, {"target_area_id": 9, "weight": 5, "info": "ferry",
                                   "exit_pos": {"x": 61, "y": 0, "z": 65}}]},
  {"area_id": 9, "connectivity": [{"weight": 5, "exit_pos": {"x": 67, "y": 0, "z": 65}}, {"weight": 0}]}]}]})";

GameArea Island(int id, float xMin, float xMax) {
  const float zMax = kSide * kCellWidth;
  return {id,
          AreaBaseData::AreaResurrect::DATA_MASK,
          {{xMin, 0, 0}, {xMax, 0, 0}, {xMax, 0, zMax}, {xMin, 0, zMax}},
          {xMin, 0, 0},
          {xMax, 0, zMax}};
}

class GuideLineTest : public StageNavigationTest {
 public:
  void SetUp() override {
    areas = {Island(7, 0, 64), Island(9, 66, 128)};
    BootStage([](int x, int) { return x == 32; },
              {{"scripts/GamePlay/TrackLine/TrackLineManager.lua", std::string(kRecorder)},
               {"data/island_route_config/island_route_config.json", routes}});
    StageManager::Instance().BeginAreaManager();
    hostNode = SceneObject::Create("Host")->GetTransform();
    GameQuery::Instance().funGetHostPlayer = [this] {
      hostNode->SetPosition(host);
      return hostNode;
    };
  }

  std::string Calls() {
    return Lua<std::string>("return table.concat(require('GamePlay.TrackLine.TrackLineManager').calls, ',')");
  }
  static TrackLine& Line() { return TrackLine::Instance(); }

  Vec3 host = At(4, 4);
  Handle<Transform> hostNode;
  std::string routes{kRoutes};
};

TEST_F(GuideLineTest, ScriptsSetATargetHearOfABlockAndArrive) {
  Lua("TrackLine.Instance:SetTarget(Vec3(50, 0, 100)); TrackLine.Instance:SetLineVisible(true)");
  Step(2);
  EXPECT_EQ(Calls(), "success");
  const std::vector<Vec3> points = Line().Points();
  ASSERT_GT(points.size(), 2u);
  EXPECT_EQ(points.front(), At(4, 4));
  EXPECT_EQ(points.back(), Manager().GetCellPos(50, 100));
  EXPECT_GT(Line().GetLineRenderer()->PointCount(), 2);
  EXPECT_TRUE(Line().GetLineRenderer()->Enabled());

  // A block on a straight stretch of the line, in world units halved.
  const Vec3 on = points[points.size() / 2];
  Lua(fmt::format("TrackLine.Instance:AddSphereBlock(5, {}, 0, {}, 3)", on.x, on.z));
  EXPECT_EQ(Calls(), "success,changed(M)");
  Step();
  EXPECT_TRUE(Manager().IsPosBlocked(on.x, on.z));
  // Under the same id the block moves off the line; removing it twice frees only its own cells.
  Line().AddSphereBlock(6, 101, 0, 21, 3);
  Lua("TrackLine.Instance:AddSphereBlock(5, 101, 0, 21, 1)");
  EXPECT_FALSE(Manager().IsPosBlocked(on.x, on.z));
  Lua("TrackLine.Instance:RemoveSphereBlock(5); TrackLine.Instance:RemoveSphereBlock(5)");
  EXPECT_TRUE(Manager().IsPosBlocked(101, 21));
  Line().RemoveSphereBlock(6);
  EXPECT_FALSE(Manager().IsPosBlocked(101, 21));
  Line().AddSphereBlock(7, 101, 0, 21, 0);
  EXPECT_FALSE(Manager().IsPosBlocked(101, 21));

  host = Vec3(48, 0, 98);
  Step();
  EXPECT_EQ(Calls(), "success,changed(M),reach");
  EXPECT_EQ(Line().TargetPos(), kZero);
  EXPECT_FALSE(Line().GetLineRenderer()->Enabled());

  // SetTarget takes a position, or a map id and a position, and nothing else.
  Lua("TrackLine.Instance:SetTarget(4, Vec3(8, 0, 8))");
  EXPECT_EQ(Line().MapID(), 4);
  EXPECT_EQ(Line().TargetPos(), Vec3(8, 0, 8));
  for (const char* wrong : {"", "4", "'a', Vec3(1, 0, 1)", "Vec3(1, 0, 1), Vec3(2, 0, 2)", "4, Vec3(1, 0, 1), 5",
                            "4, Vec3(1, 0, 1), nil, nil, nil, 5"}) {
    EXPECT_THAT(Lua<std::string>(fmt::format("local ok, e = pcall(function() TrackLine.Instance:SetTarget({}) end) "
                                             "return tostring(e)",
                                             wrong)),
                testing::HasSubstr("invalid arguments to method: Framework.Stages.Navigation.TrackLine.SetTarget"))
        << wrong;
  }
  Line().RemoveTarget();

  // Scripts may also write the map id and the two ends.
  Lua("local line = TrackLine.Instance; line.MapID = 3; line.HostPlayerPos = Vec3(1, 0, 2); line.TargetPos = Vec3(5, "
      "0, 6)");
  EXPECT_EQ(Line().MapID(), 3);
  EXPECT_EQ(Line().HostPlayerPos(), Vec3(1, 0, 2));
  EXPECT_EQ(Line().TargetPos(), Vec3(5, 0, 6));
}

TEST_F(GuideLineTest, OnTheOtherIslandTheLineEndsAtTheExit) {
  Line().SetTarget(At(50, 40));
  Step();
  EXPECT_EQ(Line().TargetPos(), Vec3(61, 0, 65));
  EXPECT_EQ(Line().AreaConnectInfo, "ferry");
  EXPECT_EQ(Line().Points().back(), Manager().GetCellPos(61, 65));
  bool complete = true;
  const std::vector<Vec3> map = Manager().GetPathFarForMap(At(4, 4), At(50, 40), complete);
  EXPECT_FALSE(complete);
  ASSERT_FALSE(map.empty());
  EXPECT_TRUE(std::ranges::all_of(map, [](Vec3 point) { return point.x < 64; }));

  host = Vec3(60, 0, 64);
  Step();
  EXPECT_EQ(Calls(), "success,teleport");
}

/// The west island lists no link towards the east one, which a route then takes at weight 0 and without an exit.
class UnlinkedIslandsTest : public GuideLineTest {
 public:
  UnlinkedIslandsTest() {
    routes = R"({"data": [{"id": 1, "pathfinding_area": [{"area_id": 7, "connectivity": [{"weight": 0}]},
                                                          {"area_id": 9, "connectivity": []}]}]})";
  }
};

TEST_F(UnlinkedIslandsTest, TheMapPathsLogALinkWithoutAnExitAndKeepTheRealEnd) {
  ASSERT_EQ(Manager().AreaDijkstra(7, 9), (std::vector<int>{0, 1}));
  // Towards the real end across the wall there is no path; the exit would have given one.
  bool complete = true;
  EXPECT_TRUE(Manager().GetPathFarForMap(At(4, 4), At(50, 40), complete).empty());
  EXPECT_FALSE(complete);
  complete = true;
  EXPECT_TRUE(
      Lua<bool>("local m = NavigationManager.Instance "
                "return (pcall(m.GetPathFarForMapASync, m, Vec3(9, 0, 9), Vec3(101, 0, 81), false))"));
  EXPECT_EQ(log.TakeErrors("island area 0 has no exit towards area 1"), 2);

  // So does the guide line, which aims at the real target.
  Line().SetTarget(At(50, 40));
  EXPECT_EQ(log.TakeErrors("island area 0 has no exit towards area 1"), 1);
  EXPECT_EQ(Line().TargetPos(), At(50, 40));
  EXPECT_EQ(Line().AreaConnectInfo, "");
}

TEST_F(UnlinkedIslandsTest, ScriptsAskingForAMissingExitGetNilAndALog) {
  EXPECT_TRUE(
      Lua<bool>("local m = NavigationManager.Instance "
                "return m:ExitPosition(0, 1) == nil and m:ExitPosition(0, 5) == nil "
                "and m:ExitPosition(-1, 0) == nil and m:GetAreaConnectInfo(3, 9) == nil "
                "and m:GetAreaConnectInfo(1, 0) == nil and m:GetAreaConnectInfo(0, 0) == ''"));
  EXPECT_EQ(log.TakeErrors("no exit towards area"), 3);
}

/// The west island lists its link towards the east one, but without an exit.
class ExitlessLinkTest : public GuideLineTest {
 public:
  ExitlessLinkTest() {
    routes = R"({"data": [{"id": 1, "pathfinding_area": [{"area_id": 7, "connectivity": [{"weight": 0}, {"weight": 5}]},
                                                          {"area_id": 9, "connectivity": [{"weight": 5}]}]}]})";
  }
};

TEST_F(ExitlessLinkTest, TheGuideKeepsTheRealEndRatherThanTheOrigin) {
  ASSERT_EQ(Manager().AreaDijkstra(7, 9), (std::vector<int>{0, 1}));
  EXPECT_EQ(Manager().ExitPosition(0, 1), std::nullopt);
  Line().SetTarget(At(50, 40));
  EXPECT_EQ(Line().TargetPos(), At(50, 40));
  EXPECT_EQ(log.TakeErrors("island area 0 has no exit towards area 1"), 2);
}

TEST_F(GuideLineTest, NothingStartsWithoutAWayOrAHost) {
  Line().SetTarget(At(32, 10));
  Step();
  EXPECT_FALSE(Line().GetPathHandle()->HasData());
  Line().SetTarget(kZero);
  GameQuery::Instance().funGetHostPlayer = nullptr;
  Line().SetTarget(At(10, 10));
  EXPECT_EQ(log.TakeErrors(), 1);
  Step();
  EXPECT_EQ(Calls(), "");
  EXPECT_TRUE(Line().Points().empty());
}

TEST_F(GuideLineTest, AStartThatFindsNoWayReportsNothing) {
  // The target boxed in: the steps before the last find cells, the last one fails and ends the track unreported.
  Line().SetTarget(At(20, 60));
  Line().AddSphereBlock(1, At(20, 60).x, 0, At(20, 60).z, 6);
  Step();
  EXPECT_FALSE(Line().GetPathHandle()->HasData());
  EXPECT_EQ(Calls(), "");

  // The host boxed in, with no free cell near it: nothing is searched, from the stage's corner or elsewhere.
  Line().RemoveSphereBlock(1);
  Line().AddSphereBlock(2, host.x, 0, host.z, 24);
  Line().SetTarget(At(20, 60));
  EXPECT_FALSE(Line().GetPathHandle()->HasData());
  Step();
  EXPECT_EQ(Calls(), "");
  EXPECT_TRUE(Line().Points().empty());
}

TEST_F(GuideLineTest, AStageChangeInMidSearchIsClean) {
  ChunkedNavigation::FINDEPATHSTEP2_CALL_INTERVAL = 1000;
  ChunkedNavigation::STEP_LAYER_COUNT = 1;
  Line().SetTarget(At(20, 60));
  Step();
  ASSERT_TRUE(Line().GetPathHandle()->NeedSearch());
  StageManager::Instance().destroy();
  ChunkedNavigation::FINDEPATHSTEP2_CALL_INTERVAL = 0;
  Step(2);
  ASSERT_TRUE(Load(1));
  Step(2);
  Line().SetTarget(At(20, 60));
  Step();
  ChunkedNavigation::STEP_LAYER_COUNT = 5;
  EXPECT_EQ(Line().Points().back(), Manager().GetCellPos(At(20, 60).x, At(20, 60).z));
}

}  // namespace
}  // namespace quorvel::nav
