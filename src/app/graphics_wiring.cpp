/*
 * Fills the hook tables of the cameras, the world, the footsteps and the UI with functions that
 * reach the graphics singletons. The lambdas look their singleton up when they are called, not
 * when they are connected, so connecting needs no graphics to exist yet. Several of them can
 * therefore be asked before the graphics start or after they end, and answer with a neutral value
 * then.
 */
#include "app/graphics_wiring.h"

#include "animation/footing.h"
#include "camera/camera_hooks.h"
#include "engine/render/scene/camera.h"
#include "graphics/behaviours/details.h"
#include "graphics/behaviours/followers.h"
#include "graphics/cameras/dynamic_resolution.h"
#include "graphics/cameras/game_resolution_listener.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/game_graphics.h"
#include "graphics/game_quality_setting.h"
#include "graphics/graphics_hooks.h"
#include "graphics/lighting/shadow_manager.h"
#include "graphics/post/post_effect_queue.h"
#include "scene/game_scene.h"
#include "ui/hooks.h"
#include "world/world_hooks.h"

namespace quorvel {
namespace {

// Null while there is no `GameGraphics`, and also while that has no main camera control, so one
// null test by the caller covers both.
Handle<SceneCamera> MainControl() {
  return GameGraphics::HasInstance() ? GameGraphics::Instance().MainCamCtrl() : nullptr;
}

void ConnectCameras() {
  CameraHooks& hooks = CameraHooks::Instance();
  // The engine's own main camera stands in until the graphics have a control for theirs.
  hooks.mainCamera = [] { return MainControl() ? MainControl()->Cam() : Camera::Main(); };
  hooks.farClip = &GameQualitySetting::FarClip;
  hooks.layerCullDistances = [] { return GameQualitySetting::LayerCullDis(); };
  hooks.setLayerCullDistance = &GameQualitySetting::SetLayerDis;
  hooks.setFacedCamera = [](Camera& camera) { MBLookAtCamera::TargetCamera = &camera; };
  hooks.copyMainCamera = [] {
    return Handle<CameraControl>(GameGraphics::Instance().CopyCreateCamera(nullptr, false, false));
  };
  hooks.recheckFoldable = [] { GameResolutionListener::Instance().RefreshIsMateX(); };
  hooks.gameResolution = [](int& width, int& height) {
    GameResolutionListener::Instance().GetGameResolution(width, height);
  };
  // The return type is spelled out to hand back a reference: a listener has to be added to the
  // resolution listener's own event, not to a copy.
  hooks.gameResolutionChanged = []() -> Event<int, int>& {
    return GameResolutionListener::Instance().OnGameResolutionChanged;
  };
}

void ConnectWorld() {
  WorldHooks& hooks = WorldHooks::Instance();
  hooks.addCaster = [](IShadowCaster& caster) { ShadowManager::Instance().AddCaster(caster); };
  // A caster can go after the shadow manager has gone, so removal asks first whether there is one.
  hooks.removeCaster = [](IShadowCaster& caster, bool switchOff) {
    if (ShadowManager::HasInstance()) ShadowManager::Instance().RemoveCaster(caster, switchOff);
  };
  // Without scene data everything counts as visible, so that nothing is hidden for want of a
  // scene.
  GraphicsHooks::Instance().testVisible = [](const Bounds& box) {
    return !GameScene::CurrentData() || GameScene::Instance().TestVisible(box);
  };
  hooks.qualityProfileLevel = &GameQualitySetting::profileLevel;
  FootingHooks::Instance().moveEventEnable = [] { return GameQualitySetting::MoveEventEnable; };
  // An empty result means that the surface has no such component, which no key value could say
  // unambiguously.
  FootingHooks::Instance().surfaceKey = [](Transform& hit) {
    const Handle<TriggerRaycastIntValue> surface = hit.GetComponent<TriggerRaycastIntValue>();
    return surface ? std::optional(surface->key) : std::nullopt;
  };
}

void ConnectUI() {
  UIHooks& hooks = UIHooks::Instance();
  hooks.sceneCameras = [] {
    std::vector<Handle<Camera>> cameras;
    if (!GameGraphics::HasInstance()) return cameras;
    for (const Handle<CameraControl>& control : GameGraphics::Instance().CameraQueue()) {
      if (control && control->Cam()) cameras.push_back(control->Cam());
    }
    return cameras;
  };
  hooks.setSceneRendering = [](bool on) {
    if (MainControl()) MainControl()->SetRenderEnable(on);
  };
  // The neutral ratio is 1, given when there is no main control or when its dynamic resolution is
  // off.
  hooks.resolutionRatio = [] {
    const Handle<SceneCamera> control = MainControl();
    return control && control->DYNAMIC_RESOLUTION_ENABLE() ? control->dynamicResolution()->m_ratio : 1;
  };
  // The test for a main control also covers `GameGraphics::Instance()`, since `MainControl` is
  // null without it.
  hooks.preloadPostEffect = [](const std::string& name) {
    if (MainControl()) GameGraphics::Instance().PostEffectQueue()->PreloadEffect(name, name);
  };
}

}  // namespace

void ConnectGraphics() {
  ConnectCameras();
  ConnectWorld();
  ConnectUI();
}

}  // namespace quorvel
