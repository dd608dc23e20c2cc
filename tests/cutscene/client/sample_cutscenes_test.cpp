/*
 * Runs the sample's own cutscenes inside a booted game and checks what they bind, what they change
 * while they play and what they give back at the end. A fixture copies and generates the sample's
 * content, boots it with a small Lua start script and fixes the frame time, so that seconds
 * translate into frame numbers. The tests start cutscenes through Lua, the cinema manager or an
 * action hook, step the game until a condition holds, then read cameras, sounds, labels and Lua
 * counters. State shared across tests, such as the avatar selection and the driven time, is reset
 * around each one.
 */
#include <filesystem>
#include <set>
#include <typeindex>

#include "actions/gfx_action.h"
#include "camera/camera_manager.h"
#include "camera/smart_camera.h"
#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/handlers/actor_handler.h"
#include "cutscene/client/handlers/attach_handler.h"
#include "cutscene/client/handlers/camera_handler.h"
#include "cutscene/client/handlers/caption_handlers.h"
#include "cutscene/client/handlers/post_effect_handler.h"
#include "cutscene/client/handlers/qte_handler.h"
#include "cutscene/client/handlers/skip_handlers.h"
#include "cutscene/client/handlers/small_handlers.h"
#include "cutscene/client/handlers/target_handler.h"
#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "cutscene/client/scripting/lua_bridge.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "engine/base/files.h"
#include "engine/input/input_injector.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/sound/sound_events.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/text/label.h"
#include "graphics/game_graphics.h"
#include "graphics/post/post_effect.h"
#include "graphics/post/post_effect_queue.h"
#include "stage/daytime/day_time_manager.h"
#include "steps.h"
#include "support/game/game_test.h"
#include "world/nodes/node.h"

namespace quorvel::cinema {
namespace {

using Helper = plugins::LuaDatas::PlayerAvatarConfigHelper;

/// The parts of the sample that its cutscenes meet: its post effects, hero, sounds, HUD and texts, its cutscene
/// scripts, and a start that brings up the sounds, the HUD and the cutscene client.
constexpr std::string_view kInit = R"(
QuorvelDefines = {}
Defines.ExportToLua()
Cinema = require("Features.Cinema")
Actors = require("GamePlay.Cinema.ClientActorController")
local Interface = require("Features.Interface")
local Sounds = require("Features.Sounds")
Main = {}
function Main.Init()
  Sounds.Init()
  Interface.Init()
  Interface.SetLanguage("en-US")
  Cinema.Init()
  Game.Instance:TakeOverFromLauncher()
end
function Main.Release()
  Cinema.Release()
  Interface.Release()
  Sounds.Release()
end
)";

// Brings up the game with the sample's content for each test. The helpers look things up through a
// loaded cutscene unit, so they are of use only once Play has returned one.
class SampleCutscenes : public test::GameTest {
 public:
  SampleCutscenes() : GameTest({ScreenDevice::OffScreen, 640, 360}) {}

  void SetUp() override {
    const auto recursive = std::filesystem::copy_options::recursive;
    // std::filesystem::copy creates the target directory itself but not its parents, so the asset
    // folder has to exist before the shaders go into it. Without an overwrite option the copies
    // also fail on files that are already there.
    files::CreateFolder(AssetFolder());
    std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", recursive);
    std::filesystem::copy(files::Join(QUORVEL_SAMPLE_FOLDER, "scripts"), folder.Path("source/scripts"), recursive);
    std::filesystem::copy(files::Join(QUORVEL_SAMPLE_FOLDER, "data"), folder.Path("source/data"), recursive);
    sample::Content content(folder.Path("source"));
    // All content has to be written before Boot, because the start script requires the sample's
    // modules as it is loaded.
    for (const auto write : {&sample::WriteGraphics, &sample::WriteHero, &sample::WriteSounds,
                             &sample::WriteUserInterface, &sample::WriteCutscenes})
      write(content);
    // The avatar selection is static and outlives a test. Resetting it here and again in TearDown
    // lets the avatar test count on its starting pair of gender 1 and growth stage 4.
    Helper::Reset();
    Boot({{"scripts/Init.lua", std::string(kInit)}});
    // The start's jingle is not part of this game.
    log.TakeErrors("logo.pck");
    // Fixes a step at a thirtieth of a second, whatever the machine's speed. TagFrame's factor of
    // 30 rests on this rate, so the two must change together.
    Time::Drive(1.0f / 30);
  }
  void TearDown() override {
    Time::Drive(0);
    Helper::Reset();
  }

