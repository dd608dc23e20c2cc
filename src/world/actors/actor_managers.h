#pragma once

#include "engine/reflect/forward.h"
#include "world/entities/entity_manager.h"

namespace quorvel {

class ActorManager : public EntityManager {
 public:
  Ref<Actor> GetActor(int64_t id) const;
  /// Reaches the actors that come later too.
  void SetHideAll(bool hide) override;

 protected:
  Ref<Entity> _CreateRealEntity(int64_t id) override;
  void _OnAfterCreated(Entity& entity) override;
};

class CharacterManager final : public ActorManager {
 public:
  Ref<Character> GetCharacter(int64_t id) const;

 private:
  Ref<Entity> _CreateRealEntity(int64_t id) override;
};

/// Ticks only the buildings that are still loading something. They get no levels of detail.
class StaticActorManager final : public ActorManager {
 public:
  void Tick(float deltaTime) override;

 private:
  Ref<Entity> _CreateRealEntity(int64_t id) override;
};

void DescribeActorManagers(reflect::Registry& types);

}  // namespace quorvel
