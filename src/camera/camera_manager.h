#pragma once

#include <span>
#include <string>

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton_component.h"

namespace quorvel {

class Actor;
class Camera;
class Collider;
class Entity;
class IRobotEffect;
class SmartCamera;

/// Owns the main camera and its `SmartCamera`, and the robot: an actor pinned to the camera, from which a line starts.
class CameraManager final : public SingletonComponent<CameraManager> {
 public:
  /// The main camera and its transform, made at start; none after the release.
  Handle<Camera> MainCamera() const { return _mainCam; }
  Handle<Transform> MainCamTrans() const { return _mainCamTrans; }
  /// None after the release.
  const Ref<quorvel::SmartCamera>& SmartCamera() const { return _smartCamera; }

  /// Takes the far clip distance from the quality settings again; nothing without a camera.
  void CameraCilpDirty();
  /// `count` half waves along `direction` in `time` seconds, dying away by `factor`.
  void Shake(float amplitude, float count, float time, Vec3 direction, float factor);

  /// The main camera's world position and rotation; these throw after the release.
  Vec3 GetCameraPosition() const;
  Quat GetCameraRotation() const;
  Vec3 GetCameraForward() const { return GetCameraRotation() * kForward; }

  /// Whether the centre and all corners of a box of `size` that stands at the entity are hidden from the camera.
  bool IsTargetOcclusion(const Ref<Entity>& entity, float testDistance, Vec3 size) const;
  /// Whether the camera's ray through `point` first meets something else than `ownColliders`.
  bool IsPointOcclusion(std::span<const Handle<Collider>> ownColliders, float testDistance, Vec3 point) const;

  /// Pins `actor` at `position` in the camera's space, with an effect on a bone. Ends an earlier robot first.
  void SetLineRootPos(Vec3 position, Actor& actor, std::string_view boneName, Vec3 offset, std::string_view effectPath);
  /// The actor stays under the camera.
  void HideLineRoot();
  /// The robot's bone; none without a robot, and until its model has loaded.
  Handle<Transform> LineRoot();
  /// Where the line starts; zero without a `LineRoot`.
  Vec3 LineRootPosition();
  /// Turns the robot, if there is one, to look along a direction in the world.
  void SetRobotDirection(float x, float y, float z);

 private:
  void OnSingletonInit() override;
  void OnSingletonRelease() override;
  void OnLateFrame() override;
  void OnResetPartical();

  Handle<Camera> _mainCam;
  Handle<Transform> _mainCamTrans;
  Ref<quorvel::SmartCamera> _smartCamera;
  Weak<Actor> _robotActor;
  std::string _boneName;
  Vec3 _lineOffset;
  Handle<Transform> _lineRoot;
  Ref<IRobotEffect> _gfx;
};

void DescribeCameraManager(reflect::Registry& types);

}  // namespace quorvel
