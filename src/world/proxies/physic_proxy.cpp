/*
 * Switches and queries the colliders of a node's loaded instance by layer. The proxy writes
 * enables to its cache first and then, if there is a controller, passes them on; its enable
 * getters read that cache, not the colliders. When a controller is created, `_ApplyCacheValues`
 * replays the layer enables still flagged as changed, then the query enable. Raycasts and the
 * collision calls go straight to the controller and leave no record.
 */
#include "world/proxies/physic_proxy.h"

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "world/nodes/node.h"
#include "world/nodes/node_manifest.h"

namespace quorvel {
namespace {

// An empty `isTrigger` accepts both kinds of collider; true or false narrows the match to one. A
// handle whose collider is gone matches nothing.
bool Matches(const Handle<Collider>& collider, int layer, std::optional<bool> isTrigger) {
  return collider && LayerUtil::GetLayer(collider->GetSceneObject()) == layer &&
         (!isTrigger || collider->IsTrigger() == *isTrigger);
}

// Looks the layer up without adding it, and leaves the changed flag up so that a replay still
// applies the value. A layer with no record counts as disabled.
bool Recorded(PhysicCache::Enables& enables, int layer) {
  CacheValue<bool>* enable = enables.Find(layer);
  return enable && enable->GetValue(false);
}

}  // namespace

PhysicController::PhysicController(Node& node) : GraphController(&node) {
  // Read once, here: without a manifest the list stays empty, so setters do nothing and queries
  // answer false.
  if (const Handle<NodeManifest> manifest = _Manifest()) _manifestColliders = manifest->colliders;
}

void PhysicController::SetColliderEnable(bool enable, int layer, std::optional<bool> isTrigger) {
  for (const Handle<Collider>& collider : _manifestColliders) {
    if (Matches(collider, layer, isTrigger)) collider->SetEnabled(enable);
  }
}

bool PhysicController::GetColliderEnable(int layer, std::optional<bool> isTrigger) const {
  for (const Handle<Collider>& collider : _manifestColliders) {
    // The first match speaks for the layer: if it is disabled and a second one is enabled, the
    // answer is false.
    if (Matches(collider, layer, isTrigger)) return collider->Enabled();
  }
  return false;
}

bool PhysicController::Raycast(const Ray& ray, RayHit& hitInfo, float maxDistance) {
  for (const Handle<Collider>& collider : _manifestColliders) {
    // The first collider in list order that is hit ends the search, whatever the distance of
    // others further on.
    if (const auto hit = collider ? collider->Raycast(ray, maxDistance) : std::nullopt) {
      hitInfo = *hit;
      return true;
    }
  }
  hitInfo = {};
  return false;
}

// Enables the colliders of all layers, also those switched off before the instance was recycled.
void PhysicController::_DoReuse() {
  for (const Handle<Collider>& collider : _manifestColliders) {
    if (collider) collider->SetEnabled(true);
  }
}

// Layer entries stay in place with their flags down, so a replay skips them until they are set
// again.
void PhysicCache::Reset() {
  for (auto& [layer, value] : colliderEnables) value.Reset();
  for (auto& [layer, value] : colliderTriggerEnables) value.Reset();
  enable.Reset();
}

void PhysicProxy::SetColliderEnable(bool enable, int layer) {
  _cache().colliderEnables[layer].SetValue(enable);
  if (IsReady()) _controller()->SetColliderEnable(enable, layer);
}

bool PhysicProxy::GetColliderEnable(int layer) { return Recorded(_cache().colliderEnables, layer); }

void PhysicProxy::SetColliderTriggerEnable(bool enable, int layer) {
  _cache().colliderTriggerEnables[layer].SetValue(enable);
  if (IsReady()) _controller()->SetColliderEnable(enable, layer);
}

bool PhysicProxy::GetColliderTriggerEnable(int layer) { return Recorded(_cache().colliderTriggerEnables, layer); }

void PhysicProxy::SetQueryEnable(bool enable) {
  _cache().enable.SetValue(enable);
  if (IsReady()) _controller()->SetQueryEnable(enable);
}

bool PhysicProxy::GetQueryEnable() { return _cache().enable.GetValue(false); }

bool PhysicProxy::Raycast(const Ray& ray, RayHit& hitInfo, float maxDistance) {
  if (IsReady()) return _controller()->Raycast(ray, hitInfo, maxDistance);
  // A miss clears the hit, as the controller does, so no caller reads an old result.
  hitInfo = {};
  return false;
}

void PhysicProxy::SetCollisionEnable(int layer, bool enable, bool isTrigger) {
  if (IsReady()) _controller()->SetCollisionEnable(layer, enable, isTrigger);
}

bool PhysicProxy::GetCollisionEnable(int layer, bool isTrigger) {
  return IsReady() && _controller()->GetCollisionEnable(layer, isTrigger);
}

void PhysicProxy::_ApplyCacheValues() {
  const auto controller = _controller();
  if (!controller) return;
  _ApplyEnables(*controller);
  // Last, so that it wins over an enable of the select layer.
  _ApplyQueryEnable(*controller);
}

void PhysicProxy::_ApplyEnables(PhysicController& controller) {
  for (auto& [layer, enable] : _cache().colliderEnables) {
    // Reading with true lowers the flag, so a second replay does not apply the same enable again.
    if (enable.Changed()) controller.SetColliderEnable(enable.GetValue(true), layer);
  }
}

void PhysicProxy::_ApplyQueryEnable(PhysicController& controller) {
  if (CacheValue<bool>& enable = _cache().enable; enable.Changed()) controller.SetQueryEnable(enable.GetValue(true));
}

}  // namespace quorvel
