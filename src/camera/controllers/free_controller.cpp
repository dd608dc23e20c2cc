/*
 * Flies the camera by steps that scripts set between ticks, and keeps the height of the terrain
 * below it for the limits. The first tick only fetches the camera's transform, so rotation, steps
 * and a waiting height take effect from the second.
 */
#include "camera/controllers/free_controller.h"

#include "camera/smart_camera.h"
#include "core/game_hooks.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel {

void FreeController::Reset() {
  if (const Handle<Transform> host = GameQuery::HostPlayer()) _hostPlayerPos = host->Position();
}

void FreeController::SetCameraRange(float min, float max, float maxDis) {
  // The new limits are first applied by the next step; the camera does not move here.
  _range->SetRange(min, max);
  _maxDistance = maxDis;
}

void FreeController::SetRotation(float pitch, float pitchMin, float pitchMax, float yaw, float smoothTime) {
  _look.Set(pitch, pitchMin, pitchMax, yaw);
  SmoothTime = smoothTime;
}

void FreeController::SetHeight(float height) {
  _curHeight = height;
  // Without a transform the height is stored for `Tick`; with one, clearing it keeps `Tick` from
  // applying it again.
  _waitHeight = _camTrans ? 0 : height;
  if (!_camTrans) return;
  const Vec3 position = _camTrans->Position();
  ReadTerrainHeight(position);
  _camTrans->SetPosition({position.x, _terrainHeight + height, position.z});
}

void FreeController::Move(Vec3 offset) {
  if (_camTrans) _camTrans->Translate(offset, Space::World);
}

void FreeController::Tick(float /*deltaTime*/, SmartCamera& smartCamera) {
  if (!_camTrans) {
    _camTrans = smartCamera.GetCameraTrans();
    if (_camTrans) ReadTerrainHeight(_camTrans->Position());
    return;
  }
  if (_waitHeight > 0) SetHeight(_waitHeight);
  _camTrans->SetRotation(Rotation());
  // The step is cleared as it is taken, so it moves the camera for one tick only.
  if (_step != Vec2()) TakeStep(std::exchange(_step, {}));
}

void FreeController::TakeStep(Vec2 step) {
  // In level mode the axis loses its height and is scaled back to length 1, so looking down does
  // not shorten a step.
  const auto along = [&](Vec3 axis) { return _2DMove ? Normalized(Vec3(axis.x, 0, axis.z)) : axis; };
  Vec3 position = _camTrans->Position() + along(_camTrans->Right()) * step.x + along(_camTrans->Forward()) * step.y;
  ReadTerrainHeight(position);
  // Over terrain at 10 with the band from 5 to 40, a free flight keeps y between 15 and 50.
  position.y = _2DMove ? _terrainHeight + _curHeight
                       : Clamp(position.y, _terrainHeight + _range->Min(), _terrainHeight + _range->Max());
  // With a limit of 80, a point 100 away is pulled straight back to 80 from the recorded place.
  _camTrans->SetPosition(_hostPlayerPos + ClampLength(position - _hostPlayerPos, _maxDistance));
}

void FreeController::ReadTerrainHeight(Vec3 position) {
  const auto& heightAt = GameFunction::Instance().funGetTerrainHeight;
  // Without the hook the last height stays, which is 0 at first.
  if (heightAt) _terrainHeight = heightAt(position.x, position.z);
}

void DescribeFreeController(reflect::Registry& types) {
  using Self = FreeController;
  types.Class<Self>("FreeController")
      .Property("Rotation", &Self::Rotation)
      .Field("SmoothTime", &Self::SmoothTime)
      .Method("Reset", &Self::Reset)
      .Method("SetCameraRange", &Self::SetCameraRange)
      .Method("SetRotation", &Self::SetRotation)
      .Method("ChangeRotation", &Self::ChangeRotation)
      .Method("SetMoveStep", &Self::SetMoveStep)
      .Method("Set2DMove", &Self::Set2DMove)
      .Method("SetHeight", &Self::SetHeight)
      .Method("Move", &Self::Move)
      .Method("getCameraTransform", &Self::getCameraTransform);
}

}  // namespace quorvel
