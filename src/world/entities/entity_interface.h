#pragma once

#include <cstdint>

#include "core/ticking/tickable.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "foundation/disposable.h"

namespace quorvel {

class FrameworkEvent;
class MovableObject;
class Node;
class SceneObject;

/// Something in the world with an id and a movable node. The bodies given here are those of an entity that has no
/// levels of detail and takes no children.
class IEntity : public IFullLodObject, public IDisposable {
 public:
  using LodCallback = Callback<void(int renderLod)>;

  virtual int64_t ID() const = 0;
  virtual void SetID(int64_t id) = 0;
  /// One of `World`'s type bytes; 0 until the world has stamped it.
  virtual uint8_t Type() const = 0;
  virtual void SetType(uint8_t type) = 0;

  /// None once disposed, as are the scene object and the transform.
  virtual Ref<MovableObject> GetMovableObject() const = 0;
  Handle<SceneObject> ProtectedInstance() const;
  Handle<Transform> ProtectedTransform() const;
  /// In the world; zero once disposed.
  Vec3 GetPosition() const;
  virtual int GetLayer() const { return 0; }

  virtual void AttachChild(Node& /*node*/) {}
  /// A node that is ticked after the entity's own. It stays its owner's.
  virtual void AttachMovableObjectChild(MovableObject& /*node*/) {}
  virtual void DetachMovableObjectChild(MovableObject& /*node*/) {}

  /// Called whenever the render level is applied, changed or not.
  virtual LodCallback onLodChanged() const { return nullptr; }
  virtual void SetOnLodChanged(LodCallback /*callback*/) {}
  virtual void SetDisableCalcLod(bool /*disable*/) {}
  virtual uint8_t LodGroupID() const { return 0; }
  virtual void SetLodGroupID(uint8_t /*group*/) {}
  /// Has the next tick apply the render level again.
  virtual void NeedReapplyLod() {}
  virtual void SetLodParent(const Ref<IFullLodObject>& /*parent*/) {}

  /// Whether the event was handled.
  virtual bool OnEvent(const Ref<FrameworkEvent>& /*e*/) { return false; }
  virtual void OnDrawGizmos() {}
  virtual void LateTick(float /*deltaTime*/) {}
  void TickSlow(float /*deltaTime*/) override {}
  void TickVerySlow(float /*deltaTime*/) override {}
};

void DescribeIEntity(reflect::Registry& types);

}  // namespace quorvel
