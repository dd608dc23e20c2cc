/*
 * Entities are held in a map that finds them by id and in a runner that ticks them by level of
 * detail. Creation and removal update both, announce the change through OnEntityMapChange and ask
 * the group manager for a new count and offset step. The group queries at the end walk the map,
 * look at actors only, and serve EntityLodGroupManager's calculations.
 */
#include "world/entities/entity_manager.h"

#include "engine/reflect/registry.h"
#include "foundation/console.h"
#include "foundation/framework_event.h"
#include "world/actors/actor.h"

namespace quorvel {
namespace {

/// `step` must not create or destroy entities.
template <class Step>
void ForEachActor(const std::map<int64_t, Ref<Entity>>& entities, Step&& step) {
  for (const auto& [id, entity] : entities) {
    if (auto* actor = dynamic_cast<Actor*>(entity.Get())) step(*actor);
  }
}

}  // namespace

Ref<Entity> EntityManager::GetEntity(int64_t id) const {
  const auto found = _queryEntities.find(id);
  return found == _queryEntities.end() ? nullptr : found->second;
}

Ref<Entity> EntityManager::CreateEntity(int64_t id) {
  Ref<Entity> entity = GetEntity(id);
  // Asking for a known id neither creates nor announces anything.
  if (entity) return entity;

  // Marks the point from which the map owns the entity. A failure before it disposes the entity
  // and returns none; a later one, such as a throwing listener, is logged and the entity is still
  // returned.
  bool isRegistered = false;
  try {
    entity = _CreateRealEntity(id);
    // Runs before the entity enters the map, so a hook that throws leaves nothing registered.
    _OnAfterCreated(*entity);
    _queryEntities[id] = entity;
    isRegistered = true;
    _entities.AddObject(static_cast<IFullLodObject&>(*entity));
    EntityLodGroupManager::Instance().NeedReapply();
    OnEntityMapChange.Raise(entity, true, false);
  } catch (const std::exception& failure) {
    Console::Error::WriteLine(failure.what());
  }
  if (isRegistered) return entity;
  // An entity that no manager holds could never be destroyed by its id, so it goes at once.
  if (entity) entity->Dispose();
  return nullptr;
}

void EntityManager::DestroyEntity(int64_t id) {
  const Ref<Entity> entity = GetEntity(id);
  // A listener or a disposal that destroys the same id again ends here instead of recursing.
  if (!entity || std::ranges::count(_leaving, entity.Get()) != 0) return;

  _leaving.push_back(entity.Get());
  // Nested removals finish in reverse order, so the last entry is always the one this call pushed.
  const ScopeExit left([&] { _leaving.pop_back(); });
  Guarded([&] {
    // Listeners run before disposal and can still reach the node. The map entry stays until after
    // Dispose, so lookups by id succeed throughout.
    OnEntityMapChange.Raise(entity, false, false);
    entity->Dispose();
    // A listener may have cleared the manager and given the id to another.
    if (GetEntity(id) == entity) _queryEntities.erase(id);
    _entities.RemoveObject(static_cast<IFullLodObject&>(*entity));
    EntityLodGroupManager::Instance().NeedReapply();
  });
}

void EntityManager::Clear() {
  Guarded([&] {
    // Disposal can call scripts, which then find the manager empty.
    const auto entities = std::exchange(_queryEntities, {});
    _entities.RemoveAllObjects();
    // The local map keeps the entities alive during the loop. Whatever a script creates meanwhile
    // goes into the new map and is not disposed here. Single removals are not announced, just the
    // clearing at the end.
    for (const auto& [id, entity] : entities) entity->Dispose();
    OnEntityMapChange.Raise(nullptr, false, true);
  });
}

void EntityManager::Tick(float deltaTime) {
  try {
    _entities.Tick(deltaTime);
  } catch (const std::exception& failure) {
    // An exception that escapes the runner ends this manager's tick for the frame, but not that of
    // its caller.
    Console::Error::WriteLine("EntityManager::Tick hit Exception {0}", failure.what());
  }
}

void EntityManager::LateTick(float deltaTime) {
  // Goes through the runner rather than the map, since a late tick may create or destroy entities.
  ForEachEntity([&](IEntity& entity) { entity.LateTick(deltaTime); });
}

bool EntityManager::OnEvent(const Ref<FrameworkEvent>& e) {
  // The reference keeps the receiver alive while it handles the event, even if that destroys it.
  // An unknown receiver answers false.
  const Ref<Entity> receiver = GetEntity(e->ReceiverID);
  return receiver && receiver->OnEvent(e);
}

void EntityManager::OnDrawGizmos() {
  for (const auto& [id, entity] : _queryEntities) entity->OnDrawGizmos();
}

void EntityManager::GetVisibleCount(const PerGroup& offsets, PerGroup& counts) const {
  ForEachActor(_queryEntities, [&](const Actor& actor) {
    const uint8_t group = actor.LodGroupID();
    const int limit = Actor::GetLodLimit(actor.VisibleLod(), offsets[group]);
    // Adds to counts without resetting them, so that several managers can share one array. The
    // limit itself still counts: at a limit of 2, levels 0 to 2 are counted and 3 is not. Exempt
    // actors use up no budget.
    if (!actor.DisableCalcLod() && actor.RenderLod() <= limit) ++counts[group];
  });
}

void EntityManager::NeedReapplyLod(const PerGroup& offsets) {
  ForEachActor(_queryEntities, [&](Actor& actor) {
    // A group marked -1 is passed over. The others only get a flag, which takes effect in the
    // actor's next tick.
    if (!actor.DisableCalcLod() && offsets[actor.LodGroupID()] >= 0) actor.NeedReapplyLod();
  });
}

int EntityManager::GetCountByLodGroupID(int groupID) const {
  int count = 0;
  // Adds 1 for each match, hidden and exempt actors included; an id that no group can have gives
  // 0.
  ForEachActor(_queryEntities, [&](const Actor& actor) { count += actor.LodGroupID() == groupID; });
  return count;
}

void DescribeEntityManager(reflect::Registry& types) {
  types.Class<EntityManager>("EntityManager")
      .Constructor<>()
      .Field("EntityType", &EntityManager::EntityType)
      .Field("OnEntityMapChange", &EntityManager::OnEntityMapChange)
      .Property("Count", &EntityManager::Count)
      .Property("HideAll", &EntityManager::HideAll, &EntityManager::SetHideAll)
      .Method("CreateEntity", &EntityManager::CreateEntity)
      .Method("DestroyEntity", &EntityManager::DestroyEntity)
      .Method("HasEntity", &EntityManager::HasEntity)
      .Method("GetEntity", &EntityManager::GetEntity)
      .Method("GetEnumerator", &EntityManager::GetEnumerator)
      .Method("Clear", &EntityManager::Clear)
      .Method("Dispose", &EntityManager::Dispose)
      .Method("Tick", &EntityManager::Tick)
      .Method("LateTick", &EntityManager::LateTick)
      .Method("OnEvent", &EntityManager::OnEvent)
      .Method("OnDrawGizmos", &EntityManager::OnDrawGizmos)
      .Method("GetVisibleCount", &EntityManager::GetVisibleCount)
      .Method("NeedReapplyLod", &EntityManager::NeedReapplyLod)
      .Method("GetCountByLodGroupID", &EntityManager::GetCountByLodGroupID);
}

}  // namespace quorvel
