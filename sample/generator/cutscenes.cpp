// The cutscenes of the sample: their files and low variants, and the lists that the cutscene client reads.

#include "cutscene/client/lists/avatar_lists.h"
#include "cutscene/client/proxies/cinema_ui_options.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_resource.h"
#include "cutscene/core/player/packaging.h"
#include "cutscene/core/records/cinema_data.h"
#include "cutscene/core/tracks/object_maker.h"
#include "cutscene/plugins/actors/animation/key_frame_anim.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/actors/looks/equipment.h"
#include "cutscene/plugins/actors/looks/material_effector.h"
#include "cutscene/plugins/actors/placement/attach_transition.h"
#include "cutscene/plugins/actors/placement/client_target.h"
#include "cutscene/plugins/camera/camera_shake.h"
#include "cutscene/plugins/camera/cinema_camera.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/flow/logic_jump.h"
#include "cutscene/plugins/flow/shapes.h"
#include "cutscene/plugins/params.h"
#include "cutscene/plugins/scene/daytime.h"
#include "cutscene/plugins/scene/post_effect.h"
#include "cutscene/plugins/scene/shake_grass.h"
#include "cutscene/plugins/sound/sound_keys.h"
#include "cutscene/plugins/ui/caption.h"
#include "cutscene/plugins/ui/chat_bubble.h"
#include "cutscene/plugins/ui/name_board.h"
#include "cutscene/plugins/ui/qte.h"
#include "cutscene/plugins/ui/skip_button.h"
#include "cutscene/plugins/ui/top_mask.h"
#include "cutscene/register.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/controls/slider.h"
#include "engine/widgets/controls/toggle.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/layout/layout_groups.h"
#include "engine/widgets/text/label.h"
#include "foundation/helpers/layer_util.h"
#include "steps.h"

namespace quorvel::sample {
namespace {

constexpr std::string_view kActor = "prefab/cinema/actors/player.prefab";

struct Cutscene {
  std::string_view name;
  float seconds;
  /// A player actor, whom the scripts build, stands in the cutscene; the low variant leaves it out.
  bool hasActor;
};

Bytes FileOf(const Cutscene& cutscene, bool low) {
  cinema::CinemaData data;
  cinema::CinemaCommonData& common = *data.mCommonData;
  common.SetFPS(30);
  common.SetTimeLen(cutscene.seconds);
  common.mPreScreenBlack = common.mAftScreenBlack = common.mHideClientUI = true;
  common.mHalfPreScreenBlackTime = common.mHalfAftScreenBlackTime = 0.25f;
  if (cutscene.hasActor && !low) {
    const auto actor = data.mActorList.emplace_back(MakeRef<cinema::ActorData>());
    actor->mName = "Hero";
    actor->mResData->mPath = kActor;
  }
  ByteWriter writer;
  data.Write(writer);
  return writer.Take();
}

void WriteCutscene(Content& content, const Cutscene& cutscene, bool low) {
  const std::string base = fmt::format("prefab/cinema/animation/{}{}", cutscene.name, low ? "_low" : "");
  const auto file = MakeRef<TextAsset>(std::string(AsText(FileOf(cutscene, low))));
  content.Save(*file, base + ".bytes");
  const auto asset = MakeRef<cinema::CinemaDataDataAsset>();
  asset->data = file;
  content.Save(*asset, base + ".asset");
}

constexpr Cutscene kCutscenes[] = {{"shore_welcome", 3, true}, {"shore_day", 4, true}, {"shore_night", 4, true}};

// Cutscenes with their own tracks: a story shot by its own camera, and an avatar maker with a UI of its own.

using namespace cinema::plugins;
using widgets::Slot;
using Id = cinema::plugins::DataType;
using CoreId = cinema::DataType;

constexpr int kFps = 30;

/// A cutscene being written: its actors, each a template saved under "prefab/cinema/", and its tracks.
class Scene {
 public:
  Scene(Content& content, std::string_view name, float seconds) : _content(content), _name(name) {
    cinema::CinemaCommonData& common = *_data.mCommonData;
    common.SetFPS(kFps);
    common.SetTimeLen(seconds);
    common.mPreScreenBlack = common.mAftScreenBlack = common.mHideClientUI = true;
    common.mHalfPreScreenBlackTime = common.mHalfAftScreenBlackTime = 0.25f;
  }

