#pragma once

#include <string>
#include <vector>

#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/plugins/actors/actor_proxy.h"
#include "cutscene/plugins/ui/skip_button.h"

namespace quorvel::cinema {
struct CinemaBinding;
}
namespace quorvel::cinema::plugins {
class ClientActorController;
}

namespace quorvel::cinema::handlers {

/// Lets a cutscene's skip keys show or hide the skip button only on a first or only on a repeat viewing, as the
/// scripts' cutscene manager remembers the scene-static cutscenes already finished.
class ShowSkipButtonBehaviour final : public CinemaBehaviourHandler {
 public:
  using Condition = plugins::ShowSkipButtonController::ShowSKipBtnCondition;
  static constexpr int kDefaultMask = 2;

  explicit ShowSkipButtonBehaviour(const Handle<plugins::ShowSkipButtonController>& controller);
  void Destroy() override;

  static bool _IsConditionFufilled(Condition condition, const std::string& animId);
  static bool _IsAnimFinished(const std::string& animID);

 private:
  void _OnShowSKipButton(Handle<SceneObject> button, Condition condition, std::string animID);
  void _OnHideSkipButton(Handle<SceneObject> button, Condition condition, std::string animID);

  Handle<plugins::ShowSkipButtonController> _controller;
};

/// One gender or grow-stage button of the in-cutscene avatar editor: its object, which may carry a toggle, and the
/// choice it stands for ("male", "female", "mature", ...).
struct AvatarChangeButton {
  Handle<SceneObject> button;
  std::string param;
};

/// Starts the avatar editor at male and mature and, at each gender change, puts back the defaults of the new
/// combination; the selection is reset when the cutscene unbinds.
class UICinemaGenderChngedBehaviour final : public CinemaBehaviourHandler {
 public:
  UICinemaGenderChngedBehaviour(const Handle<plugins::ClientActorController>& controller,
                                const std::vector<AvatarChangeButton>& genderChangeBtns);
  void Destroy() override;

 private:
  void _OnGenderChanged(plugins::ClientPlayer old, int gender);
};

/// The same for the grow-stage buttons.
class UICinemaGrowStageChngedBehaviour final : public CinemaBehaviourHandler {
 public:
  UICinemaGrowStageChngedBehaviour(const Handle<plugins::ClientActorController>& controller,
                                   const std::vector<AvatarChangeButton>& growStageChangeBtns);
  void Destroy() override;

 private:
  void _OnGrowStageChanged(plugins::ClientPlayer old, int growstage);
};

/// Adds a skip handler per skip-button controller of the player to `plain`.
void BindSkipHandlers(const Ref<CinemaUnit>& player, std::vector<Ref<ICinemaBehaviour>>& plain);
/// The binding table's row.
void BindSkipRow(CinemaBinding& binding);

}  // namespace quorvel::cinema::handlers
