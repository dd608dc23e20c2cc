/*
 * Drives the cutscene client end to end: real assets written to disk, JSON lists and Lua scripts
 * go in, and the tests read back what was loaded, built, played and released. The fixture prepares
 * a map of files that a test may still edit; Start() then boots that map and installs the scene,
 * camera and hooks, and most tests initialise the manager next. A unit that has loaded binds its
 * behaviours and works and joins the manager, and it leaves both when it is destroyed or plays to
 * its end. The Lua scripts record calls in global variables, which is how the tests see that side.
 * Quality level, static switches and avatar choices are shared by the whole process, so the
 * fixture resets them around each test.
 */
#include "actions/gfx_action.h"
#include "core/game_hooks.h"
#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/handlers/skip_handlers.h"
#include "cutscene/client/proxies/actor_proxy.h"
#include "cutscene/client/proxies/cinema_ui_options.h"
#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "cutscene/client/proxies/client_proxies.h"
#include "cutscene/client/res_loader.h"
#include "cutscene/client/scripting/lua_bridge.h"
#include "cutscene/client/test_harness.h"
#include "cutscene/client/work_station.h"
#include "cutscene/core/player/actor_node.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_resource.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/core/player/packaging.h"
#include "cutscene/core/records/cinema_data.h"
#include "cutscene/plugins/actors/actor_proxy.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/actors/looks/expression.h"
#include "engine/base/files.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/controls/toggle.h"
#include "engine/widgets/graphics/images.h"
#include "graphics/game_quality_setting.h"
#include "scene/items/cinema_obj.h"
#include "stage/records/stage_cinemas.h"
#include "stage/stage_test.h"
#include "world/actors/actor.h"
#include "world/nodes/node.h"

namespace quorvel::cinema {
namespace {

// The phase that the stage reports by default. It lies in the interval {2, 3} that the script
// table gives id 7, so "shore" may show without further set-up.
constexpr int kDusk = 2;

// Reads a script from the sample folder, so the manager script under test is the shipped sample
// rather than an inline copy like the other scripts here.
std::string SampleScript(std::string_view name) {
  return files::ReadText(files::Join(files::Join(QUORVEL_SAMPLE_FOLDER, "scripts"), name));
}

/// A game with three listed cutscenes: "shore" (id 7) and its stand-in "shore_night" (id 8), and "gate" (id 9),
/// which has no file of its own. The scripts write down what the client asks of them.
class CinemaClientTest : public test::StageTest {
 public:
  // Writes the assets and fills `files`, but boots nothing. A test can therefore still replace a
  // script, extend a list or write another cutscene, as long as it does so before Start().
  void SetUp() override {
    test::StageTest::SetUp();
    // Class-wide settings that earlier tests of this process may have changed.
    GameQualitySetting::SetProfileLevel(1);
    plugins::LuaDatas::PlayerAvatarConfigHelper::Reset();
    // Actors made from this template carry a ClientActorController, so they are built through the
    // script's buildUnit. Those made from hero.prefab bring their own renderer and need no script.
    const Handle<SceneObject> built = SceneObject::CreateDormant("player");
    built->AddComponent<plugins::ClientActorController>();
    built->AddComponent<CinemaAssetLoader>();
    built->AddComponent<MeshRenderer>();
    SaveTemplate(*built, AssetFolder(), "props/player.prefab");
    // Three seconds at 30 frames per second make 90 frames, which leaves room for the jump to
    // frame 20 in the record of "shore".
    WriteCutscene("shore", 3);
    // This variant is not in the cutscene list; it is reached through its "_low" suffix at quality
    // level 0. Its actor differs from that of "shore", so a call to buildUnit also shows which of
    // the two was loaded.
    WriteCutscene("shore_low", 1, "props/player.prefab");
    WriteCutscene("shore_night", 1);
    WriteCutscene("crowd", 1, "props/player.prefab");
    WriteCutscene("trio", 1, "props/hero.prefab", 3);
    // The entries are joined by id: a name gives an id in cinema_list.json, and that id selects
    // the distances, one per quality level, and the phase intervals. The tables are untidy on
    // purpose of coverage: id 7 is listed twice, ids come as strings and as numbers, and one
    // reference is no record at all. In the actor script, `pending` keeps the callback of the
    // latest build, so a test decides when the model counts as loaded.
    files = {
        {"data/cinema/cinema_list.json", R"({"cinema_list":[{"id":7,"type":1,"path":"shore"},
           {"id":8,"type":1,"path":"shore_night"},{"id":9,"type":3,"path":"gate"},{"id":10,"type":1,"path":"crowd"},{"id":11,"type":1,"path":"trio"},{"id":7,"type":2,"path":"shore"}]})"},
        {"data/cinema/cinema_quality_list.json",
         R"({"quality_list":[{"id":7,"distances":[30,0]},{"id":8,"distances":[-1]}]})"},
        {"data/cinema/shore.json", R"({"playMode":2,"extend":{"renderLods":[0],"materials":[{"data":
           {"targetPath":"Hero","floatList":[{"name":"_Glow","value":2}],
           "colorList":[{"name":"_Tint","value":{"r":1,"g":0.5,"b":0,"a":1}}]}}],
           "operations":[{"data":{"startDelay":0,"startGotoFrame":20,"endDelay":0.5,"endGotoTag":"outro"}}]}})"},
        {"data/cinema/crowd.json", R"({"extend":{"materials":[{"data":{"targetPath":"Hero"}}]}})"},
        {"data/cinema/trio.json", R"({"extend":{"renderLods":[0,-1,120]}})"},
        {"scripts/Init.lua", "Main = {}"},
        {"scripts/GamePlay/Cinema/CinemaManager.lua", SampleScript("GamePlay/Cinema/CinemaManager.lua")},
        {"scripts/GamePlay/Cinema/CinemaTimeIntervalConfigTool.lua", R"(
          return {
            GetAnimTimeIntervalReferenceTable = function()
              return { { anim_id = "7", anim_time_interval_group_id = "1" }, { anim_id = 8, anim_time_interval_group_id = "1" },
                       "not a record", { anim_id = "x9", anim_time_interval_group_id = "1" },
                       { anim_id = "11", anim_time_interval_group_id = "2" } }
            end,
            GetAnimTimeIntervalTable = function()
              return { { anim_time_interval_group_id = "1", anim_time_interval_info = {
                { anim_id = "7", effective_time_interval = { 2, 3 } },
                { anim_id = "8", effective_time_interval = { 0 } },
                { anim_id = "7", effective_time_interval = { 5 } } } },
                     { anim_time_interval_group_id = "2", anim_time_interval_info = {
                { anim_id = "11", effective_time_interval = { 3.7 } } } } }
            end,
          })"},
        {"scripts/GamePlay/Cinema/ClientActorController.lua", R"(
          built, destroyed = {}, 0
          return {
            buildUnit = function(name, id, actorType, info, loaded)
              table.insert(built, { name = name, id = id, type = actorType, gender = actorType == 1 and info.gender or nil })
              pending = loaded
              return CinemaLuaBridge.CreateActor(id)
            end,
            destroyUnit = function(id) destroyed = destroyed + 1 end,
            destroyAllUnit = function() destroyedAll = (destroyedAll or 0) + 1 end,
            getHostPlayerGenderForCS = function(old) return 2 end,
          })"},
    };
  }

  // These switches are static and would carry over into the next test of the process, so they go
  // back to their defaults here, whatever the test did with them.
  void TearDown() override {
    ClientCinemaUIProxy::ALLOW_POST_BLACK_GRADUALLY = true;
    ClientCinemaResLoader::ALLOW_CACHE_CINEMA_RES = true;
    CSCinemaManagerAdapter::SetAllowWaitActorTimeOutSkipLoadEnable(false, 0);
    CSCinemaManagerAdapter::SetAllowCinemaUnitTimeOutSkipLoadEnable(false, 0);
    plugins::LuaDatas::PlayerAvatarConfigHelper::Reset();
    test::StageTest::TearDown();
  }

  /// A cutscene of `seconds` with one actor "Hero", which has a renderer, or one that the scripts build.
  /// The actors after the first use `otherPath` when it is given.
  void WriteCutscene(std::string_view name, float seconds, std::string_view actorPath = "props/hero.prefab",
                     int actors = 1, std::string_view otherPath = {}) {
    // The hero template is the same for all cutscenes of a test, so the first call saves it and
    // later calls skip it.
    if (!heroSaved) {
      const Handle<SceneObject> hero = SceneObject::CreateDormant("hero");
      hero->AddComponent<MeshRenderer>();
      hero->AddComponent<CinemaController>();
      const Handle<SceneObject> cape = SceneObject::Create("Cape", hero->GetTransform());
      cape->AddComponent<MeshRenderer>();
      // A switched-off child with a renderer of its own lets a test tell whether material settings
      // reach just the active parts of an actor.
      cape->SetActive(false);
      SaveTemplate(*hero, AssetFolder(), "props/hero.prefab");
      heroSaved = true;
    }
    CinemaData data;
    data.mCommonData->SetFPS(30);
    data.mCommonData->SetTimeLen(seconds);
    // The actors are named "Hero", "Hero1", "Hero2" and so on. These names matter: the JSON
    // records address an actor by "Hero", and tests look up "Hero1".
    for (int i = 0; i < actors; ++i) {
      const auto actor = data.mActorList.emplace_back(MakeRef<ActorData>());
      actor->mName = i == 0 ? std::string("Hero") : fmt::format("Hero{}", i);
      actor->mResData->mPath = i > 0 && !otherPath.empty() ? otherPath : actorPath;
    }
    // A cutscene takes two assets: the serialised record in a .bytes file, and a .asset that
    // refers to it. Loading is asked for by the name of the .asset.
    ByteWriter writer;
    data.Write(writer);
    const std::string base = fmt::format("prefab/cinema/animation/{}", name);
    const auto file = MakeRef<TextAsset>(std::string(AsText(writer.Take())));
    SaveAsset(*file, AssetFolder(), base + ".bytes");
    const auto asset = MakeRef<CinemaDataDataAsset>();
    asset->data = file;
    SaveAsset(*asset, AssetFolder(), base + ".asset");
  }

  // Boots with the current contents of `files`, so changes to the map after this call have no
  // effect on the running scripts and data. The hooks are installed before the stage is loaded.
  void Start() {
    Boot(files);
    hostNode = SceneObject::Create("Host")->GetTransform();
    // The hook reads `host` on every call, so a test can move the host or take it away after
    // Start(). An empty optional makes the hook answer null, which stands for a stage without a
    // host.
    GameQuery::Instance().funGetHostPlayer = [this] {
      if (host) hostNode->SetPosition(*host);
      return host ? hostNode : nullptr;
    };
    StageCinemaHooks::Instance().crtDayPhase = [this] { return phase; };
    const Handle<Camera> camera = SceneObject::Create("Eye")->AddComponent<Camera>();
    GameScene::Instance().SetSceneCamera(camera);
    GameScene::Instance().Load(MakeRef<AssetDataBase>(Blank(16, 16, 16)), true);
    camera->GetTransform()->SetLocalPose({8, 20, -6}, FromEuler(40, 0, 0));
  }

  CinemaManager& Manager() { return CinemaManager::Instance(); }

  Files files;
  bool heroSaved = false;
  // Chosen against the distance of 30 that "shore" has at level 0: a cutscene at z 0 is 20 away
  // and shows, one at z 60 is 40 away and does not.
  std::optional<Vec3> host = Vec3(8, 3, 20);
  Handle<Transform> hostNode;
  int phase = kDusk;
};

