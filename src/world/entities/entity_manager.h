#pragma once

#include <map>

#include "core/ticking/lod_runners.h"
#include "engine/reflect/forward.h"
#include "world/entities/entity.h"
#include "world/entities/entity_lod_group_manager.h"

namespace quorvel {

/// Owns the entities of one type and ticks each at the rate of its level of detail. Entities may come and go at any
/// moment, also from inside a tick.
class EntityManager : public Object, public IDisposable {
 public:
  using PerGroup = EntityLodGroupManager::PerGroup;

  /// The entity that has the id already, or a new one; none after a failure, which is logged.
  Ref<Entity> CreateEntity(int64_t id);
  void DestroyEntity(int64_t id);
  bool HasEntity(int64_t id) const { return _queryEntities.contains(id); }
  Ref<Entity> GetEntity(int64_t id) const;
  const std::map<int64_t, Ref<Entity>>& GetEnumerator() const { return _queryEntities; }
  int Count() const { return static_cast<int>(_queryEntities.size()); }
  void Clear();
  void Dispose() override { Clear(); }

  virtual void Tick(float deltaTime);
  virtual void LateTick(float deltaTime);
  /// Hands the event to its receiver.
  virtual bool OnEvent(const Ref<FrameworkEvent>& e);
  void OnDrawGizmos();

  bool HideAll() const { return _hideAll; }
  virtual void SetHideAll(bool hide) { _hideAll = hide; }

  /// Adds to `counts` the actors that would be drawn at those offsets.
  void GetVisibleCount(const PerGroup& offsets, PerGroup& counts) const;
  /// Has the actors of every group whose offset is not negative apply their level again.
  void NeedReapplyLod(const PerGroup& offsets);
  int GetCountByLodGroupID(int groupID) const;

  uint8_t EntityType = 0;
  /// (entity, isAdd, isClear): after an addition, before a removal, and without an entity after a clearing.
  Event<Ref<Entity>, bool, bool> OnEntityMapChange;

 protected:
  virtual Ref<Entity> _CreateRealEntity(int64_t id) { return Entity::CreateEntity(id); }
  virtual void _OnAfterCreated(Entity& /*entity*/) {}

  /// In the order in which they are ticked; `step` may create and destroy entities.
  template <class Step>
  void ForEachEntity(Step&& step) {
    for (IFullLodObject& object : _entities.GetEnumerator()) step(static_cast<IEntity&>(object));
  }

 private:
  std::map<int64_t, Ref<Entity>> _queryEntities;
  ClientFullLodRunner _entities;
  /// Entities whose removal is being announced.
  std::vector<const Entity*> _leaving;
  bool _hideAll = false;
};

void DescribeEntityManager(reflect::Registry& types);

}  // namespace quorvel
