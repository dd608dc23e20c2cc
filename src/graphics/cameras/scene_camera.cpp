/*
 * Runs the scene camera's frame, from its command buffers to the finished picture. `OnFrame` keeps
 * the grid fade and distortion buffers up to date, `DoOnPreRender` settles the sizes and the
 * dynamic scale, and the small component beside the camera passes the rendered image to
 * `DoRenderImage`. There it is stretched, anti-aliased and sent through the effect chain. The
 * helpers for scaling and anti-aliasing are made on first use and destroyed once their switches
 * are off, so code that only wants to know whether one exists must test the field and not call the
 * accessor.
 */
#include "graphics/cameras/scene_camera.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/draw.h"
#include "engine/render/quality.h"
#include "engine/render/scene/command_buffer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "foundation/helpers/layer_util.h"
#include "graphics/cameras/dynamic_resolution.h"
#include "graphics/cameras/temporal_anti_aliasing.h"
#include "graphics/game_graphics.h"
#include "graphics/game_quality_setting.h"
#include "graphics/post/post_effect_queue.h"

namespace quorvel {

void SceneCameraPostEffect::OnImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
  // Both components sit on the same object, so one lookup is enough and the handle is kept.
  if (!_sceneCamera) _sceneCamera = GetComponent<SceneCamera>();
  if (_sceneCamera) _sceneCamera->DoRenderImage(source, destination);
}

SceneCamera::SceneCamera()
    : _enableGridFade(MakeRef<CommandBuffer>("_enableGridFade")),
      _disableGridFade(MakeRef<CommandBuffer>("_disableGridFade")),
      _distortionCommand(MakeRef<CommandBuffer>("_distortionCommand")) {}

SceneCamera::~SceneCamera() = default;

void SceneCamera::OnCreate() {
  // The id must be known before either buffer is recorded, since both commands store it.
  gridFadeID = Shader::IdOf(GRID_FADE_ENABLE);
  RecordGridFade();
  _disableGridFade->SetGlobalFloat(gridFadeID, 0);
}

void SceneCamera::OnDestroy() { DoRelease(); }

void SceneCamera::RecordGridFade() {
  // Recording appends, so the old value has to go first. The buffer itself stays the same object,
  // and need not be attached to the camera again.
  _enableGridFade->Clear();
  _enableGridFade->SetGlobalFloat(gridFadeID, gridFadeEnable ? 1 : 0);
}

// `DoInit` and `DoRelease` share this list, so whatever is attached is also removed. The fade is
// switched on just before the depth and opaque stages and set to 0 after each, which keeps it out
// of the later stages. Distortion comes after the transparent stage, when the scene is complete.
std::array<std::pair<CameraStage, Ref<CommandBuffer>>, 5> SceneCamera::Attachments() const {
  return {{{CameraStage::BeforeDepth, _enableGridFade},
           {CameraStage::AfterDepth, _disableGridFade},
           {CameraStage::BeforeOpaque, _enableGridFade},
           {CameraStage::AfterOpaque, _disableGridFade},
           {CameraStage::AfterTransparent, _distortionCommand}}};
}

void SceneCamera::DoInit() {
  if (_cam) {
    _cam->cullingMask = LayerUtil::CameraMask();
    for (const auto& [stage, commands] : Attachments()) _cam->AddCommands(stage, commands);
    UsePlainRendering(*_cam);
    // These unscaled limits hold until `ResolutionDirty` makes `DoOnPreRender` set them again with
    // the full-screen scale.
    if (DYNAMIC_RESOLUTION_ENABLE()) SetResolutionLimits(1);
  }
  if (!_postEffectShell) _postEffectShell = GetSceneObject()->AddComponent<SceneCameraPostEffect>();
}

void SceneCamera::DoRelease() {
  // Goes first, so that no image arrives while the rest is being taken apart.
  DestroyNow(_postEffectShell);
  if (_cam) {
    for (const auto& [stage, commands] : Attachments()) _cam->RemoveCommands(stage, commands);
    _cam->target = nullptr;
  }
  GiveBack(_sceneRT);
  // The field is emptied before the chain is released, so nobody can reach a released chain
  // through it.
  if (ScreenEffectQueue) std::exchange(ScreenEffectQueue, nullptr)->Release();
  if (_dynamicResolution) _dynamicResolution->Release();
}