// Follows one cutscene from a stage record to its removal. The record creates the object, the
// object loads its unit, the scripts build the actor, and removing the record has to undo all of
// it.
TEST_F(CinemaClientTest, APlacedCutscenePassesTheRulesLoadsItsLowVariantAndLeavesNothingBehind) {
  Start();
  Manager().Init(false);
  // Level 0 selects both the "_low" asset and the first entry of the distance list.
  GameQualitySetting::SetProfileLevel(0);
  const auto record = StageCinemaTarget::CreateTarget(-1, -1);
  record->item_res_name = "shore";
  record->SetPos({8, 0, 8});
  record->SetSize(2);
  GameScene::Instance().AddEditData(record, true);
  const auto shown = [&] { return GameScene::Instance().GetObjByEditData(record).As<CinemaObj>(); };
  // The object can exist before its cutscene is bound, so the wait ends only when the unit has
  // joined the manager as well.
  ASSERT_TRUE(StepUntil([&] { return shown() && shown()->IsLoaded() && Manager().UnitCount() == 1; }));

  Ref<CSCinemaUnit> unit = shown()->CinemaUnit().As<CSCinemaUnit>();
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->Name(), "shore");
  // Just the asset changes with the quality level. The unit keeps the name "shore", and with it
  // the id 7 and the distance of 30 checked next.
  EXPECT_EQ(unit->Unit()->resName(), "prefab/cinema/animation/shore_low.asset");
  EXPECT_FLOAT_EQ(unit->GetLodDistance(), 30);
  EXPECT_TRUE(unit->IsLodCanVisible(shown()->GetTransform()));
  EXPECT_EQ(unit->LodNodeCount(), 1);
  EXPECT_EQ(unit->RealRoot()->Parent(), shown()->GetTransform());

  // The low variant's actor is built by the scripts, under the name of the cutscene node that holds it, and the
  // cutscene counts as loaded once they report its model.
  EXPECT_EQ(Lua<std::string>("return built[1].name"), "Hero");
  // Packs two values into one number: actor type 1 times 10 plus gender 1 gives 11.
  EXPECT_EQ(Lua<int>("return built[1].type * 10 + built[1].gender"), 11);
  EXPECT_EQ(unit->LoadingCounter(), 1);
  // Calls the `loaded` function that buildUnit put aside, with a bare object as the model. This is
  // what brings the loading counter from 1 to 0.
  Lua<Callback<void(Handle<Transform>)>>("return pending")(SceneObject::Create("model")->GetTransform());
  EXPECT_EQ(unit->LoadingCounter(), 0);
  Ref<ActorNode> hero = unit->Unit()->FindActorNodeFromActorList(0);
  ASSERT_TRUE(hero);
  // The script answers 2 whatever it is given, so the 1 is replaced. It has no function for the
  // growth stage, and there the argument comes back unchanged.
  EXPECT_EQ(plugins::ClientActorHelper::GetHostPlayerGender(1), 2);
  EXPECT_EQ(plugins::ClientActorHelper::GetHostPlayerGrowStage(3), 3);

  // Weak references show whether anything still holds the unit or its player. The two strong
  // references of this test have to be dropped first, or the final checks would fail because of
  // the test itself.
  const Weak<CSCinemaUnit> gone = unit;
  const Weak<CinemaUnit> player = unit->Unit();
  unit = nullptr;
  hero = nullptr;
  GameScene::Instance().RemoveEditData(record);
  Step(2);
  // The remaining checks go through each place where the unit had left a trace: the manager, the
  // work station, the behaviour table, the loader with its use counts, the listeners for the day
  // phase, and the scripts.
  EXPECT_EQ(Manager().UnitCount(), 0);
  EXPECT_EQ(Manager().WorkStation()->WorkingCount(), 0);
  std::vector<Handle<CinemaBehaviour>> bound;
  EXPECT_FALSE(CinemaBehaviourManager::Inst().TryGet(player, bound));
  EXPECT_EQ(Manager().CinemaResLoader()->PendingCount(), 0u);
  EXPECT_TRUE(ClientCinemaResLoader::UsingResList().empty());
  EXPECT_EQ(StageCinemaHooks::Instance().onDayPhaseChange.Count(), 0);
  EXPECT_EQ(Lua<int>("return destroyed"), 1);
  EXPECT_FALSE(gone.Lock());
  EXPECT_FALSE(player.Lock());
}

