/*
 * Forwards the editor services to one shared table of callbacks that the host fills. Nearly every
 * operation goes through `CallIfSet`, which stands in for an unset hook with a default result. The
 * table is looked up again on each call, so a hook set or replaced later counts from the next call
 * on. `RecordCells` and `CreateAsset` test their hooks themselves, as they have other work that
 * depends on the answer.
 */
#include "foundation/editing/editor_adapter.h"

#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/platform/folders.h"

namespace quorvel {
namespace {

// `Result` and `Parameters` are deduced from the hook alone, so the arguments may be of other
// types and convert at the call. `Result()` is value-initialized: false for bool, 0 for int, empty
// for strings and vectors. For void it is a valid expression too, which lets one template serve
// hooks that return nothing.
template <class Result, class... Parameters, class... Args>
Result CallIfSet(const Callback<Result(Parameters...)>& hook, const Args&... args) {
  return hook ? hook(args...) : Result();
}

}  // namespace

// The reference is mutable: the host installs a hook by assigning to a field of the result.
EditorAdapter::HookTable& EditorAdapter::Hooks() { return Global<HookTable>(); }

void EditorAdapter::RecordObject(Target objectToUndo, std::string_view name) {
  if (objectToUndo) CallIfSet(Hooks()._recordObject, objectToUndo, name);
}

void EditorAdapter::RecordCells(Target grid, std::span<const int> cells, std::string_view name) {
  if (!grid) return;
  // Returns here so that a stroke is not recorded twice, once by cells and once as the whole grid.
  // The fallback below drops `cells` and may itself find no hook.
  if (Hooks()._recordCells) return CallIfSet(Hooks()._recordCells, grid, cells, name);
  RecordObject(grid, name);
}

void EditorAdapter::RegisterCompleteObjectUndo(Target objectsToUndo, std::string_view name) {
  if (objectsToUndo) CallIfSet(Hooks()._registerCompleteObjectUndo, objectsToUndo, name);
}

void EditorAdapter::RegisterCompleteObjectUndoArray(Targets objectsToUndo, std::string_view name) {
  // Only an empty list is held back; a null entry in a list that is not empty reaches the hook.
  if (!objectsToUndo.empty()) CallIfSet(Hooks()._registerCompleteObjectUndoArray, objectsToUndo, name);
}

void EditorAdapter::IncrementCurrentGroup() { CallIfSet(Hooks()._incrementCurrentGroup); }

void EditorAdapter::SetCurrentGroupName(std::string_view name) { CallIfSet(Hooks()._setCurrentGroupName, name); }

std::string EditorAdapter::GetCurrentGroupName() { return CallIfSet(Hooks()._getCurrentGroupName); }

void EditorAdapter::CollapseUndoOperations(int groupID) { CallIfSet(Hooks()._collapseUndoOperations, groupID); }

int EditorAdapter::GetCurrentGroup() { return CallIfSet(Hooks()._getGetCurrentGroup); }

void EditorAdapter::SetDirty(Target target) {
  if (target) CallIfSet(Hooks()._setDirty, target);
}

Ref<EngineObject> EditorAdapter::LoadAssetAtPath(std::string_view assetPath, const reflect::TypeInfo& type) {
  return CallIfSet(Hooks()._loadAssetAtPath, assetPath, type);
}

void EditorAdapter::CreateAsset(Target asset, std::string_view path) {
  // Tested before the disk is touched, so that without a hook no folder is left behind.
  if (!Hooks()._createAsset) return;
  // The folder is made from the disk path, while the hook gets the asset path as it came. A path
  // that `FileOfAsset` refuses throws here, before the hook runs.
  files::CreateFolder(files::Parent(FileOfAsset(path)));
  Hooks()._createAsset(asset, path);
}

std::string EditorAdapter::FileOfAsset(std::string_view assetPath) {
  constexpr std::string_view kDataFolder = "Assets/";
  // "Assets/maps/a.json" becomes "maps/a.json" in the content folder, while "Other/b.txt" is
  // joined to that folder's parent. The prefix is matched with its case and its slash, so
  // "assets/b.txt" also goes to the parent.
  if (!assetPath.starts_with(kDataFolder)) return files::SafeJoin(files::Parent(Folders::Content()), assetPath);
  return files::SafeJoin(Folders::Content(), assetPath.substr(kDataFolder.size()));
}

void EditorAdapter::SaveAssets() { CallIfSet(Hooks()._saveAssets); }

void EditorAdapter::Refresh() { CallIfSet(Hooks()._funRefresh); }

Ref<EngineObject> EditorAdapter::GetTemplateObject(Target targetObject) {
  return CallIfSet(Hooks()._getTemplateObject, targetObject);
}

std::string EditorAdapter::GetAssetPath(Target targetObject) {
  return CallIfSet(Hooks()._getGetAssetPath, targetObject);
}

Ref<EngineObject> EditorAdapter::InstantiateTemplate(Target target) {
  return CallIfSet(Hooks()._funInstantiateTemplate, target);
}

Handle<Transform> EditorAdapter::GetActiveTransform() { return CallIfSet(Hooks()._funGetActiveTransform); }

std::vector<Handle<Transform>> EditorAdapter::GetActiveTransforms() {
  return CallIfSet(Hooks()._funGetActiveTransforms);
}

std::vector<Handle<SceneObject>> EditorAdapter::GetSelInstances() { return CallIfSet(Hooks()._funGetSelInstances); }

Handle<SceneObject> EditorAdapter::GetActiveInstance() { return CallIfSet(Hooks()._funGetActiveInstance); }

bool EditorAdapter::IsPaused() const { return CallIfSet(Hooks()._isPaused); }

bool EditorAdapter::IsPlayingOrWillChangePlaymode() { return CallIfSet(Hooks()._isPlayingOrWillChangePlaymode); }

Handle<Camera> EditorAdapter::GetSceneViewCamera() { return CallIfSet(Hooks()._funGetSceneViewCamera); }

Rect EditorAdapter::GetSceneViewRect() { return CallIfSet(Hooks()._funGetSceneViewRect); }

// Without a hook the answer is false, which callers read as a refusal.
bool EditorAdapter::Dialog(std::string_view str) { return CallIfSet(Hooks()._funDialog, str); }

bool EditorAdapter::DisplayCancelableProgressBar(std::string_view title, std::string_view info, float progress) {
  // Without a hook this gives false, so a long job that polls it runs on as not cancelled.
  return CallIfSet(Hooks()._funDisplayCancelableProgressBar, title, info, progress);
}

void EditorAdapter::ClearProgressBar() { CallIfSet(Hooks()._funClearProgressBar); }

}  // namespace quorvel
