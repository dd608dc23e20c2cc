#pragma once

#include "camera/controllers/pitch_yaw.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class SmartCamera;
class Transform;

/// The camera that the player flies: within a band above the terrain, and never far from where the host player stood.
class FreeController : public Object {
 public:
  /// Records where the host player stands; without one, the last place stays.
  void Reset();
  /// The band of heights above the terrain, and the greatest distance from the recorded place.
  void SetCameraRange(float min, float max, float maxDis);

  Quat Rotation() const { return _look.rotation; }
  void SetRotation(float pitch, float pitchMin, float pitchMax, float yaw, float smoothTime);
  void ChangeRotation(float dtPitch, float dtYaw) { _look.Turn(dtPitch, dtYaw); }

  /// The step of the next tick: to the right and forward.
  void SetMoveStep(float x, float y) { _step = {x, y}; }
  /// Whether steps are level, at the height of `SetHeight`, and not along the camera's own axes.
  void Set2DMove(bool level) { _2DMove = level; }
  /// Above the terrain. Before the first tick it waits.
  void SetHeight(float height);
  /// At once and unchecked; nothing before the first tick.
  void Move(Vec3 offset);

  Handle<Transform> getCameraTransform() const { return _camTrans; }
  void Tick(float deltaTime, SmartCamera& smartCamera);

  /// Kept for the scripts; the movement is not smoothed.
  float SmoothTime = 0.1f;

 private:
  void TakeStep(Vec2 step);
  void ReadTerrainHeight(Vec3 position);

  PitchYaw _look{-80, 80, 75};
  Handle<Transform> _camTrans;
  Vec2 _step;
  bool _2DMove = false;
  const Ref<FloatRangeValue> _range = MakeRef<FloatRangeValue>(5.0f, 40.0f, 5.0f);
  float _maxDistance = 80;
  float _terrainHeight = 0;
  Vec3 _hostPlayerPos;
  float _waitHeight = 0;
  float _curHeight = 0;
};

void DescribeFreeController(reflect::Registry& types);

}  // namespace quorvel