TEST_F(CinemaClientTest, ACutsceneCountsAsLoadedOnceTheScriptsHaveBuiltItsActor) {
  Start();
  Manager().Init(false);
  GameQualitySetting::SetProfileLevel(1);
  const auto unit = MakeRef<CSCinemaUnit>("crowd");
  // A unit made by hand has no stage object behind it, so the callback itself passes the result on
  // to OnLoaded(), which binds the behaviours and joins the manager. The lambda captures `unit` by
  // reference, so that variable has to outlive the load.
  unit->Load("prefab/cinema/animation/crowd.asset",
             Callback<void(const CinemaLoadRes&)>(unit.Get(), [&](const CinemaLoadRes&) { unit->OnLoaded(); }));
  ASSERT_TRUE(StepUntil([&] { return Manager().UnitCount() == 1; }));
  EXPECT_EQ(Lua<int>("return #built"), 1);
  EXPECT_EQ(Lua<std::string>("return built[1].name"), "Hero");
  EXPECT_EQ(unit->LoadingCounter(), 1);
  // The record of "crowd" holds one material work. It stays back while the actor has no model,
  // since there is nothing yet to apply it to, and starts as soon as the counter reaches 0.
  EXPECT_EQ(Manager().WorkStation()->WorkingCount(), 0);
  Lua<Callback<void(Handle<Transform>)>>("return pending")(SceneObject::Create("model")->GetTransform());
  EXPECT_EQ(unit->LoadingCounter(), 0);
  EXPECT_EQ(Manager().WorkStation()->WorkingCount(), 1);
  // The test plays the owner's part here and makes both calls itself. The script still sees a
  // single destroyUnit for the one actor, as the count below confirms.
  unit->Destroy();
  unit->OnDestroy();
  Step(2);
  EXPECT_EQ(Lua<int>("return destroyed"), 1);
  EXPECT_EQ(Manager().WorkStation()->WorkingCount(), 0);
}

// Builds a UI template with gender and growth toggles, puts it into a cutscene as the second
// actor, and checks which handlers the unit binds for it and what state they leave the toggles in.
TEST_F(CinemaClientTest, ACutsceneUIGetsItsScriptHalfAvatarHandlersAndAWorldCanvasCamera) {
  using Helper = plugins::LuaDatas::PlayerAvatarConfigHelper;
  const Handle<SceneObject> ui = SceneObject::CreateDormant("ui");
  ui->AddComponent<CinemaController>();
  widgets::AddCanvas(*ui)->SetMode(CanvasMode::World);
  ui->AddComponent<UICinemaController>()->connectLuaScript = false;
  // A generic lambda cannot be given its type argument in plain call syntax, so a null pointer of
  // type T carries it. `name` is used for the toggle first and moved into `param` last; the other
  // way round the toggle would get an emptied string.
  const auto add = [&]<class T>(std::string name, bool on, T*) {
    const Handle<Toggle> toggle = widgets::AddToggle(*ui->GetComponent<Canvas>(), {name}, "");
    toggle->SetOn(on);
    toggle->GetSceneObject()->AddComponent<T>()->param = std::move(name);
  };
  // Male is added before female, and the checks at the end rely on that order. Female starts
  // switched on, so a later change to male must come from the handlers.
  add("male", false, static_cast<UICinemaGenderChangeButton*>(nullptr));
  add("female", true, static_cast<UICinemaGenderChangeButton*>(nullptr));
  add("teen", false, static_cast<UICinemaGrowStageChangeButton*>(nullptr));
  SaveTemplate(*ui, AssetFolder(), "props/avatar_ui.prefab");
  // The second actor uses the UI template and is therefore called "Hero1", the name under which it
  // is looked up below.
  WriteCutscene("avatar", 1, "props/player.prefab", 2, "props/avatar_ui.prefab");
  std::string& list = files["data/cinema/cinema_list.json"];
  // Swaps the closing "]}" of the list for one more entry followed by the same two characters, so
  // the text stays valid JSON. Without this entry the unit would find no data and bind nothing.
  list.replace(list.rfind("]}"), 2, R"(,{"id":12,"type":1,"path":"avatar"}]})");
  Start();
  Manager().Init(false);
  const auto unit = MakeRef<CSCinemaUnit>("avatar");
  unit->Load("prefab/cinema/animation/avatar.asset",
             Callback<void(const CinemaLoadRes&)>(unit.Get(), [&](const CinemaLoadRes&) { unit->OnLoaded(); }));
  ASSERT_TRUE(StepUntil([&] { return Manager().UnitCount() == 1; }));

  // Counts the bound behaviours of one type; each successful cast adds 1. The counts of 1 show
  // that two gender buttons share a single handler.
  const auto count = [&]<class T>(T*) {
    int found = 0;
    for (const auto& each : unit->Behaviours()) found += dynamic_cast<T*>(each.Get()) != nullptr;
    return found;
  };
  EXPECT_EQ(count(static_cast<handlers::UICinemaControllerBehaviour*>(nullptr)), 1);
  EXPECT_EQ(count(static_cast<handlers::UICinemaGenderChngedBehaviour*>(nullptr)), 1);
  EXPECT_EQ(count(static_cast<handlers::UICinemaGrowStageChngedBehaviour*>(nullptr)), 1);
  // The UI's female toggle chose at init; the gender handler then starts the editor at male and mature.
  EXPECT_EQ(log.TakeErrors("avatar data:"), 4);
  const Handle<Transform> actor = unit->Unit()->GetActor("Hero1");
  ASSERT_TRUE(actor);
  const auto genders = actor->GetSceneObject()->GetComponentsInChildren<UICinemaGenderChangeButton>(true);
  ASSERT_EQ(genders.size(), 2u);
  EXPECT_TRUE(genders[0]->GetComponent<Toggle>()->IsOn());
  EXPECT_FALSE(genders[1]->GetComponent<Toggle>()->IsOn());
  // Gender 1 is male and growth stage 4 is mature, although the template started with the female
  // toggle on.
  EXPECT_EQ(std::pair(Helper::SelectGenderType(), Helper::SelectGrowStageType()), std::pair(1, 4));
  EXPECT_TRUE(actor->GetSceneObject()->GetComponentInChildren<Canvas>(true)->GetCamera());
  unit->Destroy();
  unit->OnDestroy();
}

