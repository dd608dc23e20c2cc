#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <bitset>

#include "engine/base/lifetime/global.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider_proxy.h"

namespace quorvel {

/// Every live collider, in two search trees: solids and triggers. A collider that changes is only noted, and is
/// refreshed when somebody next looks, so what nobody asks about costs nothing.
class ColliderSet {
 public:
  enum Kinds { kSolids = 1, kTriggers = 2 };

  static ColliderSet& Get() { return Global<ColliderSet>(); }
  /// Null unless the collider is live.
  static ColliderProxy* ProxyOf(const Collider& collider) { return collider._proxy.get(); }

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void MarkStale(ColliderProxy& proxy);
  /// The colliders on and below `body` have to look for their body again.
  void OnBodySwitched(const PhysicsBody& body);

  void Refresh();
  /// Whether a body or a character is live; without one nothing can touch.
  bool HasMovers() const { return _bodyCount + _characterCount > 0; }
  /// The colliders of bodies, and the characters; valid after `Refresh`.
  std::span<ColliderProxy* const> Movers() const { return _movers; }

  /// Calls `visit(proxy)` for those whose bounds meet `region`. It must not change the scene.
  template <class Visit>
  void ForEachIn(const Bounds& region, int kinds, const Visit& visit) {
    const btDbvtVolume volume = VolumeOf(region);
    Search(
        kinds, [&](const btDbvtVolume& node) { return Intersect(node, volume); },
        [&](ColliderProxy& proxy) {
          if (proxy.bounds.Intersects(region)) visit(proxy);
        });
  }

  /// Calls `visit(proxy)` for those that `ray` may hit within `reach`, which `visit` may shorten.
  template <class Visit>
  void ForEachAlong(const Ray& ray, const float& reach, int kinds, const Visit& visit) {
    const auto invert = [](float part) { return std::abs(part) > 1e-20f ? 1 / part : 1e20f; };
    const Vec3 inverse{invert(ray.direction.x), invert(ray.direction.y), invert(ray.direction.z)};
    const auto isCrossed = [&](const btDbvtVolume& node) {
      const Vec3 a = (FromBullet(node.Mins()) - ray.origin) * inverse,
                 b = (FromBullet(node.Maxs()) - ray.origin) * inverse;
      const Vec3 enter = glm::min(a, b), leave = glm::max(a, b);
      return std::max({enter.x, enter.y, enter.z, 0.0f}) <= std::min({leave.x, leave.y, leave.z, reach});
    };
    Search(kinds, isCrossed, visit);
  }

  /// For each layer, the layers that it passes through.
  std::array<std::bitset<32>, 32> ignoredLayers;
  bool LayersCollide(int a, int b) const { return !ignoredLayers[a][b]; }

 private:
  struct Tree {
    btDbvt nodes;
    int addedSinceBalanced = 0;
  };

  static btDbvtVolume VolumeOf(const Bounds& box) {
    return btDbvtVolume::FromMM(ToBullet(box.Min()), ToBullet(box.Max()));
  }

  template <class Test, class Visit>
  void Search(int kinds, const Test& test, const Visit& visit) {
    Refresh();
    if (kinds & kSolids) Descend(_solids.nodes.m_root, test, visit);
    if (kinds & kTriggers) Descend(_triggers.nodes.m_root, test, visit);
  }

  template <class Test, class Visit>
  static void Descend(const btDbvtNode* node, const Test& test, const Visit& visit) {
    for (; node && test(node->volume); node = node->childs[1]) {
      if (node->isleaf()) return visit(*static_cast<ColliderProxy*>(node->data));
      Descend(node->childs[0], test, visit);
    }
  }

  Tree& TreeOf(const ColliderProxy& proxy) { return proxy.isInTriggerTree ? _triggers : _solids; }
  void PlaceInTree(ColliderProxy& proxy);
  void LeaveTree(ColliderProxy& proxy);

  Tree _solids, _triggers;
  std::vector<ColliderProxy*> _stale, _movers;
  uint64_t _lastStamp = 0;
  int _bodyCount = 0;
  int _characterCount = 0;
};

}  // namespace quorvel
