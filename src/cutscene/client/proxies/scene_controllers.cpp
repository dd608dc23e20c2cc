/*
 * Runs the scene-side parts of a cutscene: UI switches passed to the game's UI proxy, material and
 * light values that move each frame, clips started by events, and touch or mouse input turned into
 * jumps and notifications. Setup methods gather materials, lights or the clip player, `OnFrame`
 * works on what was gathered, and teardown lets it go. Event handlers are registered and removed
 * in pairs that must use the same names. An event for a clip only records a request, which a later
 * `OnFrame` carries out.
 */
#include "cutscene/client/proxies/scene_controllers.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/core/player/client_proxy.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/motion_clip.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

namespace quorvel::cinema {

namespace {

/// The game's UI, when the game has installed it.
Ref<IUIProxy> GameUI() {
  // The proxy is fetched on every call and not kept, so a client installed later is picked up.
  // Callers must accept null.
  const Ref<IClientProxy> client = CinemaUnit::clientRT();
  return client ? client->uiProxy() : nullptr;
}

/// The own material instances of the active renderers under `root` whose shader has the name.
std::vector<Ref<Material>> CollectMaterials(const SceneObject& root, std::string_view shaderName) {
  std::vector<Ref<Material>> found;
  for (const Handle<Renderer>& renderer : root.GetComponentsInChildren<Renderer>()) {
    // Only renderers enabled at this moment count; one that is enabled later is not picked up,
    // since the list is built once.
    if (!renderer->Enabled()) continue;
    // These are the renderer's own instances, so changing them leaves other objects with the same
    // source material alone. Whoever collects them must pass them to `DestroyMaterials`.
    for (const Ref<Material>& material : renderer->OwnMaterials()) {
      if (material && material->GetShader() && material->GetShader()->Name() == shaderName) found.push_back(material);
    }
  }
  return found;
}

void DestroyMaterials(std::vector<Ref<Material>>& materials) {
  // The caller's list is emptied before anything is destroyed, so a second call finds nothing to
  // destroy.
  for (const Ref<Material>& material : std::exchange(materials, {})) {
    if (material) Destroy(material);
  }
}

const PropertyId kProgress("_Progress");

}  // namespace

void CinemaSubtitle::ShowSubTitle(bool show) {
  // The value is stored even without a UI, so the property reads back what was set.
  // `ClientCinemaUIProxy` ignores both subtitle calls, so with it the stored value is the only
  // effect.
  mShow = show;
  if (const Ref<IUIProxy> ui = GameUI()) ui->SubtitleShow(show);
}

void CinemaSubtitle::SetSubTitle(const std::string& text) {
  mText = text;
  if (const Ref<IUIProxy> ui = GameUI()) ui->SubtitleText(text);
}

void CinemaUIController::ShowMainUI(bool show) {
  mShowMainUI = show;
  if (const Ref<IUIProxy> ui = GameUI()) ui->MainUIShow(show);
}

void CinemaUIController::ShowTopMask(bool show) {
  // This holds the request and not the mask's real state: `ClientCinemaUIProxy` ignores a hide
  // while its fade runs, yet the field is already false.
  mBlackScreen = show;
  if (const Ref<IUIProxy> ui = GameUI()) ui->TopMaskShow(show);
}

void CinemaUIController::SetTopMaskColor(Color color) {
  // `ClientCinemaUIProxy` colours only a mask that exists. A colour set before the first show is
  // kept here but does not reach the mask, which is then built in black.
  mBlackScreenColor = color;
  if (const Ref<IUIProxy> ui = GameUI()) ui->TopMaskColor(color);
}

void BaseProgress::OnFrame() {
  // A speed of 0 pauses the progress without touching the current value.
  if (speed != 0) OnUpdate();
}

void UVProgress::OnInternalInit() { _materials = CollectMaterials(*GetSceneObject(), kShaderName); }

void UVProgress::OnInternalFini() { DestroyMaterials(_materials); }

void UVProgress::OnFrame() {
  if (speed == 0) return;
  const float dt = Time::Delta();
  for (const Ref<Material>& material : _materials) {
    if (!material) continue;
    Vec2 offset = material->MainTextureOffset();
    // Only the limit in the direction of travel stops the offset, so reversing the sign of `speed`
    // sets a finished material moving again.
    if ((speed < 0 && offset.y <= limitMin) || (speed > 0 && offset.y >= limitMax)) continue;
    // The clamp catches the overshoot of the last step: offset 0.95, speed 0.5, a frame of 0.2 s
    // and `limitMax` 1 give 1.05, stored as 1. It needs `limitMin` to be no greater than
    // `limitMax`.
    offset.y = Clamp(offset.y + dt * speed, limitMin, limitMax);
    material->SetMainTextureOffset(offset);
  }
}

void MaterialProgress::OnInternalInit() { _materials = CollectMaterials(*GetSceneObject(), shaderName()); }

void MaterialProgress::OnInternalFini() { DestroyMaterials(_materials); }

void ParticleProgress::OnUpdate() {
  const float dt = Time::Delta();
  for (const Ref<Material>& material : _materials) {
    if (!material) continue;
    const float value = material->GetFloat(kProgress);
    // The value is held within 0 to 1 whatever limits are set on the component. From 0.98 at speed
    // 0.5, a frame of 0.1 s gives 1.03, stored as 1.
    if (MayStep(value)) material->SetFloat(kProgress, Clamp(value + dt * speed, 0.0f, 1.0f));
  }
}

template <class T>
void ComponentProgress<T>::InitEngineObject() {
  // Clearing first keeps a repeated call from listing a target twice, which would move it two
  // steps per frame.
  _targets.clear();
  for (const Handle<T>& target : GetSceneObject()->template GetComponentsInChildren<T>()) {
    if (target->Enabled()) _targets.push_back(target);
  }
}

// The template's body is in this source file, so another component type used elsewhere needs its
// own instantiation here to link.
template class ComponentProgress<Light>;

void LightProgress::OnUpdate() {
  const float dt = Time::Delta();
  for (const Handle<Light>& light : _targets) {
    // The handle is tested because a light can be gone since it was collected. The test looks at
    // the range before the step and the result is stored unclamped: 9.9 at speed 5 over 0.1 s
    // becomes 10.4.
    if (light && MayStep(light->range)) light->range += dt * speed;
  }
}

std::string AnimationArray::EventName(const AnimData& entry) const {
  // An object "Door" with a clip "Open" listens to "Door_Open". Registration and removal both
  // build the name here, so renaming the object or clip between them would leave the old name
  // registered.
  return Name() + "_" + (entry.animClip ? entry.animClip->Name() : std::string());
}

void AnimationArray::OnInternalInit() {
  mStart = 0;
  // An index of -1 means that no clip is waiting to start.
  mAnimIdx = -1;
  mAnimation = GetComponent<ClipPlayer>();
}

void AnimationArray::OnInternalFini() { mAnimation = nullptr; }

void AnimationArray::OnEvtReg() {
  for (size_t i = 0; i < animationList.size(); ++i) {
    if (!animationList[i].animClip) continue;
    const int index = static_cast<int>(i);
    cinemaUnit()->evtNotify().Register(EventName(animationList[i]), {this, [this, index] {
                                                                       // There is a single waiting slot. A second event
                                                                       // that arrives during the delay replaces the first,
                                                                       // whose clip is then not played, and the delay
                                                                       // counts from the new event.
                                                                       mStart = Time::Now();
                                                                       mAnimIdx = index;
                                                                     }});
  }
}

void AnimationArray::OnEvtUnreg() {
  for (const AnimData& entry : animationList) {
    // Entries without a clip are skipped just as in `OnEvtReg`, since they were not registered.
    if (entry.animClip) cinemaUnit()->evtNotify().UnRegister(EventName(entry));
  }
}

void AnimationArray::OnFrame() {
  // The upper bound matters too: the list can have become shorter since the event stored its
  // index.
  if (mAnimIdx < 0 || mAnimIdx >= static_cast<int>(animationList.size())) return;
  const AnimData& entry = animationList[static_cast<size_t>(mAnimIdx)];
  // With an event at 10.0 s and a delay of 0.5 s, the clip starts in the first frame at or after
  // 10.5 s.
  if (Time::Now() - mStart < entry.delaySecond) return;
  if (mAnimation && entry.animClip) {
    // A queued fade waits for what is playing to end; the other one starts at once and fades the
    // current clip out.
    if (entry.waitFinished) {
      mAnimation->QueueCrossFade(entry.animClip->Name(), entry.fadeSecond, StopScope::All);
    } else {
      mAnimation->CrossFade(entry.animClip->Name(), entry.fadeSecond, StopScope::All);
    }
  }
  // The request is cleared even if the player or the clip is missing, so it is dropped and not
  // tried again every frame.
  mStart = 0;
  mAnimIdx = -1;
}

void ProcessModel::GotoTag(const std::string& tag) {
  if (const Ref<CinemaUnit> unit = cinemaUnit()) unit->cmdParse().ExeCmd("GotoTag", {reflect::Value(tag)});
}

bool ProcessModel::CheckTouchMesh(const Ray& ray) const {
  const int layer = LayerNames::Find("Touch");
  // An unknown layer gives a negative number, which must not reach the shift below, where it would
  // be undefined. A valid layer 8 gives the mask 256.
  if (layer < 0) return false;
  return PhysicsWorld::Raycast(ray, kTouchReach, 1 << layer).has_value();
}

void ProcessModel::CheckGotoShake(const Ray& ray) {
  if (CheckTouchMesh(ray)) GotoDouDong();
}

void ProcessModel::CheckGotoDraw(const Ray& ray) {
  // Once drawable, lifting the finger counts wherever it is: the ray is not tested. The component
  // then disables itself, so the card is reported once.
  if (mDrawable) {
    if (const Ref<CinemaUnit> unit = cinemaUnit()) unit->evtNotify().Notify("TakeTheCard");
    mDrawable = false;
    SetEnabled(false);
  } else if (CheckTouchMesh(ray)) {
    mDrawable = false;
    GotoSongShou();
  }
}

void ProcessModel::CheckGotoBreak(const Ray& ray) {
  // Dragging on the mesh changes nothing; leaving it clears the drawable state, so a later lift no
  // longer takes the card.
  if (!CheckTouchMesh(ray)) GotoBreak();
}

void ProcessModel::GotoBreak() {
  mDrawable = false;
  GotoSongShou();
}

void ProcessModel::OnEvtReg() { cinemaUnit()->evtNotify().Register("drawable", {this, &ProcessModel::OnDrawable}); }

// The removal names the same event, object and method as the registration; change both together.
void ProcessModel::OnEvtUnreg() { cinemaUnit()->evtNotify().UnRegister("drawable", {this, &ProcessModel::OnDrawable}); }

bool ProcessModel::RayFrom(Vec2 point, Ray& ray) const {
  // The ray comes from the cutscene's own camera. Without a unit or camera the result is false and
  // `ray` is left as it was, so callers must check before using it.
  const Ref<CinemaUnit> unit = cinemaUnit();
  const Handle<Camera> camera = unit ? unit->camera() : nullptr;
  if (!camera) return false;
  ray = camera->ScreenRay(point);
  return true;
}

void ProcessModel::OnFrame() {
  if (!cinemaUnit()) return;
  Ray ray;
  if (Device::Facts().touchSupported) {
    if (Input::TouchCount() == 0) return;
    // Only the first touch is followed; further fingers have no effect.
    const Touch touch = Input::TouchAt(0);
    if (!RayFrom(touch.position, ray)) return;
    switch (touch.phase) {
      case FingerPhase::Began:
        CheckGotoShake(ray);
        break;
      case FingerPhase::Moved:
        CheckGotoBreak(ray);
        break;
      case FingerPhase::Ended:
        CheckGotoDraw(ray);
        break;
      case FingerPhase::Canceled:
        // A touch cancelled by the system must not count as a lift, so it releases without taking
        // the card, even when drawable, and wherever the finger was.
        mDrawable = false;
        GotoSongShou();
        break;
      case FingerPhase::Stationary:
        break;
    }
    // Devices with touch stop here, so a touch that is also reported as a mouse button is not
    // handled twice.
    return;
  }
  // Press and release are separate tests, so a click that begins and ends within one frame runs
  // both, press first.
  if (Input::WasPressed(InputKey::MouseLeft) && RayFrom(Input::MousePosition(), ray)) CheckGotoShake(ray);
  if (Input::WasReleased(InputKey::MouseLeft) && RayFrom(Input::MousePosition(), ray)) CheckGotoDraw(ray);
}

void DescribeCinemaSceneControllers(reflect::Registry& types) {
  types.Class<CinemaAmbientController, CinemaBehaviour>("CinemaAmbientController")
      .Property("groundColor", &CinemaAmbientController::groundColor, &CinemaAmbientController::SetGroundColor)
      .Property("skyColor", &CinemaAmbientController::skyColor, &CinemaAmbientController::SetSkyColor)
      .Property("ambientMode", &CinemaAmbientController::ambientMode, &CinemaAmbientController::SetAmbientMode);
  types.Class<CinemaFogController, CinemaBehaviour>("CinemaFogController")
      .Property("fogEnable", &CinemaFogController::fogEnable, &CinemaFogController::SetFogEnable)
      .Property("fogColor", &CinemaFogController::fogColor, &CinemaFogController::SetFogColor)
      .Property("fogDensity", &CinemaFogController::fogDensity, &CinemaFogController::SetFogDensity)
      .Property("fogEndDist", &CinemaFogController::fogEndDist, &CinemaFogController::SetFogEndDist)
      .Property("fogBegDist", &CinemaFogController::fogBegDist, &CinemaFogController::SetFogBegDist)
      .Property("fogMode", &CinemaFogController::fogMode, &CinemaFogController::SetFogMode);
  types.Class<CinemaShadowController, CinemaBehaviour>("CinemaShadowController")
      .Property("shadowDistance", &CinemaShadowController::shadowDistance, &CinemaShadowController::SetShadowDistance)
      .Property("shadowProjection", &CinemaShadowController::shadowProjection,
                &CinemaShadowController::SetShadowProjection);
  types.Class<CinemaSubtitle, CinemaBehaviour>("CinemaSubtitle")
      .Property("show", &CinemaSubtitle::show, &CinemaSubtitle::ShowSubTitle)
      .Property("text", &CinemaSubtitle::text, &CinemaSubtitle::SetSubTitle)
      .Method("ShowSubTitle", &CinemaSubtitle::ShowSubTitle)
      .Method("SetSubTitle", &CinemaSubtitle::SetSubTitle);
  // These properties write through the methods that forward to the game's UI, so assigning one by
  // reflection has the same effect as calling the method.
  types.Class<CinemaUIController, CinemaBehaviour>("CinemaUIController")
      .Property("showMainUI", &CinemaUIController::showMainUI, &CinemaUIController::ShowMainUI)
      .Property("blackScreen", &CinemaUIController::blackScreen, &CinemaUIController::ShowTopMask)
      .Property("blackScreenColor", &CinemaUIController::blackScreenColor, &CinemaUIController::SetTopMaskColor)
      .Method("ShowMainUI", &CinemaUIController::ShowMainUI)
      .Method("ShowTopMask", &CinemaUIController::ShowTopMask)
      .Method("SetTopMaskColor", &CinemaUIController::SetTopMaskColor);

  types.Class<BaseProgress, CinemaBehaviour>("BaseProgress")
      .Field("speed", &BaseProgress::speed)
      .Field("limitMax", &BaseProgress::limitMax)
      .Field("limitMin", &BaseProgress::limitMin);
  // `UVProgress` is registered with its own speed and limits because its base is `CinemaBehaviour`
  // and not `BaseProgress`; the types below get those fields from `BaseProgress`.
  types.Class<UVProgress, CinemaBehaviour>("UVProgress")
      .Field("speed", &UVProgress::speed)
      .Field("limitMax", &UVProgress::limitMax)
      .Field("limitMin", &UVProgress::limitMin);
  types.Class<MaterialProgress, BaseProgress>("MaterialProgress");
  types.Class<ParticleProgress, MaterialProgress>("ParticleProgress");
  types.Class<ComponentProgress<Light>, BaseProgress>("ComponentProgress<Light>");
  types.Class<LightProgress, ComponentProgress<Light>>("LightProgress");

  types.Struct<AnimationArray::AnimData>("AnimationArray.AnimData")
      .Field("delaySecond", &AnimationArray::AnimData::delaySecond)
      .Field("animClip", &AnimationArray::AnimData::animClip)
      .Field("fadeSecond", &AnimationArray::AnimData::fadeSecond)
      .Field("waitFinished", &AnimationArray::AnimData::waitFinished);
  types.Class<AnimationArray, CinemaBehaviour>("AnimationArray").Field("animationList", &AnimationArray::animationList);

  types.Class<ProcessModel, CinemaBehaviour>("ProcessModel")
      .Method("GotoTag", &ProcessModel::GotoTag)
      .Method("CheckGotoShake", &ProcessModel::CheckGotoShake)
      .Method("CheckGotoDraw", &ProcessModel::CheckGotoDraw)
      .Method("CheckGotoBreak", &ProcessModel::CheckGotoBreak)
      .Method("CheckTouchMesh", &ProcessModel::CheckTouchMesh)
      .Method("GotoBreak", &ProcessModel::GotoBreak)
      .Method("OnDrawable", &ProcessModel::OnDrawable)
      .Method("GotoDouDong", &ProcessModel::GotoDouDong)
      .Method("GotoSongShou", &ProcessModel::GotoSongShou);
  types.Class<ProcessModelMore, ProcessModel>("ProcessModelMore");
}

}  // namespace quorvel::cinema