// The levels in the record of "trio" are 0, -1 and 120, one for each actor. A value of 0 works as
// a limit of 8, 120 works as 100, and -1 means that the actor gets no node.
TEST_F(CinemaClientTest, ActorsSwitchTheirRenderersOffAboveTheirRenderLevel) {
  Start();
  Manager().Init(false);
  GameQualitySetting::SetProfileLevel(1);
  const auto unit = MakeRef<CSCinemaUnit>("trio");
  unit->Load("prefab/cinema/animation/trio.asset",
             Callback<void(const CinemaLoadRes&)>(unit.Get(), [&](const CinemaLoadRes&) { unit->OnLoaded(); }));
  ASSERT_TRUE(StepUntil([&] { return Manager().UnitCount() == 1; }));
  // The second actor has no level of detail.
  ASSERT_EQ(unit->LodNodes().size(), 2u);
  // Fetches the renderer through the actor list on each call. The index is that of the actor,
  // which differs from the index of its node once an actor without a node comes before it.
  const auto renderer = [&](int actor) { return unit->Unit()->FindActorNodeFromActorList(actor)->Renderers().front(); };
  struct Case {
    int node;
    int level;
    bool visible;
  };
  // Each node is first set just above its limit and then exactly at it. This proves both that the
  // limit itself still counts as visible and that a renderer switched off comes back on. Node 1
  // belongs to actor 2, because actor 1 has no node.
  for (const Case& c : {Case{0, 9, false}, Case{0, 8, true}, Case{1, 101, false}, Case{1, 100, true}}) {
    unit->LodNodes()[c.node]->SetRenderLod(c.level);
    EXPECT_EQ(renderer(c.node == 0 ? 0 : 2)->Enabled(), c.visible) << c.node << " " << c.level;
  }
  EXPECT_EQ(unit->LodNodes()[0]->VisibleLod(), 8);
  unit->Destroy();
  unit->OnDestroy();
  EXPECT_EQ(unit->LodNodeCount(), 0);
}

TEST_F(CinemaClientTest, DayPhaseAndDistanceRules) {
  Start();
  Manager().Init(false);
  // Rule 1 has no wildcard; rule 2 takes phase 0 for every phase, and the first match in insertion order.
  EXPECT_TRUE(Manager().IsTimeIntervalLegal(2, "shore"));
  EXPECT_FALSE(Manager().IsTimeIntervalLegal(5, "shore"));
  EXPECT_FALSE(Manager().IsTimeIntervalLegal(3, "shore_night"));
  // The list of "shore_night" is { 0 }. Taken literally by this rule, it allows phase 0 and
  // nothing else, which is why phase 3 is refused above.
  EXPECT_TRUE(Manager().IsTimeIntervalLegal(0, "shore_night"));
  // A cutscene that belongs to no group has no interval to break, so each phase is allowed. The
  // same goes for a name that is not listed at all.
  EXPECT_TRUE(Manager().IsTimeIntervalLegal(5, "gate"));
  EXPECT_TRUE(Manager().IsTimeIntervalLegal(5, "unlisted"));
  EXPECT_EQ(Manager().GetTimeIntervalSatisiedCinemaName(2, "shore"), "shore");
  // For phase 5 the search walks group 1 in order: id 7 with { 2, 3 } does not match, then id 8
  // with { 0 } matches every phase. The search ends there, before it reaches the second entry of
  // id 7 that names 5.
  EXPECT_EQ(Manager().GetTimeIntervalSatisiedCinemaName(5, "shore"), "shore_night");
  EXPECT_EQ(Manager().GetTimeIntervalSatisiedCinemaName(5, "gate"), std::nullopt);
  // A phase given with a fraction is its whole part, never the wildcard 0.
  EXPECT_TRUE(Manager().IsTimeIntervalLegal(3, "trio"));
  EXPECT_FALSE(Manager().IsTimeIntervalLegal(0, "trio"));
  EXPECT_EQ(Manager().GetTimeIntervalSatisiedCinemaName(5, "trio"), std::nullopt);
  EXPECT_EQ(Manager().GetCinemaTimeIntervalGroupId("shore_night"), 1);
  // The reference "x9" is not read as id 9, so "gate" has no group, and 0 is the answer for that.
  EXPECT_EQ(Manager().GetCinemaTimeIntervalGroupId("gate"), 0);

  // Two entries of one name: the first counts. "gate" is listed but has no file.
  const CinemaListJsonData::Data* entry = nullptr;
  Ref<CinemaJsonData> json;
  ASSERT_TRUE(Manager().TryGetCinemaData("shore", entry, json));
  EXPECT_EQ(entry->type, CinemaType::Live);
  ASSERT_TRUE(json);
  EXPECT_EQ(json->playMode, CinemaPlayMode::Mode2Target);
  // A successful lookup does not promise a record: the entry of "gate" is found while `json`,
  // which still held the record of "shore", is set back to null. Callers have to test it
  // separately.
  ASSERT_TRUE(Manager().TryGetCinemaData(9, entry, json));
  EXPECT_FALSE(json);

  const Handle<Transform> near = SceneObject::Create("near")->GetTransform();
  // In the plane this point is 20 from the host, below the limit of 30. With the height difference
  // of 43 it would be about 47 and out of range.
  near->SetPosition({8, -40, 0});  // the height does not count
  const Handle<Transform> far = SceneObject::Create("far")->GetTransform();
  far->SetPosition({8, 3, 60});
  struct Case {
    int level;
    std::string_view name;
    const Handle<Transform>* at;
    bool hasHost;
    bool visible;
  };
  // The distances of "shore" are [30, 0], indexed by quality level. At level 0 the limit is 30; at
  // level 1 it is 0, which hides even the near one unless there is no host to measure from; level
  // 2 lies past the end of the list and sets no limit. The -1 of "shore_night" and a missing entry
  // set none either.
  for (const Case& c :
       {Case{0, "shore", &near, true, true}, Case{0, "shore", &far, true, false}, Case{1, "shore", &near, true, false},
        Case{1, "shore", &near, false, true}, Case{2, "shore", &far, true, true},
        Case{0, "shore_night", &far, true, true}, Case{0, "unlisted", &far, true, true}}) {
    GameQualitySetting::SetProfileLevel(c.level);
    host = c.hasHost ? std::optional(Vec3(8, 3, 20)) : std::nullopt;
    EXPECT_EQ(CSCinemaUnit::IsLodCanVisible_Static(*c.at, c.name), c.visible) << c.level << " " << c.name;
  }
}

// Without its script the manager reports failure, yet it still registers listeners and reads the
// tables. Running it twice must leave one listener per event, not two.
TEST_F(CinemaClientTest, AFullSetUpRunsAgainWithoutFailingOnItsOwnEntries) {
  files.erase("scripts/GamePlay/Cinema/CinemaManager.lua");
  Start();
  // Without a script manager object each set-up runs in full.
  EXPECT_FALSE(Manager().Init(false));
  EXPECT_FALSE(Manager().Init(false));
  EXPECT_EQ(GameScene::Instance().onPrepareStageStaticCinema.Count(), 1);
  EXPECT_EQ(ClientAnimationButton::FirePlayAnimation.Count(), 1u);
  EXPECT_EQ(Manager().GetTimeIntervalSatisiedCinemaName(5, "shore"), "shore_night");
  Manager().Release();
  EXPECT_EQ(GameScene::Instance().onPrepareStageStaticCinema.Count(), 0);
  EXPECT_EQ(ClientAnimationButton::FirePlayAnimation.Count(), 0u);
  // Passes when phase 5 is refused or when no group is known any more. It fails only if the phase
  // is allowed and a group id is still there, that is, if both answers come together.
  EXPECT_FALSE(Manager().IsTimeIntervalLegal(5, "shore") && Manager().GetCinemaTimeIntervalGroupId("shore") != 0);
}

