#pragma once

#include <vector>

#include "engine/base/ordered_map.h"
#include "foundation/singleton.h"

namespace quorvel {

class Entity;
class EntityManager;
class Transform;

/// Follows the players and characters of the world, for the cutscene triggers that they can set off.
class WorldEntityCollector final : public Singleton<WorldEntityCollector> {
 public:
  /// Bits of a trigger's target mask.
  static constexpr int kHostPlayer = 1;
  static constexpr int kOtherPlayers = 2;

  /// Both ignore every type but players and characters.
  void RegisterCollector(uint8_t type, EntityManager& manager);
  void UnregisterCollector(uint8_t type, EntityManager& manager);
  /// An earlier host does not become one of the others again.
  void SetHostPlayer(const Ref<Entity>& entity);
  /// Adds to `targets`; always true.
  bool FindListByTriggerTargetMask(int mask, OrderedSet<Handle<Transform>>& targets) const;
  void Release();

 private:
  void OnCharacterMapChange(Ref<Entity> entity, bool isAdd, bool isClear);

  Weak<Entity> _hostPlayer;
  std::vector<Weak<Entity>> _playerList;
};

}  // namespace quorvel
