/*
 * Binds a cutscene's UI to the game: the skip button, the script half of its UI controllers, the
 * avatar editor's buttons and the cameras of its world-space canvases. The handlers subscribe in
 * their constructors and unsubscribe in Destroy, while the row functions find the widgets and add
 * handlers to the binding's unit. BindUIControllerRow fills binding.uiControllers, which the
 * avatar and canvas rows read, so it has to run before them. The two avatar handlers work on one
 * shared, static selection helper.
 */
#include "cutscene/client/handlers/skip_handlers.h"

#include "camera/camera_manager.h"
#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/handlers/caption_handlers.h"
#include "cutscene/client/lists/avatar_lists.h"
#include "cutscene/client/proxies/cinema_unit_handle.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "cutscene/plugins/camera/cinema_camera.h"
#include "engine/base/text/text.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/controls/toggle.h"
#include "foundation/console.h"
#include "foundation/helpers/extension_libs.h"
#include "ui/core/manifest.h"

namespace quorvel::cinema::handlers {

namespace {

// Turns on the toggles whose button carries onParam and turns the others off, so the group ends in
// a known state whatever it showed before. Null buttons and buttons without a Toggle are passed
// over.
template <class T>
void SetToggles(const std::vector<Handle<T>>& buttons, std::string_view onParam) {
  for (const Handle<T>& each : buttons) {
    if (!each) continue;
    if (const Handle<Toggle> toggle = each->template GetComponent<Toggle>()) toggle->SetOn(each->param == onParam);
  }
}

}  // namespace

// The skip button.

ShowSkipButtonBehaviour::ShowSkipButtonBehaviour(const Handle<plugins::ShowSkipButtonController>& controller) {
  if (!controller) return;
  _controller = controller;
  controller->OnShowSkipButton.Add(this, &ShowSkipButtonBehaviour::_OnShowSKipButton);
  controller->OnHideSkipButton.Add(this, &ShowSkipButtonBehaviour::_OnHideSkipButton);
}

void ShowSkipButtonBehaviour::_OnShowSKipButton(Handle<SceneObject> button, Condition condition, std::string animID) {
  if (_IsConditionFufilled(condition, animID) && button) button->SetActive(true);
}

void ShowSkipButtonBehaviour::_OnHideSkipButton(Handle<SceneObject> button, Condition condition, std::string animID) {
  if (_IsConditionFufilled(condition, animID) && button) button->SetActive(false);
}

// The two viewing conditions are exact opposites; other values let the key act unconditionally.
// For a cutscene not yet finished, a first-time key acts and an at-least-once key does nothing.
// With no script manager the cutscene counts as not finished, so first-time keys act.
bool ShowSkipButtonBehaviour::_IsConditionFufilled(Condition condition, const std::string& animId) {
  switch (condition) {
    case Condition::ANIM_PLAYED_AT_LEAST_ONCE:
      return _IsAnimFinished(animId);
    case Condition::ANIM_PLAYED_THE_FIRST_TIME:
      return !_IsAnimFinished(animId);
    default:
      return true;
  }
}

bool ShowSkipButtonBehaviour::_IsAnimFinished(const std::string& animID) {
  ScriptTable manager;
  try {
    manager = CinemaManager::Instance().Init(false);
  } catch (const Failure& failure) {
    // A set-up that fails leaves no manager to ask, as if there were no scripts.
    LogFailure(failure);
  }
  if (!manager) return false;
  int mask = kDefaultMask;
  // The scripts may supply their own mask; a field that is absent or is no number leaves
  // kDefaultMask.
  if (const std::optional<std::string> text = ScriptFieldText(manager, "MASK_AFTER_FINISH")) {
    mask = text::TryParse<int>(*text).value_or(kDefaultMask);
  }
  // The scripts' function takes no self argument.
  return CallScript<bool>(manager, "getSceneStaticCinemaStatue", animID, mask);
}

void ShowSkipButtonBehaviour::Destroy() {
  if (_controller) {
    _controller->OnShowSkipButton.Remove(this, &ShowSkipButtonBehaviour::_OnShowSKipButton);
    _controller->OnHideSkipButton.Remove(this, &ShowSkipButtonBehaviour::_OnHideSkipButton);
  }
  _controller = nullptr;
}

// The script half of a cutscene UI.

UICinemaControllerBehaviour::UICinemaControllerBehaviour(const Handle<UICinemaController>& controller) {
  if (!controller) return;
  _controller = controller;
  const Handle<SceneObject> object = controller->GetSceneObject();
  const Handle<Manifest> manifest = object ? object->GetComponent<Manifest>() : nullptr;
  // Taken by reference, because the replacement below is meant to change the controller's own
  // field and not a copy.
  std::string& uiName = controller->uiName;
  if (!controller->connectLuaScript || uiName.empty()) return;
  // The controller keeps the name as the module has it.
  ExtensionLibs::ReplaceEx(uiName, '.', '_');
  // The prefix is joined after the replacement and so keeps its dots: a uiName of "Shop.Main"
  // loads "UI.Cinema.Shop_Main".
  const ScriptTable module = RequireModule(std::string(kModulePrefix) + uiName);
  if (!module) return;
  _uiLuaTable = CallScript<ScriptTable>(module, "new", object, manifest);
  if (!_uiLuaTable) return;
  // Without a bridge the object is still kept, and Destroy still releases it.
  if (const ScriptTable bridge = CinemaManager::Instance().LuaBridge()) CallScript(bridge, "add", _uiLuaTable);
}

// The object leaves the bridge before it is released, so the bridge does not hold a released
// object. Resetting the table makes a second call skip this block.
void UICinemaControllerBehaviour::Destroy() {
  if (_uiLuaTable) {
    if (const ScriptTable bridge = CinemaManager::Instance().LuaBridge()) CallScript(bridge, "remove", _uiLuaTable);
    CallScript(_uiLuaTable, "release", _uiLuaTable);
    _uiLuaTable.Reset();
  }
  _controller = nullptr;
}

// The avatar editor's buttons.

UICinemaGenderChngedBehaviour::UICinemaGenderChngedBehaviour(
    const Handle<plugins::ClientActorController>& /*controller*/,
    const std::vector<Handle<UICinemaGenderChangeButton>>& genderChangeBtns) {
  using Config = plugins::LuaDatas::PlayerAvatarConfig;
  // Logs the whole avatar table, one line per stage with hair, skin and face ids; a stage with a
  // null avatar prints 0,0,0.
  std::string dump = "PlayerAvatarConfig=\n";
  for (const auto& [gender, stages] : Config::AvatarDict) {
    dump += fmt::format("\t{}=\n", gender);
    for (const auto& [stage, avatar] : stages) {
      dump += fmt::format("\t\t{0}={1},{2},{3}\n", stage, avatar ? avatar->DefaultHairId : 0,
                          avatar ? avatar->DefaultSkinId : 0, avatar ? avatar->DefaultFaceId : 0);
    }
  }
  Console::WriteLine(dump + "\n");
  // A missing gender or stage is only reported. Construction goes on, so the buttons are still
  // bound.
  for (const int gender : {Config::GenderMale, Config::GenderFemale}) {
    const auto* stages = Config::AvatarDict.Find(gender);
    if (!stages) {
      Console::Error::WriteLine("can not find gender[{0}] avatars data:", gender);
      continue;
    }
    for (const int stage : {Config::GrowstageChilden, Config::GrowstageMeuture}) {
      if (!stages->Find(stage))
        Console::Error::WriteLine("can not find gender[{0}],grow[{1}] avatar data:", gender, stage);
    }
  }
  auto& changed = plugins::LuaDatas::PlayerAvatarConfigHelper::OnGenderChanged;
  // The event is static and outlives this handler. Removing before adding keeps the handler
  // registered once, and Destroy has to remove it again.
  changed.Remove(this, &UICinemaGenderChngedBehaviour::_OnGenderChanged);
  changed.Add(this, &UICinemaGenderChngedBehaviour::_OnGenderChanged);
  SetToggles(genderChangeBtns, "male");
  // Applied directly, so the starting look does not depend on a toggle reporting a change.
  plugins::LuaDatas::PlayerAvatarConfigHelper::ChangeToDefault(Config::GenderMale, Config::GrowstageMeuture);
}

// Takes the new gender from the event and the grow stage from the current selection, so switching
// gender keeps the chosen age.
void UICinemaGenderChngedBehaviour::_OnGenderChanged(plugins::ClientPlayer /*old*/, int gender) {
  plugins::LuaDatas::PlayerAvatarConfigHelper::ChangeToDefault(
      gender, plugins::LuaDatas::PlayerAvatarConfigHelper::SelectGrowStageType());
}

void UICinemaGenderChngedBehaviour::Destroy() {
  plugins::LuaDatas::PlayerAvatarConfigHelper::OnGenderChanged.Remove(this,
                                                                      &UICinemaGenderChngedBehaviour::_OnGenderChanged);
  // Clears the selection that both avatar handlers share, not just the gender half.
  plugins::LuaDatas::PlayerAvatarConfigHelper::Reset();
}

UICinemaGrowStageChngedBehaviour::UICinemaGrowStageChngedBehaviour(
    const Handle<plugins::ClientActorController>& /*controller*/,
    const std::vector<Handle<UICinemaGrowStageChangeButton>>& growStageChangeBtns) {
  using Config = plugins::LuaDatas::PlayerAvatarConfig;
  auto& changed = plugins::LuaDatas::PlayerAvatarConfigHelper::OnGrowStageChanged;
  changed.Remove(this, &UICinemaGrowStageChngedBehaviour::_OnGrowStageChanged);
  changed.Add(this, &UICinemaGrowStageChngedBehaviour::_OnGrowStageChanged);
  SetToggles(growStageChangeBtns, "mature");
  // The same starting pair as in the gender handler, so it makes no difference which of the two is
  // built last.
  plugins::LuaDatas::PlayerAvatarConfigHelper::ChangeToDefault(Config::GenderMale, Config::GrowstageMeuture);
}

// The mirror case: the stage comes from the event, the gender from the current selection.
void UICinemaGrowStageChngedBehaviour::_OnGrowStageChanged(plugins::ClientPlayer /*old*/, int growstage) {
  plugins::LuaDatas::PlayerAvatarConfigHelper::ChangeToDefault(
      plugins::LuaDatas::PlayerAvatarConfigHelper::SelectGenderType(), growstage);
}

void UICinemaGrowStageChngedBehaviour::Destroy() {
  plugins::LuaDatas::PlayerAvatarConfigHelper::OnGrowStageChanged.Remove(
      this, &UICinemaGrowStageChngedBehaviour::_OnGrowStageChanged);
  plugins::LuaDatas::PlayerAvatarConfigHelper::Reset();
}

// Binding.

void BindSkipHandlers(const Ref<CinemaUnit>& player, std::vector<Ref<ICinemaBehaviour>>& plain) {
  if (!player) return;
  std::vector<Handle<plugins::ShowSkipButtonController>> controllers;
  CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(player), controllers);
  // One handler per controller found, collected first so that BindSkipRow can add them to the unit
  // in the same order.
  for (const auto& controller : controllers) plain.push_back(MakeRef<ShowSkipButtonBehaviour>(controller));
}

