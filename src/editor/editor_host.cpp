/*
 * Serves the editor's undo, asset and dialog calls by filling the hooks of EditorAdapter with
 * calls to the one installed host. A recording call must come before the edit: it opens or joins
 * the undo group numbered _nextGroup, and Undo and Redo move whole groups between two stacks while
 * Restore exchanges the values. Edited assets gather in _dirty until SaveAssets writes them, with
 * _savedStep tying the undo position to the last save. A question does not block: the asking
 * action gets a no, and a later yes runs it again.
 */
#include "editor/editor_host.h"

#include <algorithm>

#include "engine/assets/asset_file.h"
#include "engine/assets/asset_store.h"
#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/reflect/clone.h"
#include "engine/reflect/member.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/engine.h"
#include "foundation/editing/editor_adapter.h"
#include "scene/game_scene.h"
#include "scene/items/template_obj.h"
#include "stage/records/cell_layers.h"
#include "stage/records/editor_data.h"
#include "stage/records/stage_items.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

constexpr std::string_view kDataFolder = "Assets/";

// The single installed host. The hooks look it up on each call instead of holding a pointer of
// their own.
EditorHost*& Installed() {
  static EditorHost* host = nullptr;
  return host;
}

// Makes "Assets/stage/a.asset" and "stage/a.asset" the same path; the rest of the host compares
// and stores the short form.
std::string_view Relative(std::string_view assetPath) {
  return assetPath.starts_with(kDataFolder) ? assetPath.substr(kDataFolder.size()) : assetPath;
}

/// The cell grids of a stage: their snapshots copy the cells directly, since the stored form of a grid is a long text.
Ref<EditorAssetBase> AsGrid(const Ref<EngineObject>& target) {
  // These types must match those in WithCells: a grid named only here would be taken for a cell
  // grid but never give any cells.
  if (target.As<HeightAsset>() || target.As<MaskAsset>() || target.As<CubeMaskAsset>() ||
      target.As<EditorMaskAsset>() || target.As<CellTypeAsset>() || target.As<CellPassAsset>()) {
    return target.As<EditorAssetBase>();
  }
  return nullptr;
}

/// A copy of the stored members of `target`.
Ref<Object> Snapshot(const Ref<EngineObject>& target) {
  if (const Ref<EditorAssetBase> grid = AsGrid(target)) {
    // Created from the runtime class, so the copy has the same grid type as its source.
    const Ref<EditorAssetBase> copy = reflect::ClassOf(*grid).Create().Cast<EditorAssetBase>();
    copy->CopyFrom(grid);
    return copy;
  }
  return reflect::CloneObject(*target);
}

/// Calls `use` with the cells of a grid asset; false for any other object, or a grid without its record.
template <class Use>
bool WithCells(EngineObject& target, Use use) {
  const auto in = [&](auto* grid) {
    // A false result lets the chain below try the next type, and ends as false when no type fits.
    if (!grid || !grid->target) return false;
    use(grid->Cells());
    return true;
  };
  return in(dynamic_cast<HeightAsset*>(&target)) || in(dynamic_cast<MaskAsset*>(&target)) ||
         in(dynamic_cast<CubeMaskAsset*>(&target)) || in(dynamic_cast<EditorMaskAsset*>(&target)) ||
         in(dynamic_cast<CellTypeAsset*>(&target)) || in(dynamic_cast<CellPassAsset*>(&target));
}

/// Puts the recorded values back into the grid, and keeps the grid's own in their place.
void SwapCells(EditorHost::Entry& entry) {
  WithCells(*entry.target, [&](auto cells) {
    using Cell = std::remove_reference_t<decltype(cells[0])>;
    // Exchanging makes one list serve both directions. With cell 12 recorded as 5 and now holding
    // 9, undo puts 5 into the grid and 9 into the entry, and redo exchanges them back.
    for (auto& [index, value] : entry.cells) {
      const auto before = static_cast<int32_t>(cells[static_cast<size_t>(index)]);
      cells[static_cast<size_t>(index)] = static_cast<Cell>(value);
      value = before;
    }
  });
}

