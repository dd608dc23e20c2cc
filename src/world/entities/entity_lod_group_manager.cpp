/*
 * Steers one level offset per group so that the number of counted actors moves towards the group's
 * budget. Requests only set flags; Tick then counts first and moves the offsets second, because
 * the move compares the latest count with the budget. Both passes put offsets into _current, have
 * the current world's entity managers count at them, and copy the outcome into the groups. The
 * actors are then told to apply their level again, and a listener hears of a changed result.
 */
#include "world/entities/entity_lod_group_manager.h"

#include "foundation/console.h"
#include "world/actors/actor.h"
#include "world/entities/entity_manager.h"
#include "world/world.h"

namespace quorvel {
namespace {

/// The offset of a group that takes no part in a calculation.
constexpr int kNoOffset = -1;

bool IsGroupID(int id) { return id >= 0 && id < EntityLodGroupManager::ENTITY_LOD_GROUP_ID_MAX; }

template <class Step>
void ForEachManager(Step&& step) {
  const Ref<World> world = World::Current();
  if (!world) return;
  for (const auto& [type, manager] : world->GetEntityManagerEnumeratorForEditor()) step(*manager);
}

}  // namespace

const EntityLodGroupManager::ELodGroup* EntityLodGroupManager::Find(int groupID) const {
  // The groups sit in a fixed array and are never removed here, so the pointer stays valid as long
  // as the manager.
  return IsGroupID(groupID) && _entityLodGroups[groupID] ? &*_entityLodGroups[groupID] : nullptr;
}

EntityLodGroupManager::ELodGroup& EntityLodGroupManager::_CreateGroup(int groupID, int maxCount) {
  std::optional<ELodGroup>& group = At(_entityLodGroups, groupID);
  // An existing group keeps its budget and ignores maxCount, which is why SetLodGroupCountCountMax
  // assigns the budget once more.
  if (group) return *group;
  group = ELodGroup{.visibleMaxCount = maxCount};
  if (onGroupCreatedForEditor) onGroupCreatedForEditor(static_cast<uint8_t>(groupID));
  return *group;
}

void EntityLodGroupManager::SetLodGroupCountCountMax(int groupID, int maxCount) {
  if (!IsGroupID(groupID)) return;
  maxCount = std::max(maxCount, 0);
  _CreateGroup(groupID, maxCount).visibleMaxCount = maxCount;
}

void EntityLodGroupManager::ChangeVisibleCount(uint8_t groupID) {
  _CreateGroup(groupID, ENTITY_LOD_GROUP_DEFAULT_MAX_COUNT);
  _needCalcVisibleCount = true;
}

int EntityLodGroupManager::GetLodGroupCountMax(int groupID) const {
  return HasGroupID(groupID) ? Find(groupID)->visibleMaxCount : 0;
}

int EntityLodGroupManager::GetVisibleCountForEditor(int groupID) const {
  return HasGroupID(groupID) ? Find(groupID)->rtVisibleByLodCount : 0;
}

int EntityLodGroupManager::GetDynamicRenderLodOffsetForEditor(int groupID) const {
  return HasGroupID(groupID) ? Find(groupID)->rtDynamicRenderLodOffset : 0;
}

int EntityLodGroupManager::GetLodGroupCountForEditor(int groupID) const {
  int count = 0;
  ForEachManager([&](const EntityManager& manager) { count += manager.GetCountByLodGroupID(groupID); });
  return count;
}

void EntityLodGroupManager::Tick(float) {
  // Each flag is cleared before its calculation, so a request raised while that runs is not lost.
  if (std::exchange(_needCalcVisibleCount, false)) _CalcVisibleCount();
  if (std::exchange(_needCalcOffset, false)) _CalcDynamicLodOffset();
}

void EntityLodGroupManager::CountAtOffsets() {
  // The managers add to the counts, so they must start from zero.
  _current.counts.fill(0);
  ForEachManager([&](const EntityManager& manager) { manager.GetVisibleCount(_current.offsets, _current.counts); });
}

void EntityLodGroupManager::_CalcVisibleCount() {
  // Saved before _current is overwritten; NotifyOffsets compares against it.
  _last = _current;
  for (int id = 0; id < ENTITY_LOD_GROUP_ID_MAX; ++id) {
    _current.offsets[id] = _entityLodGroups[id] ? _entityLodGroups[id]->rtDynamicRenderLodOffset : kNoOffset;
  }
  CountAtOffsets();
  // Without a world nobody has counted, and the zeros would pass for a result; the groups keep
  // their previous counts.
  if (!World::Current()) return;
  for (int id = 0; id < ENTITY_LOD_GROUP_ID_MAX; ++id) {
    if (_entityLodGroups[id]) _entityLodGroups[id]->rtVisibleByLodCount = _current.counts[id];
  }
}

void EntityLodGroupManager::_CalcDynamicLodOffset() {
  // Moves one level at a time. With a budget of 10 and an offset of 1, a count of 12 proposes 2,
  // while a count of 10 proposes 0; the result stays between 0 and DefaultVisibleLod.
  const auto propose = [](const ELodGroup& group) {
    const bool isOverBudget = group.rtVisibleByLodCount > group.visibleMaxCount;
    return isOverBudget ? std::min(group.rtDynamicRenderLodOffset + 1, Actor::DefaultVisibleLod)
                        : std::max(group.rtDynamicRenderLodOffset - 1, 0);
  };
  for (int id = 0; id < ENTITY_LOD_GROUP_ID_MAX; ++id) {
    _current.offsets[id] = _entityLodGroups[id] ? propose(*_entityLodGroups[id]) : kNoOffset;
  }
  CountAtOffsets();

  for (int id = 0; id < ENTITY_LOD_GROUP_ID_MAX; ++id) {
    std::optional<ELodGroup>& group = _entityLodGroups[id];
    if (!group) continue;
    // A step down is taken only if the recount still fits. Going from 2 to 1 with 13 actors
    // against a budget of 10 is refused: the group stays at 2 and is marked -1, so its actors are
    // not asked to reapply. Without this the offset would swing back and forth. Steps up are
    // accepted even if the group is still over budget.
    if (_current.offsets[id] < group->rtDynamicRenderLodOffset && _current.counts[id] > group->visibleMaxCount) {
      _current.offsets[id] = kNoOffset;
    } else {
      group->rtDynamicRenderLodOffset = _current.offsets[id];
    }
  }
  ForEachManager([&](EntityManager& manager) { manager.NeedReapplyLod(_current.offsets); });
  NotifyOffsets();
}

void EntityLodGroupManager::NotifyOffsets() {
  if (!OnLodGroupOffsetChanged || _current == _last) return;
  // The groups and actors already have their offsets, so a failing listener is only logged.
  try {
    OnLodGroupOffsetChanged(_current.counts, _current.offsets);
  } catch (const std::exception& failure) {
    Console::Warning::WriteLine(failure.what());
  }
}

}  // namespace quorvel