TEST_F(CinemaClientTest, AManagerStartedBeforeTheSceneHearsTheStaticCutscenesOfLaterStages) {
  // Calls Boot() directly, because Start() would create the scene that has to be absent here. If
  // booting has already made one, it is released first.
  Boot(files);
  if (GameScene::HasInstance()) GameScene::Instance().Release();
  ASSERT_FALSE(GameScene::HasInstance());
  ASSERT_TRUE(Manager().Init(false));
  // Init() creates the scene itself in order to listen to it, so an event raised later by that
  // scene reaches the script manager.
  ASSERT_TRUE(GameScene::HasInstance());
  GameScene::Instance().onPrepareStageStaticCinema.Raise(
      {MakeRef<StaticCinemaConfig>(), MakeRef<StaticCinemaConfig>()});
  EXPECT_EQ(Lua<int>("return #CinemaManager.Instance.LuaCinemaManager.staticCinemas"), 2);
  Manager().Release();
  EXPECT_EQ(GameScene::Instance().onPrepareStageStaticCinema.Count(), 0);
}

TEST_F(CinemaClientTest, ACutsceneStartedFromLuaPlaysEndsAndUnbinds) {
  Start();
  ASSERT_TRUE(Manager().Init(false));
  Lua(R"(unit = CinemaManager.Instance.LuaCinemaManager:load("shore", true, true))");
  ASSERT_TRUE(StepUntil([&] { return Manager().UnitCount() == 1; }));
  // Holds the player strongly, because its state is read after the cutscene has ended and the
  // manager has let go of the unit.
  const Ref<CinemaUnit> player = Lua<Ref<CSCinemaUnit>>("return unit")->Unit();
  // The scripts may drive the unit's ticks too; its very slow tick does nothing.
  Lua("unit:TickVerySlow(1)");
  ASSERT_TRUE(StepUntil([&] { return player->Status() == CinemaUnit::PlayStatus::PLAY; }));
  // The material work of its record has been applied to the actor once everything loaded.
  EXPECT_EQ(Manager().WorkStation()->WorkingCount(), 1);
  const Handle<Transform> hero = player->root()->Find("Hero");
  ASSERT_TRUE(hero);
  // This lookup skips inactive children, so it finds the hero's own renderer. The search further
  // down passes true in order to include the cape.
  const Handle<Renderer> renderer = hero->GetSceneObject()->GetComponentInChildren<Renderer>();
  ASSERT_TRUE(renderer);
  EXPECT_FLOAT_EQ(renderer->Properties().GetFloat("_Glow"), 2);
  EXPECT_EQ(renderer->Properties().GetColor("_Tint"), Color(1, 0.5f, 0, 1));
  // A part that is switched off keeps its own settings.
  const auto renderers = hero->GetSceneObject()->GetComponentsInChildren<Renderer>(true);
  const auto cape = std::ranges::find(renderers, "Cape", [](const Handle<Renderer>& r) { return r->Name(); });
  ASSERT_NE(cape, renderers.end());
  EXPECT_EQ((*cape)->Properties().GetFloat("_Glow"), 0);
  // Nothing here stops or destroys the unit. It has to play its three seconds to the end and leave
  // the manager by itself, so the wait gets up to 200 steps.
  ASSERT_TRUE(StepUntil([&] { return Manager().UnitCount() == 0; }, 200));
  EXPECT_FALSE(player->isPlay());
  EXPECT_EQ(Manager().WorkStation()->WorkingCount(), 0);
  EXPECT_FALSE(Lua<bool>("return CinemaManager.Instance.LuaCinemaManager.units.shore ~= nil"));
}

// Covers the way in from an action: the key frame names the cutscene by its list id, and the
// returned loader reports when it is over.
TEST_F(CinemaClientTest, AnActionKeyFrameStartsACutsceneThatUnbindsWhenItEnds) {
  Start();
  Manager().Init(false);
  const auto owner = MakeRef<Node>(SceneObject::Create("caster"));
  CinemaKeyFrame key;
  // Id 7 is "shore" in the list. The unknown id 99 used at the end gives back no loader at all.
  key.TemplateId = 7;
  int destroyed = 0;
  const Ref<GFXCinemaLoader> show =
      ActionHooks::Instance().beginCutscene(key, *owner, [&](GFXCinemaLoader&) { ++destroyed; });
  ASSERT_TRUE(show);
  EXPECT_TRUE(show->IsRunning());
  ASSERT_TRUE(StepUntil([&] { return Manager().UnitCount() == 1; }));
  ASSERT_TRUE(StepUntil([&] { return !show->IsRunning(); }, 200));
  EXPECT_EQ(Manager().UnitCount(), 0);
  // The callback runs once for the whole life of the loader, after the cutscene has ended by
  // itself.
  EXPECT_EQ(destroyed, 1);
  key.TemplateId = 99;
  EXPECT_FALSE(ActionHooks::Instance().beginCutscene(key, *owner, nullptr));
}

TEST_F(CinemaClientTest, TheUIProxyHidesTheUIAndFadesItsMask) {
  Start();
  const Handle<Camera> uiCamera = SceneObject::Create("UICamera")->AddComponent<Camera>();
  // Any value other than 0 would do: hiding the UI sets the mask to 0, and showing it must bring
  // exactly this value back.
  uiCamera->cullingMask = 0x20;
  const Handle<Transform> uiRoot = SceneObject::Create("UIRoot")->GetTransform();
  ClientCinemaUIProxy proxy;
  proxy.Init();
  proxy.MainUIShow(false);
  EXPECT_EQ(uiCamera->cullingMask, 0);
  // A set-up repeated while the UI is hidden keeps the mask that it saved before.
  proxy.Init();
  // Had the second Init() saved the mask as it stood, 0 would come back here and the UI would stay
  // invisible.
  proxy.MainUIShow(true);
  EXPECT_EQ(uiCamera->cullingMask, 0x20);

  // Even a request to hide creates the mask object, under the UI root and switched off, so later
  // calls have something to work on.
  proxy.TopMaskShow(false);
  ASSERT_TRUE(proxy.TopMask());
  EXPECT_EQ(proxy.TopMask()->GetTransform()->Parent(), uiRoot);
  EXPECT_FALSE(proxy.TopMask()->GetSceneObject()->ActiveSelf());
  proxy.TopMaskShow(true);
  proxy.TopMaskShowWithDuration(1);
  // A quarter of the one-second fade has passed, so the alpha is 1 - 0.25 / 1 = 0.75.
  proxy.FixedUpdate(0.25f);
  EXPECT_NEAR(proxy.TopMask()->GetColor().a, 0.75f, 1e-5f);
  proxy.TopMaskShow(false);  // a running fade is not cut short
  EXPECT_TRUE(proxy.TopMask()->GetSceneObject()->ActiveSelf());
  // Brings the total to 1.25 seconds, past the end of the fade, and the mask switches itself off.
  proxy.FixedUpdate(1);
  EXPECT_FALSE(proxy.TopMask()->GetSceneObject()->ActiveSelf());
  // A single child shows that all the calls so far have used the same mask object instead of
  // adding new ones.
  EXPECT_EQ(uiRoot->ChildCount(), 1);

  // With gradual fading off, the duration of 3 is ignored: the mask is shown at once, and a plain
  // hide takes effect without any FixedUpdate().
  ClientCinemaUIProxy::ALLOW_POST_BLACK_GRADUALLY = false;
  proxy.TopMaskShowWithDuration(3);
  EXPECT_TRUE(proxy.TopMask()->GetSceneObject()->ActiveSelf());
  proxy.TopMaskShow(false);
  EXPECT_FALSE(proxy.TopMask()->GetSceneObject()->ActiveSelf());
  // A release while the UI is hidden gives it back, since the cutscene's own show comes too late.
  proxy.MainUIShow(false);
  proxy.Release();
  EXPECT_EQ(uiCamera->cullingMask, 0x20);
  // The late show from the cutscene arrives after the release and must leave the restored mask as
  // it is.
  proxy.MainUIShow(true);
  EXPECT_EQ(uiCamera->cullingMask, 0x20);
  // The mask object goes away with the next frame and not within Release(), hence the step before
  // counting the children.
  Step();
  EXPECT_EQ(uiRoot->ChildCount(), 0);

  const ClientCinemaAudioMngrProxy audio;
  EXPECT_EQ(audio.MusicVolume() + audio.SoundVolume(), 0);
}

