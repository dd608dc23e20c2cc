#include "editor/tools/gfx_action_editor.h"

#include "core/scripting/script_manager.h"
#include "editor_test.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "world/world.h"

namespace quorvel {
namespace {

using test::EditorTest;

/// Counts the calls that reach it.
class CountingApplication final : public Object, public IApplication {
 public:
  // Stays true after Release, since only Init moves the count it reads.
  bool Inited() const override { return inits > 0; }
  void Init() override { ++inits; }
  void Release() override { ++releases; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
  void FixedUpdate() override { ++fixedSteps; }
  void OnFocus(bool) override { ++focusChanges; }
  void OnPause(bool) override { ++pauseChanges; }

  int inits = 0, releases = 0, updates = 0, lateUpdates = 0, fixedSteps = 0, focusChanges = 0, pauseChanges = 0;
};

class GFXActionEditorTest : public EditorTest {
 public:
  // The static would otherwise keep its reference to this test's application into the next test.
  ~GFXActionEditorTest() override { GFXActionEditorMain::application = nullptr; }

  /// The scene component, with `app` in place of the action editor's own application before its first frame.
  Handle<GFXActionEditorMain> Place(const Ref<IApplication>& app) {
    const Handle<GFXActionEditorMain> main =
        SceneObject::Create("GFXActionEditor")->AddComponent<GFXActionEditorMain>();
    // Must follow AddComponent, which sets the static to GFXActionEditorRun and would overwrite an
    // earlier assignment.
    GFXActionEditorMain::application = app;
    return main;
  }
};

TEST_F(GFXActionEditorTest, TheSceneStartsTheServicesAndTheScriptsInEditMode) {
  Install({{"scripts/Init.lua",
            "Main = { Init = function() mode = 'game' end, EditInit = function() mode = 'edit' end,"
            "         Update = function() frames = (frames or 0) + 1 end,"
            "         LateUpdate = function() lates = (lates or 0) + 1 end }"}});
  const Handle<GFXActionEditorMain> main = SceneObject::Create("GFXActionEditor")->AddComponent<GFXActionEditorMain>();
  EXPECT_EQ(GFXActionEditorMain::application.Get(), &GFXActionEditorRun::Instance());
  EXPECT_TRUE(Engine::RunsInBackground());
  Step(3);
  GFXActionEditorRun& run = GFXActionEditorRun::Instance();
  ASSERT_TRUE(run.Inited());
  ASSERT_TRUE(run.GetWorld());
  EXPECT_EQ(World::Current(), run.GetWorld());
  EXPECT_EQ(Lua<std::string>("return mode"), "edit");
  // Only a lower bound for the three steps; the next check ties late updates to updates one for
  // one.
  EXPECT_GE(Lua<int>("return frames"), 2);
  EXPECT_EQ(Lua<int>("return lates"), Lua<int>("return frames"));
  // Scripts reach the application and may step it themselves.
  EXPECT_EQ(Lua<int>(R"(
    local run = GFXActionEditorMain.application
    assert(run == GFXActionEditorRun.Instance)
    local before = frames
    run:Update()
    run:FixedUpdate()
    run:OnFocus(false)
    run:Tick100ms(0.1)
    return frames - before)"),
            1);

  DestroyNow(main->GetSceneObject());
  EXPECT_FALSE(ScriptManager::Instance().Lua());
  EXPECT_FALSE(run.GetWorld());
  // Inited() outlives the world and the Lua state, so it does not tell whether either still
  // exists.
  EXPECT_TRUE(run.Inited());
  EXPECT_FALSE(GFXActionEditorMain::application);
}

TEST_F(GFXActionEditorTest, StepsReachOnlyAnInitialisedApplication) {
  const auto app = MakeRef<CountingApplication>();
  Place(app);
  // No frame has run yet, so Init has not been called and these three events must be dropped.
  Engine::SetFocus(false);
  Engine::SetPaused(true);
  Engine::SetPaused(false);
  EXPECT_EQ(app->focusChanges, 0);
  EXPECT_EQ(app->pauseChanges, 0);

  Step(3);
  EXPECT_EQ(app->inits, 1);
  // Three updates from three steps: the frame that calls Init also updates.
  EXPECT_EQ(app->updates, 3);
  EXPECT_EQ(app->lateUpdates, 3);
  EXPECT_EQ(app->fixedSteps, 0);
  Engine::SetFocus(false);
  Engine::SetPaused(true);
  EXPECT_EQ(app->focusChanges, 1);
  EXPECT_EQ(app->pauseChanges, 1);
}

TEST_F(GFXActionEditorTest, QuittingAndThenDestroyingReleasesOnce) {
  const auto app = MakeRef<CountingApplication>();
  Place(app);
  Step();
  ASSERT_EQ(app->inits, 1);
  StopEngine();
  // A count rather than a flag, so a second Release on destruction would show as 2.
  EXPECT_EQ(app->releases, 1);
}

TEST_F(GFXActionEditorTest, WithoutAnApplicationNothingIsForwarded) {
  Place(nullptr);
  Step(2);
  Engine::SetFocus(false);
  Engine::SetPaused(true);
  // The singleton must not step in for a null application.
  EXPECT_FALSE(GFXActionEditorRun::Instance().Inited());
}

TEST_F(GFXActionEditorTest, ChangingTheApplicationReleasesTheOldOneAndStartsTheNew) {
  const auto first = MakeRef<CountingApplication>(), second = MakeRef<CountingApplication>();
  // No component is placed and no frame runs here: ChangeApplication itself must call Release and
  // Init at once.
  GFXActionEditorMain::application = first;
  GFXActionEditorMain::ChangeApplication(second);
  EXPECT_EQ(first->releases, 1);
  EXPECT_EQ(second->inits, 1);
  EXPECT_EQ(GFXActionEditorMain::application, Ref<IApplication>(second));
  // Null is a valid target: the old application is released and the static is left empty.
  GFXActionEditorMain::ChangeApplication(nullptr);
  EXPECT_EQ(second->releases, 1);
  EXPECT_FALSE(GFXActionEditorMain::application);
}

}  // namespace
}  // namespace quorvel
