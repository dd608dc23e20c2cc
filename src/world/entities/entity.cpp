/*
 * Each entity borrows a node from a shared pool when it is constructed and gives it back in
 * Dispose. Between the two, layer, children and transform are answered through that node, and the
 * interface's accessors fall back to null or zero once it is gone. A new render level enters by
 * SetRenderLod and reaches the callback through _OnRenderLodChanged, which Tick repeats on
 * request. Changes that affect a group's budget are only reported to EntityLodGroupManager, which
 * counts later in its own tick.
 */
#include "world/entities/entity.h"

#include "core/diagnostics/profiling.h"
#include "engine/physics/character_mover.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "foundation/pool.h"
#include "world/actors/character.h"
#include "world/actors/static_actor.h"
#include "world/entities/entity_lod_group_manager.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
namespace {

struct MovableObjectPool : PoolProxy<MovableObject> {
  static constexpr int kIdleNodes = 20;

  MovableObjectPool()
      : PoolProxy([] { return MakeRef<MovableObject>(); }, &MovableObject::Dispose, &Prepare, &MovableObject::Recycle,
                  kIdleNodes) {}

  /// A character leaves its capsule on the node, where it would make any other entity an unseen obstacle.
  static void Prepare(MovableObject& node) {
    // The capsule has to be off before Reuse puts the node back into service.
    if (const Handle<SceneObject> object = node.ProtectedInstance()) {
      if (const auto capsule = object->GetComponent<CharacterMover>()) capsule->SetEnabled(false);
    }
    node.Reuse();
  }
};

/// Passes over idle nodes whose scene object was destroyed while they waited.
Ref<MovableObject> TakeNode() {
  PoolProxy<MovableObject>& pool = Global<MovableObjectPool>();
  // Relies on each Reuse lowering the count: if the first two of three idle nodes have lost their
  // scene object, both are disposed and the third is returned.
  while (pool.Count() > 0) {
    Ref<MovableObject> node = pool.Reuse();
    if (node->ProtectedInstance()) return node;
    node->Dispose();
  }
  return pool.Reuse();
}

// Only the id is stamped here; the type byte is left to the caller.
template <class T>
Ref<T> Create(int64_t id) {
  Ref<T> entity = MakeRef<T>();
  entity->SetID(id);
  return entity;
}

}  // namespace

Handle<SceneObject> IEntity::ProtectedInstance() const {
  const Ref<MovableObject> node = GetMovableObject();
  return node ? node->ProtectedInstance() : nullptr;
}

Handle<Transform> IEntity::ProtectedTransform() const {
  const Ref<MovableObject> node = GetMovableObject();
  return node ? node->ProtectedTransform() : nullptr;
}

// Zero is also a valid place, so a caller that must tell a disposed entity from one at the origin
// has to test the transform.
Vec3 IEntity::GetPosition() const {
  const Handle<Transform> transform = ProtectedTransform();
  return transform ? transform->Position() : kZero;
}

Ref<Entity> Entity::CreateEntity(int64_t id) { return Create<Entity>(id); }
Ref<Actor> Entity::CreateActor(int64_t id) { return Create<Actor>(id); }
Ref<StaticActor> Entity::CreateStaticActor(int64_t id) { return Create<StaticActor>(id); }
Ref<Character> Entity::CreateCharacter(int64_t id) { return Create<Character>(id); }

// _node is declared before _nodeTransform and so is initialised first; swapping the declarations
// would read an unset node. The matching decrement of EntityCount is in Dispose, not in the
// destructor.
Entity::Entity() : _node(TakeNode()), _nodeTransform(_node ? _node->ProtectedTransform() : nullptr) { ++EntityCount; }

Entity::~Entity() = default;

void Entity::Dispose() {
  // The flag is set before any work, so a Dispose call made from within _DoDispose returns at
  // once.
  if (std::exchange(_disposed, true)) return;
  // Holds the entity until the end, since the work below may drop the last outside reference to
  // it.
  const Ref<Entity> self(this);
  const ProfileScope scope(ProfileScope::Record("Entity.Dispose"));
  const auto release = [&] {
    --EntityCount;
    // A disposed entity is never shown again; dropping the callback frees the script function it holds.
    _onLodChanged = nullptr;
    // The member is emptied before recycling, so the entity no longer hands out a node that the
    // pool may give to another.
    const Ref<MovableObject> node = std::exchange(_node, nullptr);
    if (node->IsNotDisposed()) Global<MovableObjectPool>().Recycle(node);
  };
  try {
    _DoDispose();
  } catch (...) {
    // The failure is the caller's to report; the node still goes back to its pool.
    release();
    throw;
  }
  release();
}

