#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/scene/engine_object.h"

namespace quorvel {

class Camera;
class SceneObject;
class Transform;

/// The services of a host editor: undo, asset files, selection, the scene view and dialogs. The host fills `Hooks`.
/// An operation whose hook is not set does nothing and gives none, false, zero or an empty text.
class EditorAdapter {
 public:
  using Target = const Ref<EngineObject>&;
  using Targets = std::span<const Ref<EngineObject>>;

  using FunRecordObject = Callback<void(Target, std::string_view name)>;
  using FunRecordCells = Callback<void(Target, std::span<const int> cells, std::string_view name)>;
  using FunRegisterCompleteObjectUndo = Callback<void(Target, std::string_view name)>;
  using FunRegisterCompleteObjectUndoArray = Callback<void(Targets, std::string_view name)>;
  using FunIncrementCurrentGroup = Callback<void()>;
  using FunSetCurrentGroupName = Callback<void(std::string_view name)>;
  using FunGetCurrentGroupName = Callback<std::string()>;
  using FunCollapseUndoOperations = Callback<void(int groupID)>;
  using FunGetCurrentGroup = Callback<int()>;
  using FunSetDirty = Callback<void(Target)>;
  using FunIsPause = Callback<bool()>;
  using FunLoadAssetAtPath = Callback<Ref<EngineObject>(std::string_view path, const reflect::TypeInfo&)>;
  using FunCreateAsset = Callback<void(Target, std::string_view path)>;
  using FunSaveAssets = Callback<void()>;
  using FunGetTemplateObject = Callback<Ref<EngineObject>(Target)>;
  using FunGetAssetPath = Callback<std::string(Target)>;
  using FunGetActiveTransform = Callback<Handle<Transform>()>;
  using FunGetActiveTransforms = Callback<std::vector<Handle<Transform>>()>;
  using FunGetSelInstances = Callback<std::vector<Handle<SceneObject>>()>;
  using FunGetActiveInstance = Callback<Handle<SceneObject>()>;
  using FunInstantiateTemplate = Callback<Ref<EngineObject>(Target)>;
  using DelegatePlaymodeStateChanged = Callback<void()>;
  using FunIsPlayingOrWillChangePlaymode = Callback<bool()>;
  using FunGetSceneViewCamera = Callback<Handle<Camera>()>;
  using FunGetSceneViewRect = Callback<Rect()>;
  using FunRefresh = Callback<void()>;
  using FunDialog = Callback<bool(std::string_view message)>;
  using FunDisplayCancelableProgressBar = Callback<bool(std::string_view title, std::string_view info, float progress)>;
  using FunClearProgressBar = Callback<void()>;

  struct HookTable {
    FunRecordObject _recordObject;
    /// Beyond the host's usual services: a stroke over a large stage changes a few cells of grids of millions, and a
    /// step that keeps only those stays small. A host without it records the whole grid through `_recordObject`.
    FunRecordCells _recordCells;
    FunRegisterCompleteObjectUndo _registerCompleteObjectUndo;
    FunRegisterCompleteObjectUndoArray _registerCompleteObjectUndoArray;
    FunIncrementCurrentGroup _incrementCurrentGroup;
    FunSetCurrentGroupName _setCurrentGroupName;
    FunGetCurrentGroupName _getCurrentGroupName;
    FunCollapseUndoOperations _collapseUndoOperations;
    FunGetCurrentGroup _getGetCurrentGroup;
    FunSetDirty _setDirty;
    FunIsPause _isPaused;
    FunLoadAssetAtPath _loadAssetAtPath;
    FunCreateAsset _createAsset;
    FunSaveAssets _saveAssets;
    FunGetTemplateObject _getTemplateObject;
    FunGetAssetPath _getGetAssetPath;
    FunGetActiveTransform _funGetActiveTransform;
    FunGetActiveTransforms _funGetActiveTransforms;
    FunGetSelInstances _funGetSelInstances;
    FunGetActiveInstance _funGetActiveInstance;
    FunInstantiateTemplate _funInstantiateTemplate;
    /// For the host's own use; the framework never raises it.
    DelegatePlaymodeStateChanged OnPlaymodeStateChanged;
    FunIsPlayingOrWillChangePlaymode _isPlayingOrWillChangePlaymode;
    FunGetSceneViewCamera _funGetSceneViewCamera;
    FunGetSceneViewRect _funGetSceneViewRect;
    FunRefresh _funRefresh;
    FunDialog _funDialog;
    FunDisplayCancelableProgressBar _funDisplayCancelableProgressBar;
    FunClearProgressBar _funClearProgressBar;
  };
  static HookTable& Hooks();

  /// Call these before a change, so that undo can restore the state. They ignore none.
  static void RecordObject(Target objectToUndo, std::string_view name);
  /// Of a cell grid (heights, masks, cube masks, editor masks, cell types, pass values), only the cells at these
  /// indexes change; a host that cannot record cells records the whole grid.
  static void RecordCells(Target grid, std::span<const int> cells, std::string_view name);
  static void RegisterCompleteObjectUndo(Target objectsToUndo, std::string_view name);
  static void RegisterCompleteObjectUndoArray(Targets objectsToUndo, std::string_view name);
  /// Opens a new undo group.
  static void IncrementCurrentGroup();
  static void SetCurrentGroupName(std::string_view name);
  static std::string GetCurrentGroupName();
  /// Makes one undo step of all that was recorded since the group was opened.
  static void CollapseUndoOperations(int groupID);
  static int GetCurrentGroup();

  /// Marks an asset for `SaveAssets` to write. Ignores none.
  static void SetDirty(Target target);
  /// Asset paths start with "Assets/", which stands for the data folder.
  static Ref<EngineObject> LoadAssetAtPath(std::string_view assetPath, const reflect::TypeInfo& type);
  /// Makes the asset's folder first.
  static void CreateAsset(Target asset, std::string_view path);
  /// Where an asset path lies on the disk; throws for one that leaves the project.
  static std::string FileOfAsset(std::string_view assetPath);
  static void SaveAssets();
  /// Has the host rescan its asset folders.
  static void Refresh();
  static Ref<EngineObject> GetTemplateObject(Target targetObject);
  static std::string GetAssetPath(Target targetObject);
  static Ref<EngineObject> InstantiateTemplate(Target target);

  static Handle<Transform> GetActiveTransform();
  static std::vector<Handle<Transform>> GetActiveTransforms();
  static std::vector<Handle<SceneObject>> GetSelInstances();
  static Handle<SceneObject> GetActiveInstance();

  /// Asked of an adapter object, unlike the others; the adapter holds nothing of its own.
  bool IsPaused() const;
  static bool IsPlayingOrWillChangePlaymode();
  static Handle<Camera> GetSceneViewCamera();
  static Rect GetSceneViewRect();

  /// True when the user agrees.
  static bool Dialog(std::string_view str);
  /// `progress` runs from 0 to 1. True when the user has cancelled.
  static bool DisplayCancelableProgressBar(std::string_view title, std::string_view info, float progress);
  static void ClearProgressBar();
};

}  // namespace quorvel
