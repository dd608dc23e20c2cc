#pragma once

#include <array>
#include <optional>

#include "engine/base/lifetime/event.h"
#include "foundation/singleton.h"

namespace quorvel {

/// Keeps the number of drawn actors of each group within the group's budget, by drawing it less far out.
class EntityLodGroupManager final : public Singleton<EntityLodGroupManager> {
 public:
  static constexpr int ENTITY_LOD_GROUP_ID_MAX = 32;
  static constexpr int ENTITY_LOD_GROUP_DEFAULT_MAX_COUNT = 10;

  /// One number for each group.
  using PerGroup = std::array<int, ENTITY_LOD_GROUP_ID_MAX>;

  /// Ignores an id that no group can have; a negative budget is 0.
  void SetLodGroupCountCountMax(int groupID, int maxCount);
  /// Makes the group when it is missing, and asks for a fresh count.
  void ChangeVisibleCount(uint8_t groupID);
  /// Asks for a fresh count and a step of the offsets.
  void NeedReapply() { _needCalcVisibleCount = _needCalcOffset = true; }

  /// Does what was asked for since the last call.
  void Tick(float deltaTime);
  void TickVerySlow(float /*deltaTime*/) { _needCalcOffset = true; }

  bool HasGroupID(int groupID) const { return Find(groupID) != nullptr; }
  /// These answer 0 for a group that does not exist.
  int GetLodGroupCountMax(int groupID) const;
  int GetVisibleCountForEditor(int groupID) const;
  /// By how many levels the group's actors are hidden sooner than they would be.
  int GetDynamicRenderLodOffsetForEditor(int groupID) const;
  int GetLodGroupCountForEditor(int groupID) const;

  /// An offset is -1 for a group that does not exist or whose step down was refused.
  Callback<void(const PerGroup& counts, const PerGroup& offsets)> OnLodGroupOffsetChanged;
  Callback<void(uint8_t groupID)> onGroupCreatedForEditor;

 private:
  struct ELodGroup {
    int visibleMaxCount = 0;
    int rtVisibleByLodCount = 0;
    int rtDynamicRenderLodOffset = 0;
  };
  struct Calculation {
    PerGroup offsets{};
    PerGroup counts{};

    bool operator==(const Calculation&) const = default;
  };

  const ELodGroup* Find(int groupID) const;
  ELodGroup& _CreateGroup(int groupID, int maxCount);
  void CountAtOffsets();
  void _CalcVisibleCount();
  void _CalcDynamicLodOffset();
  void NotifyOffsets();

  std::array<std::optional<ELodGroup>, ENTITY_LOD_GROUP_ID_MAX> _entityLodGroups;
  Calculation _current;
  /// As it stood before the latest count.
  Calculation _last;
  bool _needCalcVisibleCount = false;
  bool _needCalcOffset = false;
};

}  // namespace quorvel