  /// An actor made from `root`, which is saved and destroyed; the tracks name it by `actor`.
  void Actor(std::string_view actor, Handle<SceneObject> root) {
    const std::string path = fmt::format("prefab/cinema/{}/{}.prefab", _name, actor);
    AddActor(actor, path);
    _content.SaveTemplate(root, path);
  }
  void AddActor(std::string_view actor, std::string_view path) {
    const auto data = _data.mActorList.emplace_back(MakeRef<cinema::ActorData>());
    data->mName = actor;
    data->mResData->mPath = path;
  }

  /// A track of `member` of `component` on the object at `path` (the actor's name, then the path in its template).
  Ref<cinema::TrackData> Track(int typeId, std::string_view path, std::string_view component, std::string_view member) {
    const auto track = _data.mTrackList.emplace_back(cinema::InstalledMaker().MakeTrackData(typeId));
    track->mNamePath = path;
    track->SetComponentName(component);
    track->SetMethodName(member);
    return track;
  }
  template <class Record>
  static Record& Key(const Ref<cinema::TrackData>& track, float second, bool blends = false) {
    const auto key = track->AddKeyFrame(static_cast<int>(second * kFps))->mParamData.template Cast<Record>();
    key->mIsBetween = blends;
    return *key;
  }
  /// An enabled key of an event track.
  template <class Event>
  static Event& On(const Ref<cinema::TrackData>& track, float second) {
    Event& param = Key<EnableParamData<Event>>(track, second).param;
    EventFields(param).enable = true;
    return param;
  }

  /// Where `track` lies in the track list.
  int IndexOf(const Ref<cinema::TrackData>& track) const {
    const auto& tracks = _data.mTrackList;
    return static_cast<int>(std::find(tracks.begin(), tracks.end(), track) - tracks.begin());
  }

  void Save(bool withLow) {
    Write("");
    if (withLow) Write("_low");
  }

 private:
  void Write(std::string_view suffix) {
    ByteWriter writer;
    _data.Write(writer);
    const std::string base = fmt::format("prefab/cinema/animation/{}{}", _name, suffix);
    const auto file = MakeRef<TextAsset>(std::string(AsText(writer.Take())));
    _content.Save(*file, base + ".bytes");
    const auto asset = MakeRef<cinema::CinemaDataDataAsset>();
    asset->data = file;
    _content.Save(*asset, base + ".asset");
  }

