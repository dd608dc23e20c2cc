#include <filesystem>
#include <typeindex>

#include "audio/audio_engine.h"
#include "camera/camera_manager.h"
#include "camera/smart_camera.h"
#include "cutscene/client/handlers/actor_handler.h"
#include "cutscene/client/handlers/camera_handler.h"
#include "cutscene/client/handlers/caption_handlers.h"
#include "cutscene/client/handlers/post_effect_handler.h"
#include "cutscene/client/handlers/small_handlers.h"
#include "cutscene/client/handlers/target_handler.h"
#include "cutscene/client/lists/cinema_lists.h"
#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "cutscene/plugins/actors/looks/equipment.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/plugin_base.h"
#include "cutscene/register.h"
#include "engine/assets/template.h"
#include "engine/base/files.h"
#include "engine/input/input_injector.h"
#include "engine/render/assets/shader.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/sound/sound_events.h"
#include "engine/sound/sound_package.h"
#include "engine/widgets/text/label.h"
#include "foundation/helpers/layer_util.h"
#include "graphics/game_graphics.h"
#include "graphics/post/post_effect.h"
#include "graphics/post/post_effect_queue.h"
#include "graphics/shader_globals.h"
#include "scene/game_scene.h"
#include "stage/daytime/day_time_manager.h"
#include "steps.h"
#include "support/cutscene_client.h"
#include "support/game/game_test.h"
#include "support/sounds.h"
#include "ui/core/ui_manager.h"
#include "ui/localisation/language_manager.h"

