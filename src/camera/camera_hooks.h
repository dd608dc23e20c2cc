#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/geometry.h"
#include "foundation/singleton.h"

namespace quorvel {

class Camera;
class CameraControl;
class Transform;

/// The loaded stage, as far as the third-person camera keeps clear of it.
class ICameraGround {
 public:
  virtual ~ICameraGround() = default;

  /// Above the water's surface, so negative below it; the largest float where there is no water.
  virtual float HeightAboveWater(Vec3 point) const = 0;
  /// The nearest hit on the terrain or on a collider of `layerMask`.
  virtual std::optional<Vec3> Raycast(const Ray& ray, float length, int layerMask) const = 0;
};

/// The endless effect on the robot's bone.
class IRobotEffect {
 public:
  virtual ~IRobotEffect() = default;

  /// Hangs the effect under `bone`, plays and activates it; nothing while it has no scene node.
  virtual void PlayOn(Transform& bone) = 0;
  /// Keeps its attachment and state without letting time pass.
  virtual void Hold() = 0;
  /// Stops it, deactivates it and lets it disappear.
  virtual void End() = 0;
};

/// What the cameras need of the game's other services. The application fills them as the engine starts; any may be
/// unset.
struct CameraHooks : Singleton<CameraHooks> {
  Callback<Handle<Camera>()> mainCamera;
  Callback<float()> farClip;
  Callback<std::array<float, 32>()> layerCullDistances;
  /// Told the camera that billboards are to face.
  Callback<void(Camera&)> setFacedCamera;

  /// Asks for the centre of the levels of detail to be taken anew from `SmartCamera::GetCenterTransform`.
  Callback<void()> refreshLodCenter;

  /// Null while no stage is loaded.
  Callback<const ICameraGround*()> ground;
  /// Told by how much the streaming distances are to grow.
  Callback<void(float)> setCameraDisFactor;

  /// A further scene camera with the main one's settings, but no temporal anti-aliasing or dynamic resolution.
  Callback<Handle<CameraControl>()> copyMainCamera;
  Callback<void(int layer, float distance)> setLayerCullDistance;
  /// Has the wide-screen camera adapters look at `MateX` again.
  Callback<void()> recheckFoldable;
  /// The game's resolution in pixels as the resolution listener holds it, and the event it raises with the new one.
  Callback<void(int& width, int& height)> gameResolution;
  Callback<Event<int, int>&()> gameResolutionChanged;

  /// `onReset` is to be called whenever the effect's particles are reset.
  Callback<Ref<IRobotEffect>(std::string_view path, Callback<void()> onReset)> makeRobotEffect;
  /// Draws the line that starts at the robot; takes the frame's length.
  Callback<void(float)> updateLine;

  /// All 0, which is the far plane, without the hook.
  std::array<float, 32> LayerCullDistances() const {
    return layerCullDistances ? layerCullDistances() : std::array<float, 32>();
  }
};

}  // namespace quorvel