  Content& _content;
  std::string _name;
  cinema::CinemaData _data;
};

Handle<SceneObject> Root(std::string_view name) { return SceneObject::CreateDormant(std::string(name)); }

/// A bar along the top or the bottom of the screen, hidden above or below it until the captions slide it in.
Handle<SpriteImage> MarginBar(const Component& parent, std::string_view name, bool top) {
  const float edge = top ? 1.0f : 0.0f;
  return widgets::AddPanel(parent, {name, {}, {0, 80}, {0, edge}, {1, edge}}, kBlack);
}

/// The panel that the captions and the skip button use.
Handle<SceneObject> CaptionPanel() {
  const Handle<SceneObject> root = Root("Panel");
  widgets::AddCanvas(*root, {1280, 720})->sortingOrder = 50;
  root->AddComponent<CaptionController>();
  root->AddComponent<ShowSkipButtonController>();
  root->AddComponent<CinemaUII18NController>();
  const auto skip = widgets::AddRect(*root->GetComponent<Canvas>(), Slot::Filling("panel_skip"));
  // Clear until a black-screen key colours it; the captions stay in front of it.
  widgets::AddPanel(*skip, Slot::Filling("rawimage_black_screen"), kBlack.WithAlpha(0));
  MarginBar(*skip, "rawimage_bg1", true);
  const auto caption =
      widgets::AddLabel(*MarginBar(*skip, "rawimage_bg2", false), Slot::Filling("text_description1"), "", 26);
  caption->SetAlignment(Alignment::Center);
  caption->SetColor(kWhite);
  const auto middle = widgets::AddPanel(*skip, {"rawimage_middle_caption_bg", {}, {720, 60}}, kBlack.WithAlpha(0.4f));
  widgets::AddLabel(*middle, Slot::Filling("text_middle_caption"), "", 30)->SetAlignment(Alignment::Center);
  middle->GetSceneObject()->SetActive(false);
  const auto button = widgets::AddButton(*skip, {"button_skip", {-90, -120}, {120, 40}, {1, 1}}, "");
  widgets::AddLabel(*button, Slot::Filling("text_skip"), "", 20)->SetAlignment(Alignment::Center);
  return root;
}

/// A name board: a title and a line below it on a plate, hidden until a name board key shows it.
void NameBoard(const Handle<Transform>& parent) {
  const Handle<SceneObject> board = SceneObject::Create("Board", parent);
  const auto anchor = widgets::AddRect(*widgets::AddCanvas(*board, {1280, 720}), {"go_anchor", {0, 200}, {420, 96}});
  const auto plate = widgets::AddPanel(*anchor, Slot::Filling("image_titlebg"), kBlack.WithAlpha(0.6f));
  widgets::AddLabel(*plate, {"text_title", {0, 18}, {400, 40}}, "", 30)->SetColor(kWhite);
  widgets::AddLabel(*plate, {"text_detail", {0, -24}, {400, 28}}, "", 20)->SetColor(kWhite);
  board->AddComponent<NameBoardController>();
}

/// A speaker's bubble: the mount point "head" lies on the first-child chain of the speaker under "root".
Handle<SceneObject> SpeechBubble(float headHeight) {
  const Handle<SceneObject> talk = Root("Talk");
  const Handle<Transform> root = SceneObject::Create("root", talk->GetTransform())->GetTransform();
  const Handle<SceneObject> bubble = SceneObject::Create("Bubble", root);
  bubble->AddComponent<ChatBubbleController>()->FollowGoName = "speaker:head";
  const auto place = widgets::AddRect(*widgets::AddCanvas(*bubble, {1280, 720}), Slot::Filling("obj_temp"));
  const auto image = widgets::AddPanel(*place, {"image_bubble", {}, {260, 60}}, Color(1, 1, 0.92f, 0.95f));
  const auto text = widgets::AddLabel(*image, Slot::Filling("text_bubble", {8, 4}), "", 20);
  text->SetAlignment(Alignment::Center);
  text->SetColor(Color(0.1f, 0.1f, 0.15f));
  const Handle<Transform> body =
      SceneObject::Create("body", SceneObject::Create("speaker", root)->GetTransform())->GetTransform();
  SceneObject::Create("head", body)->GetTransform()->SetLocalPosition({0, headHeight, 0});
  return talk;
}

/// A camera cutscene on the shore: the lens circles the hero while the day turns to dusk, the screen darkens at its
/// edges, a chime rings, the grass sways, the hero speaks a line and the captions tell the story between black
/// margins.
void WriteStory(Content& content) {
  Scene scene(content, "shore_story", 6);
  scene.AddActor("Hero", kActor);

  const Handle<SceneObject> lens = Root("Lens");
  Camera& camera = *lens->AddComponent<Camera>();
  camera.fieldOfView = 40;
  camera.nearClip = 0.1f;
  camera.farClip = 300;
  camera.cullingMask = LayerUtil::CameraMask();
  // The game camera takes the lens's background: a dusk sky.
  camera.backgroundColor = Color(0.96f, 0.7f, 0.52f);
  lens->AddComponent<CinemaCamera>();
  lens->AddComponent<DaytimeController>();
  lens->AddComponent<AnimCameraShakeController>();
  lens->AddComponent<CameraShakeShake>();
  scene.Actor("Cam", lens);
  const auto position = scene.Track(CoreId::PROPERTY_TRANSFORM_POSITION, "Cam/Lens", "Transform", "Position");
  const auto rotation = scene.Track(CoreId::PROPERTY_TRANSFORM_ROTATION, "Cam/Lens", "Transform", "Rotation");
  const Vec3 target{0, 1.2f, 0};
  // Beside the hero and away from where the player stands when the scripts place the story in front of them.
  for (const auto& [second, at] :
       {std::pair{0.0f, Vec3(-2.6f, 1.7f, 3.4f)}, std::pair{5.5f, Vec3(-3.4f, 1.5f, 0.8f)}}) {
    Scene::Key<cinema::Vector3ParamData>(position, second, second == 0).mVal = at;
    Scene::Key<cinema::QuaternionParamData>(rotation, second, second == 0).mVal = LookRotation(target - at);
  }
  // The day clock shows the cutscene's own frame, without weather, until the end.
  Scene::Key<cinema::BoolParamData>(scene.Track(Id::PROPERTY_DAYTIME, "Cam/Lens", "DaytimeController", "DaytimeEnable"),
                                    0)
      .mVal = true;
  Scene::Key<cinema::BoolParamData>(
      scene.Track(Id::PARAM_DT_WEATHER_ENABLE, "Cam/Lens", "DaytimeController", "WeatherEnable"), 0)
      .mVal = false;

  auto& shake = Scene::On<AnimCameraShakeController::Event>(
      scene.Track(Id::PROPERTY_CAMERA_SHAKE, "Cam/Lens", "AnimCameraShakeController", "SetCameraShake"), 4);
  shake.timeduration = 0.4f;
  shake.xAmplitude = shake.yAmplitude = 0.05f;

  scene.Actor("Panel", CaptionPanel());
  const auto caption = [&](int typeId, std::string_view member) {
    return scene.Track(typeId, "Panel/Panel", "CaptionController", member);
  };
  Scene::On<CaptionController::BlackMarginEvent>(
      caption(Id::PROPERTY_CAPTION_SHOW_BLACK_MARGIN, "CaptionShowBlackMargin"), 0.1f)
      .blackMarginMode = BlackMarginMode::Fade;
  const auto lines = caption(Id::PROPERTY_CAPTION_SHOW_TEXT, "CaptionShowText");
  Scene::On<CaptionController::Event>(lines, 0.6f).eventName = "CINEMA_STORY_LINE_1";
  Scene::On<CaptionController::Event>(lines, 3.2f).eventName = "CINEMA_STORY_LINE_2";
  Scene::On<CaptionController::Param>(caption(Id::PROPERTY_CAPTION_CLEAR_TEXT, "CaptionClearText"), 5.4f);
  Scene::On<CaptionController::BlackMarginEvent>(
      caption(Id::PROPERTY_CAPTION_HIDE_BLACK_MARGIN, "CaptionHideBlackMargin"), 5.5f)
      .blackMarginMode = BlackMarginMode::Fade;
  Scene::On<ShowSkipButtonController::Event>(
      scene.Track(Id::PROPERTY_SHOW_SKIP_BUTTON, "Panel/Panel", "ShowSkipButtonController", "ShowSKipButton"), 0.5f);

  scene.Actor("Talk", SpeechBubble(2.1f));
  ChatBubbleController::Event& line =
      Scene::Key<ChatBubbleShowTextParamData>(scene.Track(Id::PROPERTY_CHAT_BUBBLE_SHOW_TEXT, "Talk/Talk/root/Bubble",
                                                          "ChatBubbleController", "ChatBubbleShowText"),
                                              1.5f)
          .param;
  *line.randomEventNames = {"CINEMA_STORY_BUBBLE"};
  *line.randomAudioNames = {"Play_Click"};
  Scene::Key<ChatBubbleClearTextParamData>(scene.Track(Id::PROPERTY_CHAT_BUBBLE_CLEAR_TEXT, "Talk/Talk/root/Bubble",
                                                       "ChatBubbleController", "ChatBubbleClearText"),
                                           3);

  const Handle<SceneObject> stage = Root("Stage");
  stage->AddComponent<PostEffectController>();
  stage->AddComponent<SoundController>();
  stage->AddComponent<ShakeGrassController>();
  stage->AddComponent<KeyFramePlayAnimController>();
  NameBoard(stage->GetTransform());
  scene.Actor("Stage", stage);
  const auto effect = [&](int typeId, std::string_view member) {
    return scene.Track(typeId, "Stage/Stage", "PostEffectController", member);
  };
  const auto vignetting = effect(Id::POST_EFFECT_VIGNETTING_ENABLE, "VignettingEnable");
  Scene::Key<cinema::BoolParamData>(vignetting, 0).mVal = true;
  const auto tint = effect(Id::POST_EFFECT_VIGNETTING_COLOR, "Vignetting_Color");
  Scene::Key<cinema::ColorParamData>(tint, 0).mVal = Color(0.05f, 0.02f, 0.1f, 1);
  Scene::On<SoundController::Event>(
      scene.Track(Id::PROPERTY_SOUND_POST_EVENT, "Stage/Stage", "SoundController", "PostEvent"), 0.3f)
      .eventName = "Play_Chime";
  auto& sway = *Scene::On<Ref<ShakeGrassController::Event>>(
      scene.Track(Id::PROPERTY_SHAKE_GRASS, "Stage/Stage", "ShakeGrassController", "SetShakeGrass"), 0.2f);
  sway.param1 = 2;
  sway.param2 = 0.4f;
  scene.Save(false);
  // The story takes the game's camera and leaves the HUD's camera alone; its vignette shows from the first frame.
  content.Write("data/cinema/shore_story.json",
                fmt::format(R"({{"playMode":0,"handleMainCamera":true,"handleUICamera":false,"hideHostPlayer":false,
"extend":{{"renderLods":[0],"postEffectFirstIndexs":[{},{}]}}}})",
                            scene.IndexOf(vignetting), scene.IndexOf(tint)));
}