/// Writes the recorded values of a cell entry into a whole copy of its grid, which then holds the grid as it was.
void WriteCellsInto(const EditorHost::Entry& entry, const Ref<Object>& copy) {
  const Ref<EngineObject> grid = copy.As<EngineObject>();
  if (!grid) return;
  WithCells(*grid, [&](auto cells) {
    using Cell = std::remove_reference_t<decltype(cells[0])>;
    for (const auto& [index, value] : entry.cells) cells[static_cast<size_t>(index)] = static_cast<Cell>(value);
  });
}

/// Puts the stored members of `from` into `target`; `from` stays as it was.
void CopyInto(const Ref<Object>& from, const Ref<EngineObject>& target) {
  if (const Ref<EditorAssetBase> grid = AsGrid(target)) return grid->CopyFrom(from.As<EditorAssetBase>());
  reflect::Cloner().Copy(*from, *target);
}

}  // namespace

EditorHost::EditorHost(std::string assetsFolder)
    : _assetsFolder(std::move(assetsFolder)), _store(MakeRef<FolderStore>(_assetsFolder)) {}

EditorHost::~EditorHost() { Uninstall(); }

// Takes over all hooks, also from a host installed earlier, which then no longer receives calls.
void EditorHost::Install() {
  Installed() = this;
  auto& hooks = EditorAdapter::Hooks();
  const auto host = [] { return Installed(); };
  hooks._recordObject = [=](const Ref<EngineObject>& target, std::string_view name) {
    host()->RecordObject(target, name);
  };
  // Both ways of recording an object take the same full snapshot.
  hooks._registerCompleteObjectUndo = hooks._recordObject;
  hooks._recordCells = [=](const Ref<EngineObject>& target, std::span<const int> cells, std::string_view name) {
    host()->RecordCells(target, cells, name);
  };
  hooks._registerCompleteObjectUndoArray = [=](std::span<const Ref<EngineObject>> targets, std::string_view name) {
    for (const Ref<EngineObject>& target : targets) host()->RecordObject(target, name);
  };
  hooks._incrementCurrentGroup = [=] { host()->IncrementCurrentGroup(); };
  hooks._setCurrentGroupName = [=](std::string_view name) { host()->SetCurrentGroupName(name); };
  hooks._getCurrentGroupName = [=] { return host()->GetCurrentGroupName(); };
  hooks._collapseUndoOperations = [=](int group) { host()->CollapseUndoOperations(group); };
  hooks._getGetCurrentGroup = [=] { return host()->GetCurrentGroup(); };
  hooks._setDirty = [=](const Ref<EngineObject>& target) { host()->SetDirty(target); };
  hooks._isPaused = [] { return false; };
  hooks._loadAssetAtPath = [=](std::string_view path, const reflect::TypeInfo& type) {
    return host()->LoadAssetAtPath(path, type);
  };
  hooks._createAsset = [=](const Ref<EngineObject>& asset, std::string_view path) { host()->CreateAsset(asset, path); };
  hooks._saveAssets = [=] {
    // While saves are held, a request through the hook is dropped here; the assets stay in _dirty
    // for a later save.
    if (!host()->_holdingSaves) host()->SaveAssets();
  };
  hooks._getGetAssetPath = [=](const Ref<EngineObject>& target) {
    const Ref<Asset> asset = target.As<Asset>();
    return asset && !asset->Path().empty() ? std::string(kDataFolder) + asset->Path() : std::string();
  };
  hooks._isPlayingOrWillChangePlaymode = [] { return Engine::IsPlaying(); };
  hooks._funRefresh = [=] { host()->_store->Refresh(); };
  hooks._funDialog = [=](std::string_view message) { return host()->Dialog(message); };
  hooks._funDisplayCancelableProgressBar = [=](std::string_view title, std::string_view info, float progress) {
    return host()->DisplayCancelableProgressBar(title, info, progress);
  };
  hooks._funClearProgressBar = [=] { host()->ClearProgressBar(); };
  // An item on a cell marked for template monsters stands for a monster: the view's switches show it as one.
  TemplateObj::onTemplateSelected = [](const StageItemTarget& item) {
    const Ref<SceneData> data = GameScene::CurrentData();
    return data && data->CheckTemplateMonster(item.pos());
  };
}

