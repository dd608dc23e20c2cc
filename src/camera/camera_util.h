#pragma once

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Camera;
class Transform;

class CameraUtil {
 public:
  /// The game's main camera, or none. It is looked up again once it has been destroyed.
  static Handle<Camera> Main();
  static Handle<Transform> MainTrans();
  /// `screenPos` is in pixels. A ray from the origin with no direction without a main camera.
  static Ray ScreenPointToRay(Vec3 screenPos);

 private:
  static inline Handle<Camera> _main;
};

void DescribeCameraUtil(reflect::Registry& types);

}  // namespace quorvel