/// A cutscene anchored in the world: a gate that notices who walks through it, a walker that the scripts lead to its
/// place, an effect on the player, a cutscene UI camera and preloaded resources. Its tag jumps go to the scripts.
void WriteGate(Content& content) {
  Scene scene(content, "shore_gate", 3);
  const Handle<SceneObject> gate = Root("Gate");
  gate->AddComponent<cinema::CinemaController>();
  gate->AddComponent<MBPreloadResources>();
  gate->AddComponent<MBPreloadPlayerAvatarResources>();
  gate->AddComponent<MaterialEffectorController>();
  gate->AddComponent<ClientTargetController>();
  SceneObject::Create("Arch", gate->GetTransform())->AddComponent<ShapeTriggerController>();
  SceneObject::Create("Walker", gate->GetTransform())->AddComponent<AttachActorTransition>();
  const Handle<SceneObject> eye = SceneObject::Create("UIEye", gate->GetTransform());
  eye->AddComponent<Camera>()->cullingMask = 1 << LayerUtil::LAYER_UI;
  eye->AddComponent<CinemaUICamera>();
  scene.Actor("Gate", gate);
  const auto tags = scene.Track(CoreId::PROPERTY_REFLECT_STRING, "Gate/Gate", "CinemaController", "TagName");
  Scene::Key<cinema::StringParamData>(tags, 1).mVal = "open";
  scene.Save(false);
}