void BindSkipRow(CinemaBinding& binding) {
  std::vector<Ref<ICinemaBehaviour>> plain;
  BindSkipHandlers(binding.player, plain);
  for (const Ref<ICinemaBehaviour>& each : plain) binding.unit.AddBehaviour(each);
}

void BindUIControllerRow(CinemaBinding& binding) {
  if (!binding.player) return;
  // The result is stored in the binding itself and not in a local, since later rows walk the same
  // controllers.
  CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(binding.player), binding.uiControllers);
  for (const Handle<UICinemaController>& controller : binding.uiControllers) {
    std::vector<Handle<UICinemaItemList>> lists;
    if (controller && controller->TryGetUIOpts(lists)) {
      // The lists get their adapters before the handler below is built, so they are in place when
      // its constructor runs the script module's "new".
      for (const Handle<UICinemaItemList>& list : lists)
        if (list) list->SetItemListAdapter(MakeRef<UICinemaClientActorItemListAdapter>(list->ItemType));
    }
    binding.unit.AddBehaviour(MakeRef<UICinemaControllerBehaviour>(controller));
  }
}

void BindAvatarButtonRow(CinemaBinding& binding) {
  if (!binding.player) return;
  std::vector<Handle<plugins::ClientActorController>> actors;
  // A cutscene without an actor gets no avatar handlers, even if its UI has the buttons.
  if (!CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(binding.player), actors)) return;
  std::vector<Handle<UICinemaGenderChangeButton>> genders;
  // The search stops at the first controller that offers such buttons; those of later controllers
  // are not bound. The grow-stage search below starts again from the first controller, so the two
  // groups may come from different ones.
  for (const Handle<UICinemaController>& controller : binding.uiControllers)
    if (controller && controller->TryGetUIOpts(genders)) break;
  if (!genders.empty()) binding.unit.AddBehaviour(MakeRef<UICinemaGenderChngedBehaviour>(actors.front(), genders));
  std::vector<Handle<UICinemaGrowStageChangeButton>> stages;
  for (const Handle<UICinemaController>& controller : binding.uiControllers)
    if (controller && controller->TryGetUIOpts(stages)) break;
  if (!stages.empty()) binding.unit.AddBehaviour(MakeRef<UICinemaGrowStageChngedBehaviour>(actors.front(), stages));
}

