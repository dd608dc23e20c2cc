/*
 * Connects the buttons and toggles of a cutscene's own UI to jumps in the running cutscene and to
 * changes of the selected avatar. The UI controller climbs to an ancestor named "root", finds the
 * cutscene controller below it, then registers and initialises the options it finds there.
 * Initialising subscribes an option to its button or toggle; a click then runs Execute and
 * afterwards raises OnClickItem. The avatar options make their change first and leave the jump to
 * the base Execute.
 */
#include "cutscene/client/proxies/cinema_ui_options.h"

#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/controls/toggle.h"
#include "engine/widgets/events/event_router.h"
#include "foundation/instance_creator.h"

namespace quorvel::cinema {

namespace {

using Helper = plugins::LuaDatas::PlayerAvatarConfigHelper;

/// The toggle on `option`'s object when it is on.
bool ToggleIsOn(const Component& option) {
  // An option without a toggle counts as off, so a plain button changes nothing at initialisation.
  const Handle<Toggle> toggle = option.GetComponent<Toggle>();
  return toggle && toggle->IsOn();
}

/// The next draw of the shared generator for a list of `count` entries.
size_t Draw(size_t count) {
  // The mask clears the top bit and the remainder gives an index below `count`: a value of 17 with
  // 5 entries gives 2. `count` must not be zero, which is why callers test for an empty list
  // first.
  const auto value = static_cast<uint32_t>(UICinemaAvatarRandomButton::Random()() & 0x7fffffffu);
  return value % count;
}

}  // namespace

// Options.

void UICinemaOpt::Init(const Handle<CinemaController>& controller, const Handle<UICinemaController>& uiController) {
  // Both handles are stored before the check below, but without a RectTransform _OnInit is skipped
  // and no click is subscribed.
  _controller = controller;
  _uiController = uiController;
  _rectTransform = GetComponent<RectTransform>();
  if (!_rectTransform) return Log::Error("只有ui才能挂UICinemaOpt组件");
  _OnInit();
}

void UICinemaOpt::Execute() {
  if (!GotoEnabled) return;
  if (!_controller) return Log::Error("没有找到控制器！");
  // A tag wins over a frame: with GotoTag "nv" and GotoFrame 120 the frame is ignored. The frame
  // is used only when the tag is empty.
  if (GotoTag.empty()) return _controller->ChangeFrameIdx(GotoFrame);
  if (const Ref<CinemaUnit>& unit = _controller->cinemaUnit()) unit->cmdParse().ExeCmd("GotoTag", {GotoTag});
}

void UICinemaEventSender::_OnInit() {
  // When IsEditor() is false, only options with AutoExecute subscribe; the others keep
  // _eventHolder false and have nothing to undo later.
  if (!plugins::MBCinemaBehaviour::IsEditor() && !AutoExecute) return;
  if (const Handle<Button> button = GetComponent<Button>()) {
    // Removing first keeps a single subscription when Init runs again, as it does on each Reset of
    // the UI controller.
    button->onClick->Remove({this, &UICinemaEventSender::_OnClick});
    button->onClick->Add({this, &UICinemaEventSender::_OnClick});
  }
  if (const Handle<Toggle> toggle = GetComponent<Toggle>()) {
    toggle->onValueChanged->Remove({this, &UICinemaEventSender::_OnToggle});
    toggle->onValueChanged->Add({this, &UICinemaEventSender::_OnToggle});
  }
  _eventHolder = true;
}

void UICinemaEventSender::_OnDestroy() {
  // The flag is cleared as it is read, so a second call, or a call on an option that did not
  // subscribe, returns at once.
  if (!std::exchange(_eventHolder, false)) return;
  if (const Handle<Button> button = GetComponent<Button>())
    button->onClick->Remove({this, &UICinemaEventSender::_OnClick});
  if (const Handle<Toggle> toggle = GetComponent<Toggle>())
    toggle->onValueChanged->Remove({this, &UICinemaEventSender::_OnToggle});
}

void UICinemaEventSender::_OnClick() {
  const Handle<UICinemaEventSender> self(this);
  Execute();
  // A jump may have destroyed the option.
  if (self) OnClickItem.Raise(self);
}

void UICinemaEventSender::_OnToggle(bool on) {
  // Switching off is ignored, so flipping a toggle on and off again executes the option once.
  if (on) _OnClick();
}

int UICinemaGenderChangeButton::Gender() const {
  // The match is exact: "Male" or an empty param falls through to 0, and the callers then leave
  // the avatar alone.
  if (param == "male") return plugins::LuaDatas::PlayerAvatarConfig::GenderMale;
  if (param == "female") return plugins::LuaDatas::PlayerAvatarConfig::GenderFemale;
  return 0;
}

void UICinemaGenderChangeButton::Execute() {
  // Done before the jump, because the jump may destroy this option. The jump itself still runs
  // when Gender() is 0.
  if (const int gender = Gender()) Helper::OnChangeGender(gender);
  UICinemaOpt::Execute();
}

void UICinemaGenderChangeButton::_OnInit() {
  // A toggle that is already on raises no change event, so its choice is applied here. It comes
  // before the base step, which may return without subscribing.
  if (const int gender = Gender(); gender && ToggleIsOn(*this)) Helper::OnChangeGender(gender);
  UICinemaEventSender::_OnInit();
}

int UICinemaGrowStageChangeButton::GrowStage() const {
  if (param == "teen") return plugins::LuaDatas::PlayerAvatarConfig::GrowstageChilden;
  if (param == "mature") return plugins::LuaDatas::PlayerAvatarConfig::GrowstageMeuture;
  return 0;
}

void UICinemaGrowStageChangeButton::Execute() {
  const int gender = Helper::SelectGenderType();
  // The tag is rewritten on each click from the gender selected at that moment; with neither
  // gender selected, the earlier tag stays and decides the jump.
  if (gender == plugins::LuaDatas::PlayerAvatarConfig::GenderFemale)
    GotoTag = "nv";
  else if (gender == plugins::LuaDatas::PlayerAvatarConfig::GenderMale)
    GotoTag = "nan";
  if (const int stage = GrowStage()) Helper::OnChangeGrowStage(stage);
  UICinemaOpt::Execute();
}

void UICinemaGrowStageChangeButton::_OnInit() {
  // Only the stage is applied at initialisation; the tag is left unset and nothing jumps.
  if (const int stage = GrowStage(); stage && ToggleIsOn(*this)) Helper::OnChangeGrowStage(stage);
  UICinemaEventSender::_OnInit();
}

std::mt19937& UICinemaAvatarRandomButton::Random() {
  static std::mt19937 random(static_cast<uint32_t>(std::random_device{}() ^ static_cast<uint32_t>(time(nullptr))));
  return random;
}

void UICinemaAvatarRandomButton::Execute() {
  if (const auto avatar = Helper::SelectAvatar()) {
    // An empty list or a null entry leaves its id at 0, and ChangePart still receives that 0. The
    // face comes from the drawn skin's own list, so the skin has to be drawn first.
    int colorId = 0, skinId = 0, faceId = 0;
    if (!avatar->HairList.empty()) {
      const auto& style = avatar->HairList[Draw(avatar->HairList.size())];
      if (style && !style->ColorList.empty()) {
        const auto& color = style->ColorList[Draw(style->ColorList.size())];
        if (color) colorId = color->ID;
      }
    }
    if (!avatar->SkinList.empty()) {
      const auto& skin = avatar->SkinList[Draw(avatar->SkinList.size())];
      if (skin) {
        skinId = skin->ID;
        if (!skin->FaceList.empty()) {
          const auto& face = skin->FaceList[Draw(skin->FaceList.size())];
          if (face) faceId = face->ID;
        }
      }
    }
    Helper::ChangePart(colorId, skinId, faceId);
  }
  UICinemaOpt::Execute();
}

// The controller.

void UICinemaController::_OnAwake() {
  const Handle<quorvel::Canvas> canvas = GetComponent<quorvel::Canvas>();
  // The exact type is compared, so an object of a class derived from Canvas leaves _canvas null.
  _canvas = canvas && typeid(*canvas.Get()) == typeid(quorvel::Canvas) ? canvas : nullptr;
}

void UICinemaController::_OnInit() {
  // The loop ends at an object without a parent before testing its name, so a "root" at the very
  // top of the hierarchy is not matched.
  for (Handle<Transform> at = GetTransform(); at && at->Parent(); at = at->Parent()) {
    if (at->Name() == "root") {
      _cinemaRoot = at;
      break;
    }
  }
  if (uiName.empty()) uiName = GetSceneObject()->Name();
  Reset();
}

void UICinemaController::Reset() {
  // The UI needs a current event router for its input, so one is created when none exists; a later
  // Reset finds it and adds no second one.
  if (!EventRouter::Current()) {
    const Handle<SceneObject> object = InstanceCreator::New("EventSystem", InstanceCreator::kNoCatalogue);
    object->AddComponent<EventRouter>()->MakeCurrent();
  }
  const Handle<CinemaController> controller =
      _cinemaRoot ? _cinemaRoot->GetSceneObject()->GetComponentInChildren<CinemaController>() : nullptr;
  std::vector<Handle<UICinemaOpt>> options;
  if (controller) options = controller->GetSceneObject()->GetComponentsInChildren<UICinemaOpt>();
  _uiOptDict.Clear();
  const Handle<UICinemaController> self(this);
  for (const Handle<UICinemaOpt>& option : options) {
    if (!option) continue;
    // The key is the option's dynamic type, which is what the exact lookups in TryGetUIOpt rely
    // on: a gender button is not found under UICinemaEventSender.
    std::vector<Handle<UICinemaOpt>>& list = _uiOptDict[std::type_index(typeid(*option.Get()))];
    if (std::find(list.begin(), list.end(), option) == list.end()) list.push_back(option);
    option->Init(controller, self);
  }
}

void UICinemaController::_OnDestroy() {
  // The registry is emptied before the walk, so a Destroy that reaches back into this controller
  // cannot disturb the loop.
  const auto registry = std::exchange(_uiOptDict, {});
  for (const auto& [type, list] : registry) {
    for (const Handle<UICinemaOpt>& option : list)
      if (option) option->Destroy();
  }
}

void UICinemaFontText::SetFontName(const std::string& name) {
  if (name == _fontName) return;
  // Stored before the event is raised, so a listener that sets the same name again returns early
  // instead of recursing.
  _fontName = name;
  OnFontIndexChange.Raise(Handle<UICinemaFontText>(this), _fontName);
}

void DescribeCinemaUIOptions(reflect::Registry& types) {
  // Execute is registered on the base alone; being virtual, a call through it reaches the override
  // of the actual option.
  types.Class<UICinemaOpt, Component>("UICinemaOpt")
      .Method("Init", &UICinemaOpt::Init)
      .Method("Execute", &UICinemaOpt::Execute)
      .Method("Destroy", &UICinemaOpt::Destroy)
      .Field("GotoEnabled", &UICinemaOpt::GotoEnabled)
      .Field("GotoFrame", &UICinemaOpt::GotoFrame)
      .Field("GotoTag", &UICinemaOpt::GotoTag);
  types.Class<UICinemaEventSender, UICinemaOpt>("UICinemaEventSender")
      .Field("AutoExecute", &UICinemaEventSender::AutoExecute)
      .Field("param", &UICinemaEventSender::param)
      .Field("OnClickItem", &UICinemaEventSender::OnClickItem);
  types.Class<UICinemaGenderChangeButton, UICinemaEventSender>("UICinemaGenderChangeButton");
  types.Class<UICinemaGrowStageChangeButton, UICinemaEventSender>("UICinemaGrowStageChangeButton");
  types.Class<UICinemaAvatarRandomButton, UICinemaEventSender>("UICinemaAvatarRandomButton");
  types.Class<UICinemaController, plugins::MBCinemaBehaviour>("UICinemaController")
      .Field("connectLuaScript", &UICinemaController::connectLuaScript)
      .Field("uiName", &UICinemaController::uiName)
      .Property("Canvas", &UICinemaController::Canvas)
      .Method("Reset", &UICinemaController::Reset);
  types.Class<UICinemaFontText, Label>("UICinemaFontText")
      .Property("fontName", &UICinemaFontText::fontName, &UICinemaFontText::SetFontName)
      .Property("font", &UICinemaFontText::font, &UICinemaFontText::SetFont)
      .Field("OnFontIndexChange", &UICinemaFontText::OnFontIndexChange);
}

}  // namespace quorvel::cinema
