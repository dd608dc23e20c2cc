/*
 * Sets up and runs the scene's graphics: cameras, lights, fog, post effects, distortion and the
 * shaders' global values. Initialisation takes the engine's main camera, gives it a `SceneCamera`
 * control with an effect chain, and hooks the distortion controls. Each frame then updates the
 * global values, ticks the main chain and checks whether the camera went into or out of water.
 * `CameraList` holds the controls made here, while `_cameraQueue` holds those that `Render` draws;
 * a release has to keep both in step. Lights and root nodes are made on first use and then kept in
 * handles.
 */
#include "graphics/game_graphics.h"

#include "camera/mate_x.h"
#include "core/game_hooks.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/quality.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/command_buffer.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "foundation/console.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/instance_creator.h"
#include "graphics/cameras/distortion.h"
#include "graphics/cameras/scene_camera.h"
#include "graphics/game_quality_setting.h"
#include "graphics/graphics_hooks.h"
#include "graphics/post/blur_effects.h"
#include "graphics/post/color_effects.h"
#include "graphics/post/post_effect_queue.h"
#include "world/batching/dynamic_mesh_manager.h"

namespace quorvel {
namespace {

constexpr std::string_view SCENE_LIGHT = "SceneLight";
constexpr std::string_view UI_Light = "UILight";
constexpr Vec3 DEFAULT_UI_LIGHT_DIR{50.86f, -402.86f, 86.541f};
constexpr float DEFATULT_UI_LIGHT_INTENSITY = 2.5f;

// The shared guard of the calls that take a camera: they return early when it answers false, and
// the log is written here.
bool IsGiven(const Handle<SceneCamera>& camera) {
  if (!camera) Console::Error::WriteLine("Camera is null");
  return static_cast<bool>(camera);
}

// It switches off the whole object of each active light, not just the light component. Objects
// that are inactive already are left alone and not logged.
void SwitchOffSceneLights() {
  for (const Ref<Light>& light : EngineObject::AllOf<Light>()) {
    if (!light || !light->GetSceneObject()->ActiveInHierarchy()) continue;
    light->GetSceneObject()->SetActive(false);
    Log::Error("GameGraphic  自动关闭场景光源，场景资源中不应存在光源:{}", light->Name());
  }
}

// Linear fog grows evenly between start and end: at distance 305, halfway from 10 to 600, it
// covers half. The density matters to the exponential modes only.
void SetDefaultFog() {
  Atmosphere& atmosphere = Atmosphere::Current();
  atmosphere.fog = true;
  atmosphere.fogMode = FogMode::Linear;
  atmosphere.fogColor = kWhite;
  atmosphere.fogDensity = 1;
  atmosphere.fogStart = 10;
  atmosphere.fogEnd = 600;
}

// The search compares handles, so an entry is the same only if it is the same object. Insertion
// order is kept, and it is the order in which distortions are drawn.
template <class T>
void AddOnce(std::vector<Handle<T>>& list, T& entry) {
  if (std::ranges::find(list, Handle<T>(&entry)) == list.end()) list.emplace_back(&entry);
}

}  // namespace

// The chain exists from the start so that `OnFrame` can tick it even when no main camera was
// found. `InitMainCameraPostEffect` replaces it with the camera's own.
GameGraphics::GameGraphics()
    : _postEffectQueue(MakeRef<PostEffectQueue2>()), _shaderGlobalProperty(MakeRef<ShaderGlobalProperty>()) {}

GameGraphics::~GameGraphics() = default;

bool GameGraphics::TAA_ENABLE() { return _taa_enable && !MateX::Instance().IsMateX; }

bool GameGraphics::DistortionEnable() {
  return GameQualitySetting::profileLevel() >= DISTORTION_ENABLE_PROFILE_LEVEL && _distortionEnabel;
}

void GameGraphics::OnSingletonInit() {
  InitShaderProperty();
  // This must run before `UILight` below, or it would switch off the light made here.
  if (Engine::IsEditor() && Engine::IsPlaying()) SwitchOffSceneLights();
  SetDefaultFog();
  UILight();
  InitMainCamera(Camera::Main());
  DynamicMeshManager::Instance().RootNode = GetOrCreateChild(GetTransform(), "DynamicMeshRoot");
  // Set only once the root node has been handed over, so that the release finishes the batches
  // only if this point was reached.
  _ownsBatches = true;
  DistortionInit();
}

void GameGraphics::OnSingletonRelease() {
  // Reading the flag clears it, so a second release does not call `Final` again.
  if (std::exchange(_ownsBatches, false)) DynamicMeshManager::Instance().Final();
  ReleaseDistortion();
  ReleaseAllCameras();
}

// Dead entries left in the list would each bring a warning from `ReleaseAllCameras`. The release
// runs before the base class's own `OnDestroy`.
void GameGraphics::OnDestroy() {
  // The engine's shut-down destroys the cameras in any order, which is no fault of their users.
  if (Engine::IsQuitting()) std::erase(CameraList, nullptr);
  OnSingletonRelease();
  SingletonComponent::OnDestroy();
}

void GameGraphics::OnFrame() {
  _shaderGlobalProperty->UpdateProperty();
  _postEffectQueue->Tick(Time::Delta());
  // This comes after the tick, so a disturbance that begins here is first ticked in the next
  // frame.
  CheckCameraInWater();
}

void GameGraphics::InitMainCamera(Handle<Camera> cam) {
  if (!cam) return Log::Error("GameGraphics::InitCamera error mainCam is null");
  try {
    // The old control has to go first. If `cam` is the same camera as before, `GetOrAddComponent`
    // would otherwise find the old control instead of making a new one.
    ReleaseMainCamera();
    _mainCamCtrl = cam->GetSceneObject()->GetOrAddComponent<SceneCamera>();
    _mainCamCtrl->Init(cam, nullptr);
    SetCameraDynamicResolutionEnable(_mainCamCtrl, true);
    // Off until `SetAAEnable` or `SetCameraTaaEnable` turns it on.
    SetCameraTaaEnable(_mainCamCtrl, false);
    SetCameraDistortionEnable(_mainCamCtrl, true);
    _cameraQueue.push_back(_mainCamCtrl);
    CameraList.push_back(_mainCamCtrl);
    InitMainCameraPostEffect();
  } catch (const std::exception& failure) {
    Log::Error("GameGraphics::InitCamera hit Exception {}", failure.what());
  }
}

void GameGraphics::ReleaseMainCamera() {
  // The field is cleared only after this call, because `ReleaseCamera` compares its argument with
  // it to recognise the main camera.
  ReleaseCamera(_mainCamCtrl);
  _mainCamCtrl = nullptr;
}

Handle<SceneCamera> GameGraphics::CopyCreateCamera(Handle<Camera> camera, bool taa, bool dynamicR) {
  if (!camera) {
    // Reading the main camera before creating anything means that a throw leaves no stray object
    // behind. The copies are named in turn: TempCamera_0, TempCamera_1 and so on.
    const Camera& original = *_mainCamCtrl->Cam();
    camera = SceneObject::Create(fmt::format("TempCamera_{}", _id++))->AddComponent<Camera>();
    camera->CopyFrom(original);
  }
  const Handle<SceneCamera> control = camera->GetSceneObject()->AddComponent<SceneCamera>();
  control->Init(camera, nullptr);
  control->taaEnable = taa;
  control->dynamicResolutionEnable = dynamicR;
  CameraList.push_back(control);
  return control;
}

void GameGraphics::ReleaseCamera(Handle<SceneCamera> cameraCtrl) {
  if (!cameraCtrl) return;
  const bool isMain = cameraCtrl == _mainCamCtrl;
  // Only the main camera's control is put into the queue, so other cameras need no removal there.
  if (isMain) std::erase(_cameraQueue, Handle<CameraControl>(cameraCtrl));
  // The count of removed entries tells whether the camera was listed. An unlisted one is logged
  // but still released and destroyed below.
  if (std::erase(CameraList, cameraCtrl) == 0)
    Console::Error::WriteLine("Had Release or Not Create By CopyCreateCamera !!!");
  cameraCtrl->Release();
  if (isMain) {
    // The main camera's object was there before its control, so it stays and can be given a new
    // one. For any other camera the whole object goes, even when the caller supplied it.
    DestroyNow(cameraCtrl);
  } else {
    DestroyNow(cameraCtrl->GetSceneObject());
  }
}

void GameGraphics::ReleaseAllCameras() {
  // The member is emptied first and the loop walks its own copy, so a change to `CameraList`
  // during a release cannot upset the iteration.
  const SceneCameras cameras = std::exchange(CameraList, {});
  for (auto camera = cameras.rbegin(); camera != cameras.rend(); ++camera) {
    if (!*camera) {
      // The camera was destroyed without `ReleaseCamera`; nothing is left to release, so the loop
      // only reports it.
      Console::Warning::WriteLine("Not Release By ReleaseCamera");
      continue;
    }
    (*camera)->Release();
    DestroyNow(*camera);
  }
}

void GameGraphics::SetMainCameraRenderEnable(bool enable) {
  if (_mainCamCtrl) _mainCamCtrl->SetRenderEnable(enable);
}

void GameGraphics::SetCameraActive(Handle<SceneCamera> camera, bool active) {
  if (IsGiven(camera)) camera->SetRenderEnable(active);
}

void GameGraphics::SetCameraTaaEnable(Handle<SceneCamera> camera, bool enable) {
  if (IsGiven(camera)) camera->taaEnable = enable;
}

void GameGraphics::SetCameraDynamicResolutionEnable(Handle<SceneCamera> camera, bool enable) {
  if (IsGiven(camera)) camera->dynamicResolutionEnable = enable;
}

void GameGraphics::SetCameraDistortionEnable(Handle<SceneCamera> camera, bool enable) {
  if (IsGiven(camera)) camera->distortionEnable = enable;
}

void GameGraphics::SetAAEnable(Handle<SceneCamera> camera, int aaMask, bool enable) {
  if (!camera) camera = _mainCamCtrl;
  if (!camera) return;
  if (camera->Cam()) camera->Cam()->allowsMultisampling = false;
  // The bit test decides whether the flag is written at all: mask 3 & 2 is 2, so it is; mask 1 & 2
  // is 0, so it keeps its value. Asking to enable is not enough: the global switch, the device and
  // the quality level's anti-aliasing must agree too. Asking to disable always works.
  if (aaMask & AAType_TAA) camera->taaEnable = enable && TAA_ENABLE() && QualityStore::Current().antiAliasing > 0;
}

// The answer refers to a member that the next call clears and refills, so a caller that wants to
// keep the list must copy it. Dead cameras are skipped, and with `enable` false the list is empty.
const GameGraphics::SceneCameras& GameGraphics::GetRenderEnableCameraList(bool enable) {
  activeList.clear();
  for (const Handle<SceneCamera>& camera : CameraList) {
    if (!camera) continue;
    camera->renderEnable = enable;
    if (enable) activeList.push_back(camera);
  }
  return activeList;
}

void GameGraphics::Render() {
  // The loop runs over a copy, since a camera's callbacks may change the queue while it renders.
  // Dead entries are passed over.
  for (const Handle<CameraControl>& control : std::vector(_cameraQueue)) {
    if (control && control->Cam()) control->Cam()->Render();
  }
}

Handle<Camera> GameGraphics::AddCamera(SceneObject& object) {
  const Handle<Camera> camera = object.GetOrAddComponent<Camera>();
  CameraControl::UsePlainRendering(*camera);
  return camera;
}

void GameGraphics::InitMainCameraPostEffect() {
  if (!_mainCamCtrl) return Log::Error("GameGraphics::InitPostEffect faild  PostCam is null");
  // `AddPostEffect` keeps a chain that is already there, so the old one must be removed for the
  // camera to get a fresh one.
  RemovePostEffect(_mainCamCtrl);
  AddPostEffect(_mainCamCtrl);
  // From here on `OnFrame` ticks the camera's new chain. Both fields refer to the same object, so
  // effects begun through either are ticked.
  _postEffectQueue = _mainCamCtrl->ScreenEffectQueue;
  _postEffectQueue->BeginEffect<VignettingDayTime>();
}

void GameGraphics::AddPostEffect(Handle<SceneCamera> camera) {
  if (!IsGiven(camera)) return;
  if (!camera->ScreenEffectQueue) camera->ScreenEffectQueue = MakeRef<PostEffectQueue2>();
  camera->ScreenEffectQueue->Init();
}

void GameGraphics::RemovePostEffect(Handle<SceneCamera> camera) {
  // The camera's field is emptied before `Release` runs, so code called from there finds no chain
  // instead of one that is being taken down.
  if (IsGiven(camera) && camera->ScreenEffectQueue) std::exchange(camera->ScreenEffectQueue, nullptr)->Release();
}

Ref<PostEffect> GameGraphics::PlayPostEffect(Handle<SceneCamera> camera, const std::string& name,
                                             const std::string& type) {
  if (!IsGiven(camera)) return nullptr;
  // No chain is made here: `AddPostEffect` must have come first.
  if (camera->ScreenEffectQueue) return camera->ScreenEffectQueue->BeginEffect(name, type);
  Console::Error::WriteLine("Not Set Post Effect Queue");
  return nullptr;
}

// The slot is a cache. Once its object is destroyed the handle tests false, and the next call
// finds or makes the node again.
Handle<Transform> GameGraphics::Root(Handle<Transform>& slot, std::string_view name) {
  if (!slot) slot = GetOrCreateChild(GetTransform(), name);
  return slot;
}

Handle<Transform> GameGraphics::GetOrCreateChild(Handle<Transform> parent, std::string_view name) {
  // Without a parent there is nothing to search, so each such call makes another object.
  if (const Handle<Transform> found = parent ? parent->Find(name) : nullptr) return found;
  const Handle<Transform> child = InstanceCreator::New(name)->GetTransform();
  child->SetParent(parent, false);
  return child;
}

// Reading goes through `LightRoot`, so it makes the root if there is none yet. Turning the root
// turns the scene light, which is its child.
Quat GameGraphics::MainLightRot() { return LightRoot()->Rotation(); }

void GameGraphics::SetMainLightRot(Quat rotation) { LightRoot()->SetRotation(rotation); }

Handle<Light> GameGraphics::CreateLight(std::string_view name, Transform& parent, int cullingMask) {
  const Handle<SceneObject> object = GetOrCreateChild(&parent, name)->GetSceneObject();
  // An object found by name may have been switched off, so it is activated in either case.
  object->SetActive(true);
  const Handle<Light> light = object->GetOrAddComponent<Light>();
  // These settings are written even to a light that existed before. Intensity and pose are left to
  // the caller, and shadows must be turned on after this call.
  light->shadows = LightShadows::None;
  light->kind = LightKind::Directional;
  light->cullingMask = cullingMask;
  return light;
}

Handle<Light> GameGraphics::SceneLight() {
  if (_sceneLight) return _sceneLight;
  _sceneLight = CreateLight(SCENE_LIGHT, *LightRoot(), LayerUtil::LightMask());
  // Dark until a day-time frame lights it: a scene without a clock brings its own sun, which this would double.
  _sceneLight->intensity = 0;
  // Replaces the `None` that `CreateLight` has just set; the bias values below go with these
  // shadows.
  _sceneLight->shadows = LightShadows::Hard;
  _sceneLight->shadowBias = 0.05f;
  _sceneLight->shadowNormalBias = 0.01f;
  _sceneLight->shadowNearPlane = 0.2f;
  return _sceneLight;
}

Handle<Light> GameGraphics::UILight() {
  if (_uiLight) return _uiLight;
  // It hangs under the graphics root, not the light root, so `SetMainLightRot` does not turn it.
  _uiLight = CreateLight(UI_Light, *GraphicsRoot(), LayerUtil::LightMask());
  _uiLight->intensity = DEFATULT_UI_LIGHT_INTENSITY;
  _uiLight->GetTransform()->SetEulerAngles(DEFAULT_UI_LIGHT_DIR);
  _uiLight->SetEnabled(false);
  return _uiLight;
}

// A control that wakes is put on the list through the first hook, and one that is destroyed is
// taken off through the second. Objects of type `DistortionObj` are not hooked here and need
// explicit calls.
void GameGraphics::DistortionInit() {
  DistortionContorl::Hooks& hooks = DistortionContorl::GetHooks();
  hooks.FunOnAwake = {this, [this](DistortionContorl& control) { AddDistortion(control); }};
  hooks.FunOnDestroy = {this, [this](DistortionContorl& control) { RemoveDistortion(control); }};
}

void GameGraphics::AddDistortion(DistortionObj& object) { AddOnce(distortionObjList, object); }
void GameGraphics::AddDistortion(DistortionContorl& control) { AddOnce(distortionContorlList, control); }
// Removing something that is not listed changes nothing.
void GameGraphics::RemoveDistortion(DistortionObj& object) { std::erase(distortionObjList, &object); }
void GameGraphics::RemoveDistortion(DistortionContorl& control) { std::erase(distortionContorlList, &control); }

void GameGraphics::SetUpDistortionCommandBuffer(CommandBuffer& cmd) {
  // Cleared before the checks, so that a buffer with nothing to draw does not repeat the commands
  // of an earlier recording.
  cmd.Clear();
  if (!DistortionEnable() || (distortionObjList.empty() && distortionContorlList.empty())) return ReleaseDistortion();
  try {
    RecordDistortion(cmd);
  } catch (const std::exception&) {
    // The switch is shared and stays off until someone sets it again. The next call therefore
    // takes the early return above, which also gives the scene copy back.
    SetDistortionEnable(false);
  }
}

void GameGraphics::RecordDistortion(CommandBuffer& cmd) {
  KeepBorrowed(distortionRT, "distortionRT", Screen::Width(), Screen::Height());
  // The copy is recorded before the draws because the distortion shaders sample it while they
  // draw. It is taken once, so each distortion sees the scene without the others.
  cmd.CopyTarget(distortionRT);
  cmd.SetGlobalTexture(PARAM_SCENE_COPY, distortionRT);
  cmd.SetTarget(nullptr);
  // Without a host player, distances are measured from the world's origin.
  const Vec3 host = GameQuery::HostPosition().value_or(kZero);
  const auto draw = [&](const Distortion* distortion) {
    // The limit itself is out: with the default of 20, a distortion at 19.9 is drawn and one at
    // exactly 20 is not. Dead handles arrive here as null and are skipped.
    if (!distortion || Distance(distortion->GetTransform()->Position(), host) >= DISTORTION_DISTANCE) return;
    if (distortion->IsInView()) cmd.DrawRenderer(*distortion->rendererDis, distortion->materialDis);
  };
  for (const auto& object : distortionObjList) draw(object.Get());
  for (const auto& control : distortionContorlList) draw(control.Get());
}

bool GameGraphics::CanDistortionControlRender(const DistortionContorl& control) { return control.IsInView(); }

void GameGraphics::ReleaseDistortion() { GiveBack(distortionRT); }

void GameGraphics::CheckCameraInWater() {
  if (!_mainCamCtrl || !_mainCamCtrl->GetTransform()) return;
  const bool inWater = GraphicsHooks::Instance().UnderWater(_mainCamCtrl->GetTransform()->Position());
  // The new state is stored while the old one is compared, so the notice goes out only on a
  // change: false to true begins the effect, and true to true does nothing.
  if (std::exchange(MainCameraInWater, inWater) != inWater) OnCameraInWaterNotify(inWater);
}

void GameGraphics::OnCameraInWaterNotify(bool inWater) {
  // The local reference keeps the chain alive during the call, even if an effect makes the camera
  // drop it.
  const Ref<PostEffectQueue2> chain = _mainCamCtrl ? _mainCamCtrl->ScreenEffectQueue : nullptr;
  if (!chain) return;
  if (inWater) {
    chain->BeginEffect<ScreenDisturbance>();
  } else {
    chain->EndEffect(chain->GetEffect<ScreenDisturbance>());
  }
}

// The quoted names are what a look-up through the registry uses, so they must stay the same when a
// member is renamed. Properties given only a getter cannot be set through it. The camera handles,
// the scene copy and the distortion lists are marked `kUnstored`, as they hold run-time objects.
void DescribeGameGraphics(reflect::Registry& types) {
  using Self = GameGraphics;
  types.Class<Self, Component>("GameGraphics")
      .StaticProperty("Instance", [] { return &Self::Instance(); })
      .StaticProperty("HasInstance", &Self::HasInstance)
      .StaticProperty("InstanceName", &Self::InstanceName)
      .Property("IsRelease", &Self::IsRelease)
      .Constant("AAType_MSAA", Self::AAType_MSAA)
      .Constant("AAType_TAA", Self::AAType_TAA)
      .StaticField("DYNAMIC_RESOLUTION_ENABLE", &Self::DYNAMIC_RESOLUTION_ENABLE)
      .StaticField("MSAA_ENABLE", &Self::MSAA_ENABLE)
      .StaticField("MainCameraInWater", &Self::MainCameraInWater)
      .StaticField("DISTORTION_ENABLE_PROFILE_LEVEL", &Self::DISTORTION_ENABLE_PROFILE_LEVEL)
      .StaticField("DISTORTION_DISTANCE", &Self::DISTORTION_DISTANCE)
      .StaticProperty("TAA_ENABLE", &Self::TAA_ENABLE, &Self::SetTaaEnable)
      .StaticProperty("DistortionEnable", &Self::DistortionEnable, &Self::SetDistortionEnable)
      .Field("CameraList", &Self::CameraList, reflect::kUnstored)
      .Field("currentActiveCam", &Self::currentActiveCam, reflect::kUnstored)
      .Field("GridFadeEnable", &Self::GridFadeEnable)
      .Field("distortionRT", &Self::distortionRT, reflect::kUnstored)
      .Field("distortionObjList", &Self::distortionObjList, reflect::kUnstored)
      .Field("distortionContorlList", &Self::distortionContorlList, reflect::kUnstored)
      .Property("MainCamCtrl", &Self::MainCamCtrl)
      .Property("CameraQueue", &Self::CameraQueue)
      .Property("PostEffectQueue", &Self::PostEffectQueue)
      .Property("GraphicsRoot", &Self::GraphicsRoot)
      .Property("LightRoot", &Self::LightRoot)
      .Property("CamFollowNode", &Self::CamFollowNode)
      .Property("MainLightRot", &Self::MainLightRot, &Self::SetMainLightRot)
      .Property("SceneLight", &Self::SceneLight)
      .Property("UILight", &Self::UILight)
      .Property("ShaderProperty", [](Self& self) { return &self.ShaderProperty(); })
      .Property("DynamicMeshManager", [](Self&) { return &DynamicMeshManager::Instance(); })
      .Method("InitMainCamera", &Self::InitMainCamera)
      .Method("CopyCreateCamera", &Self::CopyCreateCamera)
      .Method("ReleaseCamera", &Self::ReleaseCamera)
      .Method("SetMainCameraRenderEnable", &Self::SetMainCameraRenderEnable)
      .Method("SetCameraActive", &Self::SetCameraActive)
      .Method("SetCameraTaaEnable", &Self::SetCameraTaaEnable)
      .Method("SetCameraDistortionEnable", &Self::SetCameraDistortionEnable)
      .Method("SetCameraDynamicResolutionEnable", &Self::SetCameraDynamicResolutionEnable)
      .Method("SetAAEnable", &Self::SetAAEnable)
      .Method("GetRenderEnableCameraList", &Self::GetRenderEnableCameraList)
      .Method("Render", &Self::Render)
      .Method("AddPostEffect", &Self::AddPostEffect)
      .Method("RemovePostEffect", &Self::RemovePostEffect)
      .Method("PlayPostEffect", &Self::PlayPostEffect);
  DescribeShaderGlobals(types);
}

}  // namespace quorvel
