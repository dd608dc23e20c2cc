#pragma once

#include "editor/brushes/placement_brush.h"
#include "stage/records/spawns/monster_groups.h"

namespace quorvel {

/// Paints spawn points into the monster group that the stage editor has selected and erases them, keeping the
/// group's position count and monster count in step. A stroke is one undo step under "Stage_Monster_Undo".
/// `Group` and `Point` are the group's record and point types.
template <class Group, class Point>
class MonsterPointBrush : public PatternBrush {
 public:
  enum EOperationType : int { MonsterAdd, MonsterRemove };

  bool BrushBegin(StageEditor* stageEditor) override;
  void DrawGizmos(StageEditor* stageEditor) override;
  /// The stage editor's point operations show and hide the points themselves.
  void RebuildNodes(SceneData&, const TypeList&) override {}

  bool Modify(StageEditor* stageEditor);
  /// True once a sample was handed to the stage editor, even when it refused the point.
  bool AddMonster(StageEditor* stageEditor, const std::vector<PosData>& posList, Vec3 brushPos);
  /// Erases the points within `radius` (rim included); true when one went.
  bool RemoveMonster(StageEditor* stageEditor, Vec3 brushPos, float radius);

  /// After points were added to `group`: its position count is at least its points, and a group that does not spawn
  /// at random spawns one monster on each. The Monsters panel's point controls keep a group so as the brush does.
  static void FollowAddedPoints(Group& group);

 protected:
  explicit MonsterPointBrush(std::string name) : PatternBrush(std::move(name), "DefaultIcon") {}

  /// The group that the stage editor has selected for this brush.
  virtual Ref<Group> Selected(StageEditor& stageEditor) const = 0;
  virtual void AddPoint(StageEditor& stageEditor, Vec3 pos, Vec3 scale, float yaw, const Ref<Group>& group) = 0;
  virtual void RemovePoint(StageEditor& stageEditor, const Ref<Group>& group, const Ref<Point>& point) = 0;
  /// Records the asset that holds the groups for undo.
  virtual void Record(StageEditor& stageEditor) const = 0;
};

extern template class MonsterPointBrush<MonsterGroupTarget, MonsterPointData>;
extern template class MonsterPointBrush<RareMonsterGroupTarget, RareMonsterPointData>;

/// Into `StageEditor::sel_monster`.
class MonsterBrush : public MonsterPointBrush<MonsterGroupTarget, MonsterPointData> {
 public:
  MonsterBrush();
  using PatternBrush::SetRandomCount;

 protected:
  explicit MonsterBrush(std::string name);
  Ref<MonsterGroupTarget> Selected(StageEditor& stageEditor) const override;
  void AddPoint(StageEditor& stageEditor, Vec3 pos, Vec3 scale, float yaw,
                const Ref<MonsterGroupTarget>& group) override;
  void RemovePoint(StageEditor& stageEditor, const Ref<MonsterGroupTarget>& group,
                   const Ref<MonsterPointData>& point) override;
  void Record(StageEditor& stageEditor) const override;
};

/// Into `StageEditor::sel_rare_monster`; each new point is named after the group and selected.
class RareMonsterBrush : public MonsterPointBrush<RareMonsterGroupTarget, RareMonsterPointData> {
 public:
  RareMonsterBrush();
  using PatternBrush::SetRandomCount;

 protected:
  Ref<RareMonsterGroupTarget> Selected(StageEditor& stageEditor) const override;
  void AddPoint(StageEditor& stageEditor, Vec3 pos, Vec3 scale, float yaw,
                const Ref<RareMonsterGroupTarget>& group) override;
  void RemovePoint(StageEditor& stageEditor, const Ref<RareMonsterGroupTarget>& group,
                   const Ref<RareMonsterPointData>& point) override;
  void Record(StageEditor& stageEditor) const override;
};

/// Into `StageEditor::sel_task_monster`, one point per stroke at the brush centre: its count stays 1.
class TaskMonsterBrush : public MonsterBrush {
 public:
  TaskMonsterBrush();
  /// A task group takes no more than its one point.
  void SetRandomCount(int) = delete;

 protected:
  Ref<MonsterGroupTarget> Selected(StageEditor& stageEditor) const override;
  void Record(StageEditor& stageEditor) const override;
};

}  // namespace quorvel
