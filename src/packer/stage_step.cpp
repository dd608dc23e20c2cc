/*
 * Replaces the editor's stages in the job by what the game loads: a run-time root among the
 * assets, and a packed file and chunked navigation among the loose files. ExportStages picks the
 * stages and sees that an engine is running, then ExportOne loads each from the source folder,
 * adds the results and takes the editor's files out of the job. It needs the asset set filled
 * beforehand, and steps that pack assets must come after it.
 */
#include "engine/assets/asset_file.h"
#include "engine/assets/asset_store.h"
#include "engine/base/files.h"
#include "engine/host/services.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/bitmap.h"
#include "navigation/chunks/chunked_navigation.h"
#include "navigation/chunks/texture_builder.h"
#include "navigation/navigation_helper.h"
#include "navigation/navigation_manager.h"
#include "packer/steps.h"
#include "scene/export/stage_exporter.h"
#include "stage/records/all_records.h"
#include "stage/register.h"
#include "stage/scene_data.h"
#include "stage/stage_path_helper.h"
#include "stage/stage_resource_manager.h"

namespace quorvel::packer {
namespace {

// Folder and file must carry the same stem: "stage_12/stage_12.asset" below STAGE_PATH matches,
// while another asset in that folder does not.
bool IsEditorStage(const std::string& name) {
  const std::string stem = files::Stem(name);
  return stem.starts_with("stage_") && name == fmt::format("{0}/{1}/{1}.asset", StagePathHelper::STAGE_PATH, stem);
}

/// The chunked navigation that the game would otherwise build from the stage's cells when it loads.
Bytes ChunkedNavigationOf(PackJob& job, const Ref<EditorStageAsset>& stage) {
  const auto cells = MakeRef<SceneData>(MakeRef<AssetDataBase>(stage));
  cells->InitDetached();
  // One pixel stands for one cell, so texture and navigation must be given the same counts. The
  // texture only carries the cells from one helper to the other.
  Bitmap texture(cells->Data().xCount, cells->Data().zCount, PixelFormat::Rgb24);
  nav::NavigationHelper::FillNavDataTexture(cells.Get(), texture);
  const auto navigation = MakeRef<nav::ChunkedNavigation>();
  navigation->Init(cells->Data().xCount, cells->Data().zCount, nav::CHUNK_SIZE);
  nav::ChunkedNavigationHelper::CreateFromTexture(*navigation, texture, nav::NavigationHelper::DEFAULT_PASS_SETP);
  // SaveAllChunks writes to a path, so the bytes pass through a temporary file. The return value
  // is read before the scope ends and the file is removed.
  const std::string path = job.OutputPath(".navigation");
  const ScopeExit remove([&] { Guarded([&] { files::Remove(path); }); });
  if (!nav::ChunkSaver::SaveAllChunks(*navigation, path)) Fail<IoFailure>("its navigation could not be written");
  return files::Read(path);
}

void ExportOne(PackJob& job, AssetStore& sources, const std::string& name) {
  const Ref<EditorStageAsset> stage = sources.Load<EditorStageAsset>(name);
  if (!stage) Fail<FormatFailure>("it is no stage in the editor's form");
  // The outputs are named after the id, so a copied folder "stage_12" that still holds stage 13
  // would otherwise be exported under the names of stage 13.
  if (name != StagePathHelper::GetEditorStagePath(stage->id)) Fail<FormatFailure>("it holds stage {}", stage->id);

  const std::string areasName = StagePathHelper::GetGameAreaPath(stage->id);
  // `erase` tells whether the job had the file and also keeps it out of the pack. Without one the
  // stage gets an empty set of areas; a file that does not load fails below.
  const auto areas = job.assets.erase(areasName) ? sources.Load<GameAreaAsset>(areasName) : MakeRef<GameAreaAsset>();
  if (!areas) Fail<FormatFailure>("{} holds no game areas", areasName);

  const ExportedStage exported = ExportStage(stage, areas->gameArea);
  job.AddGenerated(job.assets, StagePathHelper::GetExportStagePath(stage->id), AsBytes(AssetToText(*exported.root)));
  job.AddGenerated(job.loose, StageResourceManager::PackedFileName(stage->id), exported.packedFile);
  job.AddGenerated(job.loose, "resource/" + nav::NavigationManager::GetChunkedNavFile(stage->id),
                   ChunkedNavigationOf(job, stage));
  job.assets.erase(name);
  // The parts of the editor's stage are in the exported files now, so their own assets leave the
  // job too. Empty references are skipped.
  stage->ForEachSubAsset([&](const auto& subAsset) {
    if (subAsset) job.assets.erase(subAsset->Path());
  });
}

}  // namespace

void ExportStages(PackJob& job) {
  // The names are collected first because ExportOne adds to and erases from `job.assets`, which
  // must not happen while a loop walks it.
  std::vector<std::string> names;
  for (const auto& [name, path] : job.assets) {
    if (IsEditorStage(name)) names.push_back(name);
  }
  if (names.empty()) return;

  // Loading assets takes an engine; a caller may have one running.
  const std::string home = job.OutputPath(".engine");
  // Declared before `engine`, so it is destroyed after it: the engine stops first, and only then
  // does its home folder go.
  const ScopeExit removeHome([&] { Guarded([&] { files::RemoveFolder(home); }); });
  std::optional<RunningEngine> engine;
  if (!reflect::TypeOf<DataAsset>().IsDescribed()) engine.emplace(EngineOptions{job.options.source, home, {}});
  RegisterStage(reflect::Types());

  // Reads the source folder itself, so assets already erased from the job can still be loaded.
  const auto sources = MakeRef<FolderStore>(job.SourcePath("assets"));
  for (const std::string& name : names) Blaming(name, [&] { ExportOne(job, *sources, name); });
}

}  // namespace quorvel::packer
