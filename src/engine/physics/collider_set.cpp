#include "engine/physics/collider_set.h"

#include "engine/physics/physics_body.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

/// Keeps a sheet, or a ray along a face, from slipping past a leaf by rounding.
constexpr float kLeafSlack = 1e-3f;
/// A collider that has moved gets a leaf this much too large, so its next small moves leave the tree alone.
constexpr float kMovingSlack = 0.3f;

/// Keeps `proxy` in or out of an unordered list in which each member knows its place.
void SetListed(std::vector<ColliderProxy*>& list, int ColliderProxy::*place, ColliderProxy& proxy, bool listed) {
  if (listed == (proxy.*place >= 0)) return;
  if (listed) {
    proxy.*place = static_cast<int>(list.size());
    list.push_back(&proxy);
    return;
  }
  list.back()->*place = proxy.*place;
  list[proxy.*place] = list.back();
  list.pop_back();
  proxy.*place = -1;
}

}  // namespace

void ColliderSet::Add(Collider& collider) {
  collider._proxy = std::make_unique<ColliderProxy>(collider);
  if (collider._proxy->character) ++_characterCount;
  MarkStale(*collider._proxy);
}

void ColliderSet::Remove(Collider& collider) {
  const std::unique_ptr<ColliderProxy> proxy = std::move(collider._proxy);
  if (!proxy) return;
  if (proxy->character) --_characterCount;
  LeaveTree(*proxy);
  SetListed(_stale, &ColliderProxy::stalePlace, *proxy, false);
  SetListed(_movers, &ColliderProxy::moverPlace, *proxy, false);
}

void ColliderSet::MarkStale(ColliderProxy& proxy) { SetListed(_stale, &ColliderProxy::stalePlace, proxy, true); }

void ColliderSet::OnBodySwitched(const PhysicsBody& body) {
  _bodyCount += body.IsLive() ? 1 : -1;
  for (const Handle<Collider>& collider : body.GetSceneObject()->GetComponentsInChildren<Collider>()) {
    if (collider->_proxy) MarkStale(*collider->_proxy);
  }
}

void ColliderSet::Refresh() {
  if (_stale.empty()) return;
  while (!_stale.empty()) {
    ColliderProxy& proxy = *_stale.back();
    SetListed(_stale, &ColliderProxy::stalePlace, proxy, false);
    proxy.Refresh(_bodyCount > 0);
    proxy.stamp = ++_lastStamp;
    PlaceInTree(proxy);
    SetListed(_movers, &ColliderProxy::moverPlace, proxy, proxy.leaf && (proxy.body || proxy.character));
  }
  // Colliders tend to arrive row by row, which grows a lopsided tree.
  for (Tree* tree : {&_solids, &_triggers}) {
    if (tree->addedSinceBalanced < std::max(64, tree->nodes.m_leaves / 2)) continue;
    tree->nodes.optimizeTopDown(4);
    tree->addedSinceBalanced = 0;
  }
}

void ColliderSet::PlaceInTree(ColliderProxy& proxy) {
  if (!proxy.HasShape()) return LeaveTree(proxy);
  if (proxy.isInTriggerTree != proxy.collider.IsTrigger()) LeaveTree(proxy);
  proxy.isInTriggerTree = proxy.collider.IsTrigger();

  Tree& tree = TreeOf(proxy);
  btDbvtVolume volume = VolumeOf(proxy.bounds);
  volume.Expand(ToBullet(Vec3(kLeafSlack)));
  if (proxy.leaf) {
    tree.nodes.update(proxy.leaf, volume, kMovingSlack);
  } else {
    proxy.leaf = tree.nodes.insert(volume, &proxy);
    ++tree.addedSinceBalanced;
  }
}

void ColliderSet::LeaveTree(ColliderProxy& proxy) {
  if (proxy.leaf) TreeOf(proxy).nodes.remove(std::exchange(proxy.leaf, nullptr));
}

}  // namespace quorvel
