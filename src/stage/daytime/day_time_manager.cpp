/*
 * Runs the clock of the day and lays weathers over it. OnFrame polls the pending asset requests
 * and applies what has arrived; OnLateFrame moves the progress on, has UpdateDayTime build and
 * apply one frame, then advances the weather fades. The frame comes from an override if there is
 * one, otherwise from LerpWeather, which samples the day and blends the layers of
 * `_curWeatherList` over it in order; ApplyFrame then writes it to the atmosphere, the scene
 * light, the shadows and the post effects. Weather requests pass through Switch, which decides
 * which layer begins or ends, and TickWeather clears layers that have run out.
 */
#include "stage/daytime/day_time_manager.h"

#include <cmath>

#include "audio/audio_engine.h"
#include "core/game_hooks.h"
#include "engine/assets/template.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "foundation/console.h"
#include "foundation/disposable.h"
#include "foundation/instance_creator.h"
#include "graphics/behaviours/details.h"
#include "graphics/game_graphics.h"
#include "graphics/graphic_utils.h"
#include "graphics/lighting/light_manager.h"
#include "graphics/lighting/shadow_manager.h"
#include "graphics/post/blur_effects.h"
#include "graphics/post/color_effects.h"
#include "graphics/post/post_effect_queue.h"
#include "graphics/shader_globals.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "stage/daytime/day_time_components.h"
#include "world/nodes/node_manifest.h"