  /// Starts the sample's cutscene `name` as the scripts do, and runs until it plays past its fade.
  Ref<CSCinemaUnit> Play(std::string_view name) {
    // The name is pasted into Lua source between single quotes, so it must not contain a quote
    // itself.
    const auto unit = Lua<Ref<CSCinemaUnit>>(fmt::format("return Cinema.Play('{}')", name));
    EXPECT_TRUE(unit);
    // GoogleTest's ASSERT macros need a function that returns void, so a failed load is recorded
    // by EXPECT and handed on as null. Callers assert on the result before they use it.
    if (!unit) return nullptr;
    // IsLoaded is tested first, so the player is not touched while the unit is still loading.
    // Frame 15 is half a second at 30 frames a second. If the wait runs out, the failure is
    // recorded and the unit is still returned.
    EXPECT_TRUE(
        StepUntil([&] { return unit->IsLoaded() && unit->Unit()->isPlay() && unit->Unit()->frame() > 15; }, 400));
    return unit;
  }
  // Looks up the actor by name first and then follows the path below its root, which is why a name
  // such as "Maker" appears in both arguments. A missing actor gives null.
  static Handle<Transform> Find(const CSCinemaUnit& unit, std::string_view actor, std::string_view path) {
    const Handle<Transform> root = unit.Unit()->GetActor(std::string(actor));
    return root ? root->Find(path) : nullptr;
  }
  // Counts an object as shown only when its ancestors are active too. A null handle reads as
  // hidden, so a wait on a wrong path fails by running out instead of crashing.
  static bool Shown(const Handle<Transform>& at) { return at && at->GetSceneObject()->ActiveInHierarchy(); }
  static std::string Localised(std::string_view key) { return CinemaI18NHelper::Instance().LocaleCinemaI18NText(key); }
  // An effect that the queue does not have counts as 0 users, the same as one that nobody holds.
  // Tests compare against an earlier count, since other users may hold the effect already.
  static int Users(std::string_view effect) {
    const Ref<PostEffect> found = GameGraphics::Instance().PostEffectQueue()->GetEffect(effect);
    return found ? found->refCount : 0;
  }
  /// Clicks the middle of `target` through the input and the event router; answers the tag that the cutscene jumped
  /// to, if any.
  std::string Click(const CSCinemaUnit& unit, const Handle<Transform>& target) {
    CinemaController& controller = *Find(unit, "Maker", "Maker")->GetComponent<CinemaController>();
    // Clears the tag of an earlier click, so an empty answer means that this click caused no jump.
    controller.mTagName.clear();
    const Handle<RectTransform> rect = target->GetComponent<RectTransform>();
    InputInjector::Click(rect->PointToWorld({rect->LocalRect().Center(), 0}));
    EXPECT_TRUE(StepUntil([] { return !InputInjector::HasPending(); }));
    // The input queue being empty only says that the click was delivered. Two more steps give its
    // effects time to show before the tag is read.
    Step(2);
    return controller.mTagName;
  }
  /// The first frame of `tag` in the avatar maker.
  static int TagFrame(std::string_view tag) {
    // Each tag is paired with its second on the timeline, so "hair" at second 5 gives frame 150.
    for (const auto& [name, second] : {std::pair{"nan", 2}, std::pair{"nv", 3}, std::pair{"random", 4},
                                       std::pair{"hair", 5}, std::pair{"tap", 6}, std::pair{"full", 7}})
      if (name == tag) return second * 30;
    return -1;
  }
};

TEST_F(SampleCutscenes, BetweenThemTheCutscenesBindEveryKindOfHandler) {
  using namespace handlers;
  // Holds exact runtime types, so a class derived from a listed one would not count as that one.
  // Type indexes stay valid after the behaviours are gone, which lets the set grow across units
  // that are destroyed in turn.
  std::set<std::type_index> bound;
  bool uiCamera = false, avatarPreload = false;
  for (const std::string_view name : {"shore_story", "avatar_maker", "shore_gate"}) {
    const auto unit = Lua<Ref<CSCinemaUnit>>(fmt::format("return Cinema.manager:load('{}', false, false)", name));
    ASSERT_TRUE(StepUntil([&] { return unit->IsLoaded() && CinemaManager::Instance().UnitCount() > 0; }, 200)) << name;
    for (const auto& each : unit->Behaviours()) bound.insert(typeid(*each.Get()));
    for (const auto& each : unit->UpdateableBehaviours()) bound.insert(typeid(*each.Get()));
    // Once one cutscene has supplied the part, the flag stays true. It is enough that one of the
    // three has it.
    uiCamera = uiCamera || unit->CinemaUICameraController();
    avatarPreload = avatarPreload || unit->PlayerAvatarResPreload();
    unit->Destroy();
    unit->OnDestroy();
  }
  for (const std::type_index& kind : {std::type_index(typeid(ShapeTriggerCinemaBehaviour)),
                                      std::type_index(typeid(CinemaAudioBehaviour)),
                                      std::type_index(typeid(ClientActorBehaviour)),
                                      std::type_index(typeid(UICinemaControllerBehaviour)),
                                      std::type_index(typeid(UICinemaGenderChngedBehaviour)),
                                      std::type_index(typeid(UICinemaGrowStageChngedBehaviour)),
                                      std::type_index(typeid(ShowSkipButtonBehaviour)),
                                      std::type_index(typeid(QTEContinuousClickBehaviour)),
                                      std::type_index(typeid(CinemaLogicJumpBehaviour)),
                                      std::type_index(typeid(KeyFramePlayAnimBehaviour)),
                                      std::type_index(typeid(CinemaCameraShakeBehaviour)),
                                      std::type_index(typeid(CinemaShakeGrassBehaviour)),
                                      std::type_index(typeid(NameBoardBehaviour)),
                                      std::type_index(typeid(CinemaUII18NBehaviour)),
                                      std::type_index(typeid(CinemaCameraBehaviour)),
                                      std::type_index(typeid(AttachActorTransitionBehaviour)),
                                      std::type_index(typeid(CinemaDaytimeBehaviour)),
                                      std::type_index(typeid(CinemaPostEffectBehaviour)),
                                      std::type_index(typeid(ClientTargetBehaviour)),
                                      std::type_index(typeid(PreloadResourceBehaviour))})
    EXPECT_TRUE(bound.contains(kind)) << kind.name();
  EXPECT_TRUE(uiCamera);
  EXPECT_TRUE(avatarPreload);
  // Their UI controllers find every part that they bind, so a played cutscene warns of none missing.
  EXPECT_FALSE(log.Contains("please check the instance really exists"));
  EXPECT_EQ(log.TakeErrors(), 0);
}

TEST_F(SampleCutscenes, AStoryFromTheScriptsTakesTheGameOverAndGivesEverythingBack) {
  SmartCamera& smart = *CameraManager::Instance().SmartCamera();
  const Handle<SceneObject> host = SceneObject::Create("Host");
  // Gives the camera a known follow mode before the story takes over, so the restored mode can be
  // told from the Stay mode that the story sets.
  smart.TPSFollow(host->GetTransform());
  const FSMStateType mode = smart.StateType();
  const Handle<Camera> uiCamera = SceneObject::Find("UICamera")->GetComponent<Camera>();
  // The exact mask is kept, so the end of the test proves that the old value came back and not
  // merely that some layers are drawn again.
  const uint32_t mask = uiCamera->cullingMask;
  const int vignettes = Users("@Vignetting");
  DayTimeManager& clock = DayTimeManager::Instance();
  ASSERT_FALSE(clock.OverrideFrame());

  const Ref<CSCinemaUnit> unit = Play("shore_story");
  ASSERT_TRUE(unit);
  // Hidden UI, the game camera at the cutscene's lens, the cutscene's own time of day and its vignette.
  EXPECT_EQ(uiCamera->cullingMask, 0u);
  EXPECT_EQ(smart.StateType(), FSMStateType::Stay);
  const Handle<Transform> lens = Find(*unit, "Cam", "Lens");
  ASSERT_TRUE(lens);
  Step();
  EXPECT_LT(Distance(CameraManager::Instance().MainCamTrans()->Position(), lens->Position()), 1e-3f);
  EXPECT_TRUE(clock.OverrideFrame());
  EXPECT_EQ(Users("@Vignetting"), vignettes + 1);
  // The chime rings on the stage, the bubble speaks with its voice on the speaker's head, and the captions show
  // between their margins.
  const Handle<SceneObject> stage = Find(*unit, "Stage", "Stage")->GetSceneObject();
  EXPECT_EQ(SoundEvents::PlayingCount(stage), 1);
  const Handle<Transform> bubble = Find(*unit, "Talk", "Talk/root/Bubble/obj_temp/image_bubble");
  // The bubble appears later than the frame at which Play returns, so it has to be waited for. Its
  // text and voice are read only after that.
  ASSERT_TRUE(StepUntil([&] { return Shown(bubble); }, 60));
  EXPECT_EQ(bubble->Find("text_bubble")->GetComponent<Label>()->Text(), Localised("CINEMA_STORY_BUBBLE"));
  EXPECT_EQ(SoundEvents::PlayingCount(Find(*unit, "Talk", "Talk/root/speaker/body/head")->GetSceneObject()), 1);
  EXPECT_TRUE(Shown(Find(*unit, "Panel", "Panel/panel_skip/rawimage_bg1")));
  EXPECT_TRUE(Shown(Find(*unit, "Panel", "Panel/panel_skip/rawimage_bg2")));
  const std::string line = Localised("CINEMA_STORY_LINE_1");
  // Rules out a lookup that just hands the key back. The label check below would otherwise pass
  // with an untranslated key on both sides.
  EXPECT_NE(line, "CINEMA_STORY_LINE_1");
  EXPECT_EQ(Find(*unit, "Panel", "Panel/panel_skip/rawimage_bg2/text_description1")->GetComponent<Label>()->Text(),
            line);
  EXPECT_EQ(Find(*unit, "Panel", "Panel/panel_skip/button_skip/text_skip")->GetComponent<Label>()->Text(), "Skip");
  EXPECT_EQ(Lua<int>("return Actors.unitCount()"), 1);

  // When it has ended and unbound itself, all of it is as before.
  ASSERT_TRUE(StepUntil([&] { return CinemaManager::Instance().UnitCount() == 0; }, 400));
  // The handle was taken while the story played and turns false once its object is destroyed, so
  // this shows that the cutscene's stage is gone.
  EXPECT_FALSE(stage);
  EXPECT_EQ(uiCamera->cullingMask, mask);
  EXPECT_EQ(smart.StateType(), mode);
  EXPECT_EQ(Users("@Vignetting"), vignettes);
  EXPECT_FALSE(clock.OverrideFrame());
  EXPECT_EQ(Lua<int>("return Actors.unitCount()"), 0);
  EXPECT_EQ(log.TakeErrors(), 0);
}

// Takes the route of an action's key frame, which names the cutscene by a template number, and
// follows it through the returned loader instead of a unit.
TEST_F(SampleCutscenes, AnActionKeyFrameStartsTheStoryToo) {
  const auto owner = MakeRef<Node>(SceneObject::Create("caster"));
  CinemaKeyFrame key;
  key.TemplateId = 103;
  const Ref<GFXCinemaLoader> show = ActionHooks::Instance().beginCutscene(key, *owner, nullptr);
  ASSERT_TRUE(show);
  ASSERT_TRUE(StepUntil([&] { return CinemaManager::Instance().UnitCount() == 1; }));
  ASSERT_TRUE(StepUntil([&] { return SceneObject::Find("UICamera")->GetComponent<Camera>()->cullingMask == 0; }, 60));
  EXPECT_EQ(CameraManager::Instance().SmartCamera()->StateType(), FSMStateType::Stay);
  // The unit count is checked straight after this wait with no further step, so the loader must
  // report running until its unit has gone.
  ASSERT_TRUE(StepUntil([&] { return !show->IsRunning(); }, 400));
  EXPECT_EQ(CinemaManager::Instance().UnitCount(), 0);
  EXPECT_NE(SceneObject::Find("UICamera")->GetComponent<Camera>()->cullingMask, 0u);
}

TEST_F(SampleCutscenes, RealClicksShapeTheAvatarRebuildItAndJumpToTheirTags) {
  // Counted before the cutscene starts, so the comparison at the end shows whether its listeners
  // were removed.
  const size_t hairListeners = Helper::OnHairChanged.Count();
  const Ref<CSCinemaUnit> unit = Play("avatar_maker");
  ASSERT_TRUE(unit);
  // Waits for the first loads to settle, so that a late initial build is not taken for the rebuild
  // that a click should cause.
  ASSERT_TRUE(StepUntil([&] { return unit->LoadingCounter() == 0; }));
  const auto builds = [&] { return Lua<int>("return Actors.builds"); };
  const auto built = [&](std::string_view field) { return Lua<int>(fmt::format("return Actors.lastLook.{}", field)); };
  EXPECT_EQ(std::pair(Helper::SelectGenderType(), Helper::SelectGrowStageType()), std::pair(1, 4));
  const Handle<Transform> maker = Find(*unit, "Maker", "Maker");
  EXPECT_EQ(maker->Find("title")->GetComponent<Label>()->Text(), "Shape your traveller: a grown-up man");

  // The female toggle: a woman, built anew, and the tag "nv".
  int before = builds();
  EXPECT_EQ(Click(*unit, maker->Find("female")), "nv");
  EXPECT_EQ(Helper::SelectGenderType(), 2);
  // The jump lands on frame 90 and a few steps follow, so the frame must lie from 90 up to but not
  // including 120, where "random" begins.
  EXPECT_GE(unit->Unit()->frame(), TagFrame("nv"));
  EXPECT_LT(unit->Unit()->frame(), TagFrame("random"));
  ASSERT_TRUE(StepUntil([&] { return builds() > before; }));
  EXPECT_EQ(built("gender"), 2);

  // The hair strip holds the woman's four styles; a click on the second picks it, rebuilds the hero with its first
  // colour and jumps to "hair".
  const Handle<Transform> strip = maker->Find("hair_view/Viewport/Content");
  ASSERT_TRUE(strip);
  std::vector<Handle<Transform>> items;
  // Inactive children are left out, so the count below is of the styles that a player can see and
  // click.
  for (int i = 0; i < strip->ChildCount(); ++i)
    if (Shown(strip->GetChild(i))) items.push_back(strip->GetChild(i));
  // Asserted and not merely expected, because the second item is indexed next.
  ASSERT_EQ(items.size(), 4u);
  before = builds();
  const Handle<Transform> second = items[1];
  EXPECT_EQ(Click(*unit, second), "hair");
  // The index counts from zero, so the second style is 1. The rebuilt look is checked further down
  // by the hair's ID, which is a separate value from this index.
  EXPECT_EQ(Helper::SelectHairIndex(), 1);
  EXPECT_GE(unit->Unit()->frame(), TagFrame("hair"));
  // The strip was built anew for the new selection.
  EXPECT_FALSE(second);
  ASSERT_TRUE(StepUntil([&] { return builds() > before; }));
  EXPECT_EQ(built("hair"), Helper::SelectHairID());

  // The tap button of the quick-time bar.
  EXPECT_EQ(Click(*unit, maker->Find("qte/image_button_bg/button_tame")), "tap");
  EXPECT_GE(unit->Unit()->frame(), TagFrame("tap"));

  // The listener count is compared only after the unit has gone, since the cutscene may hold its
  // listeners for as long as it lives.
  ASSERT_TRUE(StepUntil([&] { return CinemaManager::Instance().UnitCount() == 0; }, 400));
  EXPECT_EQ(Helper::OnHairChanged.Count(), hairListeners);
  EXPECT_EQ(log.TakeErrors(), 0);
}

}  // namespace
}  // namespace quorvel::cinema