void SceneCamera::SetRenderEnable(bool enable) {
  CameraControl::SetRenderEnable(enable);
  if (_cam) _cam->SetEnabled(enable);
  SetEnabled(enable);
}

Handle<TemporalAntiAliasing> SceneCamera::taa() {
  // Merely reading this creates the component, which is why `AntiAliased` destroys through `_taa`.
  if (!_taa) _taa = GetSceneObject()->GetOrAddComponent<TemporalAntiAliasing>();
  return _taa;
}

Handle<DynamicResolution> SceneCamera::dynamicResolution() {
  if (!_dynamicResolution) {
    // The handle must be stored before the limits are set: `SetResolutionLimits` calls this method
    // again, and would recurse without end if it still found no component.
    _dynamicResolution = GetSceneObject()->AddComponent<DynamicResolution>();
    SetResolutionLimits(GameQualitySetting::FullScreenScale());
  }
  return _dynamicResolution;
}

bool SceneCamera::DYNAMIC_RESOLUTION_ENABLE() const {
  // The global switch, a quality level of at least 2 and this camera's own switch must all agree.
  // Nothing is cached, so a change takes effect at the next call.
  return GameGraphics::DYNAMIC_RESOLUTION_ENABLE && QualityStore::Current().Level() >= 2 && dynamicResolutionEnable;
}

void SceneCamera::SetResolutionLimits(float scale) {
  using Quality = GameQualitySetting;
  dynamicResolution()->InitData(Quality::MaxResolution() * scale, Quality::MinResolution() * scale,
                                Quality::DestRenderCost, Quality::deviationThreshold, _cam);
}

void SceneCamera::OnFrame() {
  if (!GameGraphics::HasInstance()) return;
  GameGraphics& graphics = GameGraphics::Instance();
  // The exchange stores the new value and compares the old one with it, so the buffer is recorded
  // again only after a change.
  if (std::exchange(gridFadeEnable, graphics.GridFadeEnable) != graphics.GridFadeEnable) RecordGridFade();
  if (distortionEnable) {
    graphics.SetUpDistortionCommandBuffer(*_distortionCommand);
  } else {
    // The buffer stays attached but empty, so the camera draws no distortion from it.
    _distortionCommand->Clear();
  }
  if (!_postEffectShell) return;
  if (DYNAMIC_RESOLUTION_ENABLE()) {
    // The scaled picture fills only part of the target, so the image step is needed to stretch it
    // even when no effect is active.
    _postEffectShell->SetEnabled(true);
  } else if (ScreenEffectQueue) {
    _postEffectShell->SetEnabled(!ScreenEffectQueue->ActiveEffects().empty());
  }
}

void SceneCamera::OnBeforeCull() {
  // Done before culling, so that whatever hangs on the follower is already at the camera's place
  // for this frame.
  if (!needUpdateCamFollow || !GameGraphics::HasInstance()) return;
  const Handle<Transform> follower = GameGraphics::Instance().CamFollowNode();
  follower->SetPosition(GetTransform()->Position());
  follower->SetRotation(GetTransform()->Rotation());
}

void SceneCamera::CheckRTSize() {
  if (Screen::Width() == lastWidth && Screen::Height() == lastHeight) return;
  lastWidth = Screen::Width();
  lastHeight = Screen::Height();
  // `AntiAliased` borrows a new texture when it next needs one, in the size of its source.
  GiveBack(_sceneRT);
  if (DYNAMIC_RESOLUTION_ENABLE()) dynamicResolution()->ResetData();
}

void SceneCamera::DoOnPreRender() {
  if (!_cam) return;
  CheckRTSize();
  if (DYNAMIC_RESOLUTION_ENABLE()) {
    // The exchange clears the flag, so one change of resolution is handled once.
    if (std::exchange(GameQualitySetting::ResolutionDirty, false)) {
      dynamicResolution()->ResetData();
      SetResolutionLimits(GameQualitySetting::FullScreenScale());
    }
    dynamicResolution()->DoOnPreRender();
  } else if (_dynamicResolution) {
    // Destroying the component also restores the camera's viewport, through its `OnDestroy`.
    _dynamicResolution->Release();
  }
  if (ScreenEffectQueue) ScreenEffectQueue->DoPreRender();
}

