/*
 * Owns the game's main camera and the smart camera that moves it, and answers scripts about its
 * position and what hides a target from it. Each late frame moves the camera first, then holds the
 * robot's effect, then places the sound listener. It also hangs a robot actor under the camera:
 * the actor's bone is looked up on demand, and the effect plays on it once it is found.
 * Initialisation must come before the camera queries, which use the stored camera and transform
 * unchecked.
 */
#include "camera/camera_manager.h"

#include <algorithm>

#include "audio/audio_engine.h"
#include "camera/camera_hooks.h"
#include "camera/camera_util.h"
#include "camera/out_values.h"
#include "camera/smart_camera.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/time.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/helpers/physics.h"
#include "foundation/instance_creator.h"
#include "world/actors/actor.h"

namespace quorvel {
namespace {

// One bit for each layer, as the ray cast takes a mask and not layer numbers.
constexpr int kOccludingLayers = 1 << LayerUtil::LAYER_SCENE | 1 << LayerUtil::LAYER_ENTITY;

Handle<Camera> FindOrMakeMainCamera() {
  // A camera already in the scene is preferred; a new one is made and tagged only when there is
  // none.
  if (const Handle<Camera> found = CameraUtil::Main()) return found;
  const Handle<SceneObject> object = InstanceCreator::New("Camera");
  object->SetTag(kMainCameraTag);
  return object->AddComponent<Camera>();
}

}  // namespace

void CameraManager::OnSingletonInit() {
  _mainCam = FindOrMakeMainCamera();
  // These settings also overwrite those of a camera that was found in the scene.
  Camera& camera = *_mainCam;
  camera.backgroundColor = kClear;
  camera.allowsHdr = false;
  camera.allowsMultisampling = false;
  camera.usesOcclusionCulling = false;
  camera.clearMode = ClearMode::Color;
  camera.nearClip = 0.1f;
  camera.orthographic = false;
  // Read from the hooks once, here, so a hook filled later does not change the distances. Without
  // the hook all are 0, which means the far plane.
  camera.cullDistances = CameraHooks::Instance().LayerCullDistances();
  CameraCilpDirty();

  _mainCamTrans = camera.GetTransform();
  // The qualified name is needed because the member function `SmartCamera` hides the type inside
  // this class.
  _smartCamera = MakeRef<quorvel::SmartCamera>();
  _smartCamera->Init(_mainCam);
}

void CameraManager::OnSingletonRelease() {
  // Ended while the camera and its transform are still held; the references are dropped only
  // afterwards. From then on `OnLateFrame` and `Shake` do nothing.
  if (_smartCamera) _smartCamera->Final();
  _smartCamera.Reset();
  _mainCamTrans.Reset();
  _mainCam.Reset();
}

void CameraManager::OnLateFrame() {
  if (!_smartCamera) return;
  _smartCamera->Tick(Time::Delta());
  // The local reference keeps the effect alive through the call, even if `_gfx` is cleared
  // meanwhile.
  if (const Ref<IRobotEffect> effect = _gfx) effect->Hold();
  // Last, so that the listener follows where the camera stands in this frame and not in the one
  // before.
  if (HasInstance()) AudioEngine::Tick(Instance().MainCamTrans());
}

void CameraManager::CameraCilpDirty() {
  // Without the hook the camera keeps the far plane it has. Scripts call this again when the
  // distance has changed.
  const auto& farClip = CameraHooks::Instance().farClip;
  if (_mainCam && farClip) _mainCam->farClip = farClip();
}

void CameraManager::Shake(float amplitude, float count, float time, Vec3 direction, float factor) {
  if (_smartCamera) _smartCamera->Shake(amplitude, count, time, direction, factor);
}

Vec3 CameraManager::GetCameraPosition() const { return _mainCamTrans->Position(); }

Quat CameraManager::GetCameraRotation() const { return _mainCamTrans->Rotation(); }

// True only when all nine points, the corners and the centre of the box, are hidden; the first
// visible point ends the test. An entity that is missing or has no scene object counts as not
// hidden.
bool CameraManager::IsTargetOcclusion(const Ref<Entity>& entity, float testDistance, Vec3 size) const {
  const Handle<SceneObject> object = entity ? entity->ProtectedInstance() : nullptr;
  if (!object) return false;
  // In sizes of the box, from the middle of its base.
  constexpr Vec3 kTestPoints[] = {{-0.5f, 1, -0.5f}, {-0.5f, 1, 0.5f}, {-0.5f, 0, -0.5f},
                                  {-0.5f, 0, 0.5f},  {0.5f, 1, -0.5f}, {0.5f, 1, 0.5f},
                                  {0.5f, 0, -0.5f},  {0.5f, 0, 0.5f},  {0, 0.5f, 0}};
  const Vec3 base = entity->GetPosition();
  // Gathered once for all nine rays, so that the target's own colliders do not count as hiding it.
  const std::vector<Handle<Collider>> colliders = object->GetComponentsInChildren<Collider>();
  // With a base of (10, 0, 5) and a size of (2, 3, 1), the first point is (9, 3, 4.5) and the
  // last, the centre, is (10, 1.5, 5).
  return std::ranges::all_of(
      kTestPoints, [&](Vec3 point) { return IsPointOcclusion(colliders, testDistance, base + point * size); });
}

bool CameraManager::IsPointOcclusion(std::span<const Handle<Collider>> ownColliders, float testDistance,
                                     Vec3 point) const {
  // Going to the screen and back gives the camera's ray through the point.
  const Ray ray = _mainCam->ScreenRay(_mainCam->WorldToScreen(point));
  const std::optional<RayHit> hit = Physics::Raycast(ray, testDistance, kOccludingLayers);
  // No hit within `testDistance` means visible, and so does a hit on one of the target's own
  // colliders.
  return hit && std::ranges::find(ownColliders, hit->collider) == ownColliders.end();
}

void CameraManager::SetLineRootPos(Vec3 position, Actor& actor, std::string_view boneName, Vec3 offset,
                                   std::string_view effectPath) {
  Transform& robot = *actor.ProtectedTransform();
  // Ends the effect of an earlier robot and forgets its bone; otherwise `LineRoot` would go on
  // answering the old one.
  HideLineRoot();
  _robotActor = &actor;
  _boneName = boneName;
  _lineOffset = offset;
  robot.SetName("robotRoot");
  // The rotation and position set next are local, so `position` is measured from the camera and
  // the robot moves along with it.
  robot.SetParent(_mainCamTrans, false);
  robot.SetLocalRotation(kNoRotation);
  robot.SetLocalPosition(position);
  const auto& makeEffect = CameraHooks::Instance().makeRobotEffect;
  // `_lineRoot` is still empty here, so a particle reset during the making does nothing. The
  // effect first plays when `LineRoot` finds the bone. Without the hook there is no effect, but
  // the line root still works.
  if (makeEffect) _gfx = makeEffect(effectPath, {this, &CameraManager::OnResetPartical});
}

void CameraManager::HideLineRoot() {
  _robotActor.Reset();
  _lineRoot.Reset();
  // `_gfx` is emptied before `End`, so a particle reset raised while the effect ends finds nothing
  // to play again.
  if (const Ref<IRobotEffect> effect = std::exchange(_gfx, nullptr)) effect->End();
}

Handle<Transform> CameraManager::LineRoot() {
  // The bone is kept once found. While the actor has no such bone the lookup is repeated at each
  // call, so a bone that appears later is still picked up.
  if (!_lineRoot && _robotActor) {
    _lineRoot = _robotActor->GetBoneTransform(_boneName);
    OnResetPartical();
  }
  return _lineRoot;
}

// Called when the bone is found and when the effect's particles are reset. Needs both effect and
// bone, since either may come first.
void CameraManager::OnResetPartical() {
  if (const Ref<IRobotEffect> effect = _gfx; effect && _lineRoot) effect->PlayOn(*_lineRoot);
}

Vec3 CameraManager::LineRootPosition() {
  const Handle<Transform> root = LineRoot();
  if (!root) return kZero;
  // The offset turns with the bone. For a bone at (1, 2, 3) turned 90 degrees about the y axis, an
  // offset of (0, 0, 1) becomes (1, 0, 0), which gives (2, 2, 3).
  return root->Position() + root->Rotation() * _lineOffset;
}

void CameraManager::SetRobotDirection(float x, float y, float z) {
  const Handle<Transform> robot = _robotActor ? _robotActor->ProtectedTransform() : nullptr;
  // The direction comes in world space, but the robot is a child of the camera, so it is first
  // brought into the camera's space. The robot then keeps this angle to the camera as the camera
  // turns.
  if (robot && _mainCamTrans) robot->SetLocalRotation(LookRotation(_mainCamTrans->DirectionToLocal({x, y, z})));
}

void DescribeCameraManager(reflect::Registry& types) {
  using Self = CameraManager;
  auto type = types.Class<Self, Component>("Framework.GameCamera.CameraManager");
  type.StaticProperty("Instance", &Self::Instance)
      .Property("MainCamera", &Self::MainCamera)
      .Property("MainCamTrans", &Self::MainCamTrans)
      .Property("SmartCamera", &Self::SmartCamera)
      .Property("LineRoot", &Self::LineRoot)
      .Property("LineRootPosition", &Self::LineRootPosition)
      .Method("CameraCilpDirty", &Self::CameraCilpDirty)
      .Method("Shake", &Self::Shake)
      .Method("IsTargetOcclusion", &Self::IsTargetOcclusion)
      .Method("IsPointOcclusion", &Self::IsPointOcclusion)
      .Method("HideLineRoot", &Self::HideLineRoot)
      .Method("SetRobotDirection", &Self::SetRobotDirection);
  // A second form under the same name, taking the direction as three numbers; both end in the same
  // method.
  type.Method("Shake", [](Self& self, float amplitude, float count, float time, float x, float y, float z,
                          float factor) { self.Shake(amplitude, count, time, Vec3(x, y, z), factor); });
  type.Method("SetLineRootPos", [](Self& self, float x, float y, float z, Actor& actor, std::string_view boneName,
                                   float offsetX, float offsetY, float offsetZ, std::string_view effectPath) {
    self.SetLineRootPos({x, y, z}, actor, boneName, {offsetX, offsetY, offsetZ}, effectPath);
  });

  // Without arguments these three answer one value; given a nil for each number, they answer the numbers.
  type.Method("GetCameraPosition", &Self::GetCameraPosition)
      .Method("GetCameraRotation", &Self::GetCameraRotation)
      .Method("GetCameraForward", &Self::GetCameraForward);
  type.Method("GetCameraPosition",
              [](Self& self, float& x, float& y, float& z) { Unpack(self.GetCameraPosition(), x, y, z); });
  type.Method("GetCameraRotation", [](Self& self, float& x, float& y, float& z, float& w) {
    const Quat rotation = self.GetCameraRotation();
    // `Unpack` fills three numbers, so the fourth part of the rotation is written separately.
    Unpack({rotation.x, rotation.y, rotation.z}, x, y, z);
    w = rotation.w;
  });
  type.Method("GetCameraForward",
              [](Self& self, float& x, float& y, float& z) { Unpack(self.GetCameraForward(), x, y, z); });
  // This and the two below exist only in the form that answers numbers, and read the transform
  // directly.
  type.Method("GetCameraEulerAngle",
              [](Self& self, float& x, float& y, float& z) { Unpack(self.MainCamTrans()->EulerAngles(), x, y, z); });
  type.Method("GetCameraUp",
              [](Self& self, float& x, float& y, float& z) { Unpack(self.MainCamTrans()->Up(), x, y, z); });
  type.Method("GetCameraRight",
              [](Self& self, float& x, float& y, float& z) { Unpack(self.MainCamTrans()->Right(), x, y, z); });
}

}  // namespace quorvel