namespace quorvel::cinema::handlers {

namespace {

using namespace plugins;
using Id = plugins::DataType;
using test::AddKey;
using test::AddTrack;

constexpr std::string_view kScripts = R"(
calls = {}
local function note(text) calls[#calls + 1] = text end
package.loaded["GamePlay.Cinema.CinemaLogicJump"] = {
  new = function(unit)
    local jump = { unit = unit }
    for _, name in ipairs({"StartMonitorGatherItem", "StartMonitorCommitedTask", "StartMonitorNPCDeath",
        "JumpInstantlyIfHasItem", "JumpInstantlyIfNpcDied", "CancelMonitorGatherItem", "CancelMonitorCommitedTask",
        "CancelMonitorNPCDeath"}) do
      jump[name] = function(self, event)
        note(name .. " " .. event.tagName .. " " .. event.param1)
        event.param2 = event.param2 + 1
      end
    end
    jump.release = function(self) note("release " .. self.unit.name) end
    return jump
  end,
}
package.loaded["GamePlay.Cinema.CinemaKeyFramePlayAnim"] = {
  LoadAnimAndPlay = function(path, id) note("load " .. path .. " " .. id) end,
  PlaySceneAnim = function(path) note("scene " .. path) end,
  PlayCameraAnim = function(path) note("camera " .. path) end,
}
package.loaded["i18n.Init"] = { GetStringTable = function() return { UI_ANIMATION_TEXT_SKIP = "Skip the scene" } end }
cinemaUnit = {
  name = "unit",
  OnShapeTriggerEnter = function(self, region, tag) note("enter " .. self.name .. " " .. region .. " " .. tag) return true end,
  OnShapeTriggerLeave = function(self, region, tag) note("leave " .. self.name .. " " .. region .. " " .. tag) return true end,
}
actors = {}
package.loaded["GamePlay.Cinema.ClientActorController"] = {
  AddController = function(name, handler) actors[name] = handler note("add " .. name) end,
  RemoveController = function(name) actors[name] = nil note("remove " .. name) end,
  attachClientTargetForCS = function(id, type, number, handler, visible, onDestroy)
    targets[id] = handler
    note(string.format("attach %d %d %d %s", id, type, number, tostring(visible)))
  end,
  detachClientTargetForCS = function(id) note("detach " .. id) end,
  getClientActorVisibleForCS = function(type, number) return number ~= 13 end,
  setClientTargetVisibleForCS = function(id, type, number, visible) note("visible " .. number .. " " .. tostring(visible)) end,
}
targets = {}
package.loaded["GamePlay.Cinema.Handler.CinemaPluginHandlerCSBridge"] = {
  new = function(name, proxies)
    for _, proxy in ipairs(proxies) do
      proxy.onTargetChange = function(type, param) note("effect target " .. type .. " " .. param) end
      proxy.onEffectorChange = function(name, priority, stop) note("effect " .. name .. " " .. priority .. " " .. tostring(stop)) end
    end
    note(name .. " " .. #proxies)
    return { name = name }
  end,
  setWeatherEnable = function(enable) note("weather " .. tostring(enable)) end,
}
package.loaded["GamePlay.HostSubSystem.SubSystemManager"] = {
  getPetManager = function(self) return { GetTamePetNpcId = function(manager) return 55 end } end,
}
function TakeCalls() local taken = table.concat(calls, "; ") calls = {} return taken end
)";

/// What the cutscene's list entry and record say.
struct Options {
  ScriptTable luaUnit;
  int listId = -1;
  CinemaType cinemaType = CinemaType::Live;
  /// A camera cutscene's record.
  bool cameraRecord = false;
  bool handleUICamera = true;
  CinemaPlayMode playMode = CinemaPlayMode::Default;
  std::optional<std::vector<int>> postEffectFirstIndexs;
};

/// The booted sample game, with a cutscene whose actor "Stage" carries one controller of each kind that the handlers
/// serve and whose actor "Cam" is a cutscene camera.
class CutsceneHandlers : public test::GameTest {
 public:
  CutsceneHandlers() : GameTest({ScreenDevice::OffScreen, 64, 64}) {
    files::CreateFolder(AssetFolder());
    std::filesystem::copy(QUORVEL_SAMPLE_SHADERS, AssetFolder() + "/shaders", std::filesystem::copy_options::recursive);
    sample::Content content(folder.Path("source"));
    sample::WriteGraphics(content);
    Boot();
    Lua(kScripts);
    InstallCutscenePlugins();
    CinemaUnit::SetClientRT(client);
    data->mCommonData->SetFPS(25);
    data->mCommonData->SetTimeLen(1);

    const auto stage = MakeRef<Template>("Stage");
    for (const auto& add : std::initializer_list<void (*)(SceneObject&)>{
             [](SceneObject& o) { o.AddComponent<PostEffectController>(); },
             [](SceneObject& o) { o.AddComponent<SoundController>(); },
             [](SceneObject& o) { o.AddComponent<LogicJumpController>(); },
             [](SceneObject& o) { o.AddComponent<ShakeGrassController>(); },
             [](SceneObject& o) { o.AddComponent<KeyFramePlayAnimController>(); },
             [](SceneObject& o) { o.AddComponent<CinemaController>(); },
             [](SceneObject& o) { o.AddComponent<CinemaUII18NController>(); }}) {
      add(*stage->Root());
    }
    SceneObject::Create("Gate", stage->Root()->GetTransform())->AddComponent<ShapeTriggerController>();
    // A name board hides its own object until it shows a name.
    SceneObject::Create("Board", stage->Root()->GetTransform())->AddComponent<NameBoardController>();
    client->assets.Set("stage", stage);
    test::AddActor(*data, "Stage", "stage");

    const auto lens = MakeRef<Template>("Lens");
    Camera& camera = *lens->Root()->AddComponent<Camera>();
    camera.fieldOfView = 35;
    camera.backgroundColor = Color(1, 0, 0, 1);
    camera.clearMode = ClearMode::Color;
    camera.cullingMask = 0x30;
    camera.farClip = 321;
    camera.orthographicSize = 9;
    lens->Root()->AddComponent<CinemaCamera>();
    client->assets.Set("lens", lens);
    test::AddActor(*data, "Cam", "lens");
  }

  Ref<TrackData> Track(int typeId, std::string_view member) {
    return AddTrack(*data, typeId, "Stage/Stage", "PostEffectController", member);
  }

  /// Loads the cutscene through a unit handle and runs the binding table over it.
  void Bind(Options options = {}) {
    client->assets.Set("scene", test::CutsceneFile(*data));
    if (!options.luaUnit && !noScriptUnit) options.luaUnit = Lua<ScriptTable>("return cinemaUnit");
    handle = MakeRef<CSCinemaUnit>("scene", options.luaUnit);
    ASSERT_TRUE(handle->Load("scene", IStageCinemaUnit::Loaded()));
    unit = handle->Unit();
    unit->Play(true);
    unit->Update(0);
    entry.id = options.listId;
    entry.type = options.cinemaType;
    entry.path = "scene";
    Ref<CameraCinemaJsonData> camera;
    if (options.cameraRecord) {
      camera = MakeRef<CameraCinemaJsonData>();
      camera->handleUICamera = options.handleUICamera;
      record = camera;
    } else if (options.postEffectFirstIndexs) {
      record = MakeRef<CinemaJsonData>();
    }
    if (record) {
      record->playMode = options.playMode;
      record->extend.postEffectFirstIndexs = options.postEffectFirstIndexs.value_or(std::vector<int>{});
    }
    CinemaBinding binding{*handle, handle->Unit(), entry, record, camera};
    InstallCinemaHandlers();
    InstallCinemaHandlers();
    CinemaHandlerTable::Run(binding);
  }
  const std::vector<Ref<ICinemaBehaviour>>& Plain() const { return handle->Behaviours(); }
  const std::vector<Ref<IUpdateableCinemaBehaviour>>& Updateable() const { return handle->UpdateableBehaviours(); }
  void PlayStart() {
    for (const auto& handler : Plain()) handler->OnCinemaPlay();
    for (const auto& handler : Updateable()) handler->OnCinemaPlay();
  }
  void PlayEnd() {
    for (const auto& handler : Plain()) handler->OnCinemaPlayEnd();
    for (const auto& handler : Updateable()) handler->OnCinemaPlayEnd();
  }
  void Unbind() {
    for (const auto& handler : Plain()) handler->Destroy();
    for (const auto& handler : Updateable()) handler->Destroy();
  }

  template <class T>
  T& On() const {
    return *unit->GetActor("Stage")->Find("Stage")->GetComponent<T>();
  }
  template <class T>
  Ref<T> Handler() const {
    for (const auto& handler : Plain()) {
      if (auto* found = dynamic_cast<T*>(handler.Get())) return Ref<T>(found);
    }
    return nullptr;
  }

  static PostEffectQueue2& Chain() { return *GameGraphics::Instance().PostEffectQueue(); }
  static int Users(std::string_view name) {
    const Ref<PostEffect> effect = Chain().GetEffect(name);
    return effect ? effect->refCount : 0;
  }
  /// Begins a game effect and waits for its material.
  Ref<PostEffect> BeginLoaded(std::string_view name) {
    const Ref<PostEffect> effect = Chain().BeginEffect(std::string(name), std::string(name));
    EXPECT_TRUE(StepUntil([&] { return effect->material != nullptr; })) << name;
    return effect;
  }
  /// Loads the material of an effect that the cutscene begins, so that it has it at once.
  void Preload(std::string_view name) {
    const Ref<PostEffect> effect = BeginLoaded(name);
    Chain().EndEffect(effect);
  }

  Ref<test::CutsceneClient> client = MakeRef<test::CutsceneClient>();
  Ref<CinemaData> data = MakeRef<CinemaData>();
  Ref<CinemaUnit> unit;
  Ref<CSCinemaUnit> handle;
  CinemaListJsonData::Data entry;
  Ref<CinemaJsonData> record;
  bool noScriptUnit = false;
};

TEST_F(CutsceneHandlers, TheFirstFrameOfTheListedTracksShowsFromPlayStartThroughTheGameChain) {
  using Data = PostEffectData;
  // Tracks 0-2: depth of field on at frame 0 with its focus and focus level; the level keyed as an integer in track 3
  // counts too. Tracks 4-5: the sharpening, which the game runs, off at frame 0 with its blend.
  AddKey<BoolParamData>(Track(Id::POST_EFFECT_DEPTH_OF_FIELD_ENABLE, "DepthOfFieldEnable"), 0).mVal = true;
  AddKey<FloatParamData>(Track(Id::POST_EFFECT_DEPTH_OF_FIELD_FOCUS, "DepthOfField_Focus"), 0).mVal = 0.625f;
  AddKey<FloatParamData>(Track(Id::POST_EFFECT_DEPTH_OF_FIELD_FOCUS_LEVEL, "DepthOfField_FocusLevel"), 0).mVal = 2;
  Track(Id::POST_EFFECT_DEPTH_OF_FIELD_FOCUS_LEVEL, "DepthOfField_FocusLevel");
  AddKey<BoolParamData>(Track(Id::POST_EFFECT_SIMPLE_SHARP_ENABLE, "SimpleSharpEnable"), 0).mVal = false;
  AddKey<FloatParamData>(Track(Id::POST_EFFECT_SIMPLE_SHARP_LERP, "SimpleSharp_lerp"), 0).mVal = -0.5f;
  // Track 6 starts at frame 5. Tracks 7-8: the vignetting, which the game already runs, stays as it is. Track 9: glow
  // on with no values of its own.
  AddKey<BoolParamData>(Track(Id::POST_EFFECT_INVERT_COLOR_ENABLE, "InvertColorEnable"), 5).mVal = true;
  AddKey<BoolParamData>(Track(Id::POST_EFFECT_VIGNETTING_ENABLE, "VignettingEnable"), 0).mVal = true;
  AddKey<ColorParamData>(Track(Id::POST_EFFECT_VIGNETTING_COLOR, "Vignetting_Color"), 0).mVal = Color(0, 1, 0, 1);
  AddKey<BoolParamData>(Track(Id::POST_EFFECT_GLOW_ENABLE, "GlowEnable"), 0).mVal = true;

  Preload("@DepthOfField");
  Preload("@Glow");
  const Ref<PostEffect> sharp = BeginLoaded("@SimpleSharp");
  const Ref<PostEffect> vignetting = BeginLoaded("@Vignetting");
  const Color vignettingBefore = vignetting->material->GetColor(Data::ColorPropName);
  Chain().BeginEffect("@ScreenGray", "@ScreenGray");
  Chain().BeginEffect("@ScreenGray", "@ScreenGray");
  ASSERT_EQ(Users("@ScreenGray"), 2);

  Options options;
  options.postEffectFirstIndexs = std::vector<int>{-1, 0, 1, 2, 4, 5, 6, 7, 8, 9, 99};
  Bind(std::move(options));
  // The file holds the level as a number; an integer key of the same member is taken as well.
  const auto integer = MakeRef<KeyRecord<IntParamData>>(Id::POST_EFFECT_DEPTH_OF_FIELD_FOCUS_LEVEL);
  integer->mVal = 3;
  unit->trackDataList()[3]->AddKeyFrame(0)->mParamData = integer;
  options = {};
  options.postEffectFirstIndexs = std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9};
  const auto handler = MakeRef<CinemaPostEffectBehaviour>(
      On<PostEffectController>().GetSceneObject()->GetComponent<PostEffectController>(), options.postEffectFirstIndexs);
  using Bit = PostEffectBit;
  EXPECT_EQ(handler->NeedFirstApplyEffectMasks(), (1 << Bit::DepthOfField) | (1 << Bit::Vignetting) | (1 << Bit::Glow));
  EXPECT_EQ(handler->NeedFirstEndEffectMasks(), 1 << Bit::SimpleSharp);
  EXPECT_EQ(handler->FirstApplyEffect(Bit::DepthOfField)->GetFloat(Data::FocusLevelPropName), 2.0f);
  EXPECT_FALSE(handler->FirstApplyEffect(Bit::InvertColor));
  const auto withInteger = MakeRef<CinemaPostEffectBehaviour>(
      On<PostEffectController>().GetSceneObject()->GetComponent<PostEffectController>(), std::vector<int>{3});
  EXPECT_EQ(withInteger->FirstApplyEffect(Bit::DepthOfField)->GetFloat(Data::FocusLevelPropName), 3.0f);
  withInteger->Destroy();

  // The controller's handler is this one.
  On<PostEffectController>().SetHandler(Share<IClientPostEffectHandler>(*handler));
  handler->OnCinemaPlay();
  // The game's gray goes once; the depth of field begins with the first frame's values; the sharpening gets its
  // blend and ends; the glow begins with zeros.
  EXPECT_EQ(Users("@ScreenGray"), 1);
  ASSERT_EQ(Users("@DepthOfField"), 1);
  const Ref<Material> focus = Chain().GetEffect("@DepthOfField")->material;
  EXPECT_EQ(focus->GetFloat(Data::FocusPropName), 0.625f);
  EXPECT_EQ(focus->GetFloat(Data::FocusLevelPropName), 2);
  EXPECT_EQ(sharp->refCount, 0);
  EXPECT_EQ(sharp->material->GetFloat(Data::LerpPropName), -0.5f);
  EXPECT_EQ(vignetting->material->GetColor(Data::ColorPropName), vignettingBefore);
  ASSERT_EQ(Users("@Glow"), 1);
  EXPECT_EQ(Chain().GetEffect("@Glow")->material->GetFloat(Data::GlowFactorPropName), 0);
  EXPECT_EQ(Users("@InvertColor"), 0);
  EXPECT_EQ(handler->StartingEffects().size(), 2u);

  // Parameters reach every running effect of the cutscene's types, the game's own vignetting too.
  On<PostEffectController>().SetColor(Bit::Vignetting, Data::ColorPropName, Color(0, 0, 1, 1));
  Step();
  EXPECT_EQ(vignetting->material->GetColor(Data::ColorPropName), Color(0, 0, 1, 1));
  handler->Destroy();
  Unbind();
}

TEST_F(CutsceneHandlers, WithTheBloomOffAtPlayStartThePlayEndEndsOnlyWhatTheCutsceneBegan) {
  ASSERT_TRUE(Chain().GetEffect("@CharacterSceneBloom"));
  while (Users("@CharacterSceneBloom") > 0) Chain().EndEffect("@CharacterSceneBloom");
  Chain().BeginEffect("@DepthOfField", "@DepthOfField");
  Bind();
  PostEffectController& effects = On<PostEffectController>();
  // Changes before play start are not the game's concern.
  effects.OnSomePostEffectEnable(PostEffectBit::RadialBlur, true);
  Step();
  EXPECT_EQ(Users("@RadialBlur"), 0);
  PlayStart();
  effects.OnSomePostEffectEnable(PostEffectBit::RadialBlur, false);
  effects.OnSomePostEffectEnable(PostEffectBit::ScreenFade, true);
  Step();
  ASSERT_EQ(Users("@ScreenFade"), 1);
  // The game's own fade user stays when the cutscene ends its use.
  Chain().BeginEffect("@ScreenFade", "@ScreenFade");

  PlayEnd();
  EXPECT_EQ(Users("@ScreenFade"), 1);
  EXPECT_EQ(Users("@DepthOfField"), 1);
  EXPECT_EQ(Users("@CharacterSceneBloom"), 0);
  EXPECT_TRUE(Handler<CinemaPostEffectBehaviour>()->StartingEffects().empty());
  Unbind();
  EXPECT_EQ(Users("@ScreenFade"), 1);
  EXPECT_EQ(Users("@DepthOfField"), 1);
}

TEST_F(CutsceneHandlers, WithTheBloomOnAtPlayStartThePlayEndKeepsTheBloomAndEndsTheRest) {
  const int bloomUsers = Users("@CharacterSceneBloom");
  ASSERT_GT(bloomUsers, 0);
  Chain().BeginEffect("@DepthOfField", "@DepthOfField");
  Bind();
  PostEffectController& effects = On<PostEffectController>();
  PlayStart();
  // Off ends the game's bloom; on again begins it anew, as the cutscene's.
  for (int i = 0; i < bloomUsers; ++i) {
    effects.OnSomePostEffectEnable(PostEffectBit::Bloom, false);
    Step();
    effects.OnSomePostEffectEnable(PostEffectBit::Bloom, true);
    Step();
  }
  effects.OnSomePostEffectEnable(PostEffectBit::Glow, true);
  // A vignetting that the cutscene began and the game ended behind its back is still listed as the cutscene's.
  effects.OnSomePostEffectEnable(PostEffectBit::Vignetting, true);
  Step();
  ASSERT_EQ(Users("@Glow"), 1);
  ASSERT_EQ(Users("@Vignetting"), 1);
  Chain().EndEffect("@Vignetting");

  PlayEnd();
  EXPECT_GE(Users("@CharacterSceneBloom"), 1);
  EXPECT_EQ(Users("@Glow"), 0);
  // What the game itself began of the cutscene's types ends with it.
  EXPECT_EQ(Users("@DepthOfField"), 0);
  EXPECT_TRUE(log.Contains("surplus post effect[0] in cinema actor[Stage]"));
  EXPECT_EQ(Users("@Vignetting"), 0);
  const int bloomAfter = Users("@CharacterSceneBloom");
  Unbind();
  EXPECT_EQ(Users("@CharacterSceneBloom"), bloomAfter);
}

TEST_F(CutsceneHandlers, TheCutsceneDrivesTheGameCameraAndGivesItBack) {
  SmartCamera& smart = *CameraManager::Instance().SmartCamera();
  Camera& main = *CameraManager::Instance().MainCamera();
  const Handle<Transform> mainTrans = CameraManager::Instance().MainCamTrans();
  const Handle<SceneObject> hero = SceneObject::Create("Hero");
  smart.TPSFollow(hero->GetTransform());
  ASSERT_EQ(smart.StateType(), FSMStateType::TPS);
  main.fieldOfView = 50;
  main.cullingMask = 0x7;
  const Color background = main.backgroundColor;
  const ClearMode clear = main.clearMode;

  // The HUD's camera, as the sample's UI makes it.
  const Handle<SceneObject> root = SceneObject::Create("UIRoot");
  root->GetTransform()->SetPosition({0, 100, 0});
  SceneObject::Create("UICamera", root->GetTransform())->AddComponent<Camera>()->orthographic = true;
  const Handle<Camera> ui = UIManager::FindUICamera();
  ASSERT_TRUE(ui);
  const Handle<Transform> uiTrans = ui->GetTransform();
  const float uiFar = ui->farClip;
  const bool uiOrtho = ui->orthographic;
  Options options;
  options.cameraRecord = true;
  Bind(std::move(options));
  ASSERT_EQ(Updateable().size(), 1u);
  const Ref<CinemaCameraBehaviour> handler = Updateable()[0].Cast<CinemaCameraBehaviour>();
  EXPECT_EQ(handler->GetCameraOriFov(45), 0);
  EXPECT_TRUE(handler->FollowPos() && handler->FollowRota());
  // Without play start, play end only lets the scene update its cameras again.
  GameScene::Instance().SetCamUpdateEnable(false);
  handler->OnCinemaPlayEnd();
  EXPECT_TRUE(GameScene::Instance().CamUpdateEnable());
  EXPECT_EQ(main.cullingMask, 0x7);

  PlayStart();
  EXPECT_EQ(smart.StateType(), FSMStateType::Stay);
  EXPECT_EQ(handler->GetCameraOriFov(45), 50);
  const Handle<Transform> lens = unit->GetActor("Cam")->Find("Lens");
  lens->SetPosition({1, 2, 3});
  lens->SetRotation(FromEuler(10, 20, 0));
  smart.TPSFollow(hero->GetTransform());
  handler->Update(0.1f);
  EXPECT_EQ(smart.StateType(), FSMStateType::Stay);
  EXPECT_TRUE(Approximately(mainTrans->Position(), Vec3(1, 2, 3)));
  EXPECT_TRUE(Approximately(mainTrans->Rotation(), lens->Rotation()));
  EXPECT_EQ(main.backgroundColor, Color(1, 0, 0, 1));
  EXPECT_EQ(main.cullingMask, 0x30);
  EXPECT_EQ(main.orthographicSize, 9);
  EXPECT_EQ(main.clearMode, ClearMode::Color);
  // The UI camera takes the cutscene camera's pose and lens.
  EXPECT_TRUE(Approximately(uiTrans->Position(), Vec3(1, 2, 3)));
  EXPECT_EQ(ui->farClip, lens->GetComponent<Camera>()->farClip);
  EXPECT_EQ(ui->fieldOfView, 35);
  EXPECT_FALSE(ui->orthographic);
  // The cutscene camera sets the game camera's field of view at its fixed steps.
  Step(3);
  EXPECT_EQ(main.fieldOfView, 35);

  PlayEnd();
  EXPECT_EQ(main.fieldOfView, 50);
  EXPECT_EQ(main.cullingMask, LayerUtil::CameraMask());
  EXPECT_EQ(main.backgroundColor, background);
  EXPECT_EQ(main.clearMode, clear);
  EXPECT_EQ(smart.StateType(), FSMStateType::Stay);
  EXPECT_EQ(ui->farClip, uiFar);
  EXPECT_EQ(ui->orthographic, uiOrtho);
  EXPECT_EQ(uiTrans->LocalPosition(), Vec3(0));
  Unbind();
  EXPECT_EQ(smart.StateType(), FSMStateType::TPS);
  EXPECT_EQ(smart.FollowTarget(), hero->GetTransform());
  EXPECT_EQ(handler->GetCameraOriFov(45), 45);
  Unbind();
}

TEST_F(CutsceneHandlers, InInteractiveModesTheGameCameraKeepsItsPoseButTakesTheLens) {
  const Handle<Transform> mainTrans = CameraManager::Instance().MainCamTrans();
  const Vec3 before = mainTrans->Position();
  Options options;
  options.cameraRecord = true;
  options.playMode = CinemaPlayMode::Mode6InteracSelf;
  Bind(std::move(options));
  const Ref<CinemaCameraBehaviour> handler = Updateable().at(0).Cast<CinemaCameraBehaviour>();
  EXPECT_FALSE(handler->FollowPos() || handler->FollowRota());
  PlayStart();
  unit->GetActor("Cam")->Find("Lens")->SetPosition({5, 5, 5});
  handler->Update(0.1f);
  EXPECT_EQ(mainTrans->Position(), before);
  EXPECT_EQ(CameraManager::Instance().MainCamera()->backgroundColor, Color(1, 0, 0, 1));
  // An enabled gyroscope turns the game camera all the same: from the cutscene camera's rotation towards the tilt.
  const Handle<Transform> lens = unit->GetActor("Cam")->Find("Lens");
  lens->SetRotation(FromEuler(0, 30, 0));
  CinemaCamera& camera = *lens->GetComponent<CinemaCamera>();
  DeviceGyroInfo gyro;
  gyro.enabled = true;
  gyro.lowPassFilterFactor = 10;
  gyro.minAngle = {-90, -90, -90};
  gyro.maxAngle = {90, 90, 90};
  InputInjector::SetAttitude(FromEuler(20, 0, 0));
  Step();
  camera.SetGyroInfo(gyro);
  Quat tilt = kNoRotation;
  ASSERT_TRUE(camera.TryUpdateGetGyro(0.1f, tilt, false));
  ASSERT_NE(ToEuler(tilt), Vec3(0));
  handler->Update(0.1f);
  EXPECT_TRUE(Approximately(mainTrans->Rotation(), tilt));
  handler->Update(0.05f);
  EXPECT_TRUE(Approximately(mainTrans->Rotation(), Slerp(lens->Rotation(), tilt, 0.5f)));
  // Destroying the cutscene camera first gives the game camera back; the unit's destroy then does nothing.
  unit->Destroy();
  Step();
  EXPECT_EQ(handler->GetCameraOriFov(45), 45);
  Unbind();
}

TEST_F(CutsceneHandlers, TheCameraTransitionOfTheCutsceneMovesTheGameCamera) {
  const auto lens = client->assets.GetOr("lens").Cast<Template>();
  const Handle<Transform> root = lens->Root()->GetTransform();
  SceneObject::Create("Other", root)->AddComponent<SmoothTransition>();
  SceneObject::Create("Ease", root)->AddComponent<SmoothTransition>()->targetType = ClientTargetType::Camera;
  Options options;
  options.cameraRecord = true;
  Bind(std::move(options));
  const Ref<CinemaCameraBehaviour> handler = Updateable().at(0).Cast<CinemaCameraBehaviour>();
  const Handle<Transform> lensTrans = unit->GetActor("Cam")->Find("Lens");
  SmoothTransition& ease = *lensTrans->Find("Ease")->GetComponent<SmoothTransition>();
  SmoothTransition& other = *lensTrans->Find("Other")->GetComponent<SmoothTransition>();
  EXPECT_EQ(handler->CameraTransfer(), Handle<SmoothTransition>(&ease));
  // Outside its last-out phase the transition's start pose stays its own.
  Vec3 pos{1, 2, 3};
  Quat rota = kNoRotation;
  bool fixed = false;
  ease.OnGetFixedOriPosAndRota.Raise(pos, rota, fixed);
  EXPECT_FALSE(fixed);
  EXPECT_EQ(pos, Vec3(1, 2, 3));
  // Only the held transition is heard; turning to the camera again, it takes the game camera anew.
  other.SetTargetType(ClientTargetType::Camera);
  EXPECT_EQ(handler->CameraTransfer(), Handle<SmoothTransition>(&ease));
  ease.SetTargetType(ClientTargetType::Nothing);
  EXPECT_EQ(handler->CameraTransfer(), Handle<SmoothTransition>(&ease));
  ease.SetTargetType(ClientTargetType::Camera);
  EXPECT_EQ(handler->CameraTransfer(), Handle<SmoothTransition>(&ease));
  // While the transition is idle the cutscene camera places the game camera.
  PlayStart();
  lensTrans->SetPosition({4, 5, 6});
  handler->Update(0.1f);
  EXPECT_EQ(ease.SmoothState(), SmoothTransition::State::Idle);
  EXPECT_TRUE(Approximately(CameraManager::Instance().MainCamTrans()->Position(), Vec3(4, 5, 6)));
  Unbind();
}

TEST_F(CutsceneHandlers, ACameraCutsceneDrivesTheDayClockAndGivesItBack) {
  client->assets.GetOr("lens").Cast<Template>()->Root()->AddComponent<DaytimeController>();
  DayTimeManager& days = DayTimeManager::Instance();
  Options options;
  options.cameraRecord = true;
  Bind(std::move(options));
  DaytimeController& daytime = *unit->GetActor("Cam")->Find("Lens")->GetComponent<DaytimeController>();
  PlayStart();
  ASSERT_TRUE(days.OverrideFrame());
  EXPECT_EQ(days.OverrideFrame(), daytime.Frame());
  daytime.OnWeatherEnable.Raise(daytime, false);
  // The master switch off gives the clock back; one that another set stays.
  daytime.OnDaytimeDisable.Raise(daytime);
  EXPECT_FALSE(days.OverrideFrame());
  const auto theirs = days.CloneFrame();
  days.SetOverrideFrame(theirs);
  daytime.OnDaytimeDisable.Raise(daytime);
  EXPECT_EQ(days.OverrideFrame(), theirs);
  daytime.OnDaytimeEnable.Raise(daytime);
  EXPECT_EQ(days.OverrideFrame(), daytime.Frame());
  // Destruction turns the weather back on and ends the override.
  Unbind();
  EXPECT_FALSE(days.OverrideFrame());
  const std::string calls = Lua<std::string>("return TakeCalls()");
  EXPECT_EQ(calls, "weather false; release unit; weather true");
}

TEST_F(CutsceneHandlers, OnlyACameraCutsceneMayDriveTheDayClock) {
  client->assets.GetOr("stage").Cast<Template>()->Root()->AddComponent<DaytimeController>();
  Bind();
  EXPECT_EQ(log.TakeErrors("只有镜头动画可以控制DayTime"), 1);
  EXPECT_FALSE(Handler<CinemaDaytimeBehaviour>());
  Unbind();
}

TEST_F(CutsceneHandlers, AShakeReturnsTheCameraUnlessSomethingElsePlacesIt) {
  const Handle<Transform> camera = CameraManager::Instance().MainCamTrans();
  camera->SetPosition({2, 0, 0});
  camera->SetRotation(kNoRotation);
  const auto shake = MakeRef<CinemaCameraShakeShakeAdapter>();
  shake->OnShakeShakeStart();
  shake->OnUpdate();
  shake->OnLateUpdate(1, 0.5f, 0);
  EXPECT_TRUE(Approximately(camera->Position(), Vec3(3, 0.5f, 0)));
  // Nobody moved it: back to the start before the next offset.
  shake->OnUpdate();
  EXPECT_TRUE(Approximately(camera->Position(), Vec3(2, 0, 0)));
  // Another driver that places it every frame, between the pull-back and the offset too, keeps it.
  camera->SetPosition({7, 0, 0});
  shake->OnLateUpdate(0, 0, 1);
  camera->SetPosition({7, 0, 0});
  shake->OnUpdate();
  EXPECT_TRUE(Approximately(camera->Position(), Vec3(7, 0, 0)));
  // An end right after the per-frame step leaves it; one after an offset puts it back.
  shake->OnShakeShakeEnd();
  EXPECT_TRUE(Approximately(camera->Position(), Vec3(7, 0, 0)));
  shake->OnLateUpdate(1, 0, 0);
  shake->OnShakeShakeEnd();
  EXPECT_TRUE(Approximately(camera->Position(), Vec3(2, 0, 0)));

  // A shake that began at the origin is not put back.
  camera->SetPosition(Vec3(0));
  shake->OnShakeShakeStart();
  shake->OnLateUpdate(1, 0, 0);
  shake->OnShakeShakeEnd();
  EXPECT_TRUE(Approximately(camera->Position(), Vec3(1, 0, 0)));
}

TEST_F(CutsceneHandlers, SmallHandlersReachTheScriptsTheNameBoardsAndTheGrass) {
  // The sway to come back to is the one that the process's first grass handler found: the world's present one when
  // this is the first, the one that an earlier test's first handler found otherwise.
  const Vec4 grassBefore = CinemaShakeGrassBehaviour::DefaultGrassShaderVec4();
  Shader::Globals().SetVector(ShaderPropertyIds::GRASS_WAVE_CYCLE, grassBefore);
  Options options;
  options.cinemaType = CinemaType::Anchor;
  options.listId = 7;
  Bind(std::move(options));
  // The handlers keep the order of the binding table: the UI's localisation comes after the name boards.
  std::vector<std::type_index> kinds;
  for (const auto& handler : Plain()) kinds.emplace_back(typeid(*handler.Get()));
  EXPECT_EQ(kinds,
            (std::vector<std::type_index>{
                typeid(ShapeTriggerCinemaBehaviour), typeid(CinemaAudioBehaviour), typeid(CinemaLogicJumpBehaviour),
                typeid(KeyFramePlayAnimBehaviour), typeid(CinemaShakeGrassBehaviour), typeid(NameBoardBehaviour),
                typeid(CinemaUII18NBehaviour), typeid(CinemaPostEffectBehaviour), typeid(PreloadResourceBehaviour)}));

  // Logic jumps: a method for each watched type, none for accepted tasks, and no cancel for the instant checks.
  LogicJumpController& jumps = On<LogicJumpController>();
  const auto event = MakeRef<LogicJumpController::Event>();
  event->tagName = "gate";
  event->param1 = 4;
  for (const auto type : {LogicJumpType::GATHER_ITEM, LogicJumpType::ACCEPT_TASK, LogicJumpType::CHECK_HAS_ITEM}) {
    jumps.OnSetLogicJump.Raise(type, event);
    jumps.OnCancelLogicJump.Raise(type, event);
  }
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"),
            "StartMonitorGatherItem gate 4; CancelMonitorGatherItem gate 4; JumpInstantlyIfHasItem gate 4");
  // The scripts are handed the event itself.
  EXPECT_EQ(event->param2, 3);