void SceneCamera::DoRenderImage(Ref<RenderTexture> source, const Ref<RenderTexture>& destination) {
  // Stretching comes first, so that anti-aliasing and the effects get a picture of full size.
  if (DYNAMIC_RESOLUTION_ENABLE()) source = dynamicResolution()->DoRenderImage(source);
  source = AntiAliased(source);
  // The local reference keeps the chain alive should an effect replace or clear
  // `ScreenEffectQueue` while it runs.
  if (const Ref<PostEffectQueue2> chain = ScreenEffectQueue) {
    chain->DoRenderImage(source, destination, nullptr);
  } else {
    // With no chain nothing else would write the destination.
    Draw::Blit(source, destination);
  }
}

Ref<RenderTexture> SceneCamera::AntiAliased(const Ref<RenderTexture>& source) {
  if (!taaEnable || !GameGraphics::TAA_ENABLE()) {
    // Switched off, both the component and its texture are given up, and the source passes through
    // without a copy.
    DestroyNow(_taa);
    GiveBack(_sceneRT);
    return source;
  }
  KeepBorrowed(_sceneRT, "_sceneRT", source->Width(), source->Height());
  taa()->DoOnRenderImage(source, _sceneRT);
  return _sceneRT;
}

void SceneCamera::DrawMeshDis(const Ref<RenderTexture>& target) {
  Draw::SetTarget(target);
  // Only the material is tested, so `setMesh` and `setTransform` must be set whenever it is.
  // Without a material the target is still bound, but nothing is drawn.
  if (setMaterial) Draw::Now(*setMesh, *setMaterial, setTransform->LocalToWorld(), 0);
}

void DescribeCameraControls(reflect::Registry& types) {
  // The camera control and the post camera live in the foundation, where the cameras see them too; they keep their
  // places in the scripts' surface here.
  types.Class<CameraControl, Component>("CameraControl")
      .Field("renderEnable", &CameraControl::renderEnable)
      .Property("Cam", &CameraControl::Cam)
      .Method("Init", &CameraControl::Init)
      .Method("Release", &CameraControl::Release)
      .Method("SetRenderEnable", &CameraControl::SetRenderEnable);
  types.Class<PostCamera, CameraControl>("PostCamera");
  types.Class<SceneCameraPostEffect, Component>("SceneCameraPostEffect");

  using Self = SceneCamera;
  // A script that reads `taa` or `dynamicResolution` creates the component if there is none, as
  // the properties go through the accessors.
  types.Class<Self, CameraControl>("SceneCamera")
      .StaticField("GRID_FADE_ENABLE", &Self::GRID_FADE_ENABLE)
      .StaticField("RT_RECYFCLE", &Self::RT_RECYFCLE)
      .StaticField("gridFadeID", &Self::gridFadeID)
      .StaticField("DEPTH_FORMAT", &Self::DEPTH_FORMAT)
      .Field("distortionEnable", &Self::distortionEnable)
      .Field("gridFadeEnable", &Self::gridFadeEnable)
      .Field("lastScreenSize", &Self::lastScreenSize)
      .Field("debugValueDesaturateEffect", &Self::debugValueDesaturateEffect)
      .Field("debugModel", &Self::debugModel)
      .Field("taaEnable", &Self::taaEnable)
      .Field("dynamicResolutionEnable", &Self::dynamicResolutionEnable)
      .Field("needUpdateCamFollow", &Self::needUpdateCamFollow)
      .Field("setMaterial", &Self::setMaterial)
      .Field("setMesh", &Self::setMesh)
      .Field("setTransform", &Self::setTransform)
      .Field("ScreenEffectQueue", &Self::ScreenEffectQueue, reflect::kUnstored)
      .Property("taa", &Self::taa)
      .Property("dynamicResolution", &Self::dynamicResolution)
      .Property("DYNAMIC_RESOLUTION_ENABLE", &Self::DYNAMIC_RESOLUTION_ENABLE)
      .Method("DoRenderImage", &Self::DoRenderImage)
      .Method("GetCamera", &Self::GetCamera)
      .Method("SetDebugModel", &Self::SetDebugModel);
}

}  // namespace quorvel