namespace quorvel {
namespace {

// The slot is emptied before Release runs, so a second call, or one made from within Release,
// finds null and the asset is given back once.
void ReleaseAndDrop(Ref<AnyAsset>& asset) {
  if (asset) std::exchange(asset, nullptr)->Release();
}

// Collects what the instance's manifest lists under `key`, keeping the components that really are
// a T. No instance, no manifest or no such key gives an empty list, so callers can loop over the
// result without a check.
template <class T>
std::vector<Handle<T>> ComponentsOf(const Handle<SceneObject>& instance, std::string_view key) {
  std::vector<Handle<T>> found;
  const Handle<NodeManifest> manifest = instance ? NodeManifest::Get(instance) : nullptr;
  if (!manifest) return found;
  if (const auto* listed = manifest->GetNodeCompnents(key)) {
    for (const Handle<Component>& component : *listed) {
      if (const Handle<T> cast = component.As<T>()) found.push_back(cast);
    }
  }
  return found;
}

/// The template's component cache comes with it; one without works without helpers.
Handle<SceneObject> Spawn(const Template& original) { return InstanceCreator::Instantiate(original); }

}  // namespace

// The manifest keys are the reflected full names of the types, so a manifest has to list its
// components under exactly these names to be found.
std::string_view DayTimeWeather::WEATHER_CONTROL() { return reflect::TypeOf<WeatherControl>().FullName(); }
std::string_view DayTimeManager::DAY_TIME_OBJ_HELPER() { return reflect::TypeOf<DayTimeObjHelper>().FullName(); }
std::string_view DayTimeManager::RENDERER_TYPE() { return reflect::TypeOf<Renderer>().FullName(); }

// Weather layers

float DayTimeWeather::Speed(float fadeTime) { return fadeTime <= 0 ? kMaxFloat : 1 / fadeTime; }

// A fade time of 4 seconds gives a speed of 0.25 per second; zero or less gives the largest float,
// so the next tick with time in it completes the fade.
void DayTimeWeather::Begin(const std::string& name, float fadeTime) {
  _active = true;
  _fadeSpeed = Speed(fadeTime);
  // The same path only turns the fade round: the asset, or the request still under way, is kept,
  // and the fade goes on from where it stands. That is how a weather on its way out comes back
  // without a jump.
  if (name == _path) return;
  _path = name;
  if (_loadReq || _dayTimeAsset) Unload();
  Load();
}

// Takes an asset already in hand, so there is no request and no handle to release. Unlike the
// variant by name it does not stop at an equal name: the sky object is built anew each time. A
// null asset changes nothing.
void DayTimeWeather::Begin(const Ref<DayTimeAsset>& asset, float fadeTime) {
  if (!asset) return;
  _active = true;
  _fadeSpeed = Speed(fadeTime);
  // The name serves as the path, so that Switch can recognise this weather when it is asked for
  // again.
  _path = asset->Name();
  if (_loadReq || _dayTimeAsset) Unload();
  OnLoaded(asset);
}

// Only the direction changes. The asset and the sky object stay while the fade runs down, and
// Clear drops them later.
void DayTimeWeather::End(float fadeTime) {
  _active = false;
  _fadeSpeed = -Speed(fadeTime);
}

void DayTimeWeather::Load() {
  if (!_path.empty()) _loadReq = ResourceManager2::Instance().LoadResource(_path, 0);
}

// Gives back what loading produced and can be called with nothing loaded. The transform leaves the
// root helper before the object is destroyed, so the helper does not keep a destroyed one; without
// a clock there is no helper to tell.
void DayTimeWeather::Unload() {
  if (_skyObj) {
    if (DayTimeManager::HasInstance()) {
      DayTimeManager::Instance().RootHelper()->RemoveWeatherTrans(_skyObj->GetTransform());
    }
    InstanceCreator::Destroy(_skyObj);
    _skyObj = nullptr;
  }
  _dayTimeAsset = nullptr;
  ReleaseAndDrop(_anyAsset);
  DisposeAndDrop(_loadReq);
}

void DayTimeWeather::UpdateLoading() {
  if (!_loadReq || !_loadReq->IsLoaded()) return;
  // The handle is kept beside the asset and released in Unload. If the request yields none, the
  // request is dropped all the same, so the layer stays without an asset and does not try again by
  // itself.
  _anyAsset = _loadReq->ToAnyAsset();
  if (_anyAsset) OnLoaded(_anyAsset->As<DayTimeAsset>());
  DisposeAndDrop(_loadReq);
}

void DayTimeWeather::OnLoaded(const Ref<DayTimeAsset>& asset) {
  _dayTimeAsset = asset;
  // A weather without a sky object is complete: its key frames are still blended, there is just
  // nothing to show or hide.
  if (!asset || !asset->skyObject) return;
  _skyObj = Spawn(*asset->skyObject);
  if (!_skyObj) return;
  DayTimeManager::Instance().RootHelper()->AddWetaherTrans(_skyObj->GetTransform());
  _weatherContorls = ComponentsOf<WeatherControl>(_skyObj, WEATHER_CONTROL());
  if (!NodeManifest::Get(_skyObj) && Engine::IsEditor()) {
    Console::Error::WriteLine("DayTimeManager::OnLoaded 获取NodeManifest失败 {0}", _skyObj->Name());
  }
  // The fade runs on while the asset loads, so the object can arrive in the middle of it and is
  // shown at once if the fade has already left zero.
  _skyObj->SetActive(_skyObjEnable && _fadeProgress > 0);
}

void DayTimeWeather::Tick(float deltaTime) {
  // Moves the fade before anything reads it: at speed 0.25 a tick of 0.1 seconds adds 0.025. The
  // value may leave 0..1 for a moment, by a huge amount when the fade time was zero, and is
  // brought back before the controls see it.
  _fadeProgress += _fadeSpeed * deltaTime;
  if (_loadReq) UpdateLoading();
  if (_skyObj) {
    if (_fadeProgress > 0 && !_skyObj->ActiveSelf() && _skyObjEnable) _skyObj->SetActive(true);
    if (_fadeProgress <= 0 && _skyObj->ActiveSelf()) _skyObj->SetActive(false);
  }
  _fadeProgress = Clamp01(_fadeProgress);
  // Walks a copy, so that a control whose callback changes the layer's own list does not disturb
  // the loop.
  const std::vector<Handle<WeatherControl>> controls = _weatherContorls;
  for (const Handle<WeatherControl>& control : controls) {
    if (control) control->ApplyProcess(_fadeProgress);
  }
}

// Ends the weather at once, without a fade. The path is emptied as well, since Begin with the same
// name would otherwise return early and load nothing.
void DayTimeWeather::Clear() {
  _fadeProgress = 0;
  _weatherContorls.clear();
  _path.clear();
  Unload();
}

// Points into the asset the layer holds, so the result must not be kept beyond Unload. Null means
// there is nothing to sample, which GetFrame accepts.
const std::vector<Ref<DayTimeFrame>>* DayTimeWeather::Frames() const {
  return _dayTimeAsset && _fadeProgress >= 0 ? &_dayTimeAsset->frames : nullptr;
}

Ref<Texture> DayTimeWeather::LutTexture() const { return _dayTimeAsset ? _dayTimeAsset->lutTexture : nullptr; }

void DayTimeWeather::SetSkyObjEnable(bool enable) {
  // UpdateDayTime passes the switch on with each update, so an unchanged value has to cost nothing
  // here.
  if (enable == _skyObjEnable) return;
  _skyObjEnable = enable;
  if (_skyObj) _skyObj->SetActive(enable && _fadeProgress >= 0);
}

// The clock

DayTimeManager::DayTimeManager() = default;

void DayTimeManager::OnSingletonInit() {
  // Ids and names are paired by position, sixteen of each; a new id needs its name at the same
  // place. `_Color` occurs twice because the cloud colour and the background tint share that
  // property name.
  int* ids[] = {&SHADER_COLOR_UP,     &SHADER_COLOR_DOWN,   &SHADER_BLEND,        &SHADER_CLOUD_HEIGHT,
                &SHADER_CLOUD_BRIGHT, &SHADER_CLOUD_COLOR,  &SHADER_CLOUD_SCROLL, &SHADER_CLOUD_NOISEBIAS,
                &SHADER_BG1,          &SHADER_BG2,          &SHADER_BG_TINT,      &SHADER_BG_PROGRESS,
                &SHADER_BACKGROUND,   &SHADER_BG_WEATHER_A, &SHADER_BG_WEATHER_B, &SHADER_BG_LERP};
  const char* names[] = {"_ColorUp",    "_ColorDown", "_Blend",       "_Height",      "_Bright", "_Color",
                         "_Scroll",     "_NoiseBias", "_BackGround1", "_BackGround2", "_Color",  "_Progress",
                         "_BackGround", "_WeatherA",  "_WeatherB",    "_Lerp"};
  for (size_t i = 0; i < std::size(ids); ++i) *ids[i] = PropertyId(names[i]).Value();
  // The frames' three ambient colours take effect whatever the scene had.
  Atmosphere::Current().sky = nullptr;
  Atmosphere::Current().ambientMode = AmbientMode::Trilight;
  // The lower layers ask the clock through these while it lives, and find them unset once it is released.
  GameAdapter& adapter = GameAdapter::Instance();
  // A clock whose object goes without a release answers as none would.
  adapter.funGetCurDayTime = [] { return HasInstance() ? Instance().GetProgress() : 0; };
  adapter.funGetSunRot = [](float offset) { return HasInstance() ? Instance().GetCurSunRot(offset) : kNoRotation; };
  // Both layers exist from here on, idle at first. Switch reads the two without a check, and
  // NextWeather and PlayWeatherAsset return early should either be missing.
  _curWeather = MakeRef<DayTimeWeather>();
  _lastWeather = MakeRef<DayTimeWeather>();
  RootHelper();
  auto& details = DetailsContorl::actionDic();
  details.Clear();
  details[PlanLightKey] = [] { return DayTimeManager::Instance().GetPlanLightValue(); };
}

Handle<DayTimeRootHelper> DayTimeManager::RootHelper() {
  // The helper sits on the node that follows the camera and is looked up again if the handle has
  // become empty. Get-or-add keeps a second call from placing a second helper there.
  if (_rootHelper) return _rootHelper;
  const Handle<SceneObject> follow = GameGraphics::Instance().CamFollowNode()->GetSceneObject();
  _rootHelper = follow->GetOrAddComponent<DayTimeRootHelper>();
  return _rootHelper;
}

// Takes things down in the order of their dependence: the sky, the background and the weathers
// unregister from the root helper, so the helper itself is destroyed after them. An exception is
// logged and skips the steps that remain.
void DayTimeManager::OnSingletonRelease() {
  try {
    SetSkyObj(nullptr);
    SetBackGround(nullptr);
    for (Handle<Renderer>* slot : {&_cloudRenderer, &_skyRenderer}) {
      if (!*slot) continue;
      if (_rootHelper) _rootHelper->RemoveDayTimeTrans((*slot)->GetTransform());
      InstanceCreator::Destroy((*slot)->GetSceneObject());
      *slot = nullptr;
    }
    for (Ref<DayTimeWeather>* layer : {&_lastWeather, &_curWeather}) {
      if (*layer && (*layer)->IsActve()) (*layer)->Clear();
      *layer = nullptr;
    }
    // A layer is taken off the list before it is cleared and is held by a local reference, so
    // anything that looks at the list meanwhile does not find a layer half taken down. One that
    // was already cleared above has nothing left to give back.
    while (!_curWeatherList.empty()) {
      const Ref<DayTimeWeather> layer = _curWeatherList.back();
      _curWeatherList.pop_back();
      layer->Clear();
    }
    GameAdapter::Instance().funGetCurDayTime = nullptr;
    GameAdapter::Instance().funGetSunRot = nullptr;
    if (_rootHelper) InstanceCreator::Destroy(_rootHelper);
    _rootHelper = nullptr;
    // The handles are given back here too, so that nothing outlives the clock.
    UnloadAsset();
    DisposeAndDrop(_customizeDayTimeReq);
    ReleaseAndDrop(_customizeDayTimeAnyAsset);
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("DayTimeManager::OnSingletonRelease {0}", failure.what());
  }
}

Ref<ResourceRequest2> DayTimeManager::LoadAsset(const std::string& name) {
  // The old day goes at once, not when the new one arrives, so an empty name amounts to unloading.
  // The request returned is the one the clock holds, and OnFrame disposes of it once the asset is
  // applied.
  UnloadAsset();
  if (name.empty()) return nullptr;
  _dayTimeReq = ResourceManager2::Instance().LoadResource(name, 0);
  return _dayTimeReq;
}

// Without a day LerpWeather answers false and no frame is applied unless an override is set; light
// and atmosphere then keep their last values. The sky and the background stay until they are
// replaced.
void DayTimeManager::UnloadAsset() {
  _dayTimeAsset = nullptr;
  ReleaseAndDrop(_dayTimeAnyAsset);
  DisposeAndDrop(_dayTimeReq);
}

// Switches the clock to editor control, which stops the normal running of the day and makes
// SetProgress and NextWeather do nothing. A null asset that differs from the current one just
// unloads it.
void DayTimeManager::SetAsset_Editor(const Ref<DayTimeAsset>& asset, bool reload) {
  editorEnable = true;
  if (asset == _dayTimeAsset && !reload) return;
  UnloadAsset();
  if (asset) ApplyAsset(asset);
}

void DayTimeManager::ApplyAsset(const Ref<DayTimeAsset>& asset) {
  _dayTimeAsset = asset;
  for (const Ref<DayTimeFrame>& frame : asset->frames) {
    if (!frame) continue;
    // The switches stored with a day do not count: its entries are all turned on, written straight
    // into the asset's own frames.
    for (DayTimeFrameData* entry : frame->DataList()) {
      if (entry) entry->enable = true;
    }
    // These three are turned off again, so the day's own samples bring neither a LUT factor nor a
    // vignette. A weather whose entries are on can still supply them.
    frame->lutFactor->enable = frame->vignettingColor->enable = frame->vignettingParameter->enable = false;
  }
  _lockLightAngle = asset->lockLightAngle;
  Atmosphere::Current().reflection = asset->customReflection;
  _cloudSpeed = asset->cloudSpeed;
  // The two are treated differently: a day without a sky removes the current one, while a day
  // without a background keeps the old one.
  SetSkyObj(asset->skyObject);
  if (asset->backGroundObj) SetBackGround(asset->backGroundObj);
}

void DayTimeManager::OnFrame() {
  if (_dayTimeReq && _dayTimeReq->IsLoaded()) {
    // The handle is fetched once and kept, so that further calls do not ask for another while the
    // request is still there.
    if (!_dayTimeAnyAsset) _dayTimeAnyAsset = _dayTimeReq->ToAnyAsset();
    const Ref<DayTimeAsset> asset = _dayTimeAnyAsset ? _dayTimeAnyAsset->As<DayTimeAsset>() : nullptr;
    if (asset) {
      ApplyAsset(asset);
      DisposeAndDrop(_dayTimeReq);
    } else if (std::exchange(assetsLog, false) || Engine::IsEditor()) {
      // `assetsLog` drops to false on the first miss, so outside the editor the message is not
      // repeated on each call, although the request stays and is looked at again.
      Console::Error::WriteLine("DayTimeManager::_dayTimeAnyAsset 获取失败!");
    }
  }
  if (_customizeDayTimeReq && _customizeDayTimeReq->IsLoaded()) {
    if (!_customizeDayTimeAnyAsset) _customizeDayTimeAnyAsset = _customizeDayTimeReq->ToAnyAsset();
    const Ref<DayTimeAsset> asset = _customizeDayTimeAnyAsset ? _customizeDayTimeAnyAsset->As<DayTimeAsset>() : nullptr;
    if (asset) {
      // An index outside the list sets no override, but the request counts as done and is still
      // disposed of below.
      if (_customizeFrameIndex >= 0 && _customizeFrameIndex < static_cast<int>(asset->frames.size())) {
        // The override is the asset's own frame, not a copy, and the handle is kept until
        // ResumeCustomizeFrame, the next LoadCustomizeAsset or the release of the clock.
        _frameOverride = asset->frames[_customizeFrameIndex];
      }
      DisposeAndDrop(_customizeDayTimeReq);
    } else if (std::exchange(customizassetsLog, false) || Engine::IsEditor()) {
      Console::Error::WriteLine("DayTimeManager::_customizeDayTimeAnyAsset 获取失败!");
    }
  }
}

void DayTimeManager::OnLateFrame() {
  const float dt = Time::Delta();
  float p = _progress;
  // The length is in seconds and zero or less stops the day: with 600 seconds, a step of 0.03 adds
  // 0.00005. Taking off the floor wraps midnight, so 1.002 becomes 0.002.
  if (dayTimeLength > 0 && !editorEnable) {
    p += dt / dayTimeLength;
    p -= std::floor(p);
  }
  if (editorEnable && speedUp) {
    // Speeding up runs under editor control, where the normal step above is off. Each unit of
    // speed above 1 adds a twentieth of a day per second: speed 3 and a step of 0.02 add 0.002.
    p += dt * (_playSpeed - 1) / 20;
    p -= std::floor(p);
  }
  // Called even when the progress has not moved, since weather fades change the frame while the
  // clock stands still. The fades advance afterwards, so this update blends with the values of the
  // tick before.
  UpdateDayTime(p);
  TickWeather(dt);
}

void DayTimeManager::SetProgress(float progress) {
  if (!editorEnable) UpdateDayTime(progress);
}

void DayTimeManager::SetProgress_Editor(float progress) {
  editorEnable = true;
  UpdateDayTime(progress);
}

// Speeds below 1 are ignored. Speed 1 ends both speeding up and editor control, so the day runs
// normally again; any higher speed turns both on.
void DayTimeManager::SetPlaySpeed(float speed) {
  if (speed < 1) return;
  _playSpeed = speed;
  editorEnable = speedUp = speed != 1;
}

void DayTimeManager::UpdateDayPhase(int phase) {
  if (phase == _dayPhase) return;
  // Stored before the listeners run, so a listener that reports the same phase again is stopped by
  // the test above instead of looping.
  _dayPhase = phase;
  if (dayPhaseChanged) dayPhaseChanged(phase);
  OnDayPhaseChange.Raise(phase);
}

Ref<DayTimeFrame> DayTimeManager::CloneFrame() {
  const auto frame = MakeRef<DayTimeFrame>(_progress);
  // Copies the entries that are on in the last blended frame into entries of its own, so later
  // updates do not reach the clone. The tag and the background texture do not come along.
  frame->CopyEntries(*_dayFrame);
  return frame;
}

// Freezes the look by making a clone of the current frame the override. The progress itself runs
// on, and with `stop` false the next update blends again from wherever the clock has got to.
void DayTimeManager::StopWeatherUpdate(bool stop) {
  _frameOverride = stop ? CloneFrame() : nullptr;
  SetWeatherSkyEnable(!stop);
}

// The frame is chosen later, in OnFrame, from the index remembered here. An earlier request and
// its handle are given back first; an empty name starts no new one and answers null.
Ref<ResourceRequest2> DayTimeManager::LoadCustomizeAsset(const std::string& name, int frameIndex) {
  _customizeFrameIndex = frameIndex;
  ReleaseAndDrop(_customizeDayTimeAnyAsset);
  DisposeAndDrop(_customizeDayTimeReq);
  if (!name.empty()) _customizeDayTimeReq = ResourceManager2::Instance().LoadResource(name, 0);
  SetWeatherSkyEnable(false);
  return _customizeDayTimeReq;
}

void DayTimeManager::ResumeCustomizeFrame() {
  // The override may be a frame inside the customised asset, so it is let go before the handle to
  // that asset is released.
  _frameOverride = nullptr;
  SetWeatherSkyEnable(true);
  ReleaseAndDrop(_customizeDayTimeAnyAsset);
  DisposeAndDrop(_customizeDayTimeReq);
}

void DayTimeManager::SetWeatherSkyEnable(bool enable) {
  _weatherSkyEnable = enable;
  if (_curWeather) _curWeather->SetSkyObjEnable(enable);
  if (_lastWeather) _lastWeather->SetSkyObjEnable(enable);
}

// The offset is not used. The rotation is the one ApplyFrame stored last, before the yaw
// adjustment that the light itself gets.
Quat DayTimeManager::GetCurSunRot(float) const { return _dayTimeAsset ? _lightQuater : kNoRotation; }

// Replaces the sky, or only removes it when `sky` is null. The old transform is unregistered
// before its object is destroyed, and the helper list is emptied with it so that UpdateDayTime
// does not drive helpers of the old sky.
void DayTimeManager::SetSkyObj(const Ref<Template>& sky) {
  if (_skyObjTrans) {
    RootHelper()->RemoveDayTimeTrans(_skyObjTrans);
    InstanceCreator::Destroy(_skyObjTrans->GetSceneObject());
  }
  _skyObjTrans = nullptr;
  _skyObjHelpers.clear();
  _hasSkyHelpers = false;
  if (!sky) return;
  const Handle<SceneObject> instance = Spawn(*sky);
  if (!instance) return;
  _skyObjTrans = instance->GetTransform();
  RootHelper()->AddDayTimeTrans(_skyObjTrans);
  _skyObjHelpers = ComponentsOf<DayTimeObjHelper>(instance, DAY_TIME_OBJ_HELPER());
  // Tells that the instance has a manifest, not that it lists any helpers; with an empty list the
  // loop in UpdateDayTime simply has nothing to do.
  _hasSkyHelpers = static_cast<bool>(NodeManifest::Get(instance));
  if (!_hasSkyHelpers && Engine::IsEditor()) {
    Console::Error::WriteLine("DayTimeManager::SetSkyObj 获取NodeManifest失败 {0}", instance->Name());
  }
}

void DayTimeManager::SetBackGround(const Ref<Template>& background) {
  if (_bgObjTrans) {
    RootHelper()->RemoveDayTimeTrans(_bgObjTrans);
    InstanceCreator::Destroy(_bgObjTrans->GetSceneObject());
  }
  _bgObjTrans = nullptr;
  _bgRenderer = nullptr;
  if (!background) return;
  const Handle<SceneObject> instance = Spawn(*background);
  if (!instance) return;
  _bgObjTrans = instance->GetTransform();
  RootHelper()->AddDayTimeTrans(_bgObjTrans);
  if (!NodeManifest::Get(instance) && Engine::IsEditor()) {
    Console::Error::WriteLine("DayTimeManager::SetBackGround 获取NodeManifest失败 {0}", background->Name());
  }
  // The first renderer in the manifest carries the background and the rest are ignored. If there
  // is none, UpdateBackground returns early and the object is shown as it was built.
  for (const Handle<Renderer>& renderer : ComponentsOf<Renderer>(instance, RENDERER_TYPE())) {
    if (renderer) {
      _bgRenderer = renderer;
      break;
    }
  }
}

Handle<Renderer> DayTimeManager::CreateSphereRenderer() {
  const Handle<SceneObject> sphere = InstanceCreator::New("Sphere");
  const Handle<MeshRenderer> renderer = sphere->AddComponent<MeshRenderer>();
  renderer->SetSharedMesh(PrimitiveMesh(Primitive::Sphere));
  RootHelper()->AddDayTimeTrans(sphere->GetTransform());
  // Starts out hidden, so whoever asked for the sphere has to enable it once it has a material.
  renderer->SetEnabled(false);
  return renderer;
}

void DayTimeManager::UpdateDayTime(float p) {
  // Stored outside the try block, so the clock moves on even when building or applying the frame
  // fails.
  _progress = p;
  try {
    if (_hasSkyHelpers) {
      // The sun follows the current weather once its asset is there. While there is no asset the
      // last choice stays, so the sun does not flicker during loading.
      if (_curWeather && _curWeather->GetDayTimeAsset() && _curWeather->GetDayTimeAsset()->skySunHide != _skySunHide) {
        _skySunHide = _curWeather->GetDayTimeAsset()->skySunHide;
      }
      // A copy again, because a helper's tick could lead to SetSkyObj, which empties the list
      // being walked.
      const std::vector<Handle<DayTimeObjHelper>> helpers = _skyObjHelpers;
      for (const Handle<DayTimeObjHelper>& helper : helpers) {
        if (!helper) continue;
        helper->SetSunEnable(!_skySunHide);
        helper->DayTimeTick(_progress);
      }
    }
    DayTimeFrame* frame = nullptr;
    // An override wins over the day and the weathers, and the weather skies are hidden with it. If
    // the blend has nothing to work with, `frame` stays null and both calls below return without
    // changing anything.
    if (_frameOverride) {
      SetWeatherSkyEnable(false);
      frame = _frameOverride.Get();
    } else if (LerpWeather(_dayTimeAsset.Get(), _lastWeather.Get(), _curWeather.Get(), p, _dayFrame.Get())) {
      frame = _dayFrame.Get();
      SetWeatherSkyEnable(true);
    } else {
      SetWeatherSkyEnable(false);
    }
    ApplyFrame(frame);
    UpdateBackground(p, frame);
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("DayTimeManager::UpdateDayTime {0}", failure.what());
  }
}

void DayTimeManager::UpdateBackground(float p, DayTimeFrame* frame) {
  if (!_bgRenderer || !_bgRenderer->SharedMaterial() || !_dayTimeAsset || !frame) return;
  // The textures come from the day's own key frames, as they are not part of the blended frame;
  // the tint does come from the blend.
  const DayTimeFrame* before = DayTimeUtils::GetBeforeFrame(&_dayTimeAsset->frames, p);
  const DayTimeFrame* after = DayTimeUtils::GetAfterFrame(&_dayTimeAsset->frames, p);
  if (!before || !after) return;
  // Equal progress, as with a single key frame, would divide by zero.
  const float d =
      before->progress == after->progress ? 0 : (p - before->progress) / (after->progress - before->progress);
  PropertyBlock& block = GraphicUtils::MaterialPropertyBlock();
  // The block is shared, so it is emptied and then filled with the renderer's present values.
  // Setting it back without that step would lose properties set elsewhere or carry over those of
  // another renderer.
  block.ClearValues();
  _bgRenderer->GetPropertyBlock(block);
  if (before->bgTexture) block.SetTexture(SHADER_BG1, before->bgTexture);
  if (after->bgTexture) block.SetTexture(SHADER_BG2, after->bgTexture);
  block.SetFloat(SHADER_BG_PROGRESS, d);
  block.SetColor(SHADER_BG_TINT, frame->bgTintColor->color);
  _bgRenderer->SetPropertyBlock(&block);
}

// Moves a yaw from 0 up away from multiples of 90 degrees by at least ROTATION_TURN_OVER. If that
// were 2, a yaw of 89 would become 88, 91 would become 92, and 45 would stay.
Vec3 DayTimeManager::GetRotationOverY90(Vec3 angles) {
  const float a = std::fmod(angles.y, 90.0f);
  if (a > 90 - ROTATION_TURN_OVER) {
    angles.y += 90 - a - ROTATION_TURN_OVER;
  } else if (a < ROTATION_TURN_OVER) {
    angles.y += ROTATION_TURN_OVER - a;
  }
  return angles;
}

void DayTimeManager::SetGlobalCubeReflectionIntensity(float intensity) {
  if (GameGraphics::HasInstance()) GameGraphics::Instance().ShaderProperty().globalCubeReflectionIntensity = intensity;
}

// An entry that is off mostly leaves its target as it was; the vignette and PlanLightValue are the
// exceptions and fall back to a fixed state. A null frame changes nothing.
void DayTimeManager::ApplyFrame(DayTimeFrame* frame) {
  if (!frame) return;
  try {
    Atmosphere& air = Atmosphere::Current();
    GameGraphics& graphics = GameGraphics::Instance();
    if (frame->sceneLight->enable) {
      const DirLightFrameData& sun = *frame->sceneLight;
      const Handle<Light> light = graphics.SceneLight();
      light->color = sun.color;
      light->intensity = sun.intensity;
      air.reflectionIntensity = sun.cubeintensity;
      SetGlobalCubeReflectionIntensity(sun.cubeintensity);
      light->GetTransform()->SetRotation(FromEuler(GetRotationOverY90(sun.rotation)));
      // Keeps the rotation as the frame has it, while the light above gets the adjusted yaw.
      _lightQuater = FromEuler(sun.rotation);
    }
    if (frame->dynamicLightFactor->enable && LightManager::HasInstance()) {
      LightManager::Instance().lightFactor = frame->dynamicLightFactor->f;
    }
    if (frame->fog->enable) {
      const FogFrameData& fog = *frame->fog;
      air.fog = fog.fog;
      // The mode comes from data, so it is brought into 1..3 before the cast: 0 becomes 1 and 7
      // becomes 3.
      air.fogMode = static_cast<FogMode>(Clamp(fog.fogMode, 1, 3));
      air.fogColor = fog.fogColor;
      air.fogDensity = fog.fogDensity;
      air.fogStart = fog.fogStartDistance;
      air.fogEnd = fog.fogEndDistance;
    }
    if (frame->ambientSkyColor->enable) air.ambientSky = frame->ambientSkyColor->color;
    if (frame->ambientEquatorColor->enable) air.ambientEquator = frame->ambientEquatorColor->color;
    if (frame->ambientGroundColor->enable) air.ambientGround = frame->ambientGroundColor->color;
    if (frame->shadowStrength->enable) {
      // The clamped value is written back into the frame, so an override frame is changed by this
      // too.
      frame->shadowStrength->f = Clamp01(frame->shadowStrength->f);
      graphics.SceneLight()->shadowStrength = frame->shadowStrength->f;
    }
    if (frame->entityShadowColor->enable && ShadowManager::HasInstance()) {
      ShadowManager::Instance().SetShadowColor(frame->entityShadowColor->color);
    }
    const Ref<PostEffectQueue2>& queue = graphics.PostEffectQueue();
    // Without a queue the rest is skipped, PlanLightValue included, which then keeps its last
    // value.
    if (!queue) return;
    if (frame->lutFactor->enable && queue->LutLerp) {
      const bool curLut = _curWeather && _curWeather->IsRunning() && _curWeather->LutTexture();
      const bool lastLut = _lastWeather && _lastWeather->IsRunning() && _lastWeather->LutTexture();
      // One running weather with a LUT is enough; the other side may pass null. With neither, the
      // slots are emptied so that the LUT of a finished weather does not linger.
      if (curLut || lastLut) {
        queue->LutLerp->SetTextue(_lastWeather->LutTexture(), _curWeather->LutTexture(), _lastWeather->FadeProgress(),
                                  frame->lutFactor->f);
      } else {
        queue->LutLerp->SetTextue(nullptr, nullptr, 0, 0);
      }
    }
    if (frame->bloom->enable && queue->PostBloom) {
      CharacterSceneBloom::Threshold = frame->bloom->threshold;
      CharacterSceneBloom::LowAngle = frame->bloom->lowAngle;
      CharacterSceneBloom::HighAngle = frame->bloom->highAngle;
      CharacterSceneBloom::BloomIntensity = frame->bloom->intensity;
    }
    const Vec4 v = frame->vignettingParameter->v4;
    // Needs both entries on and a ring that is not zero, so a parameter left at zero does not
    // switch the effect on.
    if (frame->vignettingParameter->enable && frame->vignettingColor->enable && (v.z != 0 || v.w != 0)) {
      VignettingDayTime::VignettingDayTimeEnable = true;
      VignettingDayTime::Color = frame->vignettingColor->color;
      VignettingDayTime::CenterX = v.x;
      VignettingDayTime::CenterY = v.y;
      VignettingDayTime::InnerRing = v.z;
      VignettingDayTime::OuterRing = v.w;
    } else {
      VignettingDayTime::VignettingDayTimeEnable = false;
    }
    PlanLightValue = frame->planLightIntensity->enable ? frame->planLightIntensity->f : 1;
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("DayTimeManager::ApplyFrame {0}", failure.what());
  }
}

// Weather switching

template <class Begin>
void DayTimeManager::Switch(const std::string& name, bool ends, bool freshReturn, Begin begin) {
  // Held as locals because the branches below assign `_lastWeather` and call SwitchWeather, while
  // the decisions concern the layers as they were on entry.
  const Ref<DayTimeWeather> cur = _curWeather, last = _lastWeather;
  if (ends) {
    // Ending touches an active weather only; asking again while it is already on its way out does
    // not restart the fade.
    if (cur->IsActve()) {
      begin(nullptr, true);
      SwitchWeather();
    }
    return;
  }
  if (cur->IsRunning()) {
    if (!cur->IsActve()) {
      begin(cur, false);
      _curWeatherList.push_back(cur);
      return;
    }
    // The weather already playing is left alone, so a different fade time has no effect on it.
    if (cur->Path() == name) return;
    begin(nullptr, true);
    // A new layer is made because the old `_lastWeather` may still be fading. It is not cut off,
    // as `_curWeatherList` keeps it until it has run out.
    _lastWeather = MakeRef<DayTimeWeather>();
    begin(_lastWeather, false);
    _curWeatherList.push_back(_lastWeather);
    SwitchWeather();
    return;
  }
  // The current layer is free, and the previous one is not the wanted weather still fading, so the
  // free layer is used as it stands.
  if (!last->IsRunning() || last->Path() != name) {
    begin(cur, false);
    _curWeatherList.push_back(cur);
    return;
  }
  // The wanted weather is the one fading out. By name it is taken up again on its own layer and
  // goes on from its present fade; with an asset a new layer starts instead and the old one
  // finishes by itself.
  if (freshReturn) {
    _lastWeather = MakeRef<DayTimeWeather>();
    begin(_lastWeather, false);
    _curWeatherList.push_back(_lastWeather);
  } else {
    begin(last, false);
    _curWeatherList.push_back(last);
  }
  SwitchWeather();
}

void DayTimeManager::NextWeather(const std::string& name, const std::string& sound, float fadeTime) {
  if (!_curWeather || !_lastWeather || editorEnable) return;
  try {
    if (DebugLogShow) Console::Error::WriteLine("---NextWeather----{0}..........", name);
    // Posted before the layers are looked at, so the sound starts, or stops when none is named,
    // even if Switch then finds nothing to change.
    AudioEngine::PostEvent(sound.empty() ? AUDIO_EVENT_STOP_WEATHER : std::string_view(sound), GetSceneObject());
    // Ending has to reach the layer that was current at the call, whatever SwitchWeather does to
    // the member later.
    const Ref<DayTimeWeather> cur = _curWeather;
    Switch(name, name.empty(), false, [&](const Ref<DayTimeWeather>& layer, bool ending) {
      if (ending) {
        cur->End(fadeTime);
      } else {
        layer->Begin(name, fadeTime);
      }
    });
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("DayTimeManager::NextWeather {0}", failure.what());
  }
}

// Unlike NextWeather it posts no sound and also works under editor control. A null asset ends the
// current weather.
void DayTimeManager::PlayWeatherAsset(const Ref<DayTimeAsset>& asset, float fadeTime) {
  if (!_curWeather || !_lastWeather) return;
  try {
    const Ref<DayTimeWeather> cur = _curWeather;
    Switch(asset ? asset->Name() : std::string(), !asset, true, [&](const Ref<DayTimeWeather>& layer, bool ending) {
      if (ending) {
        cur->End(fadeTime);
      } else {
        layer->Begin(asset, fadeTime);
      }
    });
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("DayTimeManager::PlayWeatherAsset {0}", failure.what());
  }
}

void DayTimeManager::Clear() {
  if (_curWeather) _curWeather->Clear();
  if (_lastWeather) _lastWeather->Clear();
  AudioEngine::PostEvent(AUDIO_EVENT_STOP_WEATHER, GetSceneObject());
}

void DayTimeManager::TickWeather(float deltaTime) {
  // By index, and holding each layer, since a weather's components may change the list.
  for (size_t i = _curWeatherList.size(); i-- > 0;) {
    // A tick may have shortened the list since the index was taken, so the index is tested again
    // before use.
    if (i >= _curWeatherList.size()) continue;
    const Ref<DayTimeWeather> layer = _curWeatherList[i];
    layer->Tick(deltaTime);
  }
  // A lone layer is not cleared even after it has run out; clean-up starts once a second one is
  // listed.
  if (_curWeatherList.size() < 2) return;
  for (int i = static_cast<int>(_curWeatherList.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(_curWeatherList.size())) continue;
    const Ref<DayTimeWeather> layer = _curWeatherList[i];
    if (layer->IsRunning()) continue;
    if (DebugLogShow) {
      Console::Error::WriteLine("----------_curWeatherList[{0}]---Clear--------------{1}", i, layer->Path());
    }
    layer->Clear();
    // Looked up again by identity, since clearing the layer may have moved its place in the list.
    _curWeatherList.erase(std::ranges::find(_curWeatherList, layer));
  }
}

// Builds the frame in `out` entry by entry and answers false when there is nothing to blend or
// something threw. Later layers in the list are blended over earlier ones, so the one begun last
// has the final say.
bool DayTimeManager::LerpWeather(DayTimeAsset* dayAsset, DayTimeWeather* last, DayTimeWeather* cur, float p,
                                 DayTimeFrame* out) {
  if (!cur || !last || !dayAsset || !out) return false;
  try {
    DayTimeUtils::GetFrame(&dayAsset->frames, p, curDayTime.Get());
    const auto& days = curDayTime->DataList();
    const auto& outs = out->DataList();
    // Nothing here calls out, so the list is walked as it is.
    const std::vector<Ref<DayTimeWeather>>& layers = _curWeatherList;
    for (size_t i = 0; i < outs.size(); ++i) {
      days[i]->Lerp(outs[i], p, outs[i]);
      for (const Ref<DayTimeWeather>& layer : layers) {
        // A layer still loading is passed over, although its fade is already running.
        if (!layer->GetDayTimeAsset()) continue;
        // `cacheWeather` is one scratch frame for all the layers, so it is sampled afresh for each
        // entry and layer; a sample kept from before could be that of another layer.
        DayTimeUtils::GetFrame(layer->Frames(), p, cacheWeather.Get());
        const DayTimeFrameData* sampled = cacheWeather->DataList()[i];
        // Without this test an entry the weather leaves off would pull colours towards black and
        // floats towards zero instead of leaving the day's value.
        if (!sampled->enable) continue;
        // The fade progress is the weight: a float of 1 so far and a weather asking for 3 at a
        // fade of 0.25 give 1.5.
        outs[i]->Lerp(sampled, layer->FadeProgress(), outs[i]);
      }
    }
    return true;
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("DayTimeManager::LerpWeather {0}", failure.what());
    return false;
  }
}

}  // namespace quorvel

