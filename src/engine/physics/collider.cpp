#include "engine/physics/collider.h"

#include "engine/physics/collider_set.h"
#include "engine/physics/physics_body.h"
#include "engine/render/assets/mesh.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

RoundedBox ScaledBox(const Transform& transform, Vec3 center, Vec3 size) {
  return {transform.PointToWorld(center), transform.Rotation(), glm::abs(size * transform.LossyScale()) * 0.5f};
}

}  // namespace

Handle<Transform> RayHit::GetTransform() const { return collider ? collider->GetTransform() : nullptr; }

Handle<SceneObject> Contact::OtherObject() const {
  if (!other) return nullptr;
  const Handle<PhysicsBody> body = other->AttachedBody();
  return body ? body->GetSceneObject() : other->GetSceneObject();
}

Collider::Collider() = default;
Collider::~Collider() = default;

Handle<PhysicsBody> Collider::AttachedBody() const {
  for (Handle<Transform> transform = GetTransform(); transform; transform = transform->Parent()) {
    const Handle<PhysicsBody> body = transform->GetComponent<PhysicsBody>();
    if (body && body->IsLive()) return body;
  }
  return nullptr;
}

std::optional<RayHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
  if (!_proxy) return std::nullopt;
  ColliderSet::Get().Refresh();
  return _proxy->HasShape() ? _proxy->Raycast(ray, maxDistance) : std::nullopt;
}

void Collider::OnCreate() { WatchMoves(); }
void Collider::OnEnable() { ColliderSet::Get().Add(*this); }
void Collider::OnDisable() { ColliderSet::Get().Remove(*this); }

void Collider::OnMoved() {
  if (_proxy) ColliderSet::Get().MarkStale(*_proxy);
}

RoundedBox BoxVolume::WorldShape() const { return ScaledBox(*GetTransform(), Center(), _size); }

RoundedBox SphereVolume::WorldShape() const {
  const Transform& transform = *GetTransform();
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
  const Bounds local = _mesh ? _mesh->LocalBounds() : Bounds();
  return ScaledBox(*GetTransform(), local.center, local.Size());
}

RoundedBox ScaledCapsule(const Transform& transform, Vec3 center, float radius, float height, int axis) {
  const Vec3 scale = glm::abs(transform.LossyScale());
  RoundedBox capsule{transform.PointToWorld(center), transform.Rotation()};
  capsule.radius = std::abs(radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  capsule.extents[axis] = std::max(height * scale[axis] * 0.5f - capsule.radius, 0.0f);
  return capsule;
}

}  // namespace quorvel
