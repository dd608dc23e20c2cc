/*
 * Tracks whether the foldable phone is folded and runs a second camera that draws into a texture
 * for a widget to show. LuaCheckIsMatex is the way in: it stores the device flag, takes the
 * present resolution and sets the camera up. From then on Update places that camera relative to
 * the main one whenever it is enabled. ChangeRotaion only stores angles, which PlaceCamera turns
 * into a pose.
 */
#include "camera/mate_x.h"

#include "camera/camera_hooks.h"
#include "camera/camera_manager.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/widgets/graphics/images.h"
#include "foundation/helpers/camera_control.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/instance_creator.h"

namespace quorvel {
namespace {

constexpr int kPictureHeight = 1182;
constexpr float kEntityCullDistance = 150;
constexpr float kDegreesPerPixel = 0.1f;
constexpr float kLowerPartOfScreen = 0.59f;

/// Without the graphics, a plain copy of the main camera under a control of its own.
Handle<CameraControl> CopyMainCamera() {
  // The hook, when set, supplies the whole camera control; the fallback below needs a main camera
  // to copy from.
  if (const auto& copy = CameraHooks::Instance().copyMainCamera) return copy();
  const Camera& main = *CameraManager::Instance().MainCamera();
  const Handle<Camera> camera = InstanceCreator::New()->AddComponent<Camera>();
  camera->CopyFrom(main);
  const Handle<CameraControl> control = camera->GetSceneObject()->AddComponent<CameraControl>();
  control->Init(camera, nullptr);
  return control;
}

void SetMainViewportHeight(float height) {
  if (const Handle<Camera> main = CameraManager::Instance().MainCamera()) main->viewport = {0, 0, 1, height};
}

}  // namespace

void MateX::Init() {
  _enterCreateRoleState = false;
  if (const auto& changed = CameraHooks::Instance().gameResolutionChanged) {
    // Removing first keeps a single subscription however often Init runs; otherwise one change of
    // resolution would be handled several times.
    changed().Remove(this, &MateX::OnGameResolutionChanged);
    changed().Add(this, &MateX::OnGameResolutionChanged);
  }
}

Handle<Camera> MateX::GetMateXBuildModelCamera() const {
  return MateXBuildModelCamera ? MateXBuildModelCamera->Cam() : nullptr;
}

void MateX::Update() {
  const Handle<Camera> camera = GetMateXBuildModelCamera();
  // The camera is set up disabled, so this starts to follow the main one only after something has
  // enabled it.
  if (IsMateX && camera && camera->Enabled()) PlaceCamera();
}

void MateX::LuaCheckIsMatex(bool isMateX) {
  // Must be set before the resolution is passed on below, since OnGameResolutionChanged ignores
  // everything while the flag is false.
  IsMateX = isMateX;
  const CameraHooks& hooks = CameraHooks::Instance();
  if (IsMateX) {
    if (hooks.setLayerCullDistance) hooks.setLayerCullDistance(LayerUtil::LAYER_ENTITY, kEntityCullDistance);
    // The engine's screen size is the starting value, which the hook may overwrite with the game's
    // own.
    int width = Screen::Width(), height = Screen::Height();
    if (hooks.gameResolution) hooks.gameResolution(width, height);
    // Called directly because the subscription reports later changes, not the size the screen
    // already has.
    OnGameResolutionChanged(width, height);
    SetUpCamera();
  }
  // Runs for other devices too, after the flag has its new value.
  if (hooks.recheckFoldable) hooks.recheckFoldable();
}

void MateX::OnGameResolutionChanged(int /*width*/, int height) {
  // A height of 1298 gives folded and 2200 unfolded, while 2480 keeps the last answer, which is
  // folded at the start.
  if (IsMateX && height <= MateXUnfoldHeight) IsFold = height < MateXUnfoldHeight;
}

void MateX::SetUpCamera() {
  // Camera and texture are made once and reused. What follows this block runs on every positive
  // report, so a repeated report disables the camera again, turns it back to its starting angles
  // and picks up a changed Fov.
  if (!GetMateXBuildModelCamera()) {
    MateXBuildModelCamera = CopyMainCamera();
    Camera& camera = *GetMateXBuildModelCamera();
    camera.SetName("MateX_Build_Model_Camera");
    const auto picture = MakeRef<RenderTexture>(MateXWidth, kPictureHeight, 24);
    picture->SetName(fmt::format("MateX_RT_{0}_{1}", MateXWidth, kPictureHeight));
    camera.target = picture;
  }
  Camera& camera = *GetMateXBuildModelCamera();
  camera.SetEnabled(false);
  camera.fieldOfView = static_cast<float>(Fov);
  // Drops the cull distances that the copy may have taken over from the main camera.
  camera.cullDistances = {};
  angleX = kStartPitch;
  angleY = 0;
  PlaceCamera();
}

void MateX::PlaceCamera() {
  const Transform& main = *CameraManager::Instance().MainCamTrans();
  // Built from the right vector because that stays level when the main camera pitches, and does
  // not vanish when it looks straight down. With a right vector of (1, 0, 0) this gives (0, 0,
  // -1), so the defaults put the camera 15 above and 10 behind.
  const Vec3 backward = Normalized(AngleAxis(90, kUp) * main.Right());
  Transform& pose = *GetMateXBuildModelCamera()->GetTransform();
  pose.SetPosition(main.Position() + backward * CameraPosZ + kUp * CameraPosY);
  // Only the yaw follows the main camera; the pitch is this camera's own and there is no roll.
  pose.SetLocalEulerAngles({angleX, main.EulerAngles().y + angleY, 0});
}

void MateX::ShowUIRT(TextureImage& image) {
  const Handle<Camera> camera = GetMateXBuildModelCamera();
  if (!camera) return;
  // Made on first use and kept, unless a script has already set one in this field.
  if (!MateXBuildModelMaterial) MateXBuildModelMaterial = Material::WithShader("Unlit/Texture");
  image.SetTexture(camera->target);
  image.SetMaterial(MateXBuildModelMaterial);
}

// Dragging up lowers the pitch and dragging right raises the yaw. From the start, a drag of y =
// 100 takes the pitch from 45 to 35, and x = 500 would add 50 degrees of yaw but stops at 40. The
// camera itself turns at its next placement.
void MateX::ChangeRotaion(float x, float y) {
  angleX = Clamp(angleX - y * kDegreesPerPixel, MinAngleX, MaxAngleX);
  angleY = Clamp(angleY + x * kDegreesPerPixel, MinAngleY, MaxAngleY);
}

void MateX::ChangeMainCameraViewport() { SetMainViewportHeight(kLowerPartOfScreen); }

void MateX::RecoverMainCameraViewport() { SetMainViewportHeight(1); }

void DescribeMateX(reflect::Registry& types) {
  // Scripts find members by these strings, so the spelling is part of the interface. Init,
  // Release, Update and OnGameResolutionChanged are left out and stay with the native side.
  types.Class<MateX>("MateX.MateX")
      .StaticProperty("Instance", &MateX::Instance)
      .Constant("MateXWidth", MateX::MateXWidth)
      .Constant("MateXFoldHeight", MateX::MateXFoldHeight)
      .Constant("MateXFoldRealHeight", MateX::MateXFoldRealHeight)
      .Constant("MateXUnfoldHeight", MateX::MateXUnfoldHeight)
      .Field("IsMateX", &MateX::IsMateX)
      .Field("IsFold", &MateX::IsFold)
      .Field("MateXBuildModelCamera", &MateX::MateXBuildModelCamera)
      .Field("MateXBuildModelMaterial", &MateX::MateXBuildModelMaterial)
      .Field("Fov", &MateX::Fov)
      .Field("CameraPosY", &MateX::CameraPosY)
      .Field("CameraPosZ", &MateX::CameraPosZ)
      .Field("MaxAngleX", &MateX::MaxAngleX)
      .Field("MaxAngleY", &MateX::MaxAngleY)
      .Field("MinAngleX", &MateX::MinAngleX)
      .Field("MinAngleY", &MateX::MinAngleY)
      .Method("LuaCheckIsMatex", &MateX::LuaCheckIsMatex)
      .Method("GetMateXBuildModelCamera", &MateX::GetMateXBuildModelCamera)
      .Method("ShowUIRT", &MateX::ShowUIRT)
      .Method("ChangeRotaion", &MateX::ChangeRotaion)
      .Method("ChangeMainCameraViewport", &MateX::ChangeMainCameraViewport)
      .Method("RecoverMainCameraViewport", &MateX::RecoverMainCameraViewport)
      .Method("EnterCreateRoleState", &MateX::EnterCreateRoleState)
      .Method("LeaveCreateRoleState", &MateX::LeaveCreateRoleState)
      .Method("IsInCreateRoleState", &MateX::IsInCreateRoleState);
}

}  // namespace quorvel
