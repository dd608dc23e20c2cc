/*
 * Checks when a cutscene object in the scene loads, switches and lets go of its cutscene as the
 * day phase changes. The fixture fills the global hooks so that the scene creates FakeUnit
 * clients, which write each request into the fixture's notes, and so that the phase comes from a
 * plain member. Each test adds the prepared record to the scene, steps, and compares the notes and
 * the number of phase subscriptions. The hooks outlive a test, so they are emptied before and
 * after each one.
 */
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "scene/items/cinema_obj.h"
#include "stage/stage_test.h"

namespace quorvel {
namespace {

constexpr int kDay = 1, kNight = 2;

/// A cutscene client that loads at once and writes down what it was asked.
class FakeUnit final : public IStageCinemaUnit {
 public:
  // Keeps a reference to the caller's list, which must outlive the unit.
  explicit FakeUnit(std::vector<std::string>& notes) : _notes(notes) {}

  std::string Name() const override { return _name; }
  // Keeps the file name without its last six characters, so a name of 14 gives the 8 of
  // "camp_day". It also works without a slash, since npos + 1 wraps round to 0. _loaded is set
  // before the callback, which runs inside Load and may ask for it.
  bool Load(std::string_view path, const Loaded& loaded) override {
    _name = std::string(path.substr(path.rfind('/') + 1, path.size() - path.rfind('/') - 7));
    _notes.push_back(fmt::format("load {}", _name));
    _loaded = true;
    loaded("");
    return true;
  }
  bool IsLoading() const override { return false; }
  bool IsLoaded() const override { return _loaded; }
  void OnLoaded() override {}
  void Play(bool) override { _notes.push_back("play " + _name); }
  void Finish() override { _notes.push_back("finish " + _name); }
  void Destroy() override { _notes.push_back("destroy"); }
  void OnDestroy() override {}
  // Creates the root on first use, which is why _root is mutable. Until then Anchor returns an
  // empty handle.
  Handle<Transform> RealRoot() const override {
    if (!_root) _root = SceneObject::Create("CinemaRoot")->GetTransform();
    return _root;
  }
  Handle<Transform> Anchor() const override { return _root; }
  bool HasAnchorBehaviour() const override { return false; }

 private:
  std::vector<std::string>& _notes;
  std::string _name;
  bool _loaded = false;
  mutable Handle<Transform> _root;
};

class CinemaTest : public test::StageTest {
 public:
  // Clears the subscriptions as well as the functions, so the counts in the tests start from zero.
  static void EmptyHooks() {
    StageCinemaHooks& hooks = StageCinemaHooks::Instance();
    hooks.createUnit = nullptr;
    hooks.isTimeIntervalLegal = nullptr;
    hooks.satisfiedCinemaName = nullptr;
    hooks.isLodCanVisible = nullptr;
    hooks.crtDayPhase = nullptr;
    hooks.onDayPhaseChange.Clear();
  }

  // The hooks are in place before Boot and the loading of the stage. Their lambdas capture the
  // fixture, so they must not stay behind after the test. The record is prepared but not added,
  // which leaves each test free to change hooks or settings first.
  void SetUp() override {
    test::StageTest::SetUp();
    EmptyHooks();
    StageCinemaHooks& hooks = StageCinemaHooks::Instance();
    hooks.createUnit = [this](std::string_view) -> Ref<IStageCinemaUnit> { return MakeRef<FakeUnit>(notes); };
    hooks.crtDayPhase = [this] { return phase; };
    // "camp_night" plays only at night; "camp_day" stands in for it by day.
    hooks.isTimeIntervalLegal = [](int dayPhase, std::string_view name) {
      return name.ends_with(dayPhase == kNight ? "night" : "day");
    };
    hooks.satisfiedCinemaName = [](int dayPhase, std::string_view) {
      return std::string(dayPhase == kNight ? "camp_night" : "camp_day");
    };
    Boot();
    const Handle<Camera> camera = SceneObject::Create("Eye")->AddComponent<Camera>();
    GameScene::Instance().SetSceneCamera(camera);
    GameScene::Instance().Load(MakeRef<AssetDataBase>(Blank(16, 16, 16)), true);
    camera->GetTransform()->SetLocalPose({8, 20, -6}, FromEuler(40, 0, 0));
    record = StageCinemaTarget::CreateTarget(-1, -1);
    record->item_res_name = "camp_night";
    record->SetPos({8, 0, 8});
    record->SetSize(2);
    Step();
  }
  void TearDown() override { EmptyHooks(); }

  // Empty until the scene has made an object for the record, so tests wait for it with StepUntil.
  Handle<CinemaObj> Shown() { return GameScene::Instance().GetObjByEditData(record).As<CinemaObj>(); }

  std::vector<std::string> notes;
  int phase = kDay;
  Ref<StageCinemaTarget> record;
};

TEST_F(CinemaTest, ACutsceneFollowsTheDayPhaseAndItsObjectLeavesNoSubscription) {
  GameScene::Instance().AddEditData(record, true);
  ASSERT_TRUE(StepUntil([&] { return Shown() && Shown()->IsLoaded(); }));
  EXPECT_THAT(notes, testing::ElementsAre("load camp_day", "play camp_day"));
  EXPECT_EQ(Shown()->ResObj()->GetTransform()->Position(), Vec3(8, 0, 8));

  notes.clear();
  // phase changes before the event is raised, so that a handler asking crtDayPhase gets the same
  // answer as the argument. The notes are compared without a step in between: the switch has to
  // happen within Raise.
  phase = kNight;
  StageCinemaHooks::Instance().onDayPhaseChange.Raise(kNight);
  EXPECT_THAT(notes, testing::ElementsAre("finish camp_day", "load camp_night", "play camp_night"));
  // Still one: changing the cutscene must not subscribe a second time.
  EXPECT_EQ(StageCinemaHooks::Instance().onDayPhaseChange.Count(), 1);

  GameScene::Instance().RemoveEditData(record);
  EXPECT_EQ(StageCinemaHooks::Instance().onDayPhaseChange.Count(), 0);
}

TEST_F(CinemaTest, ACutsceneWithoutStandInLoadsNothingAndStillLeavesNoSubscription) {
  // By day the group has nothing to play.
  StageCinemaHooks::Instance().satisfiedCinemaName = [](int dayPhase, std::string_view) {
    return std::string(dayPhase == kNight ? "camp_night" : "");
  };
  GameScene::Instance().AddEditData(record, true);
  // Waits for the object alone, since its cutscene is not going to load.
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(Shown()); }));
  Step(5);
  EXPECT_TRUE(notes.empty());
  EXPECT_FALSE(Shown()->IsLoadingOrLoaded());
  // The object has to stay subscribed although it plays nothing, because a later phase may give it
  // something to play.
  EXPECT_EQ(StageCinemaHooks::Instance().onDayPhaseChange.Count(), 1);

  GameScene::Instance().RemoveEditData(record);
  EXPECT_EQ(StageCinemaHooks::Instance().onDayPhaseChange.Count(), 0);
}

TEST_F(CinemaTest, WithCutscenesSwitchedOffNothingLoads) {
  SceneConfig::SetSceneCinemaEnable(false);
  GameScene::Instance().AddEditData(record, true);
  Step(5);
  EXPECT_TRUE(notes.empty());
  // The switch is static and would otherwise stay off for the tests that follow.
  SceneConfig::SetSceneCinemaEnable(true);
}

}  // namespace
}  // namespace quorvel
