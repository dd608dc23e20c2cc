/*
 * Keeps the entity managers in a map by type byte and passes creation, lookup, destruction and
 * ticks on to them. Ticks follow fixed lists of types instead of the map, so a manager of a type
 * outside those lists can be found but is not ticked from here. Cheap actors have a manager
 * outside the map, which the ticks call by name and which emptying the world passes over. Other
 * services are reached through hooks that are tested before they are called.
 */
#include "world/world.h"

#include "core/scripting/script_manager.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"
#include "foundation/console.h"
#include "world/actors/actor_managers.h"
#include "world/actors/cheap_actor.h"
#include "world/entities/world_entity_collector.h"
#include "world/models/model_manager.h"
#include "world/world_hooks.h"

namespace quorvel {
namespace {

constexpr uint8_t kTickOrder[] = {World::ACTOR, World::CHARACTER, World::OUT_SCENE_ACTOR, World::PLAYER,
                                  World::PRESENT_UNIT};
/// Those who follow come after those whom they are likely to follow.
constexpr uint8_t kLateTickOrder[] = {World::CHARACTER, World::PLAYER, World::ACTOR};

// Weak, so it does not keep a world alive. The constructor overwrites it, so the newest world
// wins.
constinit Weak<World> currentWorld;

}  // namespace

Ref<World> World::Current() { return currentWorld.Lock(); }

World::World() {
  // Runs before the managers exist and before this world is the current one, so a hook that asks
  // for the current world gets the former one or none.
  if (const auto& load = WorldHooks::Instance().loadActions) load();
  _actorManager = AddManager<ActorManager>(ACTOR);
  _characterManager = AddManager<CharacterManager>(CHARACTER);
  _presentBuildingManager = AddManager<StaticActorManager>(PRESENT_UNIT);
  _outSceneActorManager = AddManager<ActorManager>(OUT_SCENE_ACTOR);
  _gamePlayInfoMan = MakeRef<GamePlayInfoMan>();
  _playerManager = AddManager<ActorManager>(PLAYER);
  _cheapActorManager = MakeRef<CheapActorManager>();

  WorldEntityCollector& collector = WorldEntityCollector::Instance();
  collector.RegisterCollector(PLAYER, *_playerManager);
  collector.RegisterCollector(CHARACTER, *_characterManager);
  // Set at the very end, so whoever asks for the current world finds its managers in place.
  currentWorld = this;
}

void World::Release() {
  WorldEntityCollector& collector = WorldEntityCollector::Instance();
  collector.Release();
  // Both managers leave the collector before they are emptied below.
  collector.UnregisterCollector(PLAYER, *_playerManager);
  collector.UnregisterCollector(CHARACTER, *_characterManager);
  DestroyAllEntities();
  // Lookups by type find nothing from here on, while members such as _playerManager still hold
  // their managers.
  _entityManagers.clear();
  if (const auto& release = WorldHooks::Instance().releaseEffects) release();
  ModelManager::Instance().Release();
  // A newer world may have taken the place: with A made before B, releasing A leaves B current.
  if (currentWorld == this) currentWorld = nullptr;
}

template <class Manager>
Ref<Manager> World::AddManager(uint8_t type) {
  const Ref<Manager> manager = MakeRef<Manager>();
  RegisterEntityManager(type, *manager);
  return manager;
}

void World::RegisterEntityManager(uint8_t type, EntityManager& manager) {
  manager.EntityType = type;
  // A taken key leaves the map as it was, so a second manager for type 2 throws and the first one
  // stays registered.
  if (!_entityManagers.emplace(type, &manager).second) Fail<KeyFailure>("entity type {} has a manager already", type);
}

Ref<EntityManager> World::GetEntityManager(uint8_t type) const {
  const auto found = _entityManagers.find(type);
  return found == _entityManagers.end() ? nullptr : found->second;
}

bool World::HasEntity(uint8_t type, int64_t id) const { return static_cast<bool>(GetEntity(type, id)); }

Ref<Entity> World::GetEntity(uint8_t type, int64_t id) const {
  const Ref<EntityManager> manager = GetEntityManager(type);
  return manager ? manager->GetEntity(id) : nullptr;
}

Ref<Entity> World::CreateEntity(uint8_t type, int64_t id) {
  const Ref<EntityManager> manager = GetEntityManager(type);
  if (!manager) {
    // The script stack tells which script asked for a type that has no manager.
    const std::string trace = ScriptManager::Instance().GetLuaStackTrace().value_or("");
    Console::Error::WriteLine("type={0}, id={1}, ex={2}", type, id, trace);
    return nullptr;
  }
  // Makes repeated calls harmless: a second request for the same type and id returns the first
  // entity and does not set its type again.
  if (Ref<Entity> existing = manager->GetEntity(id)) return existing;

  const Ref<Entity> entity = manager->CreateEntity(id);
  // The manager may fail to make the entity, and the caller then gets none.
  if (entity) entity->SetType(type);
  return entity;
}

void World::DestroyEntity(uint8_t type, int64_t id) {
  if (const Ref<EntityManager> manager = GetEntityManager(type)) manager->DestroyEntity(id);
}

void World::DestroyAllEntities() {
  // Walks a copy of the map, whose references keep the managers alive, so that what happens while
  // entities are destroyed may change the map without breaking the loop.
  for (const auto& [type, manager] : Managers(_entityManagers)) manager->Clear();
}

Ref<IActor> World::CreateCheapActor(int64_t id) { return _cheapActorManager->CreateEntity(id).Cast<IActor>(); }

void World::DestroyCheapActor(int64_t id) { _cheapActorManager->DestroyEntity(id); }

void World::Tick(float deltaTime) {
  const WorldHooks& hooks = WorldHooks::Instance();
  if (hooks.tickEffects) hooks.tickEffects(deltaTime);
  // Effects and models come before the managers, so entities tick after the models have moved on
  // by the same time.
  ModelManager::Instance().Tick(deltaTime);
  if (hooks.tickAttackCasters) hooks.tickAttackCasters(deltaTime);
  for (const uint8_t type : kTickOrder) {
    if (const Ref<EntityManager> manager = GetEntityManager(type)) manager->Tick(deltaTime);
  }
  _cheapActorManager->Tick(deltaTime);
}

void World::TickVerySlow(float) { EntityLodGroupManager::Instance().TickVerySlow(Time::Delta()); }

void World::LateUpdate() {
  const float deltaTime = Time::Delta();
  for (const uint8_t type : kLateTickOrder) {
    // The reference held here keeps the manager alive for the whole call, even if the map lets go
    // of it meanwhile.
    if (const Ref<EntityManager> manager = GetEntityManager(type)) manager->LateTick(deltaTime);
  }
  _cheapActorManager->LateTick(deltaTime);
  // Runs after the late ticks of the managers and the cheap actors, so changes they make to models
  // are in place; the level of detail groups follow last.
  ModelManager::Instance().LateUpdate();
  EntityLodGroupManager::Instance().Tick(deltaTime);
}

void World::OnDrawGizmos() {
  // This loop runs over the map itself, so a manager must not be taken out of it while the gizmos
  // are drawn.
  for (const auto& [type, manager] : _entityManagers) manager->OnDrawGizmos();
  if (const auto& draw = WorldHooks::Instance().drawStageGizmos) draw();
}

void DescribeWorld(reflect::Registry& types) {
  // The registry knows members by these strings, so renaming a method in C++ must leave its string
  // alone unless those who use the name change too.
  types.Class<World>("World")
      .Constant("NONE", World::NONE)
      .Constant("ENTITY", World::ENTITY)
      .Constant("ACTOR", World::ACTOR)
      .Constant("CHARACTER", World::CHARACTER)
      .Constant("PRESENT_UNIT", World::PRESENT_UNIT)
      .Constant("OUT_SCENE_ACTOR", World::OUT_SCENE_ACTOR)
      .Constant("PLAYER", World::PLAYER)
      .Constant("ENTITY_TYPE_MIN", World::ENTITY_TYPE_MIN)
      .Constant("ENTITY_TYPE_MAX", World::ENTITY_TYPE_MAX)
      .Method("RegisterEntityManager", &World::RegisterEntityManager)
      .Method("GetEntityManager", &World::GetEntityManager)
      .Method("GetEntityManagerEnumeratorForEditor", &World::GetEntityManagerEnumeratorForEditor)
      .Method("HasEntity", &World::HasEntity)
      .Method("GetEntity", &World::GetEntity)
      .Method("CreateEntity", &World::CreateEntity)
      .Method("DestroyEntity", &World::DestroyEntity)
      .Method("CreateCheapActor", &World::CreateCheapActor)
      .Method("DestroyCheapActor", &World::DestroyCheapActor)
      .Method("SetHostPlayer", &World::SetHostPlayer)
      .Method("DestroyAllEntities", &World::DestroyAllEntities)
      .Method("Release", &World::Release)
      .Method("Tick", &World::Tick)
      .Method("TickSlow", &World::TickSlow)
      .Method("TickVerySlow", &World::TickVerySlow)
      .Method("LateUpdate", &World::LateUpdate)
      .Method("OnDrawGizmos", &World::OnDrawGizmos);
}

}  // namespace quorvel