  // Key-frame animations: by mode and type; an empty path does nothing.
  KeyFramePlayAnimController& anims = On<KeyFramePlayAnimController>();
  anims.OnPlayKeyFrameAnim_New.Raise(AnimType::SCENE, KeyFrameAnimPlayMode::LOAD, "");
  anims.OnPlayKeyFrameAnim_New.Raise(AnimType::SCENE, KeyFrameAnimPlayMode::LOAD, "door");
  anims.OnPlayKeyFrameAnim_New.Raise(AnimType::SCENE, KeyFrameAnimPlayMode::INSTANT, "gate");
  anims.OnPlayKeyFrameAnim_New.Raise(AnimType::CAMERA, KeyFrameAnimPlayMode::INSTANT, "pan");
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "load door 7; scene gate; camera pan");

  // Shape triggers of an anchor cutscene ask the script unit, except for region 0; leaving always lets it jump.
  const auto shapes = Handler<ShapeTriggerCinemaBehaviour>();
  GotoTagEvent enter;
  enter.tagEventName = "in";
  EXPECT_FALSE(shapes->OnShapeEnter(0, enter));
  EXPECT_TRUE(shapes->OnShapeEnter(0x10001, enter));
  EXPECT_FALSE(shapes->OnShapeExit(0x10001, enter));
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "enter unit 65537 in; leave unit 65537 in");

  // Name boards take the localised texts of their keys.
  const Handle<SceneObject> board = SceneObject::Create("Board");
  const Handle<Label> title = board->AddComponent<Label>();
  unit->GetActor("Stage")
      ->Find("Stage/Board")
      ->GetComponent<NameBoardController>()
      ->OnSetText.Raise(title, nullptr, "UI_ANIMATION_TEXT_SKIP", "none");
  EXPECT_EQ(title->Text(), "Skip the scene");

  // The grass sway follows the keys and comes back to what it was before the first handler.
  On<ShakeGrassController>().OnSetShakeGrass.Raise(3, 0.5f);
  EXPECT_EQ(Shader::Globals().GetVector(ShaderPropertyIds::GRASS_WAVE_CYCLE), Vec4(3, 0.5f, 0, 0));
  EXPECT_EQ(CinemaShakeGrassBehaviour::DefaultGrassShaderVec4(), grassBefore);

  // A change of the world's sway since does not move what the handlers put back.
  Shader::Globals().SetVector(ShaderPropertyIds::GRASS_WAVE_CYCLE, Vec4(9, 9, 0, 0));
  Unbind();
  EXPECT_EQ(Shader::Globals().GetVector(ShaderPropertyIds::GRASS_WAVE_CYCLE), grassBefore);
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "release unit");
  // After destruction nothing reaches the scripts.
  jumps.OnSetLogicJump.Raise(LogicJumpType::GATHER_ITEM, event);
  anims.OnPlayKeyFrameAnim_New.Raise(AnimType::CAMERA, KeyFrameAnimPlayMode::INSTANT, "pan");
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "");
}

