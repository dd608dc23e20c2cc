#pragma once

#include <string>
#include <vector>

#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/client/proxies/cinema_ui_options.h"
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

/// Attaches the script module "UI.Cinema.<name>" to a cutscene's own UI and registers its object with the script
/// bridge while the cutscene lives.
class UICinemaControllerBehaviour final : public CinemaBehaviourHandler {
 public:
  static constexpr std::string_view kModulePrefix = "UI.Cinema.";

  explicit UICinemaControllerBehaviour(const Handle<UICinemaController>& controller);
  void Destroy() override;
  const ScriptTable& UILuaTable() const { return _uiLuaTable; }

 private:
  Handle<UICinemaController> _controller;
  ScriptTable _uiLuaTable;
};

/// Starts the avatar editor at male and mature and, at each gender change, puts back the defaults of the new
/// combination; the selection is reset when the cutscene unbinds.
class UICinemaGenderChngedBehaviour final : public CinemaBehaviourHandler {
 public:
  UICinemaGenderChngedBehaviour(const Handle<plugins::ClientActorController>& controller,
                                const std::vector<Handle<UICinemaGenderChangeButton>>& genderChangeBtns);
  void Destroy() override;

 private:
  void _OnGenderChanged(plugins::ClientPlayer old, int gender);
};

/// The same for the grow-stage buttons.
class UICinemaGrowStageChngedBehaviour final : public CinemaBehaviourHandler {
 public:
  UICinemaGrowStageChngedBehaviour(const Handle<plugins::ClientActorController>& controller,
                                   const std::vector<Handle<UICinemaGrowStageChangeButton>>& growStageChangeBtns);
  void Destroy() override;

 private:
  void _OnGrowStageChanged(plugins::ClientPlayer old, int growstage);
};

/// Adds a skip handler per skip-button controller of the player to `plain`.
void BindSkipHandlers(const Ref<CinemaUnit>& player, std::vector<Ref<ICinemaBehaviour>>& plain);
/// The binding table's row.
void BindSkipRow(CinemaBinding& binding);
/// Step 4: a script half for each UI controller of the cutscene, which the binding keeps for the rows after it.
void BindUIControllerRow(CinemaBinding& binding);
/// Step 5: the avatar editor's gender and grow-stage handlers, for a cutscene with an actor.
void BindAvatarButtonRow(CinemaBinding& binding);
/// Step 19: world-space canvases of the UI controllers get a camera.
void BindUICanvasCameraRow(CinemaBinding& binding);

}  // namespace quorvel::cinema::handlers