void EditorHost::Uninstall() {
  // A host that has been replaced must not clear the hooks of its successor, for instance when it
  // is destroyed later.
  if (Installed() != this) return;
  EditorAdapter::Hooks() = {};
  TemplateObj::onTemplateSelected = nullptr;
  Installed() = nullptr;
}

// Undo

EditorHost::Group& EditorHost::OpenGroup(std::string_view name) {
  // The group is created by the first record, not by IncrementCurrentGroup, so a stroke that
  // records nothing leaves no empty undo step. A name set through SetCurrentGroupName wins over
  // the one passed in.
  if (_undo.empty() || _undo.back().id != _nextGroup) {
    _undo.push_back({_nextGroup, _openName.empty() ? std::string(name) : _openName, {}});
  }
  // A new edit starts from the present state, so steps undone before it can no longer be redone.
  _redo.clear();
  return _undo.back();
}

// Keeps the state before the step. A second call for the same object in the same group takes no
// new snapshot, since the object may already have changed by then.
void EditorHost::RecordObject(const Ref<EngineObject>& target, std::string_view name) {
  if (!target) return;
  Group& group = OpenGroup(name);
  const auto found = std::ranges::find(group.entries, target, &Entry::target);
  if (found == group.entries.end()) {
    group.entries.push_back({target, Snapshot(target), nullptr});
  } else if (found->byCells) {
    // The grid is recorded whole from now on; the cells recorded before it changed give its state before the step.
    found->before = Snapshot(target);
    WriteCellsInto(*found, found->before);
    found->cells = {};
    found->held = {};
    found->byCells = false;
  }
}

// Records single cells of a grid, which spares a copy of the whole grid for a small stroke. Later
// calls in the same group add only cells not yet held; anything that is no grid goes to
// RecordObject.
void EditorHost::RecordCells(const Ref<EngineObject>& target, std::span<const int> cells, std::string_view name) {
  if (!target) return;
  if (!AsGrid(target)) return RecordObject(target, name);
  Group& group = OpenGroup(name);
  auto found = std::ranges::find(group.entries, target, &Entry::target);
  if (found == group.entries.end()) {
    group.entries.push_back({target, nullptr, nullptr, {}, {}, true});
    found = group.entries.end() - 1;
  }
  // The grid is already held whole in this group, which covers every cell.
  if (!found->byCells) return;
  Entry& entry = *found;
  const bool hasCells = WithCells(*target, [&](auto grid) {
    for (const int index : cells) {
      // Indices outside the grid are skipped, and only the first value of a cell is kept: if cell
      // 40 goes from 2 to 3 to 4 within one step, undo must return it to 2.
      if (index < 0 || static_cast<size_t>(index) >= grid.size() || !entry.held.insert(index).second) continue;
      entry.cells.emplace_back(index, static_cast<int32_t>(grid[static_cast<size_t>(index)]));
    }
  });
  // A grid without its record is recorded whole, as any other object.
  if (!hasCells) {
    entry.byCells = false;
    entry.before = Snapshot(target);
  }
}

// Estimates the memory of the newest step's cell records. The vector counts by its capacity; the
// set counts by its buckets plus an assumed node of one int and two pointers per entry.
size_t EditorHost::UndoCellBytes() const {
  if (_undo.empty()) return 0;
  size_t bytes = 0;
  for (const Entry& entry : _undo.back().entries) {
    bytes += entry.cells.capacity() * sizeof(entry.cells[0]);
    bytes += entry.held.bucket_count() * sizeof(void*) + entry.held.size() * (sizeof(int) + 2 * sizeof(void*));
  }
  return bytes;
}

// Closes the current step by moving the number on; the next record then no longer matches the
// group on top.
void EditorHost::IncrementCurrentGroup() {
  ++_nextGroup;
  _openName.clear();
}

