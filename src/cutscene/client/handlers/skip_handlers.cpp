#include "cutscene/client/handlers/skip_handlers.h"

#include "core/console.h"
#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/cinema_unit_handle.h"
#include "cutscene/client/handlers/caption_handlers.h"
#include "cutscene/core/player/cinema_behaviour.h"
#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/actors/avatar_config.h"
#include "engine/base/text.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/controls/toggle.h"

namespace quorvel::cinema::handlers {

namespace {

void SetToggles(const std::vector<AvatarChangeButton>& buttons, std::string_view onParam) {
  for (const AvatarChangeButton& each : buttons) {
    if (!each.button) continue;
    if (const Handle<Toggle> toggle = each.button->GetComponent<Toggle>()) toggle->SetOn(each.param == onParam);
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

void ShowSkipButtonBehaviour::_OnShowSKipButton(Handle<SceneObject> button, Condition condition,
                                                std::string animID) {
  if (_IsConditionFufilled(condition, animID) && button) button->SetActive(true);
}

void ShowSkipButtonBehaviour::_OnHideSkipButton(Handle<SceneObject> button, Condition condition,
                                                std::string animID) {
  if (_IsConditionFufilled(condition, animID) && button) button->SetActive(false);
}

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

// The avatar editor's buttons.

UICinemaGenderChngedBehaviour::UICinemaGenderChngedBehaviour(
    const Handle<plugins::ClientActorController>& /*controller*/, const std::vector<AvatarChangeButton>& genderChangeBtns) {
  using Config = plugins::LuaDatas::PlayerAvatarConfig;
  std::string dump = "PlayerAvatarConfig=\n";
  for (const auto& [gender, stages] : Config::AvatarDict) {
    dump += fmt::format("\t{}=\n", gender);
    for (const auto& [stage, avatar] : stages) {
      dump += fmt::format("\t\t{0}={1},{2},{3}\n", stage, avatar ? avatar->DefaultHairId : 0,
                          avatar ? avatar->DefaultSkinId : 0, avatar ? avatar->DefaultFaceId : 0);
    }
  }
  Console::WriteLine(dump);
  for (const int gender : {Config::GenderMale, Config::GenderFemale}) {
    const auto* stages = Config::AvatarDict.Find(gender);
    if (!stages) {
      Console::Error::WriteLine("can not find gender[{0}] avatars data:", gender);
      continue;
    }
    for (const int stage : {Config::GrowstageChilden, Config::GrowstageMeuture}) {
      if (!stages->Find(stage)) Console::Error::WriteLine("can not find gender[{0}],grow[{1}] avatar data:", gender, stage);
    }
  }
  auto& changed = plugins::LuaDatas::PlayerAvatarConfigHelper::OnGenderChanged;
  changed.Remove(this, &UICinemaGenderChngedBehaviour::_OnGenderChanged);
  changed.Add(this, &UICinemaGenderChngedBehaviour::_OnGenderChanged);
  SetToggles(genderChangeBtns, "male");
  plugins::LuaDatas::PlayerAvatarConfigHelper::ChangeToDefault(Config::GenderMale, Config::GrowstageMeuture);
}

void UICinemaGenderChngedBehaviour::_OnGenderChanged(plugins::ClientPlayer /*old*/, int gender) {
  plugins::LuaDatas::PlayerAvatarConfigHelper::ChangeToDefault(gender, plugins::LuaDatas::PlayerAvatarConfigHelper::SelectGrowStageType());
}

void UICinemaGenderChngedBehaviour::Destroy() {
  plugins::LuaDatas::PlayerAvatarConfigHelper::OnGenderChanged.Remove(this, &UICinemaGenderChngedBehaviour::_OnGenderChanged);
  plugins::LuaDatas::PlayerAvatarConfigHelper::Reset();
}

UICinemaGrowStageChngedBehaviour::UICinemaGrowStageChngedBehaviour(
    const Handle<plugins::ClientActorController>& /*controller*/,
    const std::vector<AvatarChangeButton>& growStageChangeBtns) {
  using Config = plugins::LuaDatas::PlayerAvatarConfig;
  auto& changed = plugins::LuaDatas::PlayerAvatarConfigHelper::OnGrowStageChanged;
  changed.Remove(this, &UICinemaGrowStageChngedBehaviour::_OnGrowStageChanged);
  changed.Add(this, &UICinemaGrowStageChngedBehaviour::_OnGrowStageChanged);
  SetToggles(growStageChangeBtns, "mature");
  plugins::LuaDatas::PlayerAvatarConfigHelper::ChangeToDefault(Config::GenderMale, Config::GrowstageMeuture);
}

void UICinemaGrowStageChngedBehaviour::_OnGrowStageChanged(plugins::ClientPlayer /*old*/, int growstage) {
  plugins::LuaDatas::PlayerAvatarConfigHelper::ChangeToDefault(plugins::LuaDatas::PlayerAvatarConfigHelper::SelectGenderType(), growstage);
}

void UICinemaGrowStageChngedBehaviour::Destroy() {
  plugins::LuaDatas::PlayerAvatarConfigHelper::OnGrowStageChanged.Remove(this,
                                                               &UICinemaGrowStageChngedBehaviour::_OnGrowStageChanged);
  plugins::LuaDatas::PlayerAvatarConfigHelper::Reset();
}

// Binding.

void BindSkipHandlers(const Ref<CinemaUnit>& player, std::vector<Ref<ICinemaBehaviour>>& plain) {
  if (!player) return;
  std::vector<Handle<plugins::ShowSkipButtonController>> controllers;
  CinemaBehaviourManager::Inst().TryGet(Weak<CinemaUnit>(player), controllers);
  for (const auto& controller : controllers) plain.push_back(MakeRef<ShowSkipButtonBehaviour>(controller));
}

void BindSkipRow(CinemaBinding& binding) {
  std::vector<Ref<ICinemaBehaviour>> plain;
  BindSkipHandlers(binding.player, plain);
  for (const Ref<ICinemaBehaviour>& each : plain) binding.unit.AddBehaviour(each);
}

}  // namespace quorvel::cinema::handlers
