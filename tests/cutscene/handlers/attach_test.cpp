/*
 * Tests the handler that moves a cutscene target to its anchor, on a real navigation stage but
 * with the script side replaced by a recording Lua module. OnPrepare asks the script task for a
 * target and speed, OnStart reports a path or a direct move to it, DoTransition places the target,
 * and a time-out or destroy finishes the task. The tests compare the recorded text, so call order
 * and arguments are both checked.
 */
#include "cutscene/client/handlers/attach_handler.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "navigation/stage_navigation.h"

namespace quorvel::cinema::handlers {

namespace {

using plugins::AttachActorTransition;
using plugins::ClientTargetType;

// The tasks return the global `mover`, looked up when they are called, so it may be set after this
// module is in place. `round` tells whether a path went past the wall: cell 5 lies at 2 * 5 + 1 =
// 11, so the first open row, 40, lies at 81, just over the limit of 80.
constexpr std::string_view kBridge = R"(
tasks, calls = {}, {}
local function note(text) calls[#calls + 1] = text end
return {
  new = function(name, finish)
    local task = { name = name, finish = finish }
    function task:getTargetAndMoveSpeed(type, param) note("target " .. type .. " " .. param) return { mover, 4 } end
    function task:onChangePaths(info, points, forward)
      local first, last = points[1], points[#points]
      local round = false
      for _, point in ipairs(points) do if point.z > 80 then round = true end end
      note(string.format("paths %d %d (%g %g) (%g %g) %s %g", info.type, #points, first.x, first.z, last.x, last.z,
        tostring(round), forward.x))
    end
    function task:onChangeTarget(info, dir, dist, final, forward) note(string.format("direct %g %g", dist, final.x)) end
    function task:onFocusFinish() note("finish " .. self.name) end
    tasks[#tasks + 1] = task
    return task
  end,
}
)";

/// A stage with a wall at x = 10 below z = 40, and a bridge module whose tasks write down what they are asked.
class AttachTransition : public nav::StageNavigationTest {
 public:
  void SetUp() override {
    nav::StageNavigationTest::SetUp();
    Files files;
    // The module must be among the files before the stage boots; without it the tests run as if
    // the scripts had no bridge.
    if (withBridge) files["scripts/GamePlay/Cinema/Handler/CinemaPluginHandlerCSBridge.lua"] = kBridge;
    BootStage([](int x, int z) { return x == 10 && z < 40; }, files);
    mover->SetPosition(At(5, 5));
    Lua<ScriptTable>("return _G").Set("mover", mover);
  }

  // The target and anchor are set on the component before the handler is made from it. The
  // component stays in `controller` for checks on which handler it was given.
  Ref<AttachActorTransitionBehaviour> Make(ClientTargetType type, bool direct) {
    AttachActorTransition& attach = *SceneObject::Create("Attach")->AddComponent<AttachActorTransition>();
    plugins::ClientTargetInfo info;
    info.type = type;
    info.param = "7";
    attach.SetTargetInfo(info);
    plugins::AnchoredObject anchor;
    anchor.direct = direct;
    attach.SetAnchorTarget(anchor);
    controller = Handle<AttachActorTransition>(&attach);
    return MakeRef<AttachActorTransitionBehaviour>(controller, Vec3(0), kForward);
  }
  // Empties the list as it reads it, so each check sees just the calls made since the last one.
  std::string Calls() { return Lua<std::string>("local c = table.concat(calls, '; ') calls = {} return c"); }

  bool withBridge = true;
  Handle<Transform> mover = SceneObject::Create("Mover")->GetTransform();
  Handle<AttachActorTransition> controller;
};

TEST_F(AttachTransition, AnActorWalksRoundTheWallAlongANavigationPathAndIsPlacedEachFrame) {
  const auto handler = Make(ClientTargetType::NpcTemplate, false);
  EXPECT_EQ(controller->Handler().get(), handler.Get());
  handler->OnPrepare();
  EXPECT_EQ(handler->Target(), mover);
  EXPECT_EQ(handler->Speed(), 4);
  EXPECT_EQ(handler->StartPos(), At(5, 5));
  Vec3 dir = kRight, end = At(15, 5);
  Quat rota = FromEuler(0, 90, 0);
  handler->OnStart(20, dir, end, rota);
  const std::string calls = Calls();
  // The number of path points is left out of the comparison, as it depends on the path search.
  EXPECT_TRUE(calls.starts_with("target 5 7; paths 5 ")) << calls;
  EXPECT_TRUE(calls.ends_with(fmt::format("(11 11) ({} {}) true 1", end.x, end.z))) << calls;

  Vec3 pos{3, 0, 4};
  Quat turn = FromEuler(0, 45, 0);
  handler->DoTransition(true, pos, turn);
  EXPECT_EQ(mover->Position(), pos);
  EXPECT_TRUE(Approximately(mover->Rotation(), turn));

  // Into the wall there is no path: the move goes straight from start to end.
  Vec3 wall = At(10, 5);
  // The mover now stands at (3, 0, 4), yet the path still starts at (11, 11): the start pose is
  // the one taken in OnPrepare.
  handler->OnStart(10, dir, wall, rota);
  EXPECT_EQ(Calls(), fmt::format("paths 5 2 (11 11) ({} {}) false 1", wall.x, wall.z));
  // A time-out and then the unit's destroy both end the task.
  handler->OnTimeouted();
  handler->Destroy();
  EXPECT_EQ(Calls(), "finish AttachActorTransition; finish AttachActorTransition");
}

TEST_F(AttachTransition, TheHostPlayerMovesByItsScriptAndADirectAnchorSearchesNoPath) {
  const auto handler = Make(ClientTargetType::HostPlayer, true);
  handler->OnPrepare();
  Vec3 dir = kRight, end = At(15, 5);
  Quat rota = kNoRotation;
  handler->OnStart(20, dir, end, rota);
  // The direct move reports a distance and an end point in place of a path. The position passed to
  // DoTransition below is not applied to the host player.
  EXPECT_EQ(Calls(), fmt::format("target 2 7; direct 20 {}", end.x));
  Vec3 pos{3, 0, 4};
  handler->DoTransition(true, pos, rota);
  EXPECT_EQ(mover->Position(), At(5, 5));
}

TEST_F(AttachTransition, ATaskThatAnswersNothingOnALaterPrepareLeavesNoTargetToMove) {
  const auto handler = Make(ClientTargetType::NpcTemplate, false);
  handler->OnPrepare();
  ASSERT_EQ(handler->Target(), mover);
  // Changes the task that this handler already holds, so the second prepare asks the same task and
  // gets nil.
  Lua("tasks[#tasks].getTargetAndMoveSpeed = function() return nil end");
  handler->OnPrepare();
  EXPECT_FALSE(handler->Target());
  EXPECT_EQ(handler->Pos(), Vec3(0));
  // The speed and the start pose stay as the last answer left them.
  EXPECT_EQ(handler->Speed(), 4);
  EXPECT_EQ(handler->StartPos(), At(5, 5));
  Vec3 pos{3, 0, 4};
  Quat rota = kNoRotation;
  handler->DoTransition(true, pos, rota);
  EXPECT_EQ(mover->Position(), At(5, 5));
}

class AttachTransitionWithoutBridge : public AttachTransition {
 public:
  // Set in the constructor because googletest runs SetUp after it, and SetUp reads the flag.
  AttachTransitionWithoutBridge() { withBridge = false; }
};

TEST_F(AttachTransitionWithoutBridge, TheControllerGetsNoHandler) {
  const auto handler = Make(ClientTargetType::NpcTemplate, false);
  EXPECT_FALSE(controller->Handler());
  handler->OnPrepare();
  EXPECT_FALSE(handler->Target());
  EXPECT_EQ(handler->Pos(), Vec3(0));
  // There is no task to finish here, and the call must get by without one.
  handler->Destroy();
}

}  // namespace

}  // namespace quorvel::cinema::handlers