void EditorHost::SetCurrentGroupName(std::string_view name) {
  _openName = name;
  // Renames the group if it has already been opened; otherwise the name waits in _openName.
  if (!_undo.empty() && _undo.back().id == _nextGroup) _undo.back().name = name;
}

// While the callback of an undo or redo runs, this gives the name of the restored step, so the
// callback can tell which kind of edit was reversed.
std::string EditorHost::GetCurrentGroupName() const { return _lastName.empty() ? _openName : _lastName; }

// Merges every step from groupID onwards into one that takes the first one's number. With steps 4,
// 5 and 6, collapsing from 5 leaves 4 and a merged 5.
void EditorHost::CollapseUndoOperations(int groupID) {
  const auto first = std::ranges::find_if(_undo, [&](const Group& group) { return group.id >= groupID; });
  if (first == _undo.end()) return;
  Group merged{first->id, {}, {}};
  for (auto each = first; each != _undo.end(); ++each) {
    // The earliest step that has a name gives the merged step its name.
    if (merged.name.empty()) merged.name = each->name;
    for (Entry& entry : each->entries) {
      // The earliest record of an object wins, as it holds the state before the whole merged step.
      // A later record is dropped when the earlier one is whole, and otherwise adds only what the
      // earlier one lacks.
      const auto known = std::ranges::find(merged.entries, entry.target, &Entry::target);
      if (known == merged.entries.end()) {
        merged.entries.push_back(std::move(entry));
      } else if (known->byCells && entry.byCells) {
        // Cells that the earlier group left alone were, before the later one, as they were before both.
        for (const auto& [index, value] : entry.cells) {
          if (known->held.insert(index).second) known->cells.emplace_back(index, value);
        }
      } else if (known->byCells) {
        // A whole record taken after the earlier group's cells had changed: those cells go back into it.
        entry.cells = std::move(known->cells);
        WriteCellsInto(entry, entry.before);
        entry.cells = {};
        *known = std::move(entry);
      }
    }
  }
  _undo.erase(first, _undo.end());
  _undo.push_back(std::move(merged));
}

// Puts one group's values back and marks each target dirty. Cell entries exchange their values in
// place, while whole entries need a separate copy for each direction.
void EditorHost::Restore(Group& group, bool undo) {
  _restoring = true;
  // Resets the flag even when a copy or the callback throws.
  const ScopeExit restored([&] { _restoring = false; });
  if (undo) {
    // Undo walks the entries backwards and redo walks them forwards.
    for (auto entry = group.entries.rbegin(); entry != group.entries.rend(); ++entry) {
      if (!entry->target) continue;
      if (entry->byCells) {
        entry->held = {};
        SwapCells(*entry);
        SetDirty(entry->target);
        continue;
      }
      // Taken at undo time, so it holds everything the step did after the object was recorded, and
      // steps that are never undone do not pay for a second copy.
      entry->after = Snapshot(entry->target);
      CopyInto(entry->before, entry->target);
      SetDirty(entry->target);
    }
  } else {
    for (Entry& entry : group.entries) {
      if (entry.target && entry.byCells) {
        SwapCells(entry);
        SetDirty(entry.target);
        continue;
      }
      // Whole entries have a state to return to only if the undo saw their target.
      if (!entry.target || !entry.after) continue;
      CopyInto(entry.after, entry.target);
      SetDirty(entry.target);
    }
  }
  // Set only around the callback, which is where GetCurrentGroupName should report the restored
  // step.
  _lastName = group.name;
  if (afterUndoRedo) afterUndoRedo();
  _lastName.clear();
}

bool EditorHost::Undo() {
  if (_undo.empty()) return false;
  Group group = std::move(_undo.back());
  _undo.pop_back();
  Restore(group, true);
  _redo.push_back(std::move(group));
  // Closes the group that is now on top. After undoing step 8 the counter goes from 8 to 9, so a
  // new edit opens step 9 instead of joining step 7.
  ++_nextGroup;
  return true;
}