namespace quorvel {

// The shader ids are registered as functions that read them on each access, because
// OnSingletonInit fills them in and a value taken here could be too early. The PlaySpeed property
// does not go through SetPlaySpeed, the method that also sets editor control.
void DescribeDayTime(reflect::Registry& types) {
  using M = DayTimeManager;
  // The layers are the clock's own: scripts switch weathers through the clock.
  types.Class<DayTimeWeather>("DayTimeWeather");
  // The shader ids are the manager's to fetch; scripts only read them.
  types.Class<M, Component>("DayTimeManager")
      .StaticProperty("Instance", [] { return Handle<M>(&M::Instance()); })
      .StaticProperty("HasInstance", &M::HasInstance)
      .StaticProperty("InstanceName", &M::InstanceName)
      .Property("IsRelease", &M::IsRelease)
      .Method("Release", &M::Release)
      .Method("LoadAsset", &M::LoadAsset)
      .Method("SetAsset_Editor", &M::SetAsset_Editor)
      .Method("SetProgress", &M::SetProgress)
      .Method("SetProgress_Editor", &M::SetProgress_Editor)
      .Method("GetProgress", &M::GetProgress)
      .Method("SetPlaySpeed", &M::SetPlaySpeed)
      .Method("DebugMode", &M::DebugMode)
      .Method("UpdateDayPhase", &M::UpdateDayPhase)
      .Method("CloneFrame", &M::CloneFrame)
      .Property("OverrideFrame", &M::OverrideFrame, &M::SetOverrideFrame)
      .Method("StopWeatherUpdate", &M::StopWeatherUpdate)
      .Method("LoadCustomizeAsset", &M::LoadCustomizeAsset)
      .Method("SetCustomizeFrames", &M::SetCustomizeFrames)
      .Method("ResumeCustomizeFrame", &M::ResumeCustomizeFrame)
      .Property("WeatherSkyEnable", &M::WeatherSkyEnable, &M::SetWeatherSkyEnable)
      .Method("GetCurSunRot", &M::GetCurSunRot)
      .Method("GetCurLightRotation", &M::GetCurLightRotation)
      .Method("GetMainLightRotation", &M::GetMainLightRotation)
      .Property("LightQuater", &M::LightQuater, &M::SetLightQuater)
      .Method("GetPlanLightValue", &M::GetPlanLightValue)
      .Method("SetSkyObj", &M::SetSkyObj)
      .Method("SetBackGround", &M::SetBackGround)
      .Method("SetSkyMaterial", &M::SetSkyMaterial)
      .Method("SetCloudMaterial", &M::SetCloudMaterial)
      .Property("SkyRenderer", &M::SkyRenderer)
      .Property("CloudRenderer", &M::CloudRenderer)
      .Property("RootHelper", [](M& self) { return self.RootHelper(); })
      .Property("PlaySpeed", &M::PlaySpeed, &M::StorePlaySpeed)
      .Property("CloudSpeed", &M::CloudSpeed, &M::SetCloudSpeed)
      .Field("dayTimeLength", &M::dayTimeLength)
      .Field("editorEnable", &M::editorEnable)
      .Field("speedUp", &M::speedUp)
      .Field("DebugLogShow", &M::DebugLogShow)
      .Field("PlanLightValue", &M::PlanLightValue)
      .StaticField("PlanLightKey", &M::PlanLightKey)
      .Field("OnDayPhaseChange", &M::OnDayPhaseChange)
      .StaticProperty("SHADER_COLOR_UP", [] { return M::SHADER_COLOR_UP; })
      .StaticProperty("SHADER_COLOR_DOWN", [] { return M::SHADER_COLOR_DOWN; })
      .StaticProperty("SHADER_BLEND", [] { return M::SHADER_BLEND; })
      .StaticProperty("SHADER_CLOUD_HEIGHT", [] { return M::SHADER_CLOUD_HEIGHT; })
      .StaticProperty("SHADER_CLOUD_BRIGHT", [] { return M::SHADER_CLOUD_BRIGHT; })
      .StaticProperty("SHADER_CLOUD_COLOR", [] { return M::SHADER_CLOUD_COLOR; })
      .StaticProperty("SHADER_CLOUD_SCROLL", [] { return M::SHADER_CLOUD_SCROLL; })
      .StaticProperty("SHADER_CLOUD_NOISEBIAS", [] { return M::SHADER_CLOUD_NOISEBIAS; })
      .StaticProperty("SHADER_BG1", [] { return M::SHADER_BG1; })
      .StaticProperty("SHADER_BG2", [] { return M::SHADER_BG2; })
      .StaticProperty("SHADER_BG_TINT", [] { return M::SHADER_BG_TINT; })
      .StaticProperty("SHADER_BG_PROGRESS", [] { return M::SHADER_BG_PROGRESS; })
      .StaticProperty("SHADER_BACKGROUND", [] { return M::SHADER_BACKGROUND; })
      .StaticProperty("SHADER_BG_WEATHER_A", [] { return M::SHADER_BG_WEATHER_A; })
      .StaticProperty("SHADER_BG_WEATHER_B", [] { return M::SHADER_BG_WEATHER_B; })
      .StaticProperty("SHADER_BG_LERP", [] { return M::SHADER_BG_LERP; })
      .Method("NextWeather", &M::NextWeather)
      .Method("PlayWeatherAsset", &M::PlayWeatherAsset)
      .Method("Clear", &M::Clear);
}

}  // namespace quorvel