TEST_F(CutsceneHandlers, ActorsTakeTheMainLooksTheScriptsChangesTheirPetsAndRobots) {
  const auto stage = client->assets.GetOr("stage").Cast<Template>();
  const Handle<SceneObject> root = stage->Root();
  root->AddComponent<ClientActorController>();
  root->AddComponent<PlayerEquipmentController>();
  const auto robot = SceneObject::Create("Robot", root->GetTransform())->AddComponent<ClientActorController>();
  robot->SetActorType(ClientActorType::Npc);
  robot->IsRobot = true;
  const Handle<SceneObject> pets = SceneObject::Create("tamepet", root->GetTransform());
  SceneObject::Create("Pet", pets->GetTransform())
      ->AddComponent<ClientActorController>()
      ->SetActorType(ClientActorType::Npc);
  // Looks and equipment that come before the cutscene wait for its main actor; of two item lists the second counts.
  Lua("PlayerAvatarConfigAdapter.ChangeAvatar(1, 4, 10, 20, 30)");
  Lua("PlayerAvatarConfigAdapter.ChangeEquip({ 1, 2 }) PlayerAvatarConfigAdapter.ChangeEquip({ 7 })");
  Bind();
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "add Stage; add Robot; add Pet");
  ClientActorController& main = On<ClientActorController>();
  EXPECT_EQ(main.Player().hair, 10);
  EXPECT_EQ(main.Player().skin, 20);
  EXPECT_EQ(main.Player().face, 30);
  EXPECT_EQ(On<PlayerEquipmentController>().EquipItems(), std::vector<int32_t>{7});
  const Ref<ClientActorBehaviour> mainHandler = ClientActorBehaviour::CurrentMainActor();
  ASSERT_TRUE(mainHandler);
  EXPECT_EQ(mainHandler->ActorInfo().face, 30);

  // Scripts change the looks through the handler they were given; face comes before skin.
  Lua("actors.Stage:ChangePlayerAppearance(2, 3, 11, 31, 21) actors.Stage:SetClientActorScale(2)");
  EXPECT_EQ(main.Player().gender, 2);
  EXPECT_EQ(main.Player().face, 31);
  EXPECT_EQ(main.Player().skin, 21);
  EXPECT_EQ(main.GetTransform()->LocalScale(), Vec3(2));
  EXPECT_EQ(Lua<int>("return actors.Stage:GetActorId()"), main.ActorID());
  // The handler keeps up with the avatar editor's choices.
  LuaDatas::PlayerAvatarConfigHelper::OnHairChanged.Raise(11, 12);
  EXPECT_EQ(mainHandler->ActorInfo().hair, 12);

  // At play start the pet becomes the host's tamed one and the robot the default robot.
  const Handle<Transform> actors = unit->GetActor("Stage")->Find("Stage");
  PlayStart();
  EXPECT_EQ(actors->Find("tamepet/Pet")->GetComponent<ClientActorController>()->Npc().npcId, 55);
  const ClientNpc robotNpc = actors->Find("Robot")->GetComponent<ClientActorController>()->Npc();
  EXPECT_EQ(robotNpc.npcId, ClientActorBehaviour::kDefaultRobotTemplateId);
  EXPECT_EQ(robotNpc.colorId, ClientActorBehaviour::kDefaultRobotColorId);
  EXPECT_EQ(main.Npc().npcId, 0);

  Unbind();
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "remove Stage; remove Robot; remove Pet; release unit");
  // The destroyed main actor stays the main actor, and what comes now is lost.
  Lua("PlayerAvatarConfigAdapter.ChangeAvatar(2, 3, 1, 1, 1)");
  EXPECT_EQ(ClientActorBehaviour::CurrentMainActor(), mainHandler);
  EXPECT_EQ(mainHandler->ActorInfo().hair, 12);
  mainHandler->ChangePlayerGender(1);
  EXPECT_EQ(main.Player().gender, 2);
}

