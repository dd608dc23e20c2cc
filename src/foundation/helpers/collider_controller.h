#pragma once

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"

namespace quorvel {

/// Switches and ray-casts the colliders of kind `T` on an object and below it, its own first.
template <class T>
class ColliderController {
 public:
  void Init(const SceneObject& o) { _colliders = o.GetComponentsInChildren<T>(); }
  void Release() { _colliders.clear(); }

  bool EnableCollider() const { return _enableCollider; }
  void SetEnableCollider(bool enable) {
    _enableCollider = enable;
    for (const Handle<T>& collider : _colliders) {
      if (collider) collider->SetEnabled(enable);
    }
  }

  /// The first collider that is hit wins, which need not be the nearest.
  bool Raycast(const Ray& ray, RayHit& hitInfo, float maxDistance) const {
    std::optional<RayHit> hit;
    for (const Handle<T>& collider : _colliders) {
      if (collider && (hit = collider->Raycast(ray, maxDistance))) break;
    }
    hitInfo = hit.value_or(RayHit());
    return hit.has_value();
  }

 private:
  std::vector<Handle<T>> _colliders;
  bool _enableCollider = true;
};

}  // namespace quorvel