// Restores before the group goes back on the undo stack; an empty redo stack gives false and
// changes nothing.
bool EditorHost::Redo() {
  if (_redo.empty()) return false;
  Group group = std::move(_redo.back());
  _redo.pop_back();
  Restore(group, false);
  _undo.push_back(std::move(group));
  ++_nextGroup;
  return true;
}

// Exchanges the scene's records of one class for the given ones. Without a scene or its data there
// is nothing to do.
void EditorHost::ReplaceSceneRecords(const reflect::TypeInfo* type, const std::vector<Ref<EditorData>>& records) {
  if (!GameScene::HasInstance() || !GameScene::Instance().GetSceneData()) return;
  GameScene& scene = GameScene::Instance();
  // Gathered first, so that no record is removed while the lists are being walked.
  std::vector<Ref<EditorData>> shown;
  for (const std::vector<Ref<EditorData>>& list : scene.ObjDatas().Values()) {
    for (const Ref<EditorData>& record : list) {
      // Only the exact class counts; records of a derived class stay in the scene.
      if (record && &reflect::ClassOf(*record) == type) shown.push_back(record);
    }
  }
  for (const Ref<EditorData>& record : shown) scene.RemoveEditData(record);
  for (const Ref<EditorData>& record : records) scene.AddEditData(record, true);
}

// Assets

std::string EditorHost::FileOf(std::string_view path) const { return files::SafeJoin(_assetsFolder, Relative(path)); }

// Looks in three places in turn: inside the open document, among assets created here, then in the
// store. An asset of the wrong type gives null in each case.
Ref<EngineObject> EditorHost::LoadAssetAtPath(std::string_view assetPath, const reflect::TypeInfo& type) {
  const std::string relative(Relative(assetPath));
  // A path such as "stage/a.asset#items" names a stored reference member of the open document.
  // Other documents are not searched, and a plain value member gives null.
  if (const size_t part = relative.find('#'); part != std::string::npos) {
    if (!_document || relative.substr(0, part) != _documentPath) return nullptr;
    const reflect::Member* member = reflect::ClassOf(*_document).Find(relative.substr(part + 1));
    if (!member || !member->IsStored() || !member->type->IsReference()) return nullptr;
    const Ref<EngineObject> held = member->Get<Ref<Object>>(*_document).As<EngineObject>();
    return held && type.IsInstance(*held) ? held : nullptr;
  }
  // Checked before the store, so the caller gets the very object that was created and may have
  // been edited since, not a second one read from its file.
  for (const auto& [asset, path] : _created) {
    if (path == relative) return type.IsInstance(*asset) ? asset : nullptr;
  }
  if (!files::IsFile(FileOf(relative))) return nullptr;
  const Ref<Asset> asset = _store->Load(relative);
  return asset && type.IsInstance(*asset) ? asset : nullptr;
}

// Registers the asset under its path and saves at once. That save covers every other dirty asset
// too.
void EditorHost::CreateAsset(const Ref<EngineObject>& object, std::string_view assetPath) {
  const Ref<Asset> asset = object.As<Asset>();
  if (!asset) return Log::Error("CreateAsset: {0} is no asset", assetPath);
  const std::string relative(Relative(assetPath));
  if (relative.find('#') != std::string::npos) return Log::Error("CreateAsset: {0} lies inside a file", assetPath);
  // One path stands for one asset: a new asset takes the place of an earlier one with the same
  // path.
  std::erase_if(_created, [&](const auto& created) { return created.second == relative; });
  _created.emplace_back(asset, relative);
  _dirty.push_back({asset, relative});
  SaveAssets();
}

void EditorHost::SetDocument(const Ref<Asset>& root, std::string_view assetPath) {
  _document = root;
  _documentPath = Relative(assetPath);
  _dirty.clear();
  // The document counts as saved at the present undo position.
  _savedStep = TopStep();
  _offRecord = false;
}

// An empty result means the asset has no file of its own. The paths of created assets and of the
// document come first; a path with "#" belongs to a part of another file.
std::string EditorHost::PathOf(const Asset& asset) const {
  for (const auto& [created, path] : _created) {
    if (created.Get() == &asset) return path;
  }
  if (&asset == _document.Get()) return _documentPath;
  const std::string& path = asset.Path();
  return path.find('#') == std::string::npos ? path : std::string();
}