TEST_F(CutsceneHandlers, TargetsAttachThroughTheScriptsAndMaterialEffectsReachThem) {
  const auto stage = client->assets.GetOr("stage").Cast<Template>();
  SceneObject::Create("Target", stage->Root()->GetTransform())->AddComponent<ClientTargetController>();
  SceneObject::Create("Other", stage->Root()->GetTransform())->AddComponent<ClientTargetController>();
  stage->Root()->AddComponent<MaterialEffectorController>();
  Bind();
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "MaterialEffectorHandler 1");
  const Handle<Transform> actors = unit->GetActor("Stage")->Find("Stage");
  ClientTargetController& target = *actors->Find("Target")->GetComponent<ClientTargetController>();
  const auto handler = std::dynamic_pointer_cast<ClientTargetBehaviour>(target.Handler());
  ASSERT_TRUE(handler);
  const auto other = std::dynamic_pointer_cast<ClientTargetBehaviour>(
      actors->Find("Other")->GetComponent<ClientTargetController>()->Handler());
  // Ids count from 1 in the process.
  EXPECT_EQ(handler->DynamicId(), 1);
  EXPECT_EQ(other->DynamicId(), 2);

  ClientTargetInfo host;
  host.type = ClientTargetType::HostPlayer;
  handler->OnChangeTarget(host);
  handler->OnChangeTarget(host);
  ClientTargetInfo npc;
  npc.type = ClientTargetType::NpcTemplate;
  handler->OnChangeTarget(npc);
  npc.numberParam = 0x100000000LL + 12;
  handler->OnChangeTarget(npc);
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "attach 1 2 0 false; attach 1 5 12 false");
  EXPECT_FALSE(handler->IsPlayer());
  EXPECT_EQ(handler->HumanoidBodyType(), HumanoidBodyTypes::WholeBody);
  npc.numberParam = 13;
  EXPECT_FALSE(handler->GetTargetVisible(npc));
  ClientTargetVisibleParams shown;
  shown.visible = true;
  handler->OnChangeVisible(npc, shown);
  ClientTargetInfo camera;
  camera.type = ClientTargetType::Camera;
  handler->OnChangeVisible(camera, shown);
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "visible 13 true");
  // An answer for another handler or without an actor changes nothing.
  Lua("targets[1]:DoAttachedTargetFromLua(2, nil, 1, 4, true)");
  EXPECT_EQ(handler->PlayerGender(), 0);

  MaterialEffectorController& effects = On<MaterialEffectorController>();
  effects.onTargetChange.Raise(ClientTargetType::HostPlayer, "me");
  effects.onEffectorChange.Raise("burn", "high", false);
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "effect target 2 me; effect burn high false");

  PlayEnd();
  Unbind();
  EXPECT_TRUE(Lua<std::string>("return TakeCalls()").starts_with("detach 1; detach 2; ")) << "play end, then destroy";
}

