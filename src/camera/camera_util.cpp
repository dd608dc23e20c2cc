/*
 * Finds the main camera through the game's hook or the engine, keeps it for later calls, and
 * offers it and its screen rays to scripts.
 */
#include "camera/camera_util.h"

#include "camera/camera_hooks.h"
#include "camera/out_values.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"

namespace quorvel {

Handle<Camera> CameraUtil::Main() {
  if (!_main) {
    const auto& find = CameraHooks::Instance().mainCamera;
    // A hook that is set has the last word: when it finds nothing, the engine is not asked.
    _main = find ? find() : Camera::Main();
  }
  return _main;
}

// `Main()` has to run first, as it renews `_main`, which is then used directly.
Handle<Transform> CameraUtil::MainTrans() { return Main() ? _main->GetTransform() : nullptr; }

Ray CameraUtil::ScreenPointToRay(Vec3 screenPos) {
  const Handle<Camera> main = Main();
  return main ? main->ScreenRay(screenPos) : Ray{kZero, kZero};
}

void DescribeCameraUtil(reflect::Registry& types) {
  types.Class<CameraUtil>("Framework.CameraUtil")
      .StaticProperty("Main", &CameraUtil::Main)
      .StaticProperty("MainTrans", &CameraUtil::MainTrans)
      .StaticMethod("ScreenPointToRay", &CameraUtil::ScreenPointToRay)
      .StaticMethod("ScreenPointToRay", [](float x, float y, float z, float& originX, float& originY, float& originZ,
                                           float& directionX, float& directionY, float& directionZ) {
        // The script overload passes the ray out as six plain floats.
        const Ray ray = CameraUtil::ScreenPointToRay({x, y, z});
        Unpack(ray.origin, originX, originY, originZ);
        Unpack(ray.direction, directionX, directionY, directionZ);
      });
}

}  // namespace quorvel