TEST_F(CinemaClientTest, TheLoaderSharesCachedHandlesAndReleasesTheRest) {
  // The same path twice: the loader must open one handle for it, so one load is pending and one
  // entry ends up in the cache.
  files["data/cinema/cache_cinema_res.json"] = R"({"data":["props/hero.prefab","props/hero.prefab"]})";
  Start();
  ClientCinemaResLoader loader;
  loader.LoadNeedCacheCinemaRes();
  ASSERT_EQ(loader.PendingCount(), 1u);
  ASSERT_TRUE(StepUntil([&] {
    // This loader belongs to the test and not to the manager, so nobody else updates it and its
    // pending loads would not finish without this call.
    loader.Update(0);
    return loader.PendingCount() == 0;
  }));
  EXPECT_EQ(loader.CachedCount(), 1u);
  int calls = 0;
  const IResLoader::Loaded count = [&](const Ref<IRes>&) { ++calls; };
  // A cached resource calls back within LoadAsync() itself. Both calls are counted with no update
  // in between, and both return the same handle.
  const Ref<IRes> first = loader.LoadAsync("props/hero.prefab", count);
  const Ref<IRes> second = loader.LoadAsync("props/hero.prefab", count);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(first->isValid());
  // Unloading one use of a cached resource must not invalidate the handle, because other users
  // hold the very same one.
  loader.Unload(first);
  EXPECT_TRUE(second->isValid());
  EXPECT_EQ(ClientCinemaResLoader::UsingResList().GetOr("props/hero.prefab"), 3);

  // Not cached: released at once, also while pending, whose callbacks then never run.
  const Ref<IRes> file = loader.LoadAsync("prefab/cinema/animation/shore.asset", count);
  EXPECT_EQ(loader.PendingCount(), 1u);
  loader.Unload(file);
  EXPECT_TRUE(log.Contains("_anyAsset already released"));
  EXPECT_EQ(loader.PendingCount(), 0u);
  // An empty path still yields a handle, so callers need no null check, but it is not valid and
  // its callback does not run.
  const Ref<IRes> empty = loader.LoadAsync("", count);
  EXPECT_FALSE(empty->isValid());
  Step(3);
  loader.Update(0);
  // The count is still 2 after several frames and an update, so neither the unloaded file nor the
  // empty path has called back.
  EXPECT_EQ(calls, 2);
  // The list form loads nothing.
  EXPECT_THROW(loader.LoadAsync(std::vector<std::string>{"props/hero.prefab"}, nullptr), Failure);
  EXPECT_EQ(loader.PendingCount(), 0u);

  // With caching switched off a shared handle is released for good, and leaves the cache.
  ClientCinemaResLoader::ALLOW_CACHE_CINEMA_RES = false;
  loader.Unload(second);
  EXPECT_FALSE(second->isValid());
  EXPECT_EQ(loader.CachedCount(), 0u);
  // `second` is still held at this point, so a new handle cannot reuse its address, and the
  // inequality really means a fresh load.
  EXPECT_FALSE(loader.LoadAsync("props/hero.prefab", nullptr) == second);
  // The load started by the line above is still pending, and the release has to drop it too.
  loader.Release();
  EXPECT_EQ(loader.PendingCount(), 0u);
}

TEST_F(CinemaClientTest, AtQualityZeroALowVariantIsLoadedWhenThereIsOne) {
  Start();
  Manager().Init(false);
  struct Case {
    int level;
    std::string_view asked;
    std::string_view loaded;
  };
  // The "_f" ending is replaced by "_low" rather than extended. The name stays as asked when no
  // low variant exists, when the level is above 0, or when the file is not a .asset.
  for (const Case& c : {Case{0, "shore.asset", "shore_low.asset"}, Case{0, "shore_f.asset", "shore_low.asset"},
                        Case{0, "shore_night.asset", "shore_night.asset"}, Case{1, "shore.asset", "shore.asset"},
                        Case{0, "shore.bytes", "shore.bytes"}}) {
    GameQualitySetting::SetProfileLevel(c.level);
    const auto unit = MakeRef<CSCinemaUnit>("shore");
    const std::string folder = "prefab/cinema/animation/";
    // The final name is settled within Load(), before anything has arrived, so it can be checked
    // at once and the unit destroyed while it is still loading.
    unit->Load(folder + std::string(c.asked), Callback<void(const CinemaLoadRes&)>());
    EXPECT_EQ(unit->Unit()->resName(), folder + std::string(c.loaded)) << c.level << " " << c.asked;
    EXPECT_TRUE(unit->IsLoading());
    unit->Destroy();
    unit->OnDestroy();
  }
  // Clears the errors that the aborted loads may have logged, so they stay apart from the message
  // checked for the unlisted cutscene.
  log.TakeErrors();
  // A cutscene that the list does not know binds nothing and does not join the manager.
  const auto stray = MakeRef<CSCinemaUnit>("unlisted");
  stray->OnLoaded();
  EXPECT_EQ(log.TakeErrors("[CSCinemaUnit]OnLoaded:[unlisted] cannot find json data!!!"), 1);
  EXPECT_EQ(Manager().UnitCount(), 0);
}

