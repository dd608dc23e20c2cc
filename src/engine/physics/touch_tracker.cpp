/*
 * Finds which colliders touch after a step and tells their components what has begun, gone on or
 * ended. `Update` keeps the pairs of this run and the previous one, gathers candidates, measures
 * them and reports the differences. Both lists stay sorted by the ids of the pairs, which the
 * lookups between them rely on. Callbacks run only after all measuring, so they cannot disturb a
 * half-built list.
 */
#include "engine/physics/touch_tracker.h"

#include "engine/physics/character_mover.h"
#include "engine/physics/collider_set.h"
#include "engine/physics/dynamics.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

/// Solids this near are in contact: a resting body hovers by a hair.
constexpr float kContactReach = 0.01f;

// Unlike the test in the simulation this ignores frozen axes, so a body frozen on all of them
// still finds contacts.
bool IsFree(const ColliderProxy& proxy) { return proxy.body && !proxy.body->isKinematic; }
bool IsGhost(const ColliderProxy& proxy) { return proxy.character && !proxy.character->blocksOthers; }

// The result lies on `b` with the normal pointing away from it, whichever way it was found. Bullet
// is asked only when neither collider is a capsule.
std::optional<SurfacePoint> Measure(ColliderProxy& a, ColliderProxy& b, float reach) {
  if (const std::optional<Capsule> capsule = a.AsCapsule()) return b.Near(*capsule, reach);
  const std::optional<Capsule> capsule = b.AsCapsule();
  if (!capsule) return Global<Dynamics>().Near(a, b, reach);
  const std::optional<SurfacePoint> onA = a.Near(*capsule, reach);
  if (!onA) return std::nullopt;
  // Carries the point across the gap to `b` and turns the normal round. A point (1, 0, 0) on `a`
  // with normal (1, 0, 0) and distance 0.005 becomes (1.005, 0, 0) with normal (-1, 0, 0).
  return SurfacePoint{onA->distance, onA->point + onA->normal * onA->distance, -onA->normal};
}

/// Reaches the components on the collider's object, and on its body's if that is another.
template <class Call>
void Tell(const Handle<Collider>& collider, const Handle<Collider>& about, const Call& call) {
  if (!collider) return;
  // Both are fetched before the first callback, which might destroy the collider. For the same
  // reason `about` is tested again before each call.
  const Handle<SceneObject> object = collider->GetSceneObject();
  const Handle<PhysicsBody> body = collider->AttachedBody();
  const auto deliver = [&](Component& component) {
    if (about) call(component);
  };
  object->Notify(deliver);
  if (body && body->GetSceneObject() != object) body->GetSceneObject()->Notify(deliver);
}

}  // namespace

void TouchTracker::Update() {
  // A callback may step the physics itself; going on would swap the lists while they are being
  // walked.
  if (_isReporting) return;
  std::swap(_pairs, _previous);
  _pairs.clear();
  // Without movers the new list stays empty, so every earlier touch is reported as ended.
  if (ColliderSet::Get().HasMovers()) {
    FindPairs();
    MeasurePairs();
  }

  _isReporting = true;
  // Clears the flag even if a callback throws.
  const ScopeExit done([&] { _isReporting = false; });
  const auto touches = [](const Pair* pair) { return pair && pair->touch; };
  for (const Pair& pair : _previous) {
    if (pair.touch && !touches(Find(_pairs, pair))) Report(pair, Change::Ended);
  }
  for (const Pair& pair : _pairs) {
    if (pair.touch) Report(pair, touches(Find(_previous, pair)) ? Change::Stayed : Change::Began);
  }
}

void TouchTracker::FindPairs() {
  ColliderSet& colliders = ColliderSet::Get();
  colliders.Refresh();
  for (ColliderProxy* mover : colliders.Movers()) {
    // Solids make contact only if one of them has a body that is not kinematic, and that one finds
    // the other in its own pass.
    const bool meetsSolids = mover->collider.IsTrigger() || IsFree(*mover);
    Bounds region = mover->bounds;
    region.extents += kContactReach;
    colliders.ForEachIn(region, ColliderSet::kTriggers | (meetsSolids ? ColliderSet::kSolids : 0),
                        [&](ColliderProxy& other) {
                          // The null test matters: two colliders without a body would otherwise
                          // count as parts of the same one.
                          if (&other.object == &mover->object || (other.body && other.body == mover->body)) return;
                          if (!colliders.LayersCollide(mover->Layer(), other.Layer())) return;
                          const bool isTrigger = mover->collider.IsTrigger() || other.collider.IsTrigger();
                          if (!isTrigger && (IsGhost(*mover) || IsGhost(other))) return;
                          ColliderProxy *a = mover, *b = &other;
                          // Puts the lower id first, so 12 meeting 7 and 7 meeting 12 both give
                          // {7, 12} and the duplicate can be removed below.
                          if (a->collider.InstanceId() > b->collider.InstanceId()) std::swap(a, b);
                          _pairs.push_back({{a->collider.InstanceId(), b->collider.InstanceId()},
                                            &a->collider,
                                            &b->collider,
                                            isTrigger,
                                            {a->stamp, b->stamp}});
                        });
  }
  std::ranges::sort(_pairs, {}, &Pair::ids);
  _pairs.erase(std::ranges::unique(_pairs, {}, &Pair::ids).begin(), _pairs.end());
}

void TouchTracker::MeasurePairs() {
  for (Pair& pair : _pairs) {
    const Pair* before = Find(_previous, pair);
    // Equal stamps mean that neither collider has changed, so the old result is reused, even if it
    // was no touch.
    pair.touch = before && before->stamps == pair.stamps
                     ? before->touch
                     : Measure(*ColliderSet::ProxyOf(*pair.a), *ColliderSet::ProxyOf(*pair.b),
                               pair.isTrigger ? 0 : kContactReach);
  }
}

const TouchTracker::Pair* TouchTracker::Find(const std::vector<Pair>& pairs, const Pair& like) {
  const auto found = std::ranges::lower_bound(pairs, like.ids, {}, &Pair::ids);
  // The kind must match as well. A solid that becomes a trigger thus ends its contact and then
  // enters as a trigger.
  return found != pairs.end() && found->ids == like.ids && found->isTrigger == like.isTrigger ? &*found : nullptr;
}

// The pair must have a touch, as both callers check.
void TouchTracker::Report(const Pair& pair, Change change) {
  if (!pair.isTrigger && change == Change::Stayed) return;
  // Each side gets its own view, and in both the normal points from `other` towards `own`.
  const Contact views[] = {{pair.a, pair.b, pair.touch->point, pair.touch->normal},
                           {pair.b, pair.a, pair.touch->point, -pair.touch->normal}};
  for (const Contact& contact : views) {
    Tell(contact.own, contact.other, [&](Component& component) {
      if (!pair.isTrigger) {
        return change == Change::Began ? component.OnContactBegin(contact) : component.OnContactEnd(contact);
      }
      switch (change) {
        case Change::Began:
          return component.OnTriggerEnter(*contact.other);
        case Change::Stayed:
          return component.OnTriggerStay(*contact.other);
        case Change::Ended:
          return component.OnTriggerExit(*contact.other);
      }
    });
  }
}

}  // namespace quorvel
