/*
 * Saves the loaded stage in two steps: the record families are checked and handed to the host
 * while its writing is held back, and only then is the file written. Check passes nothing to Write
 * except through the host, so Write has to follow a Check that answered Saved. During Check a log
 * listener gathers the problems for the result.
 */
#include "editor/stage_save.h"

#include <functional>
#include <string>

#include "editor/editor_host.h"
#include "editor/stage/stage_editor.h"
#include "engine/base/log.h"

namespace quorvel {

StageSave::Result StageSave::Run(StageEditor& editor, EditorHost& host, std::string_view stagePath) {
  Result result = Check(editor, host, stagePath);
  if (result.outcome == Outcome::Saved) result.outcome = Write(host);
  return result;
}

StageSave::Outcome StageSave::Write(EditorHost& host) { return host.SaveAssets() ? Outcome::Saved : Outcome::Failed; }

StageSave::Result StageSave::Check(StageEditor& editor, EditorHost& host, std::string_view stagePath) {
  // The member of the stage's asset that holds each family, which the host hands out as the family's asset path.
  const auto in = [&](std::string_view member) { return fmt::format("{}#{}", stagePath, member); };
  // Pairs each family's presence with its save, in the order they run. Building the table saves
  // nothing; the lambdas are called only in the loop below.
  const std::pair<bool, std::function<bool()>> families[] = {
      {editor.monster_group_asset() != nullptr, [&] { return editor.SaveMonster(in("monsterGroup")) != nullptr; }},
      {editor.task_asset() != nullptr, [&] { return editor.SaveTask(in("taskAsset")) != nullptr; }},
      {editor.cell_monster_asset() != nullptr, [&] { return editor.SaveCellMonster(in("cellMonster")) != nullptr; }},
      {editor.cell_monster_brush_asset() != nullptr,
       [&] { return editor.SaveCellMonsterBrush(in("cellMonsterBrush")) != nullptr; }},
      {editor.copy_stage_asset() != nullptr, [&] { return editor.SaveStrongholdInfo(in("copyStage")) != nullptr; }},
      {editor.stage_data_cinema_asset() != nullptr,
       [&] { return editor.SaveStageCinema(in("stageCinema")) != nullptr; }},
      {editor.stageDataItemAsset() != nullptr, [&] { return editor.SaveStageItem(in("stageItem")) != nullptr; }},
      {editor.stage_path_asset() != nullptr, [&] { return editor.SaveStagePath(in("stagePath")) != nullptr; }},
      {editor.stage_area_target() != nullptr, [&] { return editor.SaveAreas(in("stageArea")) != nullptr; }},
  };
  Result result;
  const Log::Listener listener = [&](const LogEntry& entry) {
    if (entry.IsProblem()) result.problems.push_back(entry.message);
  };
  Log::AddListener(listener);
  // The hold and the listener must both be undone on each way out, also when a save throws: the
  // listener refers to the local `result`.
  host.HoldSaves(true);
  bool passed = true;
  try {
    // A family that is refused stops the save before the next one asks.
    for (const auto& [present, save] : families) {
      // The save is called only for a family that is present. An absent one leaves `passed` true,
      // so a stage with no families answers Saved.
      if (present && !(passed = save())) break;
    }
  } catch (...) {
    host.HoldSaves(false);
    Log::RemoveListener(listener);
    throw;
  }
  host.HoldSaves(false);
  Log::RemoveListener(listener);
  if (!passed) result.outcome = Outcome::Asked;
  return result;
}

}  // namespace quorvel
