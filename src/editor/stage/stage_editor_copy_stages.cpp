// The stage editor's copy stages: square regions that stand for other stages, strongholds and relics.
#include "editor/editor_root.h"
#include "editor/stage/stage_editor.h"
#include "editor/view/overlay_helpers.h"
#include "engine/base/math/numeric.h"
#include "engine/scene/scene_object.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// A value outside the three types gives an empty name.
std::string_view TypeName(CopyStageTarget::CopyStageType type) {
  switch (type) {
    case CopyStageTarget::CopyStageType::StrongHold:
      return "StrongHold";
    case CopyStageTarget::CopyStageType::Copy:
      return "Copy";
    case CopyStageTarget::CopyStageType::Relic:
      return "Relic";
  }
  return {};
}

}  // namespace

// The helper is created on first use, on the scene object of the stage editor that EditorRoot
// holds, and kept for later calls. Code that only wants to clean up should test
// `_strongholdHelper` itself, as ResetSceneTool does, or it would create one.
Handle<StrongholdHelper> StageEditor::strongholdHelper() {
  if (!_strongholdHelper) {
    _strongholdHelper = EditorRoot::GetStageEditor()->GetSceneObject()->AddComponent<StrongholdHelper>();
  }
  return _strongholdHelper;
}

// Null entries are passed over. The result is null both for an unknown id and when no copy stage
// asset is there.
Ref<CopyStageTarget> StageEditor::GetCopyStage(int id) const {
  const Ref<CopyStageAsset> asset = copy_stage_asset();
  if (!asset) return nullptr;
  for (const Ref<CopyStageTarget>& copy : asset->copy_stage_list) {
    if (copy && copy->DataID() == id) return copy;
  }
  return nullptr;
}

// Needs a copy stage asset and a selected stage. The record takes its map id and size from that
// stage and its turn from SelRotType, and ends up as the selected copy stage.
Ref<CopyStageTarget> StageEditor::CreateCopyStageTarget(CopyStageTarget::CopyStageType curr_type, Vec3 centerPos) {
  const Ref<CopyStageAsset> asset = copy_stage_asset();
  Require(asset.Get());
  const EditorStageAsset& source = Require(SelStage.Get());
  const Ref<CopyStageTarget> copy = CopyStageTarget::CreateTarget(0, asset->editor_copystage_id());
  // The type and the new id make the name, so a relic with id 7 is called "<Relic-7>".
  // CreateMonsterGroupTarget builds group names from it.
  copy->stronghold_name = fmt::format("<{0}-{1}>", TypeName(curr_type), copy->DataID());
  copy->editor_type = curr_type;
  asset->copy_stage_list.push_back(copy);
  copy->map_id = source.id;
  copy->SetPos(centerPos);
  copy->rot_type = SelRotType;
  // One side length is enough because the region is square, so the stage's x count stands for both
  // directions.
  copy->map_size = source.xCount;
  copy->height = ToInt(_sceneData->GetTerrainHeight(centerPos.x, centerPos.z));
  // The helper is told last, when the record is already in the list and all its fields are set, so
  // it does not meet a half-filled entry.
  strongholdHelper()->OndataChange(asset);
  sel_copy_stage = copy;
  return copy;
}

void StageEditor::RemoveCopyStage(const Ref<CopyStageTarget>& copy_stage) {
  if (!copy_stage) return;
  if (const Ref<CopyStageAsset> asset = copy_stage_asset()) std::erase(asset->copy_stage_list, copy_stage);
  copy_stage->OnDestory();
}

// Empties the three imported lists but leaves the copy stage itself in place.
void StageEditor::RemoveCopyStageInfo(const Ref<CopyStageTarget>& copy_stage) {
  if (!copy_stage) return;
  const auto destroyAll = [](auto& list) {
    for (const auto& record : list) {
      if (record) record->OnDestory();
    }
    // The list is cleared only after the loop, since it may hold the last reference to a record
    // whose OnDestory has yet to run.
    list.clear();
  };
  destroyAll(copy_stage->import_monster);
  destroyAll(copy_stage->import_area);
  destroyAll(copy_stage->import_stageItem);
}

// Makes a group for a copy stage out of an existing one. It takes over the listed settings but
// neither spawn points nor area lists, and it adds the group to no list, so the caller has to keep
// the result.
Ref<MonsterGroupTarget> StageEditor::CreateMonsterGroupTarget(const Ref<MonsterGroupTarget>& _monster,
                                                              const Ref<CopyStageTarget>& copy_stage) {
  const MonsterGroupTarget& from = Require(_monster.Get());
  const CopyStageTarget& copy = Require(copy_stage.Get());
  int id = 100000;
  // The copy stage's type decides which asset supplies the id. Copy uses the same source as
  // ordinary monster groups, while Relic and StrongHold each have their own in the copy stage
  // asset. Any other value keeps 100000.
  switch (copy.editor_type) {
    case CopyStageTarget::CopyStageType::Copy:
      id = Require(monster_group_asset().Get()).editor_monster_id();
      break;
    case CopyStageTarget::CopyStageType::Relic:
      id = Require(copy_stage_asset().Get()).editor_relice_monster_id();
      break;
    case CopyStageTarget::CopyStageType::StrongHold:
      id = Require(copy_stage_asset().Get()).editor_stronghold_monster_id();
      break;
  }
  const Ref<MonsterGroupTarget> group = MonsterGroupTarget::CreateTarget(copy.GUID(), id);
  // With a copy stage "<Copy-3>" and a source group "<NPC-12>" the name becomes
  // "form<Copy-3>-<NPC-12>".
  group->name = fmt::format("form{0}-{1}", copy.stronghold_name, from.name);
  group->editor_type = from.editor_type;
  group->ctrl_tid = from.ctrl_tid;
  group->level = from.level;
  group->mob_id = from.mob_id;
  group->npc_count = from.npc_count;
  group->npc_tid = from.npc_tid;
  group->SetPosNum = from.SetPosNum;
  group->random = from.random;
  group->reset_time = from.reset_time;
  group->time_id = from.time_id;
  group->canEditor = false;
  return group;
}

void StageEditor::InitCopyStage() {
  // The old display is cleared even when the new stage has no copy stage asset, so nothing of the
  // previous one stays behind.
  ResetSceneTool();
  if (const Ref<CopyStageAsset> asset = copy_stage_asset()) strongholdHelper()->Init(asset);
}

void StageEditor::ResetSceneTool() {
  if (_strongholdHelper) _strongholdHelper->Clear();
}

}  // namespace quorvel
