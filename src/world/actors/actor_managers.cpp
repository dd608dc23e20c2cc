/*
 * Supplies the creation, lookup and ticking that set the actor managers apart from the entity
 * manager beneath them. The hide-all state reaches actors by two paths: a change is sent to those
 * already present, and a newcomer is told the current value right after its creation. Buildings
 * are ticked only while something of theirs is loading.
 */
#include "world/actors/actor_managers.h"

#include "engine/reflect/registry.h"
#include "world/actors/character.h"
#include "world/actors/static_actor.h"

namespace quorvel {

Ref<Actor> ActorManager::GetActor(int64_t id) const { return GetEntity(id).As<Actor>(); }

void ActorManager::SetHideAll(bool hide) {
  // A repeated value stops here, so OnHideAll reaches the present actors only on a real change.
  if (hide == HideAll()) return;
  EntityManager::SetHideAll(hide);
  ForEachEntity([&](IEntity& entity) { dynamic_cast<Actor&>(entity).OnHideAll(hide); });
}

Ref<Entity> ActorManager::_CreateRealEntity(int64_t id) { return Entity::CreateActor(id); }

void ActorManager::_OnAfterCreated(Entity& entity) { dynamic_cast<Actor&>(entity).OnHideAll(HideAll()); }

Ref<Character> CharacterManager::GetCharacter(int64_t id) const { return GetEntity(id).As<Character>(); }

Ref<Entity> CharacterManager::_CreateRealEntity(int64_t id) { return Entity::CreateCharacter(id); }

Ref<Entity> StaticActorManager::_CreateRealEntity(int64_t id) { return Entity::CreateStaticActor(id); }

void StaticActorManager::Tick(float deltaTime) {
  ForEachEntity([&](IEntity& entity) {
    auto& building = dynamic_cast<StaticActor&>(entity);
    // Worked out afresh on every tick, so a building that starts loading again wakes by itself.
    building.SetSleeping(building.IsAllModelLoaded() && !building.IsMaterialLoading());
    if (!building.Sleeping()) Guarded([&] { building.Tick(deltaTime); });
  });
}

void DescribeActorManagers(reflect::Registry& types) {
  types.Class<ActorManager, EntityManager>("ActorManager").Constructor<>().Method("GetActor", &ActorManager::GetActor);
  types.Class<CharacterManager, ActorManager>("CharacterManager")
      .Constructor<>()
      .Method("GetCharacter", &CharacterManager::GetCharacter);
  types.Class<StaticActorManager, ActorManager>("StaticActorManager");
}

}  // namespace quorvel