void BindUICanvasCameraRow(CinemaBinding& binding) {
  if (binding.uiControllers.empty()) return;
  const Handle<plugins::CinemaUICamera>& uiCamera = binding.unit.CinemaUICameraController();
  const Handle<Camera> ui = uiCamera ? uiCamera->Camera() : nullptr;
  const Handle<Camera> cutscene = binding.cinemaCamera ? binding.cinemaCamera->Camera() : nullptr;
  for (const Handle<UICinemaController>& controller : binding.uiControllers) {
    const Handle<Canvas> canvas = controller ? controller->Canvas() : nullptr;
    // Canvases in other modes keep the camera they have.
    if (!canvas || canvas->Mode() != CanvasMode::World) continue;
    // The choice starts afresh for each canvas and falls through in order: the cutscene's UI
    // camera, the camera manager's main camera, the cutscene's own camera, a scene object named
    // "UICamera", and last the engine's main camera. With a UI camera present, none of the later
    // sources is asked.
    Handle<Camera> camera = ui;
    if (!camera && CameraManager::HasInstance()) camera = CameraManager::Instance().MainCamera();
    if (!camera) camera = cutscene;
    if (!camera)
      if (const Handle<SceneObject> named = SceneObject::Find("UICamera")) camera = named->GetComponent<Camera>();
    if (!camera) camera = Camera::Main();
    canvas->SetCamera(camera);
  }
}

}  // namespace quorvel::cinema::handlers