/// A live cutscene in which the player shapes the hero: gender toggles, grow-stage and random buttons, a strip of
/// hair styles and a tap button, each of which jumps to its own tag.
void WriteAvatarMaker(Content& content) {
  Scene scene(content, "avatar_maker", 10);
  scene.AddActor("Hero", kActor);

  const Handle<SceneObject> maker = Root("Maker");
  widgets::AddCanvas(*maker, {1280, 720})->sortingOrder = 40;
  maker->AddComponent<cinema::CinemaController>();
  // Its logic jumps watch the game through the script unit that the scripts give it.
  maker->AddComponent<LogicJumpController>();
  maker->AddComponent<cinema::UICinemaController>()->uiName = "AvatarMaker";
  const Canvas& canvas = *maker->GetComponent<Canvas>();
  const auto option = [](const Component& on, auto* kind, std::string_view param, std::string_view tag) {
    using Option = std::remove_pointer_t<decltype(kind)>;
    const Handle<Option> made = on.GetSceneObject()->AddComponent<Option>();
    made->AutoExecute = true;
    made->param = param;
    made->GotoTag = tag;
  };
  const Slot left{"", {160, 0}, {}, {0, 0.5f}};
  const auto place = [&](std::string_view name, float y, Vec2 size = {200, 40}) {
    return Slot{name, left.position + Vec2(0, y), size, left.anchorMin};
  };
  widgets::AddLabel(canvas, {"title", {0, -40}, {800, 40}, {0.5f, 1}}, "", 26)->SetAlignment(Alignment::Center);
  const auto male = widgets::AddToggle(canvas, place("male", 200), "Male");
  male->SetOn(true);
  option(*male, static_cast<cinema::UICinemaGenderChangeButton*>(nullptr), "male", "nan");
  option(*widgets::AddToggle(canvas, place("female", 150), "Female"),
         static_cast<cinema::UICinemaGenderChangeButton*>(nullptr), "female", "nv");
  option(*widgets::AddButton(canvas, place("teen", 90), "Younger"),
         static_cast<cinema::UICinemaGrowStageChangeButton*>(nullptr), "teen", "");
  option(*widgets::AddButton(canvas, place("mature", 40), "Older"),
         static_cast<cinema::UICinemaGrowStageChangeButton*>(nullptr), "mature", "");
  option(*widgets::AddButton(canvas, place("random", -20), "Surprise me"),
         static_cast<cinema::UICinemaAvatarRandomButton*>(nullptr), "", "random");

  // The hair styles: a strip of three visible items that snaps one into the middle.
  const auto view = widgets::AddScrollView(canvas, place("hair_view", -110, {232, 80}), kHorizontal);
  view->inertia = false;
  view->viewport->SetPivot({0, 1});
  const auto layout = view->content->GetSceneObject()->AddComponent<LineLayout>(kHorizontal);
  layout->SetSpacing(8);
  layout->SetSetsWidths(false);
  layout->SetSetsHeights(false);
  const auto item = widgets::AddToggle(*view->content, {"item", {}, {72, 72}}, "");
  widgets::Add<TextureImage>(*item, {"rawimage_hair", {}, {56, 56}});
  const auto hair = view->content->GetSceneObject()->AddComponent<cinema::UICinemaItemList>();
  hair->ItemType = cinema::UICinemaListItemType::UIPlayerHairList;
  hair->ScrollView = view;
  hair->AutoExecute = true;
  hair->GotoTag = "hair";
  hair->PreviousButton = widgets::AddButton(canvas, place("hair_previous", -180, {60, 36}), "<");
  hair->PreviousButton->GetRectTransform()->SetAnchoredPosition(left.position + Vec2(-70, -180));
  hair->NextButton = widgets::AddButton(canvas, place("hair_next", -180, {60, 36}), ">");
  hair->NextButton->GetRectTransform()->SetAnchoredPosition(left.position + Vec2(70, -180));

  // The tap button: every tap jumps to "tap", a full bar to "full".
  const auto qte = widgets::AddRect(canvas, {"qte", {-160, -200}, {200, 120}, {1, 0.5f}});
  widgets::AddButton(*widgets::AddRect(*qte, Slot::Filling("image_button_bg")), {"button_tame", {0, 20}, {120, 48}},
                     "Tap!");
  widgets::AddSlider(*widgets::AddRect(*qte, Slot::Filling("image_progressbg")), {"slider", {0, -36}});
  UIQTEContinuousClick& tap = *qte->GetSceneObject()->AddComponent<UIQTEContinuousClick>();
  tap.buttonSpeedConfigs = {{0, 1000, "tap", 0}};
  tap.sliderConfigs = {{1, "full", 0}};
  scene.Actor("Maker", maker);

  const auto tags = scene.Track(CoreId::PROPERTY_REFLECT_STRING, "Maker/Maker", "CinemaController", "TagName");
  for (const auto& [second, tag] : {std::pair{2.0f, "nan"}, std::pair{3.0f, "nv"}, std::pair{4.0f, "random"},
                                    std::pair{5.0f, "hair"}, std::pair{6.0f, "tap"}, std::pair{7.0f, "full"}})
    Scene::Key<cinema::StringParamData>(tags, second).mVal = tag;
  scene.Save(false);
}
}  // namespace

