/*
 * Follows the change events of two kinds of entity manager to know the host player and the other
 * collected entities, and turns a target mask into their transforms. An entity is meant to be
 * either the host or in the list, which SetHostPlayer and the event handler both maintain.
 */
#include "world/entities/world_entity_collector.h"

#include "world/entities/entity_manager.h"
#include "world/world.h"

namespace quorvel {
namespace {

bool IsCollected(uint8_t type) { return type == World::PLAYER || type == World::CHARACTER; }

}  // namespace

void WorldEntityCollector::RegisterCollector(uint8_t type, EntityManager& manager) {
  if (IsCollected(type)) manager.OnEntityMapChange.Add(this, &WorldEntityCollector::OnCharacterMapChange);
}

void WorldEntityCollector::UnregisterCollector(uint8_t type, EntityManager& manager) {
  // Needs the same type as at registration; with another, the listener could stay attached.
  if (IsCollected(type)) manager.OnEntityMapChange.Remove(this, &WorldEntityCollector::OnCharacterMapChange);
}

void WorldEntityCollector::SetHostPlayer(const Ref<Entity>& entity) {
  _hostPlayer = entity;
  std::erase(_playerList, _hostPlayer);
}

bool WorldEntityCollector::FindListByTriggerTargetMask(int mask, OrderedSet<Handle<Transform>>& targets) const {
  const auto add = [&](const Weak<Entity>& entity) {
    // An entity that is gone or disposed has no transform and is skipped.
    if (const Handle<Transform> transform = entity ? entity->ProtectedTransform() : nullptr) targets.Add(transform);
  };
  if (mask & kHostPlayer) add(_hostPlayer);
  if (mask & kOtherPlayers) std::ranges::for_each(_playerList, add);
  return true;
}

void WorldEntityCollector::Release() {
  _hostPlayer = nullptr;
  _playerList.clear();
}

void WorldEntityCollector::OnCharacterMapChange(Ref<Entity> entity, bool isAdd, bool isClear) {
  if (isClear) return _playerList.clear();
  if (!entity) return;

  if (_hostPlayer == entity) {
    if (!isAdd) _hostPlayer = nullptr;
  } else if (!isAdd) {
    // The list may already lack the entity, in which case nothing is erased.
    std::erase(_playerList, entity);
  } else if (std::find(_playerList.begin(), _playerList.end(), entity) == _playerList.end()) {
    _playerList.emplace_back(entity);
  }
}

}  // namespace quorvel