void EditorHost::SetDirty(const Ref<EngineObject>& target) {
  // A change belongs to a step when that step is open and was not yet saved; any other stays unsaved until a save.
  if (!_restoring && (_undo.empty() || _undo.back().id != _nextGroup || TopStep() == _savedStep)) _offRecord = true;
  Ref<Asset> asset = target.As<Asset>();
  std::string path = asset ? PathOf(*asset) : std::string();
  if (path.empty()) {
    // A sub-asset or a scene object: what is saved is the document it belongs to.
    if (!_document) return;
    asset = _document;
    path = _documentPath;
  }
  // Each asset is listed once, however many edits it gets before the save.
  if (std::ranges::any_of(_dirty, [&](const Dirty& dirty) { return dirty.asset == asset; })) return;
  _dirty.push_back({asset, path});
}

// Tries every dirty asset even after a failure. Those that failed stay in _dirty for the next
// attempt, and their messages are kept in _saveFailures.
bool EditorHost::SaveAssets() {
  std::vector<Dirty> failed;
  _saveFailures.clear();
  for (const Dirty& dirty : _dirty) {
    const std::string file = FileOf(dirty.path);
    // The text goes to a file beside the target and is then moved over it, so a failed write
    // leaves the previous content in place.
    const std::string temporary = file + ".saving";
    try {
      const std::string text = AssetToText(*dirty.asset);
      files::CreateFolder(files::Parent(file));
      try {
        files::WriteText(temporary, text);
        files::Move(temporary, file);
      } catch (...) {
        // The cleanup is guarded so that its own failure does not replace the error that is
        // reported.
        Guarded([&] { files::Remove(temporary); });
        throw;
      }
    } catch (const std::exception& failure) {
      Log::Error("Saving {0} failed; the file is as it was: {1}", dirty.path, failure.what());
      _saveFailures.push_back(fmt::format("{}: {}", dirty.path, failure.what()));
      failed.push_back(dirty);
    }
  }
  _dirty = std::move(failed);
  if (!_dirty.empty()) return false;
  // Reached only when everything was written; after a partial failure the document keeps its
  // earlier saved position.
  _savedStep = TopStep();
  _offRecord = false;
  return true;
}

// Dialogs and progress

bool EditorHost::Dialog(std::string_view message) {
  // Agreement is matched by the exact text, so a message that differs between two runs is asked
  // again. Otherwise the question is kept with the running action, and the caller has to treat the
  // false as a no for now.
  if (std::ranges::count(_agreed, message)) return true;
  _question = Question{std::string(message), _running, _agreed};
  return false;
}

// Remembers the action so that Dialog can store it for a retry. The outer action is put back
// afterwards, which lets calls nest.
void EditorHost::RunAsking(const std::function<void()>& action) {
  const std::function<void()> outer = std::exchange(_running, action);
  Guarded(action);
  _running = outer;
}

// A yes runs the action again from its start with the answers so far. If it asks A and then B, the
// first yes reruns it with A agreed, it stops at B, and the second yes reruns it with both.
void EditorHost::Answer(bool yes) {
  if (!_question) return;
  // Taken out before the rerun, which may store a question of its own.
  Question question = *std::exchange(_question, std::nullopt);
  if (!yes || !question.retry) return;
  _agreed = std::move(question.agreed);
  _agreed.push_back(std::move(question.message));
  RunAsking(question.retry);
  // Agreement holds for this run only; starting the action afresh asks again.
  _agreed.clear();
}

bool EditorHost::DisplayCancelableProgressBar(std::string_view title, std::string_view info, float progress) {
  // Each call builds a new bar, so an earlier cancel request is carried over and later reports go
  // on returning true.
  const bool cancelled = _progress && _progress->cancelRequested;
  _progress = ProgressBar{std::string(title), std::string(info), std::clamp(progress, 0.0f, 1.0f), cancelled};
  return cancelled;
}

}  // namespace quorvel
