#include "engine/physics/character_mover.h"
#include "engine/render/scene/light.h"
#include "graphics/lighting/light_manager.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "stage/stage_test.h"
#include "stage/tick/host_player_move_slope.h"
#include "world/actors/character.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
namespace {

class StageWalkTest : public test::StageTest {
 public:
  /// A stage of 1-unit cells: flat up to x = 5, one step from x = 6, three steps from x = 8.
  void BootSteppedStage() {
    const auto stage = Blank(32, 16, 8, 1);
    const auto painted = Edit(stage);
    for (int z = 0; z < 16; ++z) {
      for (int x = 6; x < 32; ++x) painted->SetCellHeight(x, z, x < 8 ? 1 : 3);
    }
    const auto areas = MakeRef<GameAreaAsset>();
    // The area of kind 2 lies over the step, from x = 5.5 to 7.
    areas->gameArea = {{42, 2, {{5.5f, 0, 0}, {7, 0, 0}, {7, 0, 16}, {5.5f, 0, 16}}, {5.5f, 0, 0}, {7, 0, 16}}};
    SaveAsset(*areas, AssetFolder(), StagePathHelper::GetGameAreaPath(1));
    const Handle<SceneObject> wall = SceneObject::CreateDormant("Edge");
    SaveTemplate(*wall, AssetFolder(), std::string(StageManager::STAGE_EDGE_TEMPLATE));
    DestroyNow(wall);
    Save(stage);
    Boot();
    Load(1);
  }
};

TEST_F(StageWalkTest, TheHostWalksUpOneStepIsStoppedByTwoAndHearsAreasAndSlices) {
  BootSteppedStage();
  const Ref<Character> hero = Entity::CreateCharacter(1);
  // The ramps are steep: they rise a whole step over a quarter of a cell.
  hero->SetPhysics(1.6f, 0.35f, 0, 0.82f, 0, 0.5f, 80, 0.02f);
  hero->SetPosition(3.5f, 0.05f, 8.5f);
  StageManager::Instance().SetHostPlayer(hero);
  Lua(R"(
    heard = {}
    local stages = StageManager.Instance
    stages.SliceSize = 4
    stages:BeginAreaManager()
    stages:SetAreaManagerHostPlayer(stages.HostPlayer)
    stages:AddListener(function(id, entered) heard[#heard + 1] = (entered and "enter " or "leave ") .. id end, 2)
    -- Four slices of 4 units ahead: out of sight from x = 3.5 with a sight of three slices.
    local item = stages:CreateStaticLocalActor(Vec3(17.5, 0, 8.5))
    item.onSliceActived = function() heard[#heard + 1] = "slice in" end
    item.onSliceInactived = function() heard[#heard + 1] = "slice out" end
  )");
  Step(2);
  EXPECT_EQ(Lua<int>("return #heard"), 0);

  float highest = 0;
  for (int frame = 0; frame < 150; ++frame) {
    hero->PhysicsMove(Vec3(0.06f, -0.3f, 0));
    Step();
    highest = std::max(highest, hero->GetPosition().y);
  }
  const Vec3 end = hero->GetPosition();
  // Up on the one step, and against the wall at x = 8 less the capsule's radius.
  EXPECT_NEAR(end.y, 1, 0.1f);
  EXPECT_LT(end.x, 8 - 0.3f);
  EXPECT_GT(end.x, 7);
  EXPECT_LT(highest, 1.5f);
  EXPECT_EQ(Lua<std::string>("return table.concat(heard, ',')"), "slice in,enter 42,leave 42");
  // The scripts discard their items themselves.
  EXPECT_EQ(Lua<std::string>(R"(
    local point = StageManager.Instance:CreateStaticLocalActor(Vec3(1, 0, 1))
    local box = StageManager.Instance:CreateStaticLocalActor(Vec3(1, 0, 1), Vec3(3, 0, 3))
    local before = point:GetSlice() .. "," .. #box:GetSlices() .. "," .. box:GetPosition().x
    point:OnRemoveFromGrid()
    box:OnRemoveFromGrid()
    return before .. ";" .. point:GetSlice() .. "," .. #box:GetSlices() .. "," .. box:GetBounds().max.x)"),
            "0,1,2;-1,0,3");

  // The slope follows the host: its cell is one step up, and the wall's boxes stand three steps high.
  EXPECT_EQ(StageManager::Instance().getHeightXZ(7, 8), 1);
  Lua("StageManager.Instance:SetHostPlayer(nil)");
  hero->Dispose();
}

TEST_F(StageWalkTest, RampsRiseToNeighboursOneStepUpOnly) {
  BootSteppedStage();
  const Ref<Character> hero = Entity::CreateCharacter(1);
  hero->SetPosition(5.5f, 0, 8.5f);
  StageManager& stages = StageManager::Instance();
  stages.SetHostPlayer(hero);
  Step();
  // Cell (5, 8): the neighbour at x = 6 is one step up, so the host slot's positive x ramp is on.
  std::vector<std::string> slots;
  ASSERT_TRUE(
      stages.SetSlopeOverride([&](int x, int z, Handle<BoxVolume> box,
                                  Handle<Transform>) { slots.push_back(fmt::format("{}{}:{}", x, z, box->Size().y)); },
                              nullptr, nullptr));
  hero->SetPosition(6.5f, 1, 8.5f);
  Step();
  // In cell (6, 8): the box of slot (2, 1) over x = 7 is one step high, and so are the others but x = 5.
  ASSERT_EQ(slots.size(), 9);
  EXPECT_EQ(slots[0], "11:1");
  EXPECT_EQ(slots[1], "21:1");
  EXPECT_EQ(slots[2], "01:0");
  stages.SetHostPlayer(nullptr);
  hero->Dispose();
}

TEST_F(StageWalkTest, OnHalfUnitStepsOnlyAHostBelowItsCellIsLifted) {
  StageSettings settings;
  settings.id = 1;
  settings.xCount = settings.zCount = 16;
  settings.patchSize = 8;
  settings.cellSize = {1, 0.5f, 1};
  const auto stage = EditorStageAsset::CreateBlank(settings);
  const auto painted = Edit(stage);
  for (int i = 0; i < 16 * 16; ++i) painted->SetCellHeight(i, 8);
  Save(stage);
  Boot();
  Load(1);
  // The cell stands 8 steps, 4 units, high.
  const Ref<Entity> host = Entity::CreateEntity(1);
  for (const auto& [y, after] : {std::pair(4.0f, 4.0f), {3.95f, 3.95f}, {3.85f, 4.1f}}) {
    host->GetMovableObject()->SetPosition(Vec3(5.5f, y, 5.5f));
    StageManager::Instance().FixEntityHeight(host);
    EXPECT_NEAR(host->GetMovableObject()->GetPosition().y, after, 1e-4f) << y;
  }
  host->Dispose();
}

TEST_F(StageWalkTest, NamingNoHostStillSetsUpTheHostLight) {
  Boot();
  ASSERT_TRUE(LightManager::HasInstance());
  ASSERT_FALSE(SceneObject::Find("PointLight")) << "no host was named yet";
  StageManager::Instance().SetHostPlayer(nullptr);
  const Handle<SceneObject> light = SceneObject::Find("PointLight");
  ASSERT_TRUE(light);
  EXPECT_TRUE(light->GetComponent<Light>());
}

TEST_F(StageWalkTest, EdgeWallsStandAtTheBordersNearTheHostOnly) {
  BootSteppedStage();
  StageManager& stages = StageManager::Instance();
  Step(3);
  EXPECT_FALSE(stages.StageEdgeX()) << "spawned without a host";
  const Ref<Entity> host = Entity::CreateEntity(1);
  stages.SetHostPlayer(host);
  // The position of each wall that shows, or the zero vector.
  const auto wallsAt = [&](Vec3 at) {
    host->GetMovableObject()->SetPosition(at);
    Step();
    std::array<Vec3, 2> shown;
    for (int i = 0; i < 2; ++i) {
      const Handle<Transform> wall = i == 0 ? stages.StageEdgeX() : stages.StageEdgeZ();
      if (wall && wall->GetSceneObject()->ActiveSelf()) shown[i] = wall->Position();
    }
    return shown;
  };
  using Walls = std::array<Vec3, 2>;
  EXPECT_EQ(wallsAt({3, 0.5f, 8}), (Walls{Vec3(0, 0.5f, 8), kZero}));
  EXPECT_TRUE(Approximately(stages.StageEdgeX()->EulerAngles(), Vec3(0, 90, 0)));
  EXPECT_EQ(wallsAt({4, 0.5f, 8}), (Walls{}));
  EXPECT_EQ(wallsAt({28, 3, 8}), (Walls{}));
  EXPECT_EQ(wallsAt({28.5f, 3, 8}), (Walls{Vec3(32, 3, 8), kZero}));
  EXPECT_EQ(wallsAt({10, 3, 12.5f}), (Walls{kZero, Vec3(10, 3, 16)}));
  const Handle<Transform> wall = stages.StageEdgeX();
  stages.destroy();
  EXPECT_FALSE(stages.StageEdgeX());
  EXPECT_TRUE(!wall || !wall->GetSceneObject()->ActiveSelf());
  stages.SetHostPlayer(nullptr);
  host->Dispose();
}

TEST_F(StageWalkTest, AStageLoadedOverAnotherGivesItsEdgeWallsBack) {
  BootSteppedStage();
  StageManager& stages = StageManager::Instance();
  const Ref<Entity> host = Entity::CreateEntity(1);
  host->GetMovableObject()->SetPosition(Vec3(2, 0, 8));
  stages.SetHostPlayer(host);
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(stages.StageEdgeX()); }));
  Load(1);
  Step(10);
  ASSERT_TRUE(stages.StageEdgeX());
  stages.destroy();
  const Ref<AnyAsset> wall = ResourceManager2::Instance().LoadResourceSync(StageManager::STAGE_EDGE_TEMPLATE);
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->ReferenceCount(), 1);
  wall->Release();
  stages.SetHostPlayer(nullptr);
  host->Dispose();
}

}  // namespace
}  // namespace quorvel