TEST_F(CutsceneHandlers, ShakeKeysShakeTheGameCamera) {
  client->assets.GetOr("stage").Cast<Template>()->Root()->AddComponent<AnimCameraShakeController>();
  Bind();
  const Handle<Transform> camera = CameraManager::Instance().MainCamTrans();
  const auto shaken = [&](float seconds) {
    const Vec3 before = camera->LocalPosition();
    bool moved = false;
    for (int i = 0; i < ToInt(seconds / kFrameSeconds); ++i) {
      Step();
      moved = moved || !Approximately(camera->LocalPosition(), before);
    }
    return moved;
  };
  AnimCameraShakeController& shake = On<AnimCameraShakeController>();
  EXPECT_FALSE(shaken(0.2f));
  shake.OnSetCameraShake.Raise(plugins::ShakeEaseType::Constant, 0.3f, 1, 1, 6, 15);
  EXPECT_TRUE(shaken(0.2f));
  StepSeconds(0.5f);
  Unbind();
  shake.OnSetCameraShake.Raise(plugins::ShakeEaseType::Constant, 0.3f, 1, 1, 6, 15);
  EXPECT_FALSE(shaken(0.2f));
}

TEST_F(CutsceneHandlers, SoundKeysPlayThroughTheGameAudio) {
  const Bytes tone = test::Tone(0.5f)->EncodeWav();
  const auto write = [&](std::string_view name, std::string_view bank) {
    files::Write(fmt::format("{}/{}.pck", AudioEngine::BasePath(), name),
                 SoundPackage{{{fmt::format("{}.bnk", name), ToBytes(bank)}, {"tone.wav", tone}}}.Write());
  };
  write("init", R"({"events": {"StopAll": [{"stop": "*"}]}})");
  write("cut", R"({"events": {"Hum": [{"play": "tone.wav", "loops": true}], "Beep": [{"play": "tone.wav"}]}})");
  AudioEngine::ResetBasePath(false);
  AudioEngine::LoadFilePackage("cut.pck");
  AudioEngine::LoadBank("cut.bnk");
  Bind();
  SoundController& sound = On<SoundController>();
  sound.OnPlayBGM.Raise(sound, "Hum");
  sound.OnPostEvent.Raise(sound, "Beep");
  EXPECT_EQ(SoundEvents::PlayingCount(SceneObject::Find("AudioEngine/AudioBGM")), 1);
  EXPECT_EQ(SoundEvents::PlayingCount(sound.GetSceneObject()), 1);
  Unbind();
  // Destruction stops nothing, and later keys reach no one.
  EXPECT_EQ(SoundEvents::PlayingCount(SceneObject::Find("AudioEngine/AudioBGM")), 1);
  sound.OnPostEvent.Raise(sound, "Beep");
  EXPECT_EQ(SoundEvents::PlayingCount(sound.GetSceneObject()), 1);
}