void Entity::Tick(float deltaTime) {
  if (!_node) return;
  _node->Tick(deltaTime);
  for (const Weak<MovableObject>& child : _movableChilds) {
    if (child) child->Tick(deltaTime);
  }
  // The flag is cleared before the call, so a request made by the callback itself is kept for the
  // next tick.
  if (std::exchange(_needReapplyLod, false)) _OnRenderLodChanged(_renderLodSelf, _renderLodSelf);
}

// _nodeTransform keeps its value after disposal, so the node decides whether it may still be
// handed out.
Handle<Transform> Entity::GetLodTransform() { return _node && _node->IsNotDisposed() ? _nodeTransform : nullptr; }

Ref<MovableObject> Entity::GetMovableObject() const { return _node && _node->IsNotDisposed() ? _node : nullptr; }

int Entity::GetLayer() const { return _node->GetLayer(); }

void Entity::AttachChild(Node& node) { _node->AttachChild(Ref<Node>(&node)); }

// Held weakly, so attaching does not keep the node alive. Duplicates are not filtered: a node
// attached twice is ticked twice, and each detach removes one entry.
void Entity::AttachMovableObjectChild(MovableObject& node) { _movableChilds.emplace_back(&node); }

void Entity::DetachMovableObjectChild(MovableObject& node) {
  const auto found = std::find(_movableChilds.begin(), _movableChilds.end(), &node);
  if (found != _movableChilds.end()) _movableChilds.erase(found);
}

void Entity::SetRenderLod(int lod) {
  // The new level is stored before the handler runs: going from 2 to 3 passes (2, 3), and
  // RenderLod() already answers 3 inside the callback.
  if (lod != _renderLodSelf) _OnRenderLodChanged(std::exchange(_renderLodSelf, lod), lod);
}

void Entity::_OnRenderLodChanged(int, int newLod) {
  if (_onLodChanged) _onLodChanged(newLod);
}

void Entity::SetDisableCalcLod(bool disable) {
  _disableCalcLod = disable;
  if (!disable) return;
  if (IsLodVisible()) ChangeVisibleCount(-1);
  SetLodVisible(true);
}

void Entity::SetLodGroupID(uint8_t group) {
  // Keeps the id a valid index into the per-group arrays: 32 becomes 0 and 35 becomes 3.
  group %= EntityLodGroupManager::ENTITY_LOD_GROUP_ID_MAX;
  if (group == _lodGroupID) return;
  const bool isCounted = IsLodVisible() && !_disableCalcLod;
  // ChangeVisibleCount reads _lodGroupID, so the old group must be reported before the assignment
  // and the new one after it.
  if (isCounted) ChangeVisibleCount(-1);
  _lodGroupID = group;
  if (!isCounted) return;
  ChangeVisibleCount(+1);
  // The two groups may have different offsets, so the unchanged level is applied again.
  _OnRenderLodChanged(_renderLodSelf, _renderLodSelf);
}

void Entity::SetLodParent(const Ref<IFullLodObject>&) { Fail("Entity shouldn't hava a LodParent!"); }

// The manager counts afresh instead of adding up differences, so -1 and +1 make the same request.
void Entity::ChangeVisibleCount(int) { EntityLodGroupManager::Instance().ChangeVisibleCount(_lodGroupID); }

void DescribeEntity(reflect::Registry& types) {
  types.Class<Entity, IEntity>("Entity")
      .StaticField("EntityCount", &Entity::EntityCount, reflect::kReadOnly)
      .StaticMethod("CreateEntity", &Entity::CreateEntity)
      .StaticMethod("CreateActor", &Entity::CreateActor)
      .StaticMethod("CreateStaticActor", &Entity::CreateStaticActor)
      .StaticMethod("CreateCharacter", &Entity::CreateCharacter);
}

}  // namespace quorvel
