#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class EditorData;
class FolderStore;

/// The host of the stage editor: it fills the hooks of `EditorAdapter` while it is installed. Undo keeps snapshots of
/// whole objects in named groups, and of a cell grid only the cells that a step changes; assets are the files below one
/// folder, the data folder "Assets/"; a dialog and the progress bar are states that the host's window shows.
class EditorHost : public Object {
 public:
  /// One recorded object, as it was before and, once undone, as it was after. A cell grid recorded by its cells keeps
  /// only those: each with its value before the step, which an undo or a redo swaps with the grid's.
  struct Entry {
    Ref<EngineObject> target;
    Ref<Object> before;
    Ref<Object> after;
    std::vector<std::pair<int, int32_t>> cells;
    /// The indexes of `cells`, while the step may still record more.
    std::unordered_set<int> held;
    bool byCells = false;
  };
  struct Group {
    int id = 0;
    std::string name;
    std::vector<Entry> entries;
  };
  /// What the window asks; a yes runs `retry` again, in which this question and those agreed to before it answer yes.
  struct Question {
    std::string message;
    std::function<void()> retry;
    std::vector<std::string> agreed;
  };
  struct ProgressBar {
    std::string title, info;
    float progress = 0;
    bool cancelRequested = false;
  };

  explicit EditorHost(std::string assetsFolder);
  ~EditorHost() override;

  /// Fills the hooks, and answers the stage items' question whether one is a monster; the last host installed serves
  /// them.
  void Install();
  void Uninstall();

  // Undo

  void RecordObject(const Ref<EngineObject>& target, std::string_view name);
  /// Records the cells of a grid before they change; the first record of each cell in a step counts. For an object
  /// that is no cell grid, and a grid recorded whole in this step, it is `RecordObject`.
  void RecordCells(const Ref<EngineObject>& target, std::span<const int> cells, std::string_view name);
  void IncrementCurrentGroup();
  void SetCurrentGroupName(std::string_view name);
  /// The name of the group just undone or redone, else of the open group.
  std::string GetCurrentGroupName() const;
  int GetCurrentGroup() const { return _nextGroup; }
  /// Joins the groups from `groupID` on into one step, named after the first with a name.
  void CollapseUndoOperations(int groupID);
  bool CanUndo() const { return !_undo.empty(); }
  bool CanRedo() const { return !_redo.empty(); }
  std::string UndoName() const { return CanUndo() ? _undo.back().name : std::string(); }
  std::string RedoName() const { return CanRedo() ? _redo.back().name : std::string(); }
  /// Restores the objects of the last step; false when there is none. `afterUndoRedo` runs after either.
  bool Undo();
  bool Redo();
  Callback<void()> afterUndoRedo;
  const std::vector<Group>& UndoSteps() const { return _undo; }
  /// The bytes that the last undo step keeps of the grid cells that it recorded.
  size_t UndoCellBytes() const;
  /// Restoring a record asset puts copies of its records in place, so the scene shows these instead of the
  /// records of that exact class that it holds.
  static void ReplaceSceneRecords(const reflect::TypeInfo* type, const std::vector<Ref<EditorData>>& records);

  // Assets

  /// "Assets/x" is the file x of the folder; "Assets/x#member" is the record asset that the document x holds in that
  /// member, as it is being edited. None for another class.
  Ref<EngineObject> LoadAssetAtPath(std::string_view assetPath, const reflect::TypeInfo& type);
  /// Refuses a path inside a file ("x#member"), which only its document makes.
  void CreateAsset(const Ref<EngineObject>& asset, std::string_view assetPath);
  /// What is saved on behalf of objects without a file of their own: a stage's sub-assets belong to its root.
  void SetDocument(const Ref<Asset>& root, std::string_view assetPath);
  void SetDirty(const Ref<EngineObject>& target);
  /// Whether the documents differ from their files: an edit since the last save that is not undone, or one that no
  /// undo step recorded. Undoing back to the step that was saved leaves none.
  bool HasUnsavedEdits() const { return !_dirty.empty() && (_offRecord || TopStep() != _savedStep); }
  /// Writes every dirty asset through a temporary file, so that a failure leaves the old file whole. False when one
  /// failed; it stays dirty and the failure is logged.
  bool SaveAssets();
  /// While held, a save asked for through the hooks only waits: the caller writes everything once, or drops the save.
  void HoldSaves(bool hold) { _holdingSaves = hold; }
  /// Why the last save failed, one line for each file that it could not write; empty after a whole save.
  const std::vector<std::string>& SaveFailures() const { return _saveFailures; }
  const std::string& AssetsFolder() const { return _assetsFolder; }

  // Dialogs and progress

  /// Answers a pending retry's question, and otherwise asks: the window shows `PendingQuestion`.
  bool Dialog(std::string_view message);
  /// Runs `action`; when it asks, the window offers to run it again with the answer yes.
  void RunAsking(const std::function<void()>& action);
  const std::optional<Question>& PendingQuestion() const { return _question; }
  void Answer(bool yes);
  bool DisplayCancelableProgressBar(std::string_view title, std::string_view info, float progress);
  void ClearProgressBar() { _progress.reset(); }
  const std::optional<ProgressBar>& Progress() const { return _progress; }
  void CancelProgress() {
    if (_progress) _progress->cancelRequested = true;
  }

 private:
  struct Dirty {
    Ref<Asset> asset;
    std::string path;
  };
  void Restore(Group& group, bool undo);
  /// The open group, made when there is none.
  Group& OpenGroup(std::string_view name);
  std::string PathOf(const Asset& asset) const;
  std::string FileOf(std::string_view path) const;
  /// The undo step that the documents stand at, 0 before the first.
  int TopStep() const { return _undo.empty() ? 0 : _undo.back().id; }

  std::string _assetsFolder;
  Ref<FolderStore> _store;
  std::vector<Group> _undo, _redo;
  std::vector<std::string> _saveFailures;
  int _nextGroup = 1;
  std::string _openName;
  std::string _lastName;
  Ref<Asset> _document;
  std::string _documentPath;
  std::vector<Dirty> _dirty;
  /// The step that the files were last written or read at.
  int _savedStep = 0;
  /// A change that no undo step holds was made since; only a save clears it.
  bool _offRecord = false;
  /// An undo or a redo marks what it restores dirty, which its step accounts for.
  bool _restoring = false;
  std::vector<std::pair<Ref<Asset>, std::string>> _created;
  std::optional<Question> _question;
  std::vector<std::string> _agreed;
  bool _holdingSaves = false;
  std::function<void()> _running;
  std::optional<ProgressBar> _progress;
};

}  // namespace quorvel