TEST_F(CinemaClientTest, PlayAndFinishAskedForWhileLoadingRunLaterAndOperationsJumpOnTime) {
  Start();
  Manager().Init(false);
  GameQualitySetting::SetProfileLevel(1);
  const auto unit = MakeRef<CSCinemaUnit>("shore");
  // The id is looked up by name when the unit is made, before any asset is loaded.
  EXPECT_EQ(unit->Id(), 7);
  unit->Load("prefab/cinema/animation/shore.asset",
             Callback<void(const CinemaLoadRes&)>(unit.Get(), [&](const CinemaLoadRes&) { unit->OnLoaded(); }));
  // Nothing is loaded yet, so the request has to be remembered and carried out once the unit is
  // ready; the wait below would run out otherwise.
  unit->Play(false);
  ASSERT_TRUE(StepUntil([&] { return unit->Unit()->Status() == CinemaUnit::PlayStatus::PLAY; }));
  EXPECT_EQ(Manager().UnitCount(), 1);

  // The record's one operation: a jump to frame 20 at once, and to the tag "outro" half a second after the stop.
  int started = 0;
  OperationParameterWork* work = nullptr;
  // Counts how many works actually start and keeps the latest one, so the test can drive its
  // operations by hand.
  const CinemaWorkStation::Started note = [&](const Ref<CSCinemaUnit>&, const Ref<ICinemaWork>& each) {
    ++started;
    work = dynamic_cast<OperationParameterWork*>(each.Get());
  };
  Manager().WorkStation()->OnEvent(unit, CinemaWorkType::Operation, note);
  // A repeated event for the same unit and type does not start a second work, so the count stays
  // at 1. Together with the material work that makes two working.
  Manager().WorkStation()->OnEvent(unit, CinemaWorkType::Operation, note);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(Manager().WorkStation()->WorkingCount(), 2);
  ASSERT_TRUE(work);
  EXPECT_EQ(work->OperationType(), 0);
  EXPECT_FALSE(work->IsCanOperation(1));
  // The record has one operation, so index 1 is out of range. Starting it has to do nothing, which
  // shows in a frame number still below 20.
  work->StartOperation(1);
  Step();
  EXPECT_LT(unit->Unit()->frame(), 20);
  // The operation has a start delay of 0 and a start frame of 20, so a single step is enough to
  // see the jump.
  work->StartOperation(0);
  Step();
  EXPECT_GE(unit->Unit()->frame(), 20);
  // Stopping counts down the end delay, then asks the cutscene for the end tag.
  Handle<CinemaController> controller;
  ASSERT_TRUE(CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(unit->Unit()), controller));
  // The end delay is 0.5 seconds. The tag must therefore be absent after one step and appear
  // within the next 60.
  work->StopOperation(0);
  Step();
  EXPECT_NE(controller->mTagName, "outro");
  EXPECT_TRUE(StepUntil([&] { return controller->mTagName == "outro"; }, 60));

  unit->Finish();
  ASSERT_TRUE(StepUntil([&] { return !unit->Unit()->isPlay(); }, 200));
  unit->Destroy();
  unit->OnDestroy();
  EXPECT_EQ(Manager().UnitCount(), 0);
  EXPECT_EQ(Manager().WorkStation()->WorkingCount(), 0);
  // Once its unit is gone, the work has been set back and no longer names an operation type.
  EXPECT_EQ(work->OperationType(), -1);

  // A player that went without stopping its works leaves nothing that a new player at its place would take for its own.
  const CinemaUnit* gone = nullptr;
  {
    const auto dropped = MakeRef<CSCinemaUnit>("shore");
    // Kept as an address to compare with and not dereferenced after the block, where the unit goes
    // out of scope without Destroy() or OnDestroy().
    gone = dropped->Unit().Get();
    Manager().WorkStation()->OnEvent(dropped, CinemaWorkType::Operation, note);
  }
  EXPECT_EQ(started, 2);
  std::vector<Ref<CSCinemaUnit>> tries;
  // Makes units until one has its player at the old address. All of them stay in `tries`, since
  // freeing one would let the allocator hand out the same place again. After 64 attempts the test
  // is skipped rather than failed, because reuse of an address is not guaranteed.
  while (tries.size() < 64 && (tries.empty() || tries.back()->Unit().Get() != gone))
    tries.push_back(MakeRef<CSCinemaUnit>("shore"));
  if (tries.back()->Unit().Get() != gone) GTEST_SKIP() << "no player was made at the place of the one that went";
  // A station that compared bare addresses would take this for a repeated event and start nothing,
  // leaving the count at 2.
  Manager().WorkStation()->OnEvent(tries.back(), CinemaWorkType::Operation, note);
  EXPECT_EQ(started, 3);
}

TEST_F(CinemaClientTest, WaitsForActorModelsOnceEachAndGivesUpOnlyWhenAllowed) {
  Start();
  const Ref<Actor> actor = CinemaLuaBridge::CreateActor(55);
  int calls = 0;
  // The waits are kept statically, so the test notes the numbers it finds and compares against
  // them instead of assuming zero.
  const int waiting = CinemaLuaBridge::WaitingCount();
  const int updaters = CinemaLuaBridge::UpdaterCount();
  // The second wait for the same actor replaces this one. Its 10 must not show up: the later total
  // of 1 comes from the second callback alone.
  CinemaLuaBridge::StartWaitActorLoadedCallback(actor, std::nullopt, [&] { calls += 10; });
  CinemaLuaBridge::StartWaitActorLoadedCallback(actor, std::vector<int>{0}, [&] { ++calls; });
  EXPECT_EQ(CinemaLuaBridge::WaitingCount(), waiting + 1);
  EXPECT_EQ(CinemaLuaBridge::UpdaterCount(), updaters + 1);
  CinemaLuaBridge bridge;
  // 300 updates are well above the limit of 180 used below. No callback may run, because giving up
  // has not been allowed yet and the actor gets no model.
  for (int i = 0; i < 300; ++i) bridge.Update(0.03f);
  EXPECT_EQ(calls, 0);

  // A count of 0 selects the default of 180 frames; further down, the negative -5 selects the
  // default of 450 for cutscene units in the same way.
  CSCinemaManagerAdapter::SetAllowWaitActorTimeOutSkipLoadEnable(true, 0);
  EXPECT_EQ(CinemaLuaBridge::MAX_WAITING_FRAME_COUNT, 180);
  // The 300 updates made before giving up was allowed do not count. Exactly 180 more are still
  // within the limit, and the next one ends the wait and runs the callback.
  for (int i = 0; i < 180; ++i) bridge.Update(0.03f);
  EXPECT_EQ(calls, 0);
  bridge.Update(0.03f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CinemaLuaBridge::WaitingCount(), waiting);
  // The wait removed itself when it gave up, so there is nothing left to stop.
  EXPECT_FALSE(CinemaLuaBridge::StopWaitActorLoadedCallback(actor));
  CSCinemaManagerAdapter::SetAllowCinemaUnitTimeOutSkipLoadEnable(true, -5);
  EXPECT_EQ(CinemaUnit::MAX_WAITING_FRAME_COUNT, 450);

  // A callback that stops the wait for another actor in the same update keeps that actor's callback from running.
  const Ref<Actor> stopper = CinemaLuaBridge::CreateActor(56);
  const Ref<Actor> stopped = CinemaLuaBridge::CreateActor(57);
  // With a limit of 1, a wait survives the first update and gives up in the second, which is why
  // the pairs of updates below are enough.
  CSCinemaManagerAdapter::SetAllowWaitActorTimeOutSkipLoadEnable(true, 1);
  CinemaLuaBridge::StartWaitActorLoadedCallback(stopper, std::nullopt, [&] {
    calls += 10;
    CinemaLuaBridge::StopWaitActorLoadedCallback(stopped);
  });
  // Both waits run out in the same update. This amount is large enough that a wrongly run callback
  // could not go unnoticed: the total has to be 1 + 10 = 11.
  CinemaLuaBridge::StartWaitActorLoadedCallback(stopped, std::nullopt, [&] { calls += 10000; });
  bridge.Update(0.03f);
  bridge.Update(0.03f);
  EXPECT_EQ(calls, 11);
  EXPECT_EQ(CinemaLuaBridge::WaitingCount(), waiting);

  // An actor that goes while it is awaited leaves its record behind; a new actor at the same place still gets its
  // own wait and its callback.
  calls = 0;
  const Actor* gone = nullptr;
  {
    const auto first = MakeRef<Actor>();
    // Serves for comparison only. The actor is gone after this block, while the record of its wait
    // remains.
    gone = first.Get();
    CinemaLuaBridge::StartWaitActorLoadedCallback(first, std::nullopt, [&] { calls += 100; });
  }
  // Keeps every attempt alive so that the allocator cannot offer the same wrong address again, and
  // gives up after 64.
  std::vector<Ref<Actor>> tries;
  while (tries.size() < 64 && (tries.empty() || tries.back().Get() != gone)) tries.push_back(MakeRef<Actor>());
  if (tries.back().Get() != gone) GTEST_SKIP() << "no actor was made at the place of the one that went";
  CSCinemaManagerAdapter::SetAllowWaitActorTimeOutSkipLoadEnable(true, 1);
  CinemaLuaBridge::StartWaitActorLoadedCallback(tries.back(), std::nullopt, [&] { calls += 1000; });
  bridge.Update(0.03f);
  bridge.Update(0.03f);
  // Exactly 1000 means two things: the new actor's wait was not mistaken for the old one, and the
  // callback of the vanished actor, worth 100, did not run.
  EXPECT_EQ(calls, 1000);
  EXPECT_FALSE(CinemaLuaBridge::StopWaitActorLoadedCallback(tries.back()));
}