TEST_F(CutsceneHandlers, WithoutScriptsOrAnAnchorTheHandlersStayQuiet) {
  noScriptUnit = true;
  Bind();
  EXPECT_EQ(log.TakeErrors("luaCinemaUnit is null====="), 1);
  On<KeyFramePlayAnimController>().OnPlayKeyFrameAnim_New.Raise(AnimType::SCENE, KeyFrameAnimPlayMode::LOAD, "door");
  EXPECT_EQ(log.TakeErrors("_cinemaId is less than 0"), 1);
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "load door -1");
  On<LogicJumpController>().OnSetLogicJump.Raise(LogicJumpType::GATHER_ITEM, {});
  EXPECT_EQ(Lua<std::string>("return TakeCalls()"), "");

  // Scripts may end a handler themselves; the unit's own destroy then finds nothing left to undo.
  const Ref<ICinemaBehaviour> grass = Handler<CinemaShakeGrassBehaviour>();
  Lua<ScriptTable>("return _G").Set("grass", grass);
  On<ShakeGrassController>().OnSetShakeGrass.Raise(3, 0.5f);
  Lua("grass:OnCinemaPlay() grass:Destroy()");
  EXPECT_EQ(Shader::Globals().GetVector(ShaderPropertyIds::GRASS_WAVE_CYCLE),
            CinemaShakeGrassBehaviour::DefaultGrassShaderVec4());
  On<ShakeGrassController>().OnSetShakeGrass.Raise(1, 1);
  EXPECT_EQ(Shader::Globals().GetVector(ShaderPropertyIds::GRASS_WAVE_CYCLE),
            CinemaShakeGrassBehaviour::DefaultGrassShaderVec4());
  Unbind();
}

}  // namespace

}  // namespace quorvel::cinema::handlers
