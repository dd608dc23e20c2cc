#pragma once

#include <optional>
#include <vector>

#include "engine/base/ordered_map.h"
#include "foundation/helpers/layer_util.h"
#include "world/proxies/cache_value.h"
#include "world/proxies/graph_proxy.h"

namespace quorvel {

class Collider;
struct Ray;
struct RayHit;

class IPhysicController : public IController {
 public:
  virtual void SetColliderEnable(bool enable, int layer) = 0;
  virtual bool GetColliderEnable(int layer) = 0;
  /// The first collider that is hit in the manifest's order, which need not be the nearest. A miss clears `hitInfo`.
  virtual bool Raycast(const Ray& ray, RayHit& hitInfo, float maxDistance) = 0;
  /// Switches the colliders by which a unit is picked.
  virtual void SetQueryEnable(bool enable) = 0;
  virtual bool GetQueryEnable() = 0;
};

/// Switches the colliders of a loaded instance. The getters answer for the first collider that matches.
class PhysicController final : public GraphController, public IPhysicController {
 public:
  static constexpr int SELECT_LAYER = LayerUtil::LAYER_ENTITY_COLLIDER;

  explicit PhysicController(Node& node);

  void SetColliderEnable(bool enable, int layer) override { SetColliderEnable(enable, layer, std::nullopt); }
  bool GetColliderEnable(int layer) override { return GetColliderEnable(layer, std::nullopt); }
  bool Raycast(const Ray& ray, RayHit& hitInfo, float maxDistance) override;
  void SetQueryEnable(bool enable) override { SetColliderEnable(enable, SELECT_LAYER); }
  bool GetQueryEnable() override { return GetColliderEnable(SELECT_LAYER); }

  /// With `isTrigger`, only triggers or only solids count.
  void SetColliderEnable(bool enable, int layer, std::optional<bool> isTrigger);
  bool GetColliderEnable(int layer, std::optional<bool> isTrigger) const;
  void SetCollisionEnable(int layer, bool enable, bool isTrigger) { SetColliderEnable(enable, layer, isTrigger); }
  bool GetCollisionEnable(int layer, bool isTrigger) const { return GetColliderEnable(layer, isTrigger); }

 private:
  void _DoReuse() override;

  std::vector<Handle<Collider>> _manifestColliders;
};

struct PhysicCache final : GraphCache {
  using Enables = OrderedMap<int, CacheValue<bool>>;

  void Reset() override;

  Enables colliderEnables;
  Enables colliderTriggerEnables;
  /// The query enable.
  CacheValue<bool> enable;
};

/// But for `GetCollisionEnable`, the getters answer what was set since the last load, not the state of the colliders.
class PhysicProxy final : public TypedGraphProxy<PhysicCache, PhysicController>, public IPhysicController {
 public:
  void SetColliderEnable(bool enable, int layer) override;
  bool GetColliderEnable(int layer) override;
  bool Raycast(const Ray& ray, RayHit& hitInfo, float maxDistance) override;
  void SetQueryEnable(bool enable) override;
  bool GetQueryEnable() override;

  /// Reaches every collider of the layer, and is not replayed.
  void SetColliderTriggerEnable(bool enable, int layer);
  bool GetColliderTriggerEnable(int layer);
  /// Dropped while the resource loads.
  void SetCollisionEnable(int layer, bool enable, bool isTrigger);
  bool GetCollisionEnable(int layer, bool isTrigger);

 private:
  ProxyOrder _GetOrder() const override { return ProxyOrder::Physic; }
  void _ApplyCacheValues() override;
  void _ApplyEnables(PhysicController& controller);
  void _ApplyQueryEnable(PhysicController& controller);
};

}  // namespace quorvel