TEST_F(CinemaClientTest, TheBridgeBuildsMaterialPropertiesAndTheHelperLocalisesKeys) {
  files["scripts/i18n/Init.lua"] = R"(return { GetStringTable = function() return { hello = "Hi", blank = "" } end })";
  Start();
  using Cfg = plugins::LuaDatas::MaterialEffectCfg;
  // Without a list to add to, a new one is started. The number arrives as a double and is stored
  // as a float property.
  const std::vector<Ref<Cfg::IProp>> one = CinemaLuaBridge::AddMaterialEffectPropToProps(std::nullopt, "_Amount", 0.5);
  ASSERT_EQ(one.size(), 1u);
  const auto number = one[0].As<Cfg::Prop<float>>();
  ASSERT_TRUE(number);
  EXPECT_EQ(number->prop_name, "_Amount");
  EXPECT_EQ(number->value, 0.5f);
  // Adding returns a new list and leaves the one passed in alone, so `one` still has a single
  // entry afterwards.
  const auto two = CinemaLuaBridge::AddMaterialEffectPropToProps(one, "_Tint", reflect::Value(Color(1, 0, 0, 1)));
  EXPECT_EQ(one.size(), 1u);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(two[1].As<Cfg::Prop<Color>>());
  // The type of the value picks the property type: four plain numbers stay a Vec4 and are not
  // turned into a colour.
  EXPECT_TRUE(
      CinemaLuaBridge::CreateMaterialEffectProp("_Offset", reflect::Value(Vec4(1, 2, 3, 4))).As<Cfg::Prop<Vec4>>());

  CinemaI18NHelper& texts = CinemaI18NHelper::Instance();
  EXPECT_EQ(texts.LocaleCinemaI18NText("hello"), "Hi");
  // A key whose text is blank is treated like an unknown one: the key itself is shown, so a
  // missing translation stays visible.
  EXPECT_EQ(texts.LocaleCinemaI18NText("blank"), "blank");
  EXPECT_EQ(texts.LocaleCinemaI18NText("unknown"), "unknown");
  EXPECT_EQ(texts.LocaleCinemaI18NText(""), "");
}

TEST_F(CinemaClientTest, TheActorProxyNamesUnitsAndTestsResourcePaths) {
  Start();
  // This test does not initialise the manager, so it hands the actor proxy to the helper itself.
  plugins::ClientActorHelper::Init(Manager().ActorProxy());
  plugins::ClientActorHelper::BuildNpc(nullptr, 4, plugins::ClientNpc{}, nullptr);
  EXPECT_EQ(Lua<std::string>("return built[1].name"), "cinema_npc_4");
  const Handle<Transform> lone = SceneObject::Create("lone")->GetTransform();
  std::string clip = "keep";
  // "lone" is not part of a cutscene, so the unit gets a name made from its kind and id, just like
  // the one built without any transform.
  plugins::ClientActorHelper::BuildPlayer(lone, 5, plugins::ClientPlayer{}, clip, nullptr);
  EXPECT_EQ(Lua<std::string>("return built[2].name"), "cinema_player_5");
  EXPECT_EQ(clip, "keep");  // the actor has no main model
  // A leading "assets/" is optional but has to match in case. A path shorter than that prefix,
  // such as "asse", is simply not found.
  EXPECT_TRUE(plugins::ClientActorHelper::HasResourceInPath("assets/props/hero.prefab"));
  EXPECT_TRUE(plugins::ClientActorHelper::HasResourceInPath("props/hero.prefab"));
  EXPECT_FALSE(plugins::ClientActorHelper::HasResourceInPath("Assets/props/hero.prefab"));
  EXPECT_FALSE(plugins::ClientActorHelper::HasResourceInPath("asse"));
  EXPECT_EQ(plugins::ClientActorHelper::ReplacePlayerMainModelName("a/{model}", {}), "a/{model}");
  Manager().ActorProxy()->Release();
  EXPECT_EQ(Lua<int>("return destroyedAll"), 1);
}

TEST_F(CinemaClientTest, TheActorProxyKeepsOneExpressionPerTemplateFaceUntilItIsReset) {
  // The script logs one line per call: the name, the template type, whether an earlier expression
  // was passed in, and the eye value. It hands back the expression it got or makes one, and the
  // proxy keeps that for the next change.
  files["scripts/GamePlay/Cinema/CinemaLuaAdapter.lua"] = R"(
    faces = {}
    return {
      changePrefabExpress = function(expression, renderer, name, templateType, express)
        faces[#faces + 1] = string.format("%s %s %s %s", name, templateType, tostring(expression ~= nil), express.eye)
        return expression or TemplateExpression.ChangeTemplateExpress(renderer)
      end,
    })";
  Start();
  // The manager exposes the proxy by its interface. The cast to a reference throws if another
  // class is behind it, so the test cannot go on with a wrong one.
  auto& proxy = dynamic_cast<ClientActorProxy&>(*Manager().ActorProxy());
  const Handle<SceneObject> face = SceneObject::Create("face");
  const Handle<MeshRenderer> renderer = face->AddComponent<MeshRenderer>();
  const auto controller = face->AddComponent<plugins::ClientExpressionController>();
  controller->ExpressRenderer = renderer;
  controller->TemplateType = plugins::ClientActorTemplateType::Monster;
  plugins::ClientExpression express;
  express.eye = "smile";
  controller->SetExpress(express);

  // Low profiles show no expression changes.
  proxy.ChangeExpress(face->GetTransform(), *controller);
  // Level 1, set by the fixture, already counts as low: the controller is switched off and the
  // script is not called.
  EXPECT_FALSE(controller->Enabled());
  // `faces` may not exist at all, since the adapter script need not have run yet; the expression
  // then yields 0 instead of failing on nil.
  EXPECT_EQ(Lua<int>("return faces and #faces or 0"), 0);

  // The second change of the same face hands the script the expression of the first.
  GameQualitySetting::SetProfileLevel(2);
  proxy.ChangeExpress(face->GetTransform(), *controller);
  proxy.ChangeExpress(face->GetTransform(), *controller);
  // "false" in the first entry means that no expression was known yet; "true" in the second means
  // that the stored one was passed back in.
  EXPECT_EQ(Lua<std::string>("return table.concat(faces, '; ')"), "face monster false smile; face monster true smile");
  EXPECT_EQ(proxy.TemplateExpressionCount(), 1u);

  // Resetting a renderer that has no stored expression leaves the others alone, even when it sits
  // on the same object.
  proxy.ResetExpress(face->AddComponent<MeshRenderer>());
  EXPECT_EQ(proxy.TemplateExpressionCount(), 1u);
  proxy.ResetExpress(renderer);
  EXPECT_EQ(proxy.TemplateExpressionCount(), 0u);
}

}  // namespace
}  // namespace quorvel::cinema
