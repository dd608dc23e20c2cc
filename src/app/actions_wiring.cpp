/*
 * Fills the hooks through which models, the world, footsteps, cameras and the UI ask for actions
 * and effects, so that their code need not include the action code. The functions look up the
 * action data and the effect managers when a hook is called, not when it is connected. Effects
 * made here take two paths: a footstep's effect is handed to the effect manager, while the camera
 * robot's effect is driven by its own wrapper.
 */
#include "app/actions_wiring.h"

#include "actions/action_database.h"
#include "actions/attacks/att_caster_manager.h"
#include "actions/effects/gfx_loader.h"
#include "actions/effects/line_helpers.h"
#include "actions/gfx.h"
#include "actions/gfx_action.h"
#include "animation/animator_controller.h"
#include "animation/footing.h"
#include "camera/camera_hooks.h"
#include "ui/hooks.h"
#include "world/models/model.h"
#include "world/world_hooks.h"

namespace quorvel {
namespace {

Ref<ModelAction> MakeAction(Model& owner, std::string_view name) {
  // Action data are found by the model's path together with the action's name; a pair without data
  // yields a null action, which the caller has to expect.
  const auto data = GFXActionDataManager::Instance().GetGFXActionData(owner.Path(), name);
  return data ? MakeRef<GFXAction>(data, owner) : nullptr;
}

bool PlayFootEffect(std::string_view path, Vec3 position, float effectiveTime) {
  const Ref<GFX> gfx = GFXManager::CreateGFX(path);
  if (!gfx) return false;
  gfx->SetEffectiveTime(effectiveTime);
  gfx->SetDisappearTime(0);
  gfx->GetNode()->SetPosition(position);
  // The effect is put under the manager before it starts, and nothing here keeps hold of it once
  // the function returns. The result tells only whether an effect could be made.
  GFXManager::Instance().Manage(gfx);
  gfx->Play();
  return true;
}

std::optional<std::vector<float>> FindSoundTimes(std::string_view model, std::string_view action) {
  const auto data = GFXActionDataManager::Instance().GetGFXActionData(model, action);
  // No value means that the action is unknown, whereas an empty list means a known action without
  // sounds.
  if (!data) return std::nullopt;
  std::vector<float> times;
  for (const auto& sound : data->SFXKeyFrames) {
    // Key frames may hold empty entries, which are left out, so an index into the result need not
    // match one in SFXKeyFrames. The times keep the key frames' order and are not sorted.
    if (sound) times.push_back(sound->StartTime);
  }
  return times;
}

/// The camera's robot ticks its own effect, and lets it go without pooling it.
class RobotEffect final : public Object, public IRobotEffect {
 public:
  // The effect must not be null, since the methods use it untested; MakeRobotEffect returns before
  // this point when there is none.
  explicit RobotEffect(Ref<GFX> gfx) : _gfx(std::move(gfx)) {}

  void PlayOn(Transform& bone) override {
    // An effect without a node is neither attached nor played.
    if (!_gfx->GetNode()) return;
    _gfx->SetParent(&bone, false);
    _gfx->Play();
  }
  void Hold() override { _gfx->Tick(0); }
  void End() override {
    _gfx->Stop();
    _gfx->Disappear();
  }

 private:
  Ref<GFX> _gfx;
};

Ref<IRobotEffect> MakeRobotEffect(std::string_view path, Callback<void()> onReset) {
  const Ref<GFX> gfx = GFXManager::CreateGFX(path);
  if (!gfx) return nullptr;
  // Set before the effect is handed out, and so before PlayOn can start it. If no effect could be
  // made, the callback is dropped without being called.
  gfx->onResetParticle = std::move(onReset);
  gfx->SetEffectiveTime(-1);
  return MakeRef<RobotEffect>(gfx);
}

}  // namespace

void ConnectActions() {
  ModelHooks& models = ModelHooks::Instance();
  models.makeAction = &MakeAction;
  models.animationModel = [](std::string_view path) {
    return GFXActionDataManager::Instance().GetAnimationModel(path);
  };
  models.createEffect = [](std::string_view path) { return Ref<ModelEffect>(GFXManager::CreateGFX(path)); };
  models.destroyEffect = [](ModelEffect& effect) { GFXManager::DestroyGFX(dynamic_cast<GFX*>(&effect)); };

  WorldHooks& world = WorldHooks::Instance();
  world.loadActions = [] { GFXActionDataManager::Instance().Load(); };
  world.tickEffects = [](float deltaTime) { GFXManager::Instance().Tick(deltaTime); };
  world.tickAttackCasters = [](float deltaTime) { ATTCasterManager::Instance().Tick(deltaTime); };
  world.releaseEffects = [] { GFXManager::Instance().Release(); };
  world.createEffectInner = [] { return ResBehavior::CreateInner<GFX>(); };

  FootingHooks::Instance().actionSoundTimes = &FindSoundTimes;
  CameraHooks::Instance().makeRobotEffect = &MakeRobotEffect;
  CameraHooks::Instance().updateLine = &LineRendererDrawCam::Update;
  UIHooks::Instance().releaseEffect = [](Component& component) {
    // Components of other kinds are passed over, so the UI may offer any component without asking
    // isEffectLoader first.
    if (auto* loader = dynamic_cast<GFXLoader*>(&component)) loader->ReleaseGFX(false);
  };
  UIHooks::Instance().isEffectLoader = [](const EngineObject& object) {
    return dynamic_cast<const GFXLoader*>(&object) != nullptr;
  };
  FootingHooks::Instance().playEffect = &PlayFootEffect;
}

}  // namespace quorvel
