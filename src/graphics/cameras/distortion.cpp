/*
 * Caches the renderer and material of each distortion effect, registers the effects, and gives the
 * distortion camera a copy of the scene to draw them over. An effect registers either directly
 * with the graphics or through two hooks. Before it renders, the camera copies its target into a
 * borrowed texture that shaders read as a global. The copy must come first, because the distortion
 * layer is then drawn into the very target it was taken from.
 */
#include "graphics/cameras/distortion.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/shader.h"
#include "engine/render/draw.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/helpers/layer_util.h"
#include "graphics/game_graphics.h"
#include "graphics/graphics_hooks.h"
#include "graphics/targets/borrowed_target.h"

namespace quorvel {

void Distortion::OnCreate() {
  rendererDis = GetComponent<Renderer>();
  materialDis = rendererDis ? rendererDis->SharedMaterial() : nullptr;
}

bool Distortion::IsShown() const {
  return GetSceneObject()->ActiveInHierarchy() && rendererDis && rendererDis->Enabled();
}

bool Distortion::IsInView() const {
  // `IsShown` goes first because it also proves that `rendererDis` is set before its bounds are
  // read.
  return IsShown() && GraphicsHooks::Instance().TestVisible(rendererDis->WorldBounds());
}

void DistortionObj::OnCreate() {
  // The base looks up `rendererDis`, so it must run before the graphics are handed this object.
  Distortion::OnCreate();
  GameGraphics::Instance().AddDistortion(*this);
}

void DistortionObj::OnDestroy() {
  // The graphics may be gone before the last effect is destroyed, so the instance is used only
  // while it exists.
  if (GameGraphics::HasInstance()) GameGraphics::Instance().RemoveDistortion(*this);
}

DistortionContorl::Hooks& DistortionContorl::GetHooks() { return Global<Hooks>(); }

bool DistortionContorl::CanRender() const {
  return IsShown() && GetHooks().TestVisible && GetHooks().TestVisible(rendererDis->WorldBounds());
}

void DistortionContorl::OnCreate() {
  Distortion::OnCreate();
  Report(true);
}

void DistortionContorl::OnEnable() {
  if (!addInList) Report(true);
}

void DistortionContorl::OnDisable() {
  if (addInList) Report(false);
}

void DistortionContorl::Report(bool isListed) {
  const auto& hook = isListed ? GetHooks().FunOnAwake : GetHooks().FunOnDestroy;
  // Without a hook `addInList` keeps its value. A control created too early therefore still has
  // true, and `OnEnable` skips it until a disable that reaches `FunOnDestroy` has cleared the
  // flag.
  if (!hook) return;
  hook(*this);
  addInList = isListed;
}

void DistortionCamera::SetDistortionEnable(bool enable) {
  if (std::exchange(_distortionEnable, enable) != enable) OnEnableChanged();
}

void DistortionCamera::OnEnableChanged() {
  if (!_distortionEnable) GiveBack(_sceneCopyRT);
}

void DistortionCamera::DoInit() {
  SetDistortionEnable(true);
  // The target already holds the finished scene, and clearing it would wipe that out.
  if (_cam) _cam->clearMode = ClearMode::Nothing;
}

void DistortionCamera::DoOnPreRender() {
  CameraControl::DoOnPreRender();
  if (!_cam) return;
  const bool canCopy = _distortionEnable && _lastContorl && _lastContorl->Cam() && _cam->target;
  // With no fresh copy the mask is 0, so the camera draws no effect that would sample a missing or
  // stale texture.
  _cam->cullingMask = canCopy ? 1 << LayerUtil::LAYER_DISTORTION : 0;
  if (!canCopy) return;
  CheckSceneCopyRT(_cam->target->Width(), _cam->target->Height(), _cam->target->Format());
  Draw::Blit(_cam->target, _sceneCopyRT);
}

void DistortionCamera::CheckSceneCopyRT(int w, int h, TargetFormat format) {
  // False means that the present texture still fits, and its filter and the shader global stay as
  // they were set.
  if (!KeepBorrowed(_sceneCopyRT, SCENE_COPY_RT, w, h, format)) return;
  _sceneCopyRT->SetFilter(TextureFilter::Point);
  Shader::Globals().SetTexture(PARAM_SCENE_COPY, _sceneCopyRT);
}

void DescribeDistortion(reflect::Registry& types) {
  using Type = Distortion::Type;
  types.Enum<Type::Mesh, Type::SkinneMesh, Type::ParticalSystem>("DistortionType");
  // `rendererDis` and `materialDis` are left out, since `OnCreate` finds them on the object.
  types.Class<Distortion, Component>("Distortion")
      .Field("ObjectType", &Distortion::ObjectType)
      .Field("meshDis", &Distortion::meshDis)
      .Field("_aabbCache", &Distortion::_aabbCache, reflect::kHidden)
      .StaticMethod("SetRendererUpdateEnabelByReflection", &Distortion::SetRendererUpdateEnabelByReflection);
  types.Class<DistortionObj, Distortion>("DistortionObj").Method("CanRender", &DistortionObj::CanRender);
  types.Class<DistortionContorl, Distortion>("DistortionContorl").Method("CanRender", &DistortionContorl::CanRender);
  types.Class<DistortionCamera, CameraControl>("DistortionCamera")
      .Constant("SCENE_COPY_RT", DistortionCamera::SCENE_COPY_RT)
      .Constant("PARAM_SCENE_COPY", DistortionCamera::PARAM_SCENE_COPY)
      .Property("DistortionEnable", &DistortionCamera::DistortionEnable, &DistortionCamera::SetDistortionEnable);
}

}  // namespace quorvel