void WriteCutscenes(Content& content) {
  InstallCutscenePlugins();
  // The cutscene waits for the actor until the scripts' actor controller reports its model loaded.
  const Handle<SceneObject> actor = SceneObject::CreateDormant("player");
  actor->AddComponent<cinema::plugins::ClientActorController>();
  actor->AddComponent<cinema::CinemaAssetLoader>();
  content.SaveTemplate(actor, kActor);
  for (const Cutscene& cutscene : kCutscenes) {
    WriteCutscene(content, cutscene, false);
    WriteCutscene(content, cutscene, true);
  }
  WriteStory(content);
  WriteAvatarMaker(content);
  WriteGate(content);
  // The icons of the hair styles (Features/Avatars.lua): one to four strands.
  for (int style = 1; style <= 4; ++style) {
    content.Paint(fmt::format("textures/cinema/hair_{}.png", style), 32, 32, [style](int x, int y) {
      const bool strand = y > 6 && x > 4 && x < 28 && (x - 4) % 6 < 3 && (x - 4) / 6 < style;
      return strand ? Color(0.55f, 0.32f, 0.18f) : Color(0.92f, 0.88f, 0.8f);
    });
  }
  // 1 is a live cutscene. The two on the shore stand in for each other by day phase (configs.CinemaTimeInterval).
  content.Write("data/cinema/cinema_list.json", R"({"cinema_list":[
{"id":100,"type":1,"path":"shore_welcome","queuedPriority":1},
{"id":101,"type":1,"path":"shore_day"},
{"id":102,"type":1,"path":"shore_night"},
{"id":103,"type":3,"path":"shore_story"},
{"id":104,"type":1,"path":"avatar_maker"},
{"id":105,"type":2,"path":"shore_gate"}]})");
  // Per quality level: -1 always seen, else the largest distance from the player.
  content.Write("data/cinema/cinema_quality_list.json", R"({"quality_list":[
{"id":101,"distances":[40,60,80,80,80]},
{"id":102,"distances":[40,60,80,80,80]}]})");
  for (const Cutscene& cutscene : kCutscenes)
    content.Write(fmt::format("data/cinema/{}.json", cutscene.name), R"({"playMode":0,"extend":{"renderLods":[0]}})");
  content.Write("data/cinema/avatar_maker.json", R"({"playMode":0,"extend":{"renderLods":[0]}})");
  content.Write("data/cinema/shore_gate.json", R"({"playMode":0})");
  content.Write("data/cinema/cache_cinema_res.json", R"({"data":["prefab/cinema/actors/player.prefab"]})");
}

}  // namespace quorvel::sample
