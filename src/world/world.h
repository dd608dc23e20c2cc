#pragma once

#include <cstdint>
#include <map>

#include "core/ticking/tickable.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class ActorManager;
class CharacterManager;
class CheapActorManager;
class Entity;
class EntityManager;
class GamePlayInfoMan;
class IActor;
class StaticActorManager;

/// Owns every entity, by type byte and id, and ticks them together with the models and effects in a fixed order.
class World final : public Object, public ITickable {
 public:
  using Managers = std::map<uint8_t, Ref<EntityManager>>;

  /// The first two types have no manager.
  static constexpr uint8_t NONE = 0;
  static constexpr uint8_t ENTITY = 1;
  static constexpr uint8_t ACTOR = 2;
  static constexpr uint8_t CHARACTER = 3;
  static constexpr uint8_t PRESENT_UNIT = 4;
  static constexpr uint8_t OUT_SCENE_ACTOR = 5;
  static constexpr uint8_t PLAYER = 6;
  static constexpr uint8_t ENTITY_TYPE_MIN = NONE;
  static constexpr uint8_t ENTITY_TYPE_MAX = PLAYER;

  /// The world that was made last, until its release; else none.
  static Ref<World> Current();

  World();
  /// Cheap actors stay: they are the scripts' to destroy.
  void Release();

  /// Throws for a type that has a manager.
  void RegisterEntityManager(uint8_t type, EntityManager& manager);
  /// None for a type without a manager.
  Ref<EntityManager> GetEntityManager(uint8_t type) const;
  const Managers& GetEntityManagerEnumeratorForEditor() const { return _entityManagers; }

  bool HasEntity(uint8_t type, int64_t id) const;
  /// None for an unknown id or a type without a manager.
  Ref<Entity> GetEntity(uint8_t type, int64_t id) const;
  /// The entity that has the id already, or a new one; none after a failure, which is logged.
  Ref<Entity> CreateEntity(uint8_t type, int64_t id);
  /// Nothing for an unknown id or a type without a manager.
  void DestroyEntity(uint8_t type, int64_t id);
  /// Empties every manager; the cheap actors stay.
  void DestroyAllEntities();
  Ref<IActor> CreateCheapActor(int64_t id);
  void DestroyCheapActor(int64_t id);
  /// Not kept alive by the world.
  void SetHostPlayer(Weak<Entity> entity) { _refHost = entity; }

  /// Seconds: the effects, the models, the attacks in flight, then each manager and the cheap actors.
  void Tick(float deltaTime) override;
  void TickSlow(float) override {}
  void TickVerySlow(float deltaTime) override;
  void LateUpdate();
  void OnDrawGizmos();

  const Ref<ActorManager>& GetActorManager() const { return _actorManager; }
  const Ref<CharacterManager>& GetCharacterManager() const { return _characterManager; }
  const Ref<StaticActorManager>& PresentBuildingManager() const { return _presentBuildingManager; }
  const Ref<ActorManager>& OutSceneActorManager() const { return _outSceneActorManager; }
  const Ref<ActorManager>& PlayerManager() const { return _playerManager; }
  const Ref<CheapActorManager>& GetCheapActorManager() const { return _cheapActorManager; }
  const Ref<GamePlayInfoMan>& GetGamePlayInfoMan() const { return _gamePlayInfoMan; }

 private:
  template <class Manager>
  Ref<Manager> AddManager(uint8_t type);

  Managers _entityManagers;
  Weak<Entity> _refHost;
  Ref<ActorManager> _actorManager;
  Ref<CharacterManager> _characterManager;
  Ref<StaticActorManager> _presentBuildingManager;
  Ref<ActorManager> _outSceneActorManager;
  Ref<ActorManager> _playerManager;
  Ref<CheapActorManager> _cheapActorManager;
  Ref<GamePlayInfoMan> _gamePlayInfoMan;
};

void DescribeWorld(reflect::Registry& types);

}  // namespace quorvel
