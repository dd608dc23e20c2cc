/*
 * Plays a short cutscene with plugin controllers attached to its actors and checks what their keys
 * make them do. The fixture builds the actors as templates. A typical test then adds tracks and
 * keys to `data`, calls Start, hooks listeners or a handler onto the live controllers, advances
 * with Run, and compares a text log of what was announced. Keys are authored before Start, because
 * playback is observed through the tracks of `unit`. The actor proxy holder, the avatar tables and
 * their events are static, so the tests that use them put them back. Some tests skip playback and
 * check value types, geometry or script access directly.
 */
#include "cutscene/core/tracks/track_node.h"
#include "cutscene/core/tracks/type_mngr.h"
#include "cutscene/plugins/actors/actor_proxy.h"
#include "cutscene/plugins/actors/animation/animation.h"
#include "cutscene/plugins/actors/animation/key_frame_anim.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "cutscene/plugins/actors/looks/equipment.h"
#include "cutscene/plugins/actors/looks/material_effector.h"
#include "cutscene/plugins/actors/placement/actor_child_node.h"
#include "cutscene/plugins/actors/placement/anchor.h"
#include "cutscene/plugins/actors/placement/attach_transition.h"
#include "cutscene/plugins/actors/placement/client_target.h"
#include "cutscene/plugins/camera/camera_shake.h"
#include "cutscene/plugins/camera/cinema_camera.h"
#include "cutscene/plugins/camera/smooth_transition.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/flow/logic_jump.h"
#include "cutscene/plugins/flow/shapes.h"
#include "cutscene/plugins/scene/daytime.h"
#include "cutscene/plugins/scene/post_effect.h"
#include "cutscene/plugins/scene/shake_grass.h"
#include "cutscene/plugins/sound/sound_keys.h"
#include "cutscene/plugins/ui/caption.h"
#include "cutscene/plugins/ui/chat_bubble.h"
#include "cutscene/plugins/ui/name_board.h"
#include "cutscene/plugins/ui/skip_button.h"
#include "cutscene/plugins/ui/top_mask.h"
#include "cutscene/plugins/ui/ui_follow.h"
#include "cutscene/register.h"
#include "engine/animation/motion_clip.h"
#include "engine/assets/template.h"
#include "engine/input/input.h"
#include "engine/input/input_injector.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/time.h"
#include "engine/script/script_state.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/events/event_router.h"
#include "engine/widgets/text/label.h"
#include "support/cutscene_client.h"
#include "support/engine_test.h"
#include "support/kept_fields.h"
#include "test_actor_proxy.h"

namespace quorvel::cinema::plugins {

namespace {

using namespace test;
using Id = plugins::DataType;

/// A cutscene of 25 frames whose actor "UI" carries the cutscene's own panel, with a controller of each family.
class CutscenePlugins : public CutsceneTest {
 public:
  // Builds three templates, registers them as assets "ui", "lens" and "hero", and adds the actors
  // UI, Cam and Hero that refer to them by those keys. Nothing plays yet: a test can still add
  // tracks to `data` before it calls Start.
  CutscenePlugins() {
    const Handle<SceneObject> ui = SceneObject::Create("Panel");
    ui->AddComponent<ShowSkipButtonController>();
    ui->AddComponent<CaptionController>();
    ui->AddComponent<SoundController>();
    ui->AddComponent<LogicJumpController>();
    ui->AddComponent<PostEffectController>();
    ui->AddComponent<ShakeGrassController>();
    ui->AddComponent<KeyFramePlayAnimController>();
    ui->AddComponent<CinemaController>();
    // The object names and their nesting are part of the contract. Tests and controllers find
    // children by path, for example "panel_skip/button_skip", so renaming or moving a widget here
    // breaks lookups further down.
    const auto skip = widgets::AddRect(*widgets::AddCanvas(*ui), widgets::Slot::Filling("panel_skip"));
    widgets::AddPanel(*skip, {"rawimage_bg1"});
    widgets::AddLabel(*widgets::AddPanel(*skip, {"rawimage_bg2"}), {"text_description1"}, "");
    widgets::AddPanel(*skip, {"rawimage_black_screen"});
    widgets::AddLabel(*widgets::AddPanel(*skip, {"rawimage_middle_caption_bg"}), {"text_middle_caption"}, "");
    widgets::AddRect(*skip, widgets::Slot::Filling("Top"))->GetSceneObject()->AddComponent<TopMaskController>();
    const auto board = widgets::AddRect(*skip, widgets::Slot::Filling("Board"));
    board->GetSceneObject()->AddComponent<NameBoardController>();
    const auto anchor = widgets::AddRect(*board, {"go_anchor", {0, 0}, {100, 40}});
    widgets::AddLabel(*widgets::AddPanel(*anchor, {"image_titlebg"}), {"text_title"}, "");
    const auto button = widgets::AddButton(*skip, {"button_skip", {0, 0}, {200, 80}}, "");
    button->GetSceneObject()->AddComponent<UICinemaSkipButton>();
    widgets::AddLabel(*button, {"text_skip"}, "Skip");
    // The template is taken while the source object still exists, and the source is destroyed
    // right after. From then on the panel exists as an asset, and the tests reach the instance
    // that belongs to the actor.
    client->assets.Set("ui", Template::From(*ui));
    DestroyNow(ui);
    AddActor(*data, "UI", "ui");

    const auto lens = MakeRef<Template>("Lens");
    // The camera test relies on this 35: it is the value expected from OnFovSmoothEnd and the
    // field of view that the game camera receives once a handler is set.
    lens->Root()->AddComponent<Camera>()->fieldOfView = 35;
    lens->Root()->AddComponent<CinemaCamera>();
    lens->Root()->AddComponent<SmoothTransition>();
    lens->Root()->AddComponent<AnimCameraShakeController>();
    lens->Root()->AddComponent<CameraShakeShake>();
    lens->Root()->AddComponent<DaytimeController>();
    SceneObject::Create("Walker", lens->Root()->GetTransform())->AddComponent<AttachActorTransition>();
    const Handle<SceneObject> talk = SceneObject::Create("Talk", lens->Root()->GetTransform());
    talk->AddComponent<ChatBubbleController>();
    const auto bubble = widgets::AddRect(*widgets::AddCanvas(*talk), widgets::Slot::Filling("obj_temp"));
    widgets::AddLabel(*widgets::AddPanel(*bubble, {"image_bubble"}), {"text_bubble"}, "");
    // Created without a parent, so it belongs to the scene itself and is not part of the "lens"
    // template.
    SceneObject::Create("UICamera")->AddComponent<Camera>();
    SceneObject::Create("Plate", lens->Root()->GetTransform())->AddComponent<UIFollowController>();
    // The text table has a single entry, which maps the key title to the text Title. DataFolder is
    // static, so each construction of the fixture points it at the folder of that fixture.
    folder.Write(UIFollowI18NHelper::UI_FOLLOW_I18N_TEXT_NAME, "title=Title\n");
    UIFollowI18NHelper::DataFolder = folder.Path();
    // FollowAnchor is switched on in the template, so the test that moves this object sees the
    // content shift without any key.
    SceneObject::Create("Anchor", lens->Root()->GetTransform())->AddComponent<CinemaAnchor>()->FollowAnchor = true;
    SceneObject::Create("Region", lens->Root()->GetTransform())->AddComponent<ShapeTriggerEventController>();
    SceneObject::Create("Gate", lens->Root()->GetTransform())->AddComponent<ShapeTriggerController>();
    SceneObject::Create("Zone", lens->Root()->GetTransform())->AddComponent<ShapeController>();
    client->assets.Set("lens", lens);
    AddActor(*data, "Cam", "lens");

    // Without an asset loader on its object, the character is built only when asked.
    const auto hero = MakeRef<Template>("Body");
    hero->Root()->AddComponent<ClientActorController>();
    hero->Root()->AddComponent<ClientExpressionController>();
    hero->Root()->AddComponent<PlayerEquipmentController>();
    hero->Root()->AddComponent<ClientTargetController>();
    hero->Root()->AddComponent<MaterialEffectorController>();
    hero->Root()->AddComponent<ClipPlayer>()->AddClip(MakeRef<MotionClip>("run_m"));
    SceneObject::Create("Prop", hero->Root()->GetTransform())->AddComponent<ClientActorChildNode>();
    SceneObject::Create("Dancer", hero->Root()->GetTransform())->AddComponent<AnimationController>();
    client->assets.Set("hero", hero);
    AddActor(*data, "Hero", "hero");
  }

  // Adds a track for a component on the panel itself. Each call gives a new track even for a
  // member that already has one, which is how the sound test gets two PostEvent keys onto the same
  // frame.
  Ref<TrackData> Track(int typeId, std::string_view component, std::string_view member) {
    return AddTrack(*data, typeId, "UI/Panel", component, member);
  }

  // Looks the panel up through the running unit, so it is used after Start and finds the actor's
  // instance, not the object that the constructor built.
  Handle<Transform> Panel() const { return unit->GetActor("UI")->Find("Panel"); }
  template <class T>
  T& On(std::string_view path = {}) const {
    // An empty path means the panel itself. The component is dereferenced without a check, so the
    // path and the type must match what the constructor set up.
    return *(path.empty() ? Panel() : Panel()->Find(path))->GetComponent<T>();
  }

  // Converts the centre of the target's rectangle to world space, injects a click there and steps
  // until the input queue is empty, so the click has been consumed on return. A failed ASSERT
  // leaves this helper but not the calling test.
  void Click(const Handle<Transform>& target) {
    const Handle<RectTransform> rect = target->GetComponent<RectTransform>();
    InputInjector::Click(rect->PointToWorld({rect->LocalRect().Center(), 0}));
    ASSERT_TRUE(StepUntil([] { return !InputInjector::HasPending(); }));
  }

  /// The key record at `index` of the loaded track of `member`.
  template <class Record>
  Ref<Record> LoadedKey(std::string_view member, size_t index) const {
    // Searches by member name alone and takes the first match, so the name must be unique among
    // the tracks of the test. The index counts keys in the track, not frames: index 1 is the
    // second key, whatever its frame. Without a matching track the result is null.
    for (const Ref<TrackNode>& track : unit->trackNodeList()) {
      if (track->data()->methodName() == member) return track->data()->mFrameList.at(index)->mParamData.Cast<Record>();
    }
    return nullptr;
  }

