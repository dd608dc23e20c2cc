#pragma once

#include <memory>
#include <optional>

#include "engine/physics/convex_piece.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class ColliderProxy;
class Mesh;
class PhysicsBody;

struct RayHit {
  Handle<Collider> collider;
  Vec3 point;
  Vec3 normal;
  float distance = 0;

  /// The collider's; none for an empty hit.
  Handle<Transform> GetTransform() const;
};

/// Two solid colliders that touch, as one of them sees it.
struct Contact {
  Handle<Collider> own;
  Handle<Collider> other;
  Vec3 point;
  /// From `other` towards `own`.
  Vec3 normal;

  /// The object of the other collider's body, or that collider's own object when it has no body.
  Handle<SceneObject> OtherObject() const;
};

/// A shape that queries find and that things bump into, on its object's layer. It counts while it is live, and
/// follows its transform at once.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  /// A trigger stops nothing; it reports the bodies and characters that enter and leave it.
  bool IsTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger) { Reshape(_isTrigger, trigger); }

  /// The nearest live body on this object or above it.
  Handle<PhysicsBody> AttachedBody() const;
  Bounds WorldBounds() const { return WorldShape().Box(); }
  /// The exact shape of a primitive; for a mesh, the box around it.
  virtual RoundedBox WorldShape() const = 0;

  /// Tests this collider alone. None when it is not live or the ray starts inside it.
  std::optional<RayHit> Raycast(const Ray& ray, float maxDistance = kInfinity) const;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  template <class T>
  void Reshape(T& setting, const T& value) {
    setting = value;
    OnMoved();
  }

 private:
  friend class ColliderSet;

  void OnMoved() override;

  std::unique_ptr<ColliderProxy> _proxy;
  bool _isTrigger = false;
};

/// A collider whose shape is given by a few numbers, around a point in its object's space.
class PrimitiveVolume : public Collider {
 public:
  Vec3 Center() const { return _center; }
  void SetCenter(Vec3 center) { Reshape(_center, center); }

 private:
  Vec3 _center;
};

class BoxVolume : public PrimitiveVolume {
 public:
  /// A side may be 0, which makes a sheet that is solid from both sides.
  Vec3 Size() const { return _size; }
  void SetSize(Vec3 size) { Reshape(_size, size); }

  RoundedBox WorldShape() const override;

 private:
  Vec3 _size = kOne;
};

/// Grows with the largest of its object's scales.
class SphereVolume : public PrimitiveVolume {
 public:
  float Radius() const { return _radius; }
  void SetRadius(float radius) { Reshape(_radius, radius); }

  RoundedBox WorldShape() const override;

 private:
  float _radius = 0.5f;
};

class CapsuleVolume : public PrimitiveVolume {
 public:
  float Radius() const { return _radius; }
  void SetRadius(float radius) { Reshape(_radius, radius); }
  /// From end to end.
  float Height() const { return _height; }
  void SetHeight(float height) { Reshape(_height, height); }
  /// 0, 1 or 2 for the object's x, y or z.
  int Axis() const { return _axis; }
  void SetAxis(int axis) { Reshape(_axis, Clamp(axis, 0, 2)); }

  RoundedBox WorldShape() const override;

 private:
  float _radius = 0.5f;
  float _height = 1;
  int _axis = 1;
};

/// The triangles of a mesh, which rays hit from the front only, or the convex hull of its vertices.
class MeshVolume : public Collider {
 public:
  MeshVolume();
  ~MeshVolume() override;

  /// Set it again after editing the mesh.
  const Ref<Mesh>& SharedMesh() const { return _mesh; }
  void SetSharedMesh(const Ref<Mesh>& mesh) { Reshape(_mesh, mesh); }
  /// On a moving body a mesh always collides as its hull.
  bool IsConvex() const { return _isConvex; }
  void SetConvex(bool convex) { Reshape(_isConvex, convex); }

  RoundedBox WorldShape() const override;

 private:
  Ref<Mesh> _mesh;
  bool _isConvex = false;
};

/// A capsule `height` long from end to end along `axis` (0 to 2) of `transform`, scaled with it.
RoundedBox ScaledCapsule(const Transform& transform, Vec3 center, float radius, float height, int axis);

void DescribeColliders(reflect::Registry& types);

void DescribeCollisionRecords(reflect::Registry& types);

}  // namespace quorvel
