/*
 * Ties collider components to the shared `ColliderSet` and works out their shapes in the world.
 * Enabling a collider adds it to the set, disabling removes it, and a move merely marks its proxy
 * stale; `Raycast` refreshes the set before it reads the proxy. Shapes are all given as rounded
 * boxes: a sphere has a radius but no extents, a capsule extends along one axis, and a mesh is
 * represented by its bounds.
 */
#include "engine/physics/collider.h"

#include "engine/physics/collider_set.h"
#include "engine/physics/physics_body.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

RoundedBox ScaledBox(const Transform& transform, Vec3 center, Vec3 size) {
  // Extents are half lengths and must not turn negative under a mirroring scale: size 2 at scale
  // -3 gives 3.
  return {transform.PointToWorld(center), transform.Rotation(), glm::abs(size * transform.LossyScale()) * 0.5f};
}

}  // namespace

Handle<Transform> RayHit::GetTransform() const { return collider ? collider->GetTransform() : nullptr; }

Handle<SceneObject> Contact::OtherObject() const {
  if (!other) return nullptr;
  const Handle<PhysicsBody> body = other->AttachedBody();
  // A body stands for all the colliders below it, so touching any of them names the body's object.
  return body ? body->GetSceneObject() : other->GetSceneObject();
}

Collider::Collider() = default;
Collider::~Collider() = default;

Handle<PhysicsBody> Collider::AttachedBody() const {
  // Starts at the collider's own object, so the nearest live body wins. One that is not live is
  // passed over and the search goes on upwards.
  for (Handle<Transform> transform = GetTransform(); transform; transform = transform->Parent()) {
    const Handle<PhysicsBody> body = transform->GetComponent<PhysicsBody>();
    if (body && body->IsLive()) return body;
  }
  return nullptr;
}

std::optional<RayHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
  if (!_proxy) return std::nullopt;
  ColliderSet::Get().Refresh();
  // The shape is read after the refresh, so that a move made since the last query counts.
  return _proxy->HasShape() ? _proxy->Raycast(ray, maxDistance) : std::nullopt;
}

void Collider::OnCreate() { WatchMoves(); }
void Collider::OnEnable() { ColliderSet::Get().Add(*this); }
void Collider::OnDisable() { ColliderSet::Get().Remove(*this); }

void Collider::OnMoved() {
  // Marking is cheap, so an object may move many times between queries. Without a proxy there is
  // nothing to mark.
  if (_proxy) ColliderSet::Get().MarkStale(*_proxy);
}

RoundedBox BoxVolume::WorldShape() const { return ScaledBox(*GetTransform(), Center(), _size); }

RoundedBox SphereVolume::WorldShape() const {
  const Transform& transform = *GetTransform();
  // A sphere cannot stretch, so the largest scale applies on all axes: radius 0.5 at scale (1, 2,
  // 3) becomes 1.5.
  const Vec3 scale = glm::abs(transform.LossyScale());
  return {transform.PointToWorld(Center()), transform.Rotation(), kZero,
          std::abs(_radius) * std::max({scale.x, scale.y, scale.z})};
}

RoundedBox CapsuleVolume::WorldShape() const {
  return ScaledCapsule(*GetTransform(), Center(), _radius, _height, _axis);
}

MeshVolume::MeshVolume() = default;
MeshVolume::~MeshVolume() = default;

RoundedBox MeshVolume::WorldShape() const {
  // The bounds are taken in the mesh's space and then turned with the object, so the box stays
  // aligned to the object and not to the world.
  const Bounds local = _mesh ? _mesh->LocalBounds() : Bounds();
  return ScaledBox(*GetTransform(), local.center, local.Size());
}

// `axis` picks x, y or z as 0, 1 or 2 and is used as an index unchecked, so callers must keep it
// in that range.
RoundedBox ScaledCapsule(const Transform& transform, Vec3 center, float radius, float height, int axis) {
  const Vec3 scale = glm::abs(transform.LossyScale());
  RoundedBox capsule{transform.PointToWorld(center), transform.Rotation()};
  // The wider of the two scales across the axis counts, as the cross-section stays round. For axis
  // 1 those are z and x.
  capsule.radius = std::abs(radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  // `height` includes the round ends, so the radius comes off each half: height 2 and radius 0.5
  // leave 0.5. A capsule shorter than it is wide becomes a sphere.
  capsule.extents[axis] = std::max(height * scale[axis] * 0.5f - capsule.radius, 0.0f);
  return capsule;
}

void DescribeColliders(reflect::Registry& types) {
  types.Class<Collider, Component>("Collider")
      .Property("IsTrigger", &Collider::IsTrigger, &Collider::SetTrigger, reflect::kStored)
      .Property("AttachedBody", &Collider::AttachedBody)
      .Property("WorldBounds", &Collider::WorldBounds)
      .Method("Raycast", &Collider::Raycast, Defaults(kInfinity));
  types.Class<PrimitiveVolume, Collider>("PrimitiveVolume")
      .Property("Center", &PrimitiveVolume::Center, &PrimitiveVolume::SetCenter, reflect::kStored);
  types.Class<BoxVolume, PrimitiveVolume>("BoxVolume")
      .Property("Size", &BoxVolume::Size, &BoxVolume::SetSize, reflect::kStored);
  types.Class<SphereVolume, PrimitiveVolume>("SphereVolume")
      .Property("Radius", &SphereVolume::Radius, &SphereVolume::SetRadius, reflect::kStored);
  types.Class<CapsuleVolume, PrimitiveVolume>("CapsuleVolume")
      .Property("Radius", &CapsuleVolume::Radius, &CapsuleVolume::SetRadius, reflect::kStored)
      .Property("Height", &CapsuleVolume::Height, &CapsuleVolume::SetHeight, reflect::kStored)
      .Property("Axis", &CapsuleVolume::Axis, &CapsuleVolume::SetAxis, reflect::kStored);
  types.Class<MeshVolume, Collider>("MeshVolume")
      .Property("SharedMesh", &MeshVolume::SharedMesh, &MeshVolume::SetSharedMesh, reflect::kStored)
      .Property("IsConvex", &MeshVolume::IsConvex, &MeshVolume::SetConvex, reflect::kStored);
}

void DescribeCollisionRecords(reflect::Registry& types) {
  // `Transform` is worked out from `collider` when it is read; the hit stores no transform of its
  // own.
  types.Struct<RayHit>("RayHit")
      .Field("collider", &RayHit::collider)
      .Field("point", &RayHit::point)
      .Field("normal", &RayHit::normal)
      .Field("distance", &RayHit::distance)
      .Property("Transform", &RayHit::GetTransform);
  types.Struct<Contact>("Contact")
      .Field("own", &Contact::own)
      .Field("other", &Contact::other)
      .Field("point", &Contact::point)
      .Field("normal", &Contact::normal)
      .Property("OtherObject", &Contact::OtherObject);
}

}  // namespace quorvel