  // The initialiser runs before the body of the constructor, so the router is there before the
  // first widget is added.
  Handle<EventRouter> router = EventRouter::Ensure();
};

// One row describes a keyed member: the type id of its track, the class and member names used for
// reflection lookups, and the path of the object that carries the component, starting with the
// actor's name.
struct Member {
  int propertyId;
  std::string_view component;
  std::string_view name;
  std::string_view path = "UI/Panel";
};

// Rows are looked up by component and member name, not by id: Enter and Leave share one id, and
// ShapeType uses a general reflection type. The names are compared letter for letter, so a
// spelling such as ShowSKipButton has to stay exactly as it is registered. Each path must lead to
// an object to which the fixture has added that component.
constexpr Member kMembers[] = {
    {Id::PROPERTY_SHOW_SKIP_BUTTON, "ShowSkipButtonController", "ShowSKipButton"},
    {Id::PROPERTY_HIDE_SKIP_BUTTON, "ShowSkipButtonController", "HideSKipButton"},
    {Id::PROPERTY_CAPTION_SET_SKIP_FRAME, "ShowSkipButtonController", "CaptionSetSkipFrame"},
    {Id::PROPERTY_CAPTION_SHOW_TEXT, "CaptionController", "CaptionShowText"},
    {Id::PROPERTY_CAPTION_CLEAR_TEXT, "CaptionController", "CaptionClearText"},
    {Id::PROPERTY_CAPTION_SHOW_BLACK_MARGIN, "CaptionController", "CaptionShowBlackMargin"},
    {Id::PROPERTY_CAPTION_HIDE_BLACK_MARGIN, "CaptionController", "CaptionHideBlackMargin"},
    {Id::PROPERTY_BLACK_SCREEN, "CaptionController", "CaptionBlackScreen"},
    {Id::PROPERTY_CAPTION_SHOW_MIDDLE_TEXT, "CaptionController", "CaptionShowMiddleText"},
    {Id::PROPERTY_CAPTION_CLEAR_MIDDLE_TEXT, "CaptionController", "CaptionClearMiddleText"},
    {Id::PROPERTY_CAPTION_SHOW_MIDDLECAPTION_BG, "CaptionController", "CaptionShowMiddleTextBg"},
    {Id::PROPERTY_CAPTION_HIDE_MIDDLECAPTION_BG, "CaptionController", "CaptionHideMiddleTextBg"},
    {Id::PROPERTY_SOUND_BGM, "SoundController", "BGM"},
    {Id::PROPERTY_SOUND_POST_EVENT, "SoundController", "PostEvent"},
    {Id::PROPERTY_SOUND_PLAY_2DSOUND, "SoundController", "Play2DSound"},
    {Id::PROPERTY_SOUND_SWITCHES, "SoundController", "Switches"},
    {Id::PROPERTY_SOUND_RTPC, "SoundController", "Rtpc"},
    {Id::PROPERTY_CINEMA_CAMERA_GYRO_INFO, "CinemaCamera", "GyroInfo", "Cam/Lens"},
    {Id::PROPERTY_SET_LOGIC_JUMP, "LogicJumpController", "SetLogicJump"},
    {Id::PROPERTY_CANCEL_LOGIC_JUMP, "LogicJumpController", "CancelLogicJump"},
    {Id::POST_EFFECT_SCREEN_GRAY_ENABLE, "PostEffectController", "ScreenGrayEnable"},
    {Id::POST_EFFECT_DEPTH_OF_FIELD_FOCUS, "PostEffectController", "DepthOfField_Focus"},
    {Id::POST_EFFECT_VIGNETTING_COLOR, "PostEffectController", "Vignetting_Color"},
    {Id::POST_EFFECT_GLOW_PIXOFFSET, "PostEffectController", "Glow_PixOffset"},
    {Id::POST_EFFECT_SIMPLE_SHARP_LERP, "PostEffectController", "SimpleSharp_lerp"},
    {Id::PROPERTY_SHAKE_GRASS, "ShakeGrassController", "SetShakeGrass"},
    {Id::PROPERTY_PLAY_KEY_FRAME_ANIM, "KeyFramePlayAnimController", "SetPlayAnim"},
    {Id::PROPERTY_SHAPE_TRIGGER_EVENT, "ShapeTriggerController", "Enter", "Cam/Lens/Gate"},
    {Id::PROPERTY_SHAPE_TRIGGER_EVENT, "ShapeTriggerController", "Leave", "Cam/Lens/Gate"},
    {Id::PROPERTY_SHAPE_TRIGGER_TARGET, "ShapeTriggerController", "TriggerTarget", "Cam/Lens/Gate"},
    {Id::PROPERTY_NAMEBOARD_SHOW_TEXT, "NameBoardController", "NameBoardShowText", "UI/Panel/panel_skip/Board"},
    {Id::PROPERTY_NAMEBOARD_CLEAR_TEXT, "NameBoardController", "NameBoardClearText", "UI/Panel/panel_skip/Board"},
    {Id::PROPERTY_NAMEBOARD_ANCHOR_MODE, "NameBoardController", "NameBoardAnchorMode", "UI/Panel/panel_skip/Board"},
    {Id::PROPERTY_NAMEBOARD_ANCHOR_POSITION, "NameBoardController", "NameBoardAnchorPosition",
     "UI/Panel/panel_skip/Board"},
    {Id::PROPERTY_CLIENT_PLAYER, "ClientActorController", "Player", "Hero/Body"},
    {Id::PROPERTY_CLIENT_NPC, "ClientActorController", "Npc", "Hero/Body"},
    {Id::PROPERTY_CLIENT_ACTOR_ENABLE, "ClientActorController", "TargetEnable", "Hero/Body"},
    {Id::PROPERTY_CLIENT_ACTOR_TRANS_POS, "ClientActorController", "TargetPos", "Hero/Body"},
    {Id::PROPERTY_CLIENT_ACTOR_TRANS_ROTA, "ClientActorController", "TargetRota", "Hero/Body"},
    {Id::PROPERTY_CLIENT_ACTOR_TRANS_SCALE, "ClientActorController", "TargetScale", "Hero/Body"},
    {Id::PROPERTY_CLIENT_ACTOR_ANIM_PLAY, "ClientActorController", "TargetAnim", "Hero/Body"},
    {Id::PROPERTY_ACTOR_CHILD_NODE_ACTOR_ID, "ClientActorChildNode", "ActorID", "Hero/Body/Prop"},
    {Id::PROPERTY_ACTOR_CHILD_NODE_PARENT, "ClientActorChildNode", "Parent", "Hero/Body/Prop"},
    {Id::PROPERTY_CLIENT_EXPRESS, "ClientExpressionController", "Express", "Hero/Body"},
    {Id::PROPERTY_CLIENT_TARGET_INFO, "ClientTargetController", "TargetInfo", "Hero/Body"},
    {Id::PROPERTY_CLIENT_TARGET_VISIBLE, "ClientTargetController", "TargetVisible", "Hero/Body"},
    {Id::PROPERTY_MATERIAL_EFFECTOR_TARGET_TYPE, "MaterialEffectorController", "Target", "Hero/Body"},
    {Id::PROPERTY_CLIENT_MATERIAL_EFFECTOR, "MaterialEffectorController", "Effector", "Hero/Body"},
    {Id::PROPERTY_ANIMATION_CONTROLLER, "AnimationController", "PlayAnimParams", "Hero/Body/Dancer"},
    {Id::PROPERTY_CINEMA_CAMERA_FOV_SMOOTH_INFO, "CinemaCamera", "FovSmooth", "Cam/Lens"},
    {Id::PROPERTY_SMOOTH_TRANSITION_INFO, "SmoothTransition", "SmoothInfo", "Cam/Lens"},
    {cinema::DataType::PROPERTY_REFLECT_ENUM, "SmoothTransition", "TargetType", "Cam/Lens"},
    {Id::PROPERTY_CAMERA_SHAKE, "AnimCameraShakeController", "SetCameraShake", "Cam/Lens"},
    {Id::PROPERTY_CAMERA_SHAKE_SHAKE, "CameraShakeShake", "CameraShakeShake", "Cam/Lens"},
    {Id::PROPERTY_ATAC_TRANSITION_ANCHOR_MODE, "AttachActorTransition", "IsRelative", "Cam/Lens/Walker"},
    {Id::PROPERTY_ATAC_TRANSITION_TARGET_TYPE, "AttachActorTransition", "TargetInfo", "Cam/Lens/Walker"},
    {Id::PROPERTY_ATAC_TRANSITION_ANCHOR_TARGET, "AttachActorTransition", "AnchorTarget", "Cam/Lens/Walker"},
    {Id::PROPERTY_ATAC_TRANSITION_LOCKON, "AttachActorTransition", "LockFrame", "Cam/Lens/Walker"},
    {Id::PROPERTY_DAYTIME, "DaytimeController", "DaytimeEnable", "Cam/Lens"},
    {Id::PROPERTY_DAYTIME + 22, "DaytimeController", "Fog", "Cam/Lens"},
    {Id::PROPERTY_DAYTIME + 23, "DaytimeController", "FogMode", "Cam/Lens"},
    {Id::PROPERTY_DAYTIME + 24, "DaytimeController", "FogColor", "Cam/Lens"},
    {Id::PROPERTY_DAYTIME + 102, "DaytimeController", "SkyBlend", "Cam/Lens"},
    {Id::PROPERTY_DAYTIME + 155, "DaytimeController", "BloomIntensity", "Cam/Lens"},
    {Id::PARAM_DT_WEATHER_ENABLE, "DaytimeController", "WeatherEnable", "Cam/Lens"},
    {Id::PROPERTY_CHAT_BUBBLE_SHOW_TEXT, "ChatBubbleController", "ChatBubbleShowText", "Cam/Lens/Talk"},
    {Id::PROPERTY_CHAT_BUBBLE_CLEAR_TEXT, "ChatBubbleController", "ChatBubbleClearText", "Cam/Lens/Talk"},
    {Id::PROPERTY_UIFOLLOW, "UIFollowController", "UIFollowShowContent", "Cam/Lens/Plate"},
    {cinema::DataType::PROPERTY_REFLECT_ENUM, "ShapeController", "ShapeType", "Cam/Lens/Zone"},
    {cinema::DataType::PROPERTY_REFLECT_VEC3, "ShapeController", "ShapeSize", "Cam/Lens/Zone"},
};

/// Writes down what the controller asks of the game.
struct CaptionAdapter : ICinemaCaptionControllerAdapter {
  // The calls are written into one string in the order they arrive, so a single comparison checks
  // their number, order and arguments together.
  void OnSetCaptionText(const std::string& str) override { heard += "text " + str + "; "; }
  void OnClearCaptionText() override { heard += "clear; "; }
  void OnSetMiddleCaptionText(const std::string& str) override { heard += "middle " + str + "; "; }
  void OnClearMiddleCaptionText() override { heard += "clear middle; "; }
  void OnShowCaptionBlackMargin(BlackMarginMode mode) override { heard += fmt::format("margins {}; ", int(mode)); }
  void OnHideCaptionBlackMargin(BlackMarginMode mode) override { heard += fmt::format("no margins {}; ", int(mode)); }
  // Runs the action at once, so the widgets are handed over inside SetCaptionControllerAdapter and
  // the test can read them on the next line without advancing a frame.
  void SetInitAdapterAction(std::function<void()> act) override { act(); }
  void Destroy() override { heard += "destroyed; "; }
  void OnPlayStart() override { heard += "start; "; }
  // Counted and not logged, because the number of updates depends on how many steps are run and
  // would make the exact comparison of `heard` useless.
  void OnUpdate(float) override { ++updates; }
  void SetTextCaption(Handle<Label> text) override { caption = text; }
  void SetTextMiddleCaption(Handle<Label> text) override { middle = text; }
  void SetTextSkip(Handle<Label> text) override { skip = text; }
  // The two bars are stored and given back through RawImageMargins, so the controller can ask the
  // adapter for them later.
  void SetRawImageMargins(std::array<Handle<Graphic>, 2> bars) override { margins = bars; }
  std::array<Handle<Graphic>, 2> RawImageMargins() const override { return margins; }

  std::string heard;
  int updates = 0;
  Handle<Label> caption, middle, skip;
  std::array<Handle<Graphic>, 2> margins;
};

// The dot after the class name keeps a prefix from matching a longer one: "CinemaCamera." does not
// match a member of CinemaCameraGyroInfoValue.
TEST_F(CutscenePlugins, ScriptsCanUseEveryMemberOfThePluginClasses) {
  for (const std::string& member : reflect::Types().UnusableMembers())
    for (const Member& keyed : kMembers)
      EXPECT_FALSE(member.starts_with(fmt::format("{}.", keyed.component))) << member;
}

// Each lookup leaves the paths it tried in a shared list, so the script reads that list again
// after the second call. "Run_M" is found as "run_m", which shows that case is folded, and the
// result holds the name first and the folder second. With false there is a single candidate,
// anim/run.anim, followed by an empty entry. Given 2 as its first argument, the clip choice
// returns the second clip, run_w.
TEST_F(CutscenePlugins, ScriptsReachTheClipLookupsOfTheAnimationController) {
  const auto lua = MakeRef<ScriptState>();
  lua->Globals().Set("male", MakeRef<MotionClip>("run_m"));
  lua->Globals().Set("female", MakeRef<MotionClip>("run_w"));
  EXPECT_EQ(lua->DoString(R"(
    local found = AnimationController.TryGetAnimRealPath(true, "anim", "Run_M")
    local candidates = AnimationController._tempAnimClipRealPaths
    assert(#candidates == 4 and candidates[2] == "anim/run_w.anim" and candidates[4] == "anim/run_g.anim")
    assert(AnimationController.TryGetAnimRealPath(false, "anim", "run") == nil)
    candidates = AnimationController._tempAnimClipRealPaths
    assert(candidates[1] == "anim/run.anim" and candidates[2] == "")
    return found[1] .. " " .. found[2] .. " " .. AnimationController.GetAnimClipWithClips(2, 4, { male, female }).Name
  )")
                .ToString(),
            "run_m anim run_w");
}

// Puts one default key at frame 0 for each table row, checks that the data survives a write and a
// read byte for byte, then plays it and checks that every row has found its component and reads
// back a value.
TEST_F(CutscenePlugins, EveryMemberIsStoredAsItWasAndDrivesItsController) {
  for (const Member& member : kMembers)
    AddTrack(*data, member.propertyId, member.path, member.component, member.name)->AddKeyFrame(0);
  // Comparing the bytes of a second write avoids the need for an equality on each kind of record:
  // a field lost or changed while reading would show up as a difference.
  const Bytes written = BytesOf(*data);
  const auto read = MakeRef<CinemaData>();
  ByteReader reader(written);
  read->Read(reader);
  EXPECT_EQ(BytesOf(*read), written);

  // The proxy is installed before Start, so it is already in place when the Hero actor comes to
  // life and its keys at frame 0 are applied.
  const auto proxy = MakeRef<TestActorProxy>();
  ClientActorHelper::Init(proxy);
  Start();
  Run();
  // The character is not built on its own here, so the build is requested by hand. The proxy hands
  // its results over in Deliver, and the runs before and after let the controllers work both
  // without the character and with it.
  unit->GetActor("Hero")->Find("Body")->GetComponent<ClientActorController>()->FocusChangePlayer();
  Run();
  proxy->Deliver();
  Run();
  // The holder is static and would keep this proxy for later tests. It is released before the loop
  // because an ASSERT in there returns from the test at once and would skip anything placed after
  // it.
  ClientActorHelper::Release();
  for (const Member& member : kMembers) {
    SCOPED_TRACE(member.name);
    // Compares the component as well as the member, so the search still works if two classes use
    // the same member name.
    const auto node = std::ranges::find_if(unit->trackNodeList(), [&](const Ref<TrackNode>& track) {
      return track->data()->componentName() == member.component && track->data()->methodName() == member.name;
    });
    ASSERT_NE(node, unit->trackNodeList().end());
    EXPECT_TRUE((*node)->compInst());
    const auto info = TypeMngr::Instance().FindClassInfo(member.component)->FindMethod(member.name);
    ASSERT_TRUE(info);
    // The type registered for the member must equal the id in the table, since the track was
    // created from the table's id and not from the registration.
    EXPECT_EQ(info->paramType(), member.propertyId);
    EXPECT_FALSE(info->GetValue((*node)->compInst().Get()).IsNone());
  }
}

// The labels mean shape and size. The cast shows that both members are served by the general
// reflection info and not by a dedicated track type.
TEST_F(CutscenePlugins, TheShapeOffersItsTypeAndSizeUnderTheirLabels) {
  const auto shape = TypeMngr::Instance().FindClassInfo("ShapeController");
  ASSERT_TRUE(shape);
  for (const auto& [name, label] : {std::pair{"ShapeType", "形状"}, std::pair{"ShapeSize", "尺寸"}}) {
    const auto info = shape->FindMethod(name);
    ASSERT_TRUE(info) << name;
    EXPECT_EQ(info->displayName(), label);
    EXPECT_TRUE(info.As<ReflectionInfo>()) << name;
  }
}

TEST_F(CutscenePlugins, AShowKeyWithoutARecordIsReportedAndSkipped) {
  const auto shows = Track(Id::PROPERTY_SHOW_SKIP_BUTTON, "ShowSkipButtonController", "ShowSKipButton");
  shows->AddKeyFrame(2);
  Start();
  // A key whose record could not be made.
  for (const Ref<TrackNode>& track : unit->trackNodeList()) {
    // The record is taken away after Start, on the loaded key, so the track node meets the null
    // during playback and not while the cutscene is being loaded.
    if (track->data()->methodName() == "ShowSKipButton") track->data()->mFrameList.at(0)->mParamData = nullptr;
  }
  Run(4);
  // Searches the whole log, so other entries written during the run do not matter.
  EXPECT_TRUE(std::ranges::any_of(log.Entries(), [](const LogEntry& entry) {
    return entry.kind == LogKind::Warning && entry.message == "ShowSkipButtonTrackNode:param is null";
  }));
  // The controller still reads as an untouched event: enabled, no condition and an empty id.
  EXPECT_EQ(On<ShowSkipButtonController>().ShowSKipButton().ToString(), "[Event](True,None,)");
  unit->Destroy();
}

// Covers the path from key to button to jump. The show key at frame 2 announces the button, the
// key at frame 3 gives it the target 20, and a click moves the cutscene there, past the show key
// at frame 12.
TEST_F(CutscenePlugins, ARealClickOnTheSkipButtonJumpsPastTheKeysBetween) {
  using Condition = ShowSkipButtonController::ShowSKipBtnCondition;
  const auto shows = Track(Id::PROPERTY_SHOW_SKIP_BUTTON, "ShowSkipButtonController", "ShowSKipButton");
  auto& show = AddKey<EnableParamData<ShowSkipButtonController::Event>>(shows, 2).param;
  show = {{true}, Condition::ANIM_PLAYED_THE_FIRST_TIME, "intro"};
  AddKey<EnableParamData<ShowSkipButtonController::Event>>(shows, 8).param.enable = false;
  AddKey<EnableParamData<ShowSkipButtonController::Event>>(shows, 12).param.AnimationID = "between";
  const auto frames = Track(Id::PROPERTY_CAPTION_SET_SKIP_FRAME, "ShowSkipButtonController", "CaptionSetSkipFrame");
  // Three keys compete for the target. Frame 3 sets 20, the -1 at frame 5 does not replace it, and
  // the 7 at frame 6 is switched off, so the button ends up with 20.
  AddKey<EnableParamData<ShowSkipButtonController::IntEvent>>(frames, 3).param.intValue = 20;
  AddKey<EnableParamData<ShowSkipButtonController::IntEvent>>(frames, 5).param.intValue = -1;
  AddKey<EnableParamData<ShowSkipButtonController::IntEvent>>(frames, 6).param = {{false}, 7};
  Start();
  std::vector<std::string> heard;
  ShowSkipButtonController& controller = On<ShowSkipButtonController>();
  // The listener plays the part of the game and activates the button it is handed. An inactive
  // button could not take the click further down.
  controller.OnShowSkipButton.Add([&](Handle<SceneObject> button, Condition condition, std::string id) {
    heard.push_back(fmt::format("{} {}", static_cast<int>(condition), id));
    button->SetActive(true);
  });
  const Handle<Transform> button = Panel()->Find("panel_skip/button_skip");
  EXPECT_FALSE(button->GetSceneObject()->ActiveSelf());

  Run(10);
  // The switched-off key at frame 8 adds no entry, so ten frames give exactly one announcement; 1
  // is the number of ANIM_PLAYED_THE_FIRST_TIME.
  EXPECT_EQ(heard, std::vector<std::string>{"1 intro"});
  EXPECT_TRUE(button->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(On<UICinemaSkipButton>("panel_skip/button_skip").GoToFrame(), 20);
  // The controller remembers the last key even when it is switched off, while the button keeps the
  // last target that took effect. The two values are therefore expected to differ: 7 here and 20
  // on the button.
  EXPECT_EQ(controller.CaptionSetSkipFrame(), (ShowSkipButtonController::IntEvent{{false}, 7}));
  EXPECT_EQ(controller.ShowSKipButton().ToString(), "[Event](False,None,)");

  Click(button);
  EXPECT_EQ(unit->frame(), 20);
  Run(2);
  // Still one entry: the key at frame 12 was jumped over, not caught up on.
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_GE(unit->frame(), 20);
  unit->Destroy();
}

// Spreads caption keys over frames 1 to 4 and checks that enabled ones reach the adapter once,
// that disabled ones do not, and that the widgets driven directly, the middle background and the
// black screen, follow their keys.
TEST_F(CutscenePlugins, CaptionsReachTheAdapterOnceAndTheBlackScreenBlends) {
  using C = CaptionController;
  const auto texts = Track(Id::PROPERTY_CAPTION_SHOW_TEXT, "CaptionController", "CaptionShowText");
  AddKey<EnableParamData<C::Event>>(texts, 2).param.eventName = "hello";
  AddKey<EnableParamData<C::Event>>(texts, 4).param = {{{false}}, "muted"};
  const auto clears = Track(Id::PROPERTY_CAPTION_CLEAR_TEXT, "CaptionController", "CaptionClearText");
  AddKey<EnableParamData<C::Param>>(clears, 3);
  AddKey<EnableParamData<C::Param>>(clears, 4).param.enable = false;
  AddKey<EnableParamData<C::BlackMarginEvent>>(
      Track(Id::PROPERTY_CAPTION_SHOW_BLACK_MARGIN, "CaptionController", "CaptionShowBlackMargin"), 1)
      .param.blackMarginMode = BlackMarginMode::Fade;
  AddKey<EnableParamData<C::Event>>(
      Track(Id::PROPERTY_CAPTION_SHOW_MIDDLE_TEXT, "CaptionController", "CaptionShowMiddleText"), 2)
      .param.eventName = "mid";
  AddKey<EnableParamData<C::Param>>(
      Track(Id::PROPERTY_CAPTION_SHOW_MIDDLECAPTION_BG, "CaptionController", "CaptionShowMiddleTextBg"), 3);
  const auto screen = Track(Id::PROPERTY_BLACK_SCREEN, "CaptionController", "CaptionBlackScreen");
  // The last argument lets the key blend towards the next one. The black screen therefore gains
  // opacity evenly from frame 0 to the full alpha of 1 at frame 10.
  AddKey<EnableParamData<C::BlackScreenEvent>>(screen, 0, true);
  AddKey<EnableParamData<C::BlackScreenEvent>>(screen, 10).param.colorA = 1;
  Start();

  C& controller = On<C>();
  const auto adapter = std::make_shared<CaptionAdapter>();
  controller.SetCaptionControllerAdapter(adapter);
  // The widgets must be known as soon as the adapter is set. Both the margins and the middle
  // background start hidden, so a key that shows them makes a visible difference.
  EXPECT_TRUE(adapter->caption == Panel()->Find(C::captionTextGoName)->GetComponent<Label>());
  EXPECT_TRUE(adapter->middle && adapter->skip && adapter->margins[0] && adapter->margins[1]);
  EXPECT_FALSE(adapter->margins[0]->GetSceneObject()->ActiveSelf());
  const Handle<Transform> middleBg = Panel()->Find(C::middleCaptionBgGoName);
  EXPECT_FALSE(middleBg->GetSceneObject()->ActiveSelf());

  Run(5);
  // The order follows the frames: margins at 1, both texts at 2, clear at 3. The text and the
  // clear at frame 4 are switched off and leave no trace, and showing the middle background is not
  // reported to the adapter.
  EXPECT_EQ(adapter->heard, "margins 1; text hello; middle mid; clear; ");
  EXPECT_GT(adapter->updates, 0);
  EXPECT_EQ(controller.CaptionShowText().ToString(), "[Event](False,muted)");
  // The disabled clear key at frame 4 has not replaced the enabled value from frame 3, whereas the
  // disabled text key above has been stored.
  EXPECT_TRUE(controller.CaptionClearText().enable);
  EXPECT_TRUE(middleBg->GetSceneObject()->ActiveSelf());
  // Five of ten frames give an alpha of 0.5. One frame is worth 0.1, so the tolerance of 0.06
  // allows for a little more than half a frame of timing.
  EXPECT_NEAR(Panel()->Find(C::blackScreenGoName)->GetComponent<Graphic>()->GetColor().a, 0.5f, 0.06f);

  const auto other = std::make_shared<CaptionAdapter>();
  // Replacing an adapter destroys the old one. Setting the same adapter again must not, which is
  // why `other` has heard nothing at this point.
  controller.SetCaptionControllerAdapter(other);
  controller.SetCaptionControllerAdapter(other);
  EXPECT_TRUE(adapter->heard.ends_with("clear; destroyed; "));
  EXPECT_EQ(other->heard, "");
  unit->Destroy();
  // The controller goes away during the next step, and its current adapter then hears of it
  // exactly once.
  Step();
  EXPECT_EQ(other->heard, "destroyed; ");
}

/// A key that is switched on, as sound keys are not by default.
template <class T>
T& OnKey(const Ref<TrackData>& track, int frame) {
  // Returns a reference into the stored record, so the caller can fill in further fields after the
  // key has been added.
  T& param = AddKey<EnableParamData<T>>(track, frame).param;
  param.enable = true;
  return param;
}

// Gives each kind of sound key its own frame, then checks that enabled keys are announced once,
// that disabled ones stay silent, and that neither a pause nor a jump onto a key sets it off.
TEST_F(CutscenePlugins, SoundKeysSoundOnceOnTheirFirstFrameAndNeverWhilePaused) {
  using S = SoundController;
  // Added without OnKey, so it keeps the default of sound keys and is switched off. Its name must
  // still reach the controller, though no event is raised.
  AddKey<EnableParamData<S::Event>>(Track(Id::PROPERTY_SOUND_BGM, "SoundController", "BGM"), 1).param.eventName =
      "silent";
  for (const auto* name : {"first", "second"})
    OnKey<S::Event>(Track(Id::PROPERTY_SOUND_POST_EVENT, "SoundController", "PostEvent"), 2).eventName = name;
  const auto switches = Track(Id::PROPERTY_SOUND_SWITCHES, "SoundController", "Switches");
  auto& wood = OnKey<S::Switch>(switches, 3);
  wood.group = "floor";
  wood.name = "wood";
  AddKey<EnableParamData<S::Switch>>(switches, 4).param.group = "off";
  auto& rtpc = OnKey<S::RTPC>(Track(Id::PROPERTY_SOUND_RTPC, "SoundController", "Rtpc"), 5);
  rtpc.name = "wind";
  // A half is exact in binary, so it prints as 0.5 whether it is held as float or as double, and
  // the text comparison below stays stable.
  rtpc.value = 0.5;
  OnKey<S::Event>(Track(Id::PROPERTY_SOUND_PLAY_2DSOUND, "SoundController", "Play2DSound"), 6);

  // The stored file gives the same keys back.
  const auto read = MakeRef<CinemaData>();
  const Bytes written = BytesOf(*data);
  ByteReader reader(written);
  read->Read(reader);
  // Index 4 follows from the order of the Track calls: BGM is 0, the two PostEvent tracks are 1
  // and 2, Switches is 3 and Rtpc is 4. Adding a track earlier in the test shifts it.
  const auto& readRtpc = read->mTrackList[4]->mFrameList[0]->mParamData.Cast<EnableParamData<S::RTPC>>()->param;
  EXPECT_EQ(readRtpc, rtpc);

  Start();
  S& sound = On<S>();
  std::string heard;
  sound.OnPlayBGM.Add([&](S&, const std::string& name) { heard += "bgm " + name + "; "; });
  sound.OnPostEvent.Add([&](S& by, const std::string& name) {
    EXPECT_EQ(&by, &sound);
    heard += "post " + name + "; ";
  });
  sound.OnSwtichesChange.Add([&](S&, const std::string& group, const std::string& state) {
    heard += fmt::format("switch {} {}; ", group, state);
  });
  sound.OnRtpcChange.Add(
      [&](S&, const std::string& name, double value) { heard += fmt::format("{} {}; ", name, value); });
  sound.OnPlay2DSound.Add([&](const std::string&) { heard += "2d; "; });
  Run(5);
  unit->Pause();
  Run(2);
  // Five frames reach the Rtpc key but not the 2D sound at frame 6. The two frames run while
  // paused add nothing.
  EXPECT_EQ(heard, "post first; post second; switch floor wood; wind 0.5; ");
  EXPECT_EQ(TypeMngr::Instance()
                .FindClassInfo("SoundController")
                ->FindMethod("BGM")
                ->GetValue(&sound)
                .TryGet<S::Event>()
                ->eventName,
            "silent");
  // The disabled switch at frame 4 has not replaced the value from frame 3. For BGM, by contrast,
  // the name of a disabled key is readable.
  EXPECT_EQ(sound.Switches().group, "floor");
  EXPECT_FALSE(sound.Play2DSound().enable);
  unit->Continue();
  // Places the cutscene directly on the frame of the 2D sound. Arriving by a jump and running on
  // from there does not play it.
  unit->SetFrame(6);
  Run();
  EXPECT_FALSE(heard.ends_with("2d; "));
  unit->Destroy();
}

// A set key announces its event, and the listener, acting as the game, decides to jump. The tag
// sits at frame 18, so a jump from frame 4 also passes the cancel key at frame 6, which must stay
// unheard.
TEST_F(CutscenePlugins, LogicJumpsAnnounceTheirConditionAndTheGameJumpsToTheTag) {
  using L = LogicJumpController;
  using Key = EnableParamData<Ref<L::Event>>;
  AddKey<StringParamData>(Track(cinema::DataType::PROPERTY_REFLECT_STRING, "CinemaController", "TagName"), 18).mVal =
      "gathered";
  const auto sets = Track(Id::PROPERTY_SET_LOGIC_JUMP, "LogicJumpController", "SetLogicJump");
  L::Event& off = *AddKey<Key>(sets, 2).param;
  off.enable = false;
  off.tagName = "never";
  L::Event& gatheredKey = *AddKey<Key>(sets, 4).param;
  gatheredKey.tagName = "gathered";
  gatheredKey.param1 = 7;
  gatheredKey.param2 = 1;
  AddKey<Key>(Track(Id::PROPERTY_CANCEL_LOGIC_JUMP, "LogicJumpController", "CancelLogicJump"), 6).param->tagName =
      "gathered";
  Start();
  // Index 1 is the key at frame 4. It is fetched from the running unit because the checks below
  // compare identity: the controller must hold this very event, not an equal one.
  const Ref<L::Event> gathered = LoadedKey<Key>("SetLogicJump", 1)->param;
  L& jumps = On<L>();
  // Until a set key has taken effect there is no event at all, so the property reads as null.
  EXPECT_FALSE(jumps.SetLogicJump());
  jumps.logicJumpType = LogicJumpType::CHECK_HAS_ITEM;
  std::string heard;
  // The game's handler: the item is there, so it jumps at once. What it changes in the event, the key keeps.
  jumps.OnSetLogicJump.Add([&](LogicJumpType type, const Ref<L::Event>& event) {
    // The event is logged before it is changed, so the text shows the authored param2 of 1, while
    // the key afterwards holds 9.
    heard += fmt::format("set {} {}; ", static_cast<int>(type), event->ToString());
    event->param2 = 9;
    // The jump is made from inside the announcement, so the track must cope with the current frame
    // changing while its key is still being handled.
    unit->cmdParse().ExeCmd("GotoTag", {event->tagName});
  });
  jumps.OnCancelLogicJump.Add([&](LogicJumpType, const Ref<L::Event>&) { heard += "cancel; "; });
  Run(6);
  // The disabled key at frame 2 and the skipped cancel key leave no entry; 5 is the number of
  // CHECK_HAS_ITEM.
  EXPECT_EQ(heard, "set 5 (enable:【True】,tagName:【gathered】,param1:【7】,param2:【1】); ");
  EXPECT_GE(unit->frame(), 18);
  EXPECT_EQ(jumps.SetLogicJump(), gathered);
  EXPECT_EQ(gathered->param2, 9);

  // Equal events hash alike; the copy of a key has an event of its own.
  L::Event same = *gathered;
  EXPECT_TRUE(same == *gathered);
  EXPECT_EQ(same.GetHashCode(), gathered->GetHashCode());
  same.tagName = "other";
  EXPECT_FALSE(same == *gathered);
  const Ref<Key> copy = LoadedKey<Key>("SetLogicJump", 1)->DeepCopy().Cast<Key>();
  // The record holds its event by reference, so copying the reference alone would leave both keys
  // sharing one event. The copy must be a different object with equal content.
  EXPECT_NE(copy->param, gathered);
  EXPECT_TRUE(*copy->param == *gathered);
  unit->Destroy();
}

/// Writes down what the screen effects ask of the game.
struct EffectHandler : IClientPostEffectHandler {
  // Receives the masks of the effects switched on and off, one bit per effect, together with the
  // full set of 13 records, whichever of them changed.
  void OnChangeEffect(int enabled, int disabled, Records records) override {
    heard += fmt::format("change {} {}; ", enabled, disabled);
    EXPECT_EQ(records.size(), 13u);
  }
  void OnUpdateEffectParams(int, int, Records) override { heard += "params; "; }
  void Clear() override { heard += "clear; "; }
  std::string heard;
};

// Checks the ranges of the values, the merging of changes into one report a frame, the behaviour
// of a single record, and the preloading of the materials.
TEST_F(CutscenePlugins, ScreenEffectsClampTheirValuesAndReportOnceAFrame) {
  using Data = PostEffectData;
  AddKey<FloatParamData>(Track(Id::POST_EFFECT_DEPTH_OF_FIELD_FOCUS, "PostEffectController", "DepthOfField_Focus"), 1)
      .mVal = 1.5f;
  const auto sharp = Track(Id::POST_EFFECT_SIMPLE_SHARP_LERP, "PostEffectController", "SimpleSharp_lerp");
  // Blends from -3 at frame 2 to 1 at frame 6, one unit a frame. The stored value is held between
  // -1 and 0, so it rests at -1 through frame 4 and reaches 0 at frame 5.
  AddKey<FloatParamData>(sharp, 2, true).mVal = -3;
  AddKey<FloatParamData>(sharp, 6).mVal = 1;
  AddKey<BoolParamData>(Track(Id::POST_EFFECT_GLOW_ENABLE, "PostEffectController", "GlowEnable"), 1).mVal = true;
  AddKey<BoolParamData>(Track(Id::POST_EFFECT_BLOOM_ENABLE, "PostEffectController", "BloomEnable"), 1).mVal = false;
  Start();
  PostEffectController& effects = On<PostEffectController>();
  const auto handler = std::make_shared<EffectHandler>();
  effects.SetHandler(handler);
  Run(3);
  EXPECT_EQ(effects.GetFloat(PostEffectBit::DepthOfField, Data::FocusPropName), 1);
  EXPECT_EQ(effects.GetFloat(PostEffectBit::SimpleSharp, Data::LerpPropName), -1);
  // Glow is bit 10 and bloom is bit 9, which gives the masks 1024 and 512. The focus accounts for
  // one params report and the sharpening for the other. On frame 3 the blend yields -2, which is
  // still held at -1, so there is nothing new to tell.
  EXPECT_EQ(handler->heard, fmt::format("change {} {}; params; params; ", 1 << 10, 1 << 9));
  Run(4);
  EXPECT_EQ(effects.GetFloat(PostEffectBit::SimpleSharp, Data::LerpPropName), 0);

  // On and off within a frame is one report of the final masks.
  handler->heard.clear();
  effects.OnSomePostEffectEnable(PostEffectBit::Vignetting, true);
  effects.OnSomePostEffectEnable(PostEffectBit::Vignetting, false);
  // An alpha of 1e-6 is too small to count as a change of colour, so the report below holds the
  // masks and no params entry.
  effects.SetColor(PostEffectBit::Vignetting, Data::ColorPropName, Color(0, 0, 0, 1e-6f));
  Step();
  EXPECT_EQ(handler->heard, fmt::format("change {} {}; ", 1 << 10, (1 << 9) | (1 << 2)));
  // The bit index wraps at 32: 42 - 32 = 10, the bit of glow, which is on.
  EXPECT_TRUE(PostEffectController::IsMaskOn(effects.PostEffectEnabled(), 42));

  const Ref<Data::PostEffect> focus = Data::New(PostEffectBit::DepthOfField);
  // The return value says whether the effect has such a float, not whether the value changed:
  // setting 2 twice succeeds both times, and a name the record does not hold gives false.
  EXPECT_TRUE(focus->SetFloat(Data::FocusPropName, 2));
  EXPECT_TRUE(focus->SetFloat(Data::FocusPropName, 2));
  EXPECT_FALSE(focus->SetFloat(Data::ColorPropName, 2));
  // Reading an unknown float yields the lowest float as a marker, while reading an unknown colour
  // throws. Callers have to handle the two cases differently.
  EXPECT_EQ(focus->GetFloat(Data::ColorPropName), std::numeric_limits<float>::lowest());
  EXPECT_THROW(focus->GetColor(Data::ColorPropName), std::exception);
  // There are 13 effects, so valid indices run from 0 to 12. Both neighbours of that range give
  // null.
  EXPECT_FALSE(Data::New(13) || Data::New(-1));
  EXPECT_FALSE(Data::New(PostEffectBit::Bloom)->GetTexture(Data::SubTexPropName));
  EXPECT_EQ(Data::Default(PostEffectBit::Glow)->GetFloat(Data::GlowFactorPropName), 0.5f);

  // The effects' materials are preloaded with the cutscene, on the preload component that the object has or gets.
  const Handle<MBPreloadResources> preload = effects.GetComponent<MBPreloadResources>();
  ASSERT_TRUE(preload);
  EXPECT_EQ(preload->preloadResPathList,
            std::vector<std::string>(Data::MaterialPaths().begin(), Data::MaterialPaths().end()));
  EXPECT_EQ(preload->preloadResPathList.front(), "prefab/material_templete/post_effect/material/scene_gray.mat");
  const Handle<SceneObject> owner = SceneObject::Create("Owner");
  const Handle<MBPreloadResources> own = owner->AddComponent<MBPreloadResources>();
  // The object already has a preload component with one path of its own. The effect controller
  // must add its paths to that component, not attach a second one, so the total is one more than
  // the number of material paths.
  own->Preload({"own.mat"});
  owner->AddComponent<PostEffectController>();
  EXPECT_EQ(owner->GetComponents<MBPreloadResources>().size(), 1u);
  EXPECT_EQ(own->preloadResPathList.size(), 1u + Data::MaterialPaths().size());
  unit->Destroy();
  Step();
  EXPECT_TRUE(handler->heard.ends_with("clear; "));
}

// Uses a controller on a bare object without a cutscene, so the values pass through the script
// properties alone. The same ranges apply as for keys: a focus of 2 reads back as 1, and a
// sharpening of 0.5 as 0. The mask prints as 4 because vignetting is bit 2.
TEST_F(CutscenePlugins, ScriptsSetTheScreenEffectsThroughTheKeyedPropertiesAndAReadWeightIsClampedByTheNextWrite) {
  using Data = PostEffectData;
  const Handle<PostEffectController> effects = SceneObject::Create("Effects")->AddComponent<PostEffectController>();
  const auto lua = MakeRef<ScriptState>();
  lua->Globals().Set("effects", effects);
  EXPECT_EQ(lua->DoString(R"(
    effects.VignettingEnable = true
    effects.DepthOfField_Focus = 2
    effects.Vignetting_Color = Color(0.5, 0, 0, 1)
    effects.SimpleSharp_lerp = 0.5
    return effects.PostEffectEnabled .. " " .. effects.DepthOfField_Focus .. " " .. effects.Vignetting_Color.r ..
        " " .. effects.SimpleSharp_lerp .. " " .. tostring(effects.ScreenGrayEnable))")
                .ToString(),
            "4 1 0.5 0 false");

  // A weight read from a material comes back into its range once either float of the record is written.
  const Ref<Material> lerp = MakeRef<Material>(Shader::Parse(
      "@shader Test/Lerp\n@property _Weight float 1\n@property _Factor float 1\n@pass\n@vertex\nvoid main() "
      "{}\n@fragment\nvoid main() {}\n"));
  lerp->SetFloat(Data::WeightPropName, 5);
  const Ref<Data::PostEffect> record = Data::New(PostEffectBit::ColorCorrectLerp);
  // Values are copied from the material as they are, so the weight of 5 stays out of range until
  // the next write.
  record->GetFromMaterial(lerp.Get());
  EXPECT_EQ(record->GetFloat(Data::WeightPropName), 5);
  EXPECT_TRUE(record->SetFloat(Data::FactorPropName, 2));
  EXPECT_EQ(record->GetFloat(Data::WeightPropName), 1);
  // The factor keeps the 2 it was given, so the correction triggered by this write applies to the
  // weight and not to the factor.
  EXPECT_EQ(record->GetFloat(Data::FactorPropName), 2);
}

// Runs a blended grass key next to animation keys that must start once. The halfway values, the
// pause and the jump to frame 9 separate blending from one-time starts.
TEST_F(CutscenePlugins, GrassSwayRampsAndKeyFrameAnimationsStartOnTheirFirstFrame) {
  using G = ShakeGrassController;
  using K = KeyFramePlayAnimController;
  const auto sway = Track(Id::PROPERTY_SHAKE_GRASS, "ShakeGrassController", "SetShakeGrass");
  // Keeps the default event, a frequency of 2 and an amplitude of 1, and blends towards 4 and 3 at
  // frame 10.
  AddKey<EnableParamData<Ref<G::Event>>>(sway, 0, true);
  G::Event& lastKey = *AddKey<EnableParamData<Ref<G::Event>>>(sway, 10).param;
  lastKey.param1 = 4;
  lastKey.param2 = 3;
  const auto anims = Track(Id::PROPERTY_PLAY_KEY_FRAME_ANIM, "KeyFramePlayAnimController", "SetPlayAnim");
  AddKey<EnableParamData<K::Event>>(anims, 2).param = {{{false}}, AnimType::SCENE, "off", {}};
  AddKey<EnableParamData<K::Event>>(anims, 4).param = {{}, AnimType::CAMERA, "pan", KeyFrameAnimPlayMode::LOAD};
  AddKey<EnableParamData<K::Event>>(anims, 8).param.animPath = "skipped";
  Start();
  const Ref<G::Event> ramp = LoadedKey<EnableParamData<Ref<G::Event>>>("SetShakeGrass", 0)->param;
  const Ref<G::Event> last = LoadedKey<EnableParamData<Ref<G::Event>>>("SetShakeGrass", 1)->param;
  std::vector<Vec2> sways;
  On<G>().OnSetShakeGrass.Add([&](float frequency, float amplitude) { sways.emplace_back(frequency, amplitude); });
  std::string heard;
  On<K>().OnPlayKeyFrameAnim.Add([&](AnimType, const std::string& path) { heard += path + "; "; });
  On<K>().OnPlayKeyFrameAnim_New.Add([&](AnimType type, KeyFrameAnimPlayMode mode, const std::string& path) {
    heard += fmt::format("{} {} {}; ", static_cast<int>(type), static_cast<int>(mode), path);
  });
  Run(5);
  ASSERT_FALSE(sways.empty());
  // Halfway along the ramp the frequency is (2 + 4) / 2 = 3 and the amplitude is (1 + 3) / 2 = 2.
  EXPECT_NEAR(sways.back().x, 3, 0.01f);
  EXPECT_NEAR(sways.back().y, 2, 0.01f);
  // One key raises both events, first the one with the path alone and then the one with type and
  // mode. The disabled key at frame 2 raises neither.
  EXPECT_EQ(heard, "pan; 0 1 pan; ");
  unit->Pause();
  const size_t paused = sways.size();
  Run(2);
  EXPECT_EQ(sways.size(), paused);
  unit->Continue();
  // Jumps over the animation key at frame 8, which therefore never starts. Two more frames then
  // carry the grass to its last key at frame 10.
  unit->SetFrame(9);
  Run(2);
  EXPECT_EQ(heard, "pan; 0 1 pan; ");
  EXPECT_EQ(sways.back(), Vec2(4, 3));
  // The controller holds the key's own event, and the blends never touched the keys.
  EXPECT_EQ(On<G>().SetShakeGrass(), last);
  EXPECT_EQ(ramp->param1, 2);
  // Equal animation events hash alike; a plain switch hashes by its switch alone.
  K::Event pan = On<K>().SetPlayAnim();
  EXPECT_EQ(pan.GetHashCode(), On<K>().SetPlayAnim().GetHashCode());
  pan.playMode = KeyFrameAnimPlayMode::INSTANT;
  EXPECT_NE(pan.GetHashCode(), On<K>().SetPlayAnim().GetHashCode());
  EXPECT_NE(K::Param{{true}}.GetHashCode(), K::Param{{false}}.GetHashCode());
  unit->Destroy();
}

// Shows the board at frame 2, moves its anchor at frames 1 and 3, and hides it at frame 6. The
// clear key at frame 4 is switched off and must leave the board visible.
TEST_F(CutscenePlugins, ANameBoardShowsItsKeysAtItsAnchorAndHides) {
  using N = NameBoardController;
  const auto track = [&](int id, const char* member) {
    return AddTrack(*data, id, "UI/Panel/panel_skip/Board", "NameBoardController", member);
  };
  const auto shows = track(Id::PROPERTY_NAMEBOARD_SHOW_TEXT, "NameBoardShowText");
  auto& show = AddKey<EnableParamData<N::string2Param>>(shows, 2).param;
  show.stringParam = "hero_name";
  show.stringParam2 = "hero_title";
  const auto modes = track(Id::PROPERTY_NAMEBOARD_ANCHOR_MODE, "NameBoardAnchorMode");
  AddKey<EnableParamData<N::AnchorModeParam>>(modes, 1).param.anchorMode = NameBoardAnchorMode::LEFT_DOWN;
  // This mode is given by number. It is expected to place the anchor in the middle, at 0.5 on both
  // axes.
  AddKey<EnableParamData<N::AnchorModeParam>>(modes, 6).param.anchorMode = static_cast<NameBoardAnchorMode>(7);
  AddKey<EnableParamData<Vector2Param>>(track(Id::PROPERTY_NAMEBOARD_ANCHOR_POSITION, "NameBoardAnchorPosition"), 3)
      .param.vector2Param = {100, 50};
  const auto clears = track(Id::PROPERTY_NAMEBOARD_CLEAR_TEXT, "NameBoardClearText");
  AddKey<EnableParamData<EnableParam>>(clears, 4).param.enable = false;
  AddKey<EnableParamData<EnableParam>>(clears, 6);
  Start();
  const Handle<Transform> board = Panel()->Find("panel_skip/Board");
  N& names = *board->GetComponent<N>();
  EXPECT_FALSE(board->GetSceneObject()->ActiveSelf());
  std::string heard;
  names.OnSetText.Add([&](Handle<Label> title, Handle<Label> detail, const std::string& key, const std::string& sub) {
    EXPECT_TRUE(title);
    // The fixture's board has a title label but no detail label. The event is still raised, with
    // an empty handle for the second one, so listeners must check it.
    EXPECT_FALSE(detail);
    heard += key + " " + sub + "; ";
  });
  const Handle<RectTransform> anchor = board->Find(N::ANCHOR_GO_NAME)->GetComponent<RectTransform>();
  Run(5);
  EXPECT_EQ(heard, "hero_name hero_title; ");
  EXPECT_TRUE(board->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(anchor->AnchorMin(), Vec2(0, 0));
  EXPECT_EQ(anchor->AnchoredPosition(), Vec2(100, 50));
  // Two more frames pass frame 6, where the new anchor mode and the enabled clear key both take
  // effect.
  Run(2);
  EXPECT_EQ(anchor->AnchorMax(), Vec2(0.5f, 0.5f));
  EXPECT_FALSE(board->GetSceneObject()->ActiveSelf());
  unit->Destroy();
}

// Moving the anchor inside its parent must not move it away from the pivot. The pivot takes over
// the anchor's local position and the parent turns the opposite way, so that both meet at the same
// world position.
TEST_F(CutscenePlugins, TheContentStaysAtTheAnchorWhenItMoves) {
  Start();
  const Handle<Transform> anchor = unit->GetActor("Cam")->Find("Lens/Anchor");
  anchor->SetLocalPosition({3, 0, 0});
  anchor->SetLocalRotation(FromEuler(0, 90, 0));
  Run(2);
  EXPECT_LT(Distance(unit->pivot()->LocalPosition(), Vec3(3, 0, 0)), 1e-4f);
  EXPECT_LT(Distance(anchor->Position(), unit->pivot()->Position()), 1e-4f);
  // The anchor was turned by 90 degrees about y, so its parent is turned by -90, and the two
  // rotations cancel out.
  EXPECT_TRUE(Approximately(anchor->Parent()->LocalRotation(), FromEuler(0, -90, 0)));
  // A second move starts from an already shifted state, which shows that the correction also works
  // from there and not only from the initial pose.
  anchor->SetLocalPosition(anchor->LocalPosition() + Vec3(0, 0, 2));
  Run();
  EXPECT_LT(Distance(anchor->Position(), unit->pivot()->Position()), 1e-4f);
  unit->Destroy();

  AnchoredObject a, b;
  b.pos = {1e-6f, 0, 0};
  // Positions compare with a tolerance, so 1e-6 makes no difference. The distance is compared
  // exactly, and the same 1e-6 makes the objects unequal.
  EXPECT_EQ(a, b);
  b.dist = 1e-6f;
  EXPECT_NE(a, b);
}

TEST_F(CutscenePlugins, TheTopMaskMakesItsOverlayAndRegionsComeFromShapes) {
  Start();
  TopMaskController& top = On<TopMaskController>("panel_skip/Top");
  ASSERT_TRUE(top.Mask);
  const Handle<SceneObject> mask = top.Mask->GetSceneObject();
  EXPECT_EQ(mask->GetTransform()->Parent(), top.GetTransform());
  // The settings are plain fields that the controller carries over to the overlay as it runs, so a
  // frame must pass before the overlay shows them.
  top.Visible = top.Raycast = true;
  top.Color = Color(0, 0, 0, 0.5f);
  Run();
  EXPECT_TRUE(mask->ActiveSelf() && top.Mask->takesPointers);
  EXPECT_EQ(top.Mask->GetColor(), Color(0, 0, 0, 0.5f));
  // Colours that differ by less than the vector tolerance are the same colour, and the image is left alone.
  top.Color = Color(0, 0, 0, 0.5f + 1e-6f);
  Run();
  EXPECT_EQ(top.Mask->GetColor(), Color(0, 0, 0, 0.5f));
  top.Visible = false;
  Run();
  EXPECT_FALSE(mask->ActiveSelf());
  unit->Destroy();
  Step();
  // The controller made the overlay, and the overlay goes with it: the handle is empty after the
  // step.
  EXPECT_FALSE(mask);

  const Handle<Transform> shape = SceneObject::Create("Shape")->GetTransform();
  shape->SetPosition({10, 0, 0});
  const auto cube = CinemaRegionalsTools::CalcRegionData(shape, EShapeType::Cube, {2, 2, 2}, 1);
  ASSERT_TRUE(cube);
  // A cube of size 2 at x = 10 reaches one unit to each side. The first corner is (9, 1, -1) and
  // the third is the opposite corner of the same upper face, (11, 1, 1).
  EXPECT_EQ(cube->pos_param_1, Vec3(9, 1, -1));
  EXPECT_EQ(cube->pos_param_3, Vec3(11, 1, 1));
  // A cube without extent and a null transform both give no region, so the result has to be tested
  // before use.
  EXPECT_FALSE(CinemaRegionalsTools::CalcRegionData(shape, EShapeType::Cube, {0, 0, 0}, 1));
  EXPECT_FALSE(CinemaRegionalsTools::CalcRegionData(nullptr, EShapeType::Sphere, {1, 1, 1}, 1));
  shape->SetLocalScale({2, 1, 1});
  // The radius is taken along x: size 2 times scale 2 times the factor 1.5 gives 6. The y axis
  // would have given 5 * 1 * 1.5 = 7.5.
  EXPECT_EQ(CinemaRegionalsTools::CalcRegionData(shape, EShapeType::Sphere, {2, 5, 5}, 1.5f)->pos_param_5, 6);
}

TEST_F(CutscenePlugins, ShapesTellWhenTheFirstCandidateEntersAndTheLastLeaves) {
  struct Case {
    Shape shape;
    Vec3 point;
    bool inside;
  };
  // The size is a full extent, so this box reaches 1 sideways, 1 up and down, and 2 along its
  // direction. The corner (1, 1, 2) lies exactly on the border and counts as inside.
  const Shape box{EShapeType::Cube, {0, 0, 0}, {0, 0, 1}, {2, 2, 4}};
  Shape turned = box;
  // Facing along x swaps the roles of the axes: 1.9 is inside along x, where the box reaches 2,
  // and outside along z, where it reaches 1.
  turned.dir = {1, 0, 0};
  Shape facing = box;
  // A zero direction has no heading. The box is then treated as facing along z, like `box` itself.
  facing.dir = {0, 0, 0};
  // For a sphere the x of the size is the radius, not the diameter: a point at distance 2 is still
  // inside.
  const Shape ball{EShapeType::Sphere, {0, 0, 0}, {}, {2, 0, 0}};
  // A type that is neither cube nor sphere contains nothing, not even its own centre, however
  // large the size is.
  const Shape other{static_cast<EShapeType>(3), {}, {}, {9, 9, 9}};
  for (const Case& test :
       {Case{box, {0.5f, 1, 1.9f}, true}, Case{box, {0.5f, 1.01f, 0}, false}, Case{box, {0, 0, 2.1f}, false},
        Case{box, {1, 1, 2}, true}, Case{turned, {1.9f, 0, 0.5f}, true}, Case{turned, {0.5f, 0, 1.9f}, false},
        Case{facing, {0.5f, 1, 1.9f}, true}, Case{ball, {0, 2, 0}, true}, Case{other, {0, 0, 0}, false}})
    EXPECT_EQ(ShapeUtility::PointInShape(test.point, test.shape), test.inside) << ToString(test.point);

  Start();
  ShapeTriggerEventController& region =
      *unit->GetActor("Cam")->Find("Lens/Region")->GetComponent<ShapeTriggerEventController>();
  // The region notes the frame of the last change of shape. A size of 4 reaches 2 from the centre,
  // so the offsets of 10 and 5 used below are clearly outside.
  region.SetShapeSize({4, 4, 4});
  EXPECT_EQ(region.LastSetShapeParamFrameIndex(), unit->frame());
  const Handle<Transform> first = SceneObject::Create("First")->GetTransform();
  const Handle<Transform> second = SceneObject::Create("Second")->GetTransform();
  for (const auto& walker : {first, second}) walker->SetPosition(region.WorldCenterPos() + Vec3(10, 0, 0));
  // The region asks this listener for its candidates and receives both walkers. It is occupied as
  // long as at least one of them is inside.
  region.OnCollectingTargetFunc.Add([&](int, TransformSet& result) {
    result.insert(first.Get());
    result.insert(second.Get());
  });
  std::vector<bool> heard;
  region.AddHandler(ShapeTriggerEventController::EventType::TPSCameraDistance,
                    [&](const ShapeTriggerEventController::Event&, bool inside) { heard.push_back(inside); });
  region.SetTPSCameraDist(std::make_shared<ShapeTriggerEventController::TPSCameraDistance>());
  const auto kept = region.TPSCameraDist();
  // The distance set first is kept and a second one is ignored, which the comparison of the two
  // pointers shows.
  region.SetTPSCameraDist(std::make_shared<ShapeTriggerEventController::TPSCameraDistance>());
  EXPECT_EQ(region.TPSCameraDist(), kept);
  Run();
  // The first evaluation already reports once, as outside, before anyone has entered.
  EXPECT_EQ(heard, std::vector<bool>{false});
  for (const auto& walker : {first, second}) walker->SetPosition(region.WorldCenterPos());
  Run();
  first->SetPosition(region.WorldCenterPos() + Vec3(10, 0, 0));
  Run();
  // Both walkers entering gives a single report, and the first one leaving gives none, since the
  // second is still inside.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  second->SetPosition(region.WorldCenterPos() + Vec3(0, 5, 0));
  Run();
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
  unit->Destroy();
  Step(2);
  EXPECT_EQ(heard.size(), 4u);  // once more, outside, as the region goes
}

TEST_F(CutscenePlugins, EnteringABoxRegionJumpsToItsTagAndItsBackEventReturns) {
  AddKey<StringParamData>(Track(cinema::DataType::PROPERTY_REFLECT_STRING, "CinemaController", "TagName"), 20).mVal =
      "inside";
  const auto gate = [&](const char* member) {
    return AddTrack(*data, Id::PROPERTY_SHAPE_TRIGGER_EVENT, "Cam/Lens/Gate", "ShapeTriggerController", member);
  };
  // The event holds the tag to jump to, the name of the event that leads back, and a frame of 0
  // that is overwritten when the jump happens.
  AddKey<ShapeTriggerEventParamData>(gate("Enter"), 0).mEventData = {"inside", "back", 0};
  // Empty names: leaving the box is keyed as well, but it has no tag to jump to.
  AddKey<ShapeTriggerEventParamData>(gate("Leave"), 0).mEventData = {"", "", 0};
  AddKey<IntParamData>(
      AddTrack(*data, Id::PROPERTY_SHAPE_TRIGGER_TARGET, "Cam/Lens/Gate", "ShapeTriggerController", "TriggerTarget"), 0)
      .mVal = 1;
  Start();
  ShapeTriggerController& trigger = *unit->GetActor("Cam")->Find("Lens/Gate")->GetComponent<ShapeTriggerController>();
  const Handle<Transform> walker = SceneObject::Create("Walker")->GetTransform();
  walker->SetPosition(trigger.WorldCenterPos() + Vec3(5, 0, 0));
  int asked = 0;
  trigger.OnCollectingTargetFunc.Add([&](int mask, TransformSet& result) {
    // Adds up the masks to count the calls: the target key sets the mask to 1, so three frames of
    // running must give exactly 3.
    asked += mask;
    result.insert(walker.Get());
  });
  Run(3);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(trigger.Enter().tagEventName, "inside");
  // Read before the walker moves, because the jump changes the current frame and this is the one
  // that must be remembered.
  const int entered = unit->frame();
  walker->SetPosition(trigger.WorldCenterPos());
  Run();
  EXPECT_GE(unit->frame(), 20);
  EXPECT_EQ(trigger.Enter().backFrameIdx, entered);
  unit->evtNotify().Notify("back");
  Run();
  // The walker is still inside the box after the return. The bound of two frames shows that going
  // back is not taken for a new entry, which would have jumped to frame 20 again.
  EXPECT_LE(unit->frame(), entered + 2);
  EXPECT_EQ(trigger.RegionId(), 0);
  unit->Destroy();
}

/// The game's side of the cutscene camera.
struct CameraHandler : ICinemaCameraHandler {
  // A fixed 70 that ignores its argument, so the test can tell the handler's answer from the 50
  // that is passed in.
  float GetCameraOriFov(float) override { return 70; }
  Handle<Camera> TargetCamera() const override { return target; }
  Handle<Camera> target = SceneObject::Create("Game camera")->AddComponent<Camera>();
};

// Covers the field of view with and without a handler, then the gyroscope under three successive
// keys: wide limits at frame 1, narrow ones at frame 3 and switched off at frame 5.
TEST_F(CutscenePlugins, TheCameraSetsTheGameFieldOfViewAndFollowsTheGyroscopeWithinItsLimits) {
  const auto gyro = AddTrack(*data, Id::PROPERTY_CINEMA_CAMERA_GYRO_INFO, "Cam/Lens", "CinemaCamera", "GyroInfo");
  const auto gyroKey = [&](int frame, bool enabled, Vec3 maxAngle) {
    auto& info = AddKey<ValueTypeParamData<CinemaCameraGyroInfoValue>>(gyro, frame).value;
    info.enabled = enabled;
    info.landscape = true;
    info.maxAngle = maxAngle;
  };
  gyroKey(1, true, {30, 0, 10});
  gyroKey(3, true, {5, 5, 5});
  gyroKey(5, false, {});
  Start();
  CinemaCamera& camera = *unit->GetActor("Cam")->Find("Lens")->GetComponent<CinemaCamera>();
  // The cutscene's own camera does not render. It serves as the source of values for the camera
  // that the handler names.
  EXPECT_FALSE(camera.Camera()->Enabled());
  // Without a handler the start value passes through unchanged. The end value is the lens's own
  // 35, whatever is passed in.
  EXPECT_EQ(camera.OnFovSmoothStart(50), 50);
  EXPECT_EQ(camera.OnFovSmoothEnd(40), 35);

  const auto handler = std::make_shared<CameraHandler>();
  camera.SetHandler(handler);
  Run(2);
  EXPECT_EQ(handler->target->fieldOfView, 35);
  EXPECT_EQ(camera.OnFovSmoothStart(50), 70);
  // Landscape, turned 50 degrees about x and 20 about y: x is held at 30 and y at 0.
  InputInjector::SetAttitude(FromEuler(50, 20, 0));
  Quat rotation = kNoRotation;
  ASSERT_TRUE(camera.TryUpdateGetGyro(0, rotation, true));
  ASSERT_TRUE(camera.TryUpdateGetGyro(0, rotation, false));
  const Vec3 held = ToEuler(rotation);
  // Euler angles may come back as a value near 360, so 330 has to count as 30. The smaller of the
  // angle and 360 minus the angle is its distance from zero.
  EXPECT_LE(std::min(held.x, 360 - held.x), 30.01f);
  EXPECT_NEAR(std::min(held.y, 360 - held.y), 0, 0.01f);

  camera.SetFovSmooth(50);
  Run(2);
  EXPECT_EQ(handler->target->fieldOfView, 50);
  EXPECT_EQ(camera.GyroInfo().maxAngle, Vec3(5, 5, 5));
  // Passes the disabling key at frame 5. From then on no rotation is delivered, and the attitude
  // sensor has been switched off as well.
  Run(2);
  EXPECT_FALSE(camera.TryUpdateGetGyro(0, rotation, false));
  EXPECT_FALSE(Input::IsAttitudeEnabled());

  int destroyed = 0;
  camera.OnDestroyed.Add([&](CinemaCamera&) { ++destroyed; });
  unit->Destroy();
  Step();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(CutscenePlugins, APressGoesToTheSetFrameTheEndOrFinishes) {
  Start();
  UICinemaSkipButton& button = On<UICinemaSkipButton>("panel_skip/button_skip");
  const int frames = unit->FrameCount();
  ASSERT_GT(frames, 1);
  struct Case {
    int set;
    int frame;
    int kept;
  };
  // The cases share one button, so their order matters. With no earlier target, -1 leads to the
  // end. A value past the end is held at the end. The 4 is taken as given, and the -3 after it is
  // ignored, so the button still goes to 4.
  for (const Case& test : {Case{-1, frames, frames}, Case{frames + 9, frames, frames}, Case{4, 4, 4}, Case{-3, 4, 4}}) {
    button.SetGoToFrame(test.set);
    button.Execute();
    EXPECT_EQ(unit->frame(), test.frame);
    EXPECT_EQ(button.GoToFrame(), test.kept);
  }
  // Zero does not mean the first frame: it finishes the cutscene. The unit stands at frame 4 of
  // 25, so ten more frames could not have reached the end by themselves.
  button.SetGoToFrame(0);
  button.Execute();
  Run(10);
  EXPECT_FALSE(unit->isPlay());
  unit->Destroy();
}

/// A proxy that the holder makes by its described name.
struct NamedProxy : Object, IActorProxy {
  void Init() override {}
  void Release() override {}
  // The answers are fixed and differ from the defaults of the holder, which returns 0 for the
  // gender when it has no proxy, so a test can tell who answered.
  int32_t GetHostPlayerGender(int32_t) override { return 2; }
  int32_t GetHostPlayerGrowStage(int32_t) override { return 4; }
  Handle<SceneObject> BuildPlayer(Handle<Transform>, int32_t, ClientPlayer, ActorLoaded) override { return nullptr; }
  Handle<SceneObject> BuildPlayer(Handle<Transform>, int32_t, ClientPlayer, std::string&, ActorLoaded) override {
    return nullptr;
  }
  Handle<SceneObject> BuildNpc(Handle<Transform>, int32_t, ClientNpc, ActorLoaded) override { return nullptr; }
  Handle<SceneObject> BuildNpc(Handle<Transform>, int32_t, ClientNpc, std::string&, ActorLoaded) override {
    return nullptr;
  }
  void DestoryActor(int32_t, Handle<SceneObject>) override {}
  void ChangeExpress(Handle<Transform>, ClientExpressionController&) override {}
  void ResetExpress(Handle<Renderer>) override {}
  void ChangeEquip(int32_t, Handle<Transform>, const PlayerEquipInfo&) override {}
  bool HasResourceInPath(const std::string& path) override { return path == "here"; }
  std::string GetModelExpressPath(int32_t, bool) override { return "face"; }
  std::string GetModelExpressPath(Handle<Renderer>) override { return "face"; }
  std::string ReplacePlayerMainModelName(const std::string& path, ClientPlayer) override { return path + "_main"; }
};

// Checks the holder first without a proxy, then with one that it makes itself from a class
// described under the expected name, and finally the value types as seen from C++ and from
// scripts.
TEST_F(CutscenePlugins, TheActorHolderFallsBackToTheDescribedProxyOrToDefaults) {
  // No proxy is given and no class is described under the fallback name yet, so the holder stays
  // empty. These checks have to come before the description below.
  ClientActorHelper::Init(nullptr);
  EXPECT_FALSE(ClientActorHelper::Proxy());
  EXPECT_FALSE(ClientActorHelper::HasResourceInPath("here"));
  EXPECT_EQ(ClientActorHelper::GetHostPlayerGender(1), 0);
  std::string path = "clip";
  // Without a proxy the calls still return: no object is built, and a model name comes back as it
  // went in.
  EXPECT_FALSE(ClientActorHelper::BuildPlayer(nullptr, 1, ClientPlayer(true), path, nullptr));
  EXPECT_EQ(ClientActorHelper::ReplacePlayerMainModelName("m", {}), "m");

  // The class is described only if that has not been done already, since a description belongs to
  // the type registry and not to this test.
  if (!reflect::TypeOf<NamedProxy>().IsDescribed()) reflect::Types().Class<NamedProxy>("Cinema.ClientActorProxy");
  EXPECT_TRUE(ClientActorHelper::Init(nullptr));
  EXPECT_TRUE(ClientActorHelper::HasResourceInPath("here"));
  EXPECT_EQ(ClientActorHelper::GetHostPlayerGrowStage(0), 4);
  ClientActorHelper::Release();
  EXPECT_FALSE(ClientActorHelper::Proxy());

  const ClientPlayer bound(true);
  EXPECT_TRUE(bound.bindHostPlayerGender && bound.bindHostPlayerFace && bound.bindHostPlayerHair);
  // Binding to the host player sets the flags alone. The ids stay at zero, and their sum checks
  // the three in one go.
  EXPECT_EQ(bound.gender + bound.hair + bound.growstage, 0);
  EXPECT_FALSE(ClientPlayer::Default().bindHostPlayerGrowstage);
  const auto lua = MakeRef<ScriptState>();
  const reflect::Value player = lua->DoString("local p = ClientPlayer(true); p.gender = 2; return p");
  ASSERT_TRUE(player.TryGet<ClientPlayer>());
  EXPECT_EQ(player.TryGet<ClientPlayer>()->gender, 2);
  EXPECT_TRUE(player.TryGet<ClientPlayer>()->bindHostPlayerSkin);
  const reflect::Value npc = lua->DoString("local n = ClientNpc(); n.npcId = 7; return n, ClientActorType.Npc");
  ASSERT_TRUE(npc.TryGet<ClientNpc>());
  EXPECT_EQ(npc.TryGet<ClientNpc>()->npcId, 7);
  // The script above returns two values, and its result is the first of them, so the enum value is
  // fetched by a script of its own.
  const reflect::Value type = lua->DoString("return ClientActorType.Npc");
  EXPECT_EQ(type.ToString(), "2");
}

TEST_F(CutscenePlugins, TheAvatarSelectionFollowsTheTablesAndAnnouncesEachChange) {
  using namespace LuaDatas;
  using Config = PlayerAvatarConfig;
  using Helper = PlayerAvatarConfigHelper;
  // Tables and selection are static, so the test starts by clearing them and does so again at the
  // end. Cleared tables still hold two entries, not none.
  Config::Clear();
  Helper::Reset();
  EXPECT_EQ(Config::AvatarDict.Count(), 2);
  EXPECT_FALSE(Helper::SelectAvatar());

  // Scripts fill the tables.
  const auto lua = MakeRef<ScriptState>();
  // Gender 1 at stage 4 gets three hair styles with the colours {11, 12}, {} and {12}, the skin 20
  // with two faces, and the skin 40 without any. The avatar's own defaults are hair 12, skin 20
  // and face 0. Gender 2 gets an avatar with nothing in it.
  lua->DoString(R"(
    local C = PlayerAvatarConfig
    local avatar = C.Avatar.Create(12, 20, 0)
    for i, ids in ipairs({{11, 12}, {}, {12}}) do
      local style = C.HairTable.Create("style" .. i, "")
      for _, id in ipairs(ids) do style.ColorList:Add(C.HairColorTable.Create(id, Color.white, "hair" .. id, "")) end
      avatar.HairList:Add(style)
    end
    local skin = C.SkinTable.Create(20, "skin", Color.white)
    skin.FaceList:Add(C.FaceTable.Create(30, "", "", "face30"))
    skin.FaceList:Add(C.FaceTable.Create(31, "", "", "face31"))
    avatar.SkinList:Add(skin)
    avatar.SkinList:Add(C.SkinTable.Create(40, "bare", Color.white))
    C.SetAvatar(1, 4, avatar)
    C.SetAvatar(2, 4, C.Avatar.Create(0, 0, 0))
  )");
  std::string heard;
  Helper::OnHairChanged.Add([&](int old, int id) { heard += fmt::format("hair {}>{}; ", old, id); });
  Helper::OnSkinChanged.Add([&](int old, int id) { heard += fmt::format("skin {}>{}; ", old, id); });
  Helper::OnFaceChanged.Add([&](int old, int id) { heard += fmt::format("face {}>{}; ", old, id); });
  Helper::OnGenderChanged.Add([&](ClientPlayer old, int gender) {
    EXPECT_FALSE(old.bindHostPlayerGender);
    heard += fmt::format("gender {}>{}; ", old.gender, gender);
  });

  Helper::ChangeToDefault(1, 4);
  // The avatar names no face, so the first face of its skin, 30, is chosen.
  EXPECT_EQ(heard, "hair 0>12; skin 0>20; face 0>30; ");
  EXPECT_EQ(Helper::SelectHairIndex(), 2);  // the last style that holds the id
  heard.clear();
  Helper::OnChangeHair(99);  // the style's first colour, announced although it is selected
  // The style index is out of range and falls back to the first style, whose first colour is 11.
  Helper::OnChangeHairIndex(99);
  EXPECT_EQ(Helper::SelectHairIndex(), 0);
  Helper::OnChangeSkin(40);
  // The skin 40 has no faces, so the selection drops to 0, and no change of face is announced for
  // it.
  EXPECT_EQ(Helper::SelectFaceID(), 0);
  Helper::ChangePart(0, 0, 0);
  Helper::OnChangeGender(2);
  // The tables hold no avatar for gender 3, so the selection stays where it is and nothing is
  // announced.
  Helper::OnChangeGender(3);
  EXPECT_EQ(heard, "hair 12>12; hair 12>11; skin 20>40; gender 1>2; ");

  std::vector<std::string> paths;
  Helper::GetResPathList(paths);
  // The list covers the tables as a whole, not the selected avatar, which has no parts at this
  // point. Hair 12 occurs in two styles but is listed once.
  EXPECT_EQ(paths, (std::vector<std::string>{"hair11", "hair12", "face30", "face31"}));
  EXPECT_EQ(Helper::GetFacePath(Helper::GetSkin(1, 4, 20), 31), "face31");
  EXPECT_EQ(Helper::GetHairTable(1, 4, 11)->Path, "hair11");
  Helper::Reset();
  Config::Clear();
  // The listeners hold this test's locals.
  for (EventBase* event : std::initializer_list<EventBase*>{&Helper::OnHairChanged, &Helper::OnSkinChanged,
                                                            &Helper::OnFaceChanged, &Helper::OnGenderChanged})
    event->Clear();
}

TEST(PluginValues, EqualValuesHashAlike) {
  StringParam text;
  text.stringParam = "caption";
  StringParam same = text;
  EXPECT_EQ(same.GetHashCode(), text.GetHashCode());
  same.stringParam = "other";
  EXPECT_NE(same.GetHashCode(), text.GetHashCode());
  EXPECT_NE(EnableParam{true}.GetHashCode(), EnableParam{false}.GetHashCode());
  // Zero and negative zero compare equal although their bits differ, so a hash of the raw bits
  // would break the rule that equal values hash alike.
  EXPECT_EQ(CinemaPluginFloatParam{0.0f}.GetHashCode(), CinemaPluginFloatParam{-0.0f}.GetHashCode());
  EXPECT_NE(CinemaPluginFloatParam{1.0f}.GetHashCode(), CinemaPluginFloatParam{2.0f}.GetHashCode());
  // Vectors that compare equal within the tolerance hash alike.
  Vector2Param near;
  near.vector2Param = {1, 2};
  Vector2Param nearer = near;
  // A difference of about one millionth lies within the tolerance of the comparison, so the hash
  // must not depend on digits that fine.
  nearer.vector2Param.x = 1.000001f;
  EXPECT_TRUE(near == nearer);
  EXPECT_EQ(near.GetHashCode(), nearer.GetHashCode());
  // The name board's two-text and anchor values hash by all their fields.
  NameBoardController::string2Param names;
  NameBoardController::string2Param detailed = names;
  detailed.stringParam2 = "detail";
  EXPECT_NE(names.GetHashCode(), detailed.GetHashCode());
  NameBoardController::AnchorModeParam anchor;
  NameBoardController::AnchorModeParam centred = anchor;
  centred.anchorMode = NameBoardAnchorMode::CENTER;
  EXPECT_NE(anchor.GetHashCode(), centred.GetHashCode());
}

// Each call names a private field, gives a JSON value for it and a script expression of a fitting
// type. The sample values differ from one another, such as 5 and 0 for the effect mask, so that
// the stored value can be told from the script's.
TEST_F(CutscenePlugins, ScriptsCannotReachTheStoredPrivateFieldsThatTemplatesStillKeep) {
  const auto lua = MakeRef<ScriptState>();
  // The classes are bound up front, so that the checks meet the complete script view of each
  // controller.
  lua->BindClasses();
  ExpectKeptFromScripts<ClientTargetController>(*lua, "_targetInfo", R"({"type":4,"param":"Hero","numberParam":3})",
                                                "ClientTargetInfo()");
  ExpectKeptFromScripts<PostEffectController>(*lua, "_postEffectEnabled", "5", "0");
  ExpectKeptFromScripts<ShapeController>(*lua, "_shapeSize", R"({"x":2.0,"y":3.0,"z":4.0})", "Vec3(1, 1, 1)");
  ExpectKeptFromScripts<ClientActorChildNode>(*lua, "_parent", R"("Body/Hand")", R"("Head")");
  ExpectKeptFromScripts<AnimationController>(*lua, "_animClipNames", R"(["idle","run"])", "nil");
  ExpectKeptFromScripts<ClientActorController>(*lua, "_actorType", "2", "ClientActorType.Player");
  lua->Close();
}

}  // namespace

}  // namespace quorvel::cinema::plugins
