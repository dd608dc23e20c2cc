#pragma once

#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "foundation/editing/editor_adapter.h"
#include "stage/export/combine_mesh_util.h"
#include "stage/records/all_records.h"

namespace quorvel {

class BrushBase;
class Camera;
class Material;
class Mesh;
struct combine_info_template;
class SceneData;
class StrongholdHelper;
class TemplateObj;
struct CellMonsterBrushTarget;
struct CellTypeBrushTarget;
struct CombineMeshBrushTarget;

/// One small-mesh placement sample; the combine mesh brush builds its pattern from it.
struct CombineMeshPosData {
  Vec3 pos;
  Vec3 rot;
  Vec3 scale = kOne;
  int index = 0;
  /// Unset, so that a receiving operation that does not look it up carries the default level.
  int qualityLevel = CombineMeshUtil::DEFAULT_QUALITYLEVEL;
};

/// The component through which a developer edits one stage in the host editor. It loads a stage in edit mode, keeps the
/// selection, and changes and saves the stage's records. Every change goes to the in-memory copies of the stage's
/// sub-assets; only the saves write asset files, through `EditorAdapter`.
class StageEditor : public Component {
 public:
  static constexpr float GIZMO_SIZE = 1.0f;
  static constexpr int MAX_COMBINE_VERTEX = 6000, MID_COMBINE_VERTEX = 3000, LOW_COMBINE_VERTEX = 2000;
  static constexpr float MID_PRE = 0.65f, LOW_PRE = 0.25f;
  static constexpr std::string_view STAGE_EDITOR = "*StageEditor";
  // The undo groups; after an undo or a redo, the name of the group decides what is rebuilt.
  static constexpr std::string_view STAGE_HEIGHT_UNDO = "Stage_Height_Undo", STAGE_BLOCK_UNDO = "Stage_Block_Undo",
                                    STAGE_WATERBLOCK_UNDO = "Stage_WaterBlock_Undo",
                                    STAGE_CUBE_UNDO = "Stage_Cube_Undo", STAGE_MASK_UNDO = "Stage_Mask_Undo",
                                    STAGE_COMBINE_MESH_UNDO = "Stage_Combine_Mesh_Undo",
                                    STAGE_ITEM_UNDO = "Stage_Item_Undo", STAGE_CINEMA_UNDO = "Stage_Cinema_Undo",
                                    STAGE_MONSTER_UNDO = "Stage_Monster_Undo";
  static constexpr std::string_view FILTER_ROOT_STR = "FilterRoot";
  /// Components above 1 saturate when drawn.
  static constexpr Color POINT_NORMAL_COLOR{255, 0, 255, 1}, POINT_SELECT_COLOR{0, 0, 1, 1},
      FILTER_RESULT_COLOR{96, 96, 96, 0.5f};
  static const std::string LOW_ITEM, L2_ITEM;

  /// The layer bits of a stage area.
  enum EAreaLayer : uint32_t {
    Default = 1,
    PK = 2,
    SpawnPoint = 4,
    Weather = 8,
    Resurrect = 16,
    BGM = 32,
    District = 64,
    Task = 128,
  };

  /// A monster of the cell-monster placement.
  struct NPCData {
    NPCData(int npcId, float minScale, float maxScale) : npc_id(npcId), min_scale(minScale), max_scale(maxScale) {}
    int npc_id = 0;
    Vec3 Pos{-1000, -1000, -1000};
    float min_scale = 0, max_scale = 0;
  };

  /// One scene patch's share of a small-mesh planting.
  struct PathData {
    explicit PathData(int cellIndex) : cell_index{cellIndex} {}
    int num() const { return _num; }
    void SetNum(int value) {
      _num = value;
      density = static_cast<float>(value) / 256;
    }

    std::vector<int> cell_index;
    float density = 1.0f / 256;
    /// One list for each kind of small mesh.
    std::vector<std::vector<CombineMeshPosData>> all_mesh;

   private:
    int _num = 1;
  };

  /// One candidate area of a random scattering.
  struct AreaInfo {
    int xMin = 0, zMin = 0, xMax = 0, zMax = 0;
    int cellSzie = 0;
    Ref<StageAreaTarget> area;
  };

  // The stage

  /// Unloads the stage there was, and loads this one in edit mode with `cam` as the streaming camera.
  void LoadStage(const Ref<EditorStageAsset>& stageAsset, const Handle<Camera>& cam);
  /// The selection stays as it is.
  void DestroyStage();
  void Clear();
  /// For the host after each undo or redo: rebuilds what the undone group changed.
  void OnUndoRedoCallback();
  /// After an undo or redo of a placement brush's group: the scene shows the restored records, and the selected
  /// groups are the restored ones.
  void RefreshAfterBrushUndo(std::string_view groupName);
  /// Renders the loaded stage from straight above, tile by tile, with two pixels to a world unit, and writes the PNG
  /// to `filePath` beside the data folder. The main camera streams each tile in and is left over the last one.
  void CreateStagePriveiew(std::string_view filePath);

  const Ref<SceneData>& GetSceneData() const { return _sceneData; }
  void SetSceneData(const Ref<SceneData>& data) { _sceneData = data; }
  const Ref<BrushBase>& CurBrush() const { return _curBrush; }
  void SetCurBrush(const Ref<BrushBase>& brush) { _curBrush = brush; }
  bool BrushEnable() const { return _brushEnable; }
  void SetBrushEnable(bool enable) { _brushEnable = enable; }
  float BlockApha() const { return _blockApha; }
  void SetBlockApha(float alpha) { _blockApha = alpha; }
  Handle<SceneObject> SelfInstance();

  // Materials over the finest terrain

  const Ref<Material>& ProspectMaterial() const { return _prospectMaterial; }
  void SetProspectMaterial(const Ref<Material>& material) { ReplaceMaterial(_prospectMaterial, material); }
  const Ref<Material>& BackGroundMaterial() const { return _backGroundMaterial; }
  void SetBackGroundMaterial(const Ref<Material>& material) { ReplaceMaterial(_backGroundMaterial, material); }
  const Ref<Material>& PriviewBrushMaterial() const { return _priviewBrushMaterial; }
  void SetPriviewBrushMaterial(const Ref<Material>& material) { ReplaceMaterial(_priviewBrushMaterial, material); }

  // The record assets of the loaded stage; none without a stage

  Ref<MonsterGroupAsset> monster_group_asset() const;
  Ref<CopyStageAsset> copy_stage_asset() const;
  Ref<StageDataCinemaAsset> stage_data_cinema_asset() const;
  Ref<StageDataItemAsset> stageDataItemAsset() const;
  Ref<StagePathTargetAsset> stage_path_asset() const;
  Ref<TaskAsset> task_asset() const;
  Ref<StageAreaTargetAsset> stage_area_target() const;

  // Saves: each runs the asset's checks, asks when they fail, and writes the working copy into the file at the
  // project-relative path. None when there was nothing to save or the user declined.

  Ref<MonsterGroupAsset> SaveMonster(std::string_view assetPath);
  Ref<CopyStageAsset> SaveStrongholdInfo(std::string_view assetPath);
  Ref<StageDataCinemaAsset> SaveStageCinema(std::string_view assetPath);
  /// Refuses items outside the stage and low-detail models, unless the user saves anyway.
  Ref<StageDataItemAsset> SaveStageItem(std::string_view assetPath);
  Ref<StagePathTargetAsset> SaveStagePath(std::string_view assetPath);
  Ref<TaskAsset> SaveTask(std::string_view assetPath);
  Ref<StageAreaTargetAsset> SaveAreas(std::string_view assetPath);

  // Stage areas

  Ref<StageAreaTarget> CreateArea(Vec3 pos, uint32_t layer);
  /// A copy of the corners, without the source's attributes.
  Ref<StageAreaTarget> CloneArea(const Ref<StageAreaTarget>& source);
  void RemoveArea(const Ref<StageAreaTarget>& area);
  Ref<StageAreaTarget> GetArea(int id) const;
  void AddPoint(const Ref<StageAreaTarget>& area, Vec3 pos);
  /// Inserts a corner in the middle of the edge that starts at `index`; its index, or -1.
  int AddPoint(const Ref<StageAreaTarget>& area, int index);
  /// Makes a corner and gives it to the scene; it does not join the area.
  Ref<AreaPointData> CreateAreaPoint(Vec3 pos, const Ref<StageAreaTarget>& area);
  void RemoveAreaPoint(const Ref<StageAreaTarget>& area, const Ref<AreaPointData>& point);
  void RemoveAreaPoint(const Ref<StageAreaTarget>& area, int pointIndex);
  /// Whether an attribute list of the area is still empty.
  bool CanCreateAreaData(const Ref<StageAreaTarget>& area) const;
  void DrawAreaGizmos() const;

  // Stage paths: ordered points on the ground, each shown by its own scene object

  /// Named after its id and selected, with no point selected.
  Ref<StagePathTarget> CreateStagePathTarget(StagePathTarget::PathType path_type);
  void RemoveStagePathTarget(const Ref<StagePathTarget>& stage_path);
  /// A point on the ground, with no rotation and scale 0, given to the scene; it does not join the path.
  Ref<PathPointData> CreatePathPoint(Vec3 pos, const Ref<StagePathTarget>& stage_path);
  void AddPathPoint(const Ref<StagePathTarget>& stage_path, Vec3 pos);
  /// Inserts a point halfway from `path_data` (the last point when not found) to the next one, wrapping to the first.
  Ref<PathPointData> AddPathPoint(const Ref<StagePathTarget>& stage_path, const Ref<PathPointData>& path_data);
  void RemovePathPoint(const Ref<StagePathTarget>& stage_path, const Ref<PathPointData>& path_point_data);
  static int GetPointIndex(const Ref<StagePathTarget>& stage_path, const Ref<PathPointData>& path_data);
  /// A point of the selected path; a loop wraps the index.
  bool GetPoint(int index, Vec3& pos) const;
  void DrawStagePathGizmos() const;

  // Monster groups and their spawn points

  Ref<MonsterGroupTarget> CreateMonsterGroupTarget(MonsterGroupTarget::EditorType type);
  Ref<RareMonsterGroupTarget> CreateRareMonsterGroupTarget();
  Ref<MonsterGroupTarget> CopyMonsterGroupTarget(const Ref<MonsterGroupTarget>& copy_monster);
  Ref<RareMonsterGroupTarget> CopyRareMonsterGroupTarget(const Ref<RareMonsterGroupTarget>& copy_monster);
  Ref<MonsterGroupTarget> GetMonsterGroupTarget(int id) const;
  Ref<RareMonsterGroupTarget> GetRareMonsterGroupTarget(int id) const;
  void RemoveMonster(const Ref<MonsterGroupTarget>& monster);
  void RemoveRareMonster(const Ref<RareMonsterGroupTarget>& monster);
  static int GetMonsterNum(const Ref<MonsterGroupTarget>& monster) { return monster->npc_count; }
  void ResetMonster() { sel_monster = nullptr; }
  static bool CheckAddAreaHas(const Ref<MonsterGroupTarget>& monster, int area_id);
  static bool CheckSubAreaHas(const Ref<MonsterGroupTarget>& monster, int area_id);
  /// False when the id is in that list already.
  static bool AddAreaToList(const Ref<MonsterGroupTarget>& monster, int areaID, bool addOrSub);
  /// A single-point group takes one point only.
  bool AddMonsterPoint(Vec3 pos, Vec3 scale, float rot, const Ref<MonsterGroupTarget>& monster);
  static Ref<MonsterPointData> CreateMonsterPoint(Vec3 pos, Vec3 scale, float rot,
                                                  const Ref<MonsterGroupTarget>& monster);
  Ref<MonsterPointData> CreateEditorPointData(Vec3 pos, Vec3 rot, Vec3 scale, const Ref<MonsterGroupTarget>& monster);
  void RemoveMonsterPoint(const Ref<MonsterGroupTarget>& monster, const Ref<MonsterPointData>& point);
  bool AddRareMonsterPoint(Vec3 pos, Vec3 scale, float rot, const Ref<RareMonsterGroupTarget>& monster);
  static Ref<RareMonsterPointData> CreateRareMonsterPoint(Vec3 pos, Vec3 scale, float rot,
                                                          const Ref<RareMonsterGroupTarget>& monster);
  void RemoveRareMonsterPoint(const Ref<RareMonsterGroupTarget>& monster, const Ref<RareMonsterPointData>& point);
  static void RandomAllSacle(const Ref<MonsterGroupTarget>& monster);

  // Random spawn points within a group's areas

  void UpdateRandomMonster(bool randomAll) { UpdateRandomMonster(sel_monster, randomAll); }
  void UpdateRandomMonster(const Ref<MonsterGroupTarget>& monster, bool randomAll);
  std::vector<Vec3> GetRandomPointList(const Ref<MonsterGroupTarget>& monster, int count);
  void GetAreaGroupSize();
  OrderedMap<int, int> GetAreaSizes(std::span<const int> add_List, std::span<const int> sub_List);
  OrderedMap<int, int> InitAreanums(std::span<const int> add_List, std::span<const int> sub_List, int allnum);
  static OrderedMap<int, int> InitCurrNums(std::span<const int> add_List);
  void AddOrRemoveAreaCell(const Ref<StageAreaTarget>& area, bool AddOrRemove, std::set<int>& cells) const;
  bool CheckPoint(const Ref<StageAreaTarget>& area, std::span<const Ref<StageAreaTarget>> sub_area, Vec3 pos) const;
  static bool CheckPointInSub(std::span<const Ref<StageAreaTarget>> sub_area, Vec3 pos);
  void CreateDistanceResultObj();
  /// Sets the height of every spawn point to the ground's, before the monsters are saved.
  void PrepareMonsterSave();

  // Quest records: single-point task monster groups, and task areas on the task layer

  Ref<MonsterGroupTarget> CreateTaskMonsterGroupTarget();
  void RemoveTaskMonster(const Ref<MonsterGroupTarget>& monster);
  Ref<StageAreaTarget> CreateTaskArea(Vec3 pos);
  Ref<StageAreaTarget> CloneTaskArea(const Ref<StageAreaTarget>& clonearea);
  void RemoveTaskArea(const Ref<StageAreaTarget>& area);
  Ref<StageAreaTarget> GetTaskArea(int id) const;
  /// The selected task area, and the guide line that the host fills.
  void DrawTaskGizmos() const;

  // Cell monsters: monsters that a brush scatters over one layer of a patch. None of this records undo.

  Ref<CellMonsterAsset> cell_monster_asset() const;
  Ref<CellMonsterBrushAsset> cell_monster_brush_asset() const;
  Ref<CellTypeBrushAsset> cell_type_brush_asset() const;
  /// Asks before saving records whose brush is gone.
  Ref<CellMonsterAsset> SaveCellMonster(std::string_view assetPath);
  Ref<CellMonsterBrushAsset> SaveCellMonsterBrush(std::string_view assetPath);
  Ref<CellTypeBrushAsset> SaveCellTypeBrush(std::string_view assetPath);

  Ref<CellMonsterBrushTarget> GetBrushTarget(int brush_id) const;
  /// Named after its id, painting on editor mask 1, and selected.
  Ref<CellMonsterBrushTarget> CreateMonsterBrushTarget();
  void RemoveMonsterBrushTarget(const Ref<CellMonsterBrushTarget>& brush);
  Ref<CellMonsterBrushData> AddMonsterBrushData(const Ref<CellMonsterBrushTarget>& brush);
  static void RemoveMonsterBrushData(const Ref<CellMonsterBrushTarget>& brush, const Ref<CellMonsterBrushData>& data);

  static bool HasLayer(const Ref<CellMonsterGroupTarget>& group, int layer);
  /// The last record of the layer.
  static Ref<CellMonsterTarget> GetCellMonster(const Ref<CellMonsterGroupTarget>& group, int layer);
  static Ref<CellMonsterTarget> CreateCellMonsterTarget(int layer, int brush_id);
  /// Nothing when the group has the layer.
  static void AddCellMonsterTarget(const Ref<CellMonsterGroupTarget>& group, int layer, int brush_id);
  void RemoveCellMonsterTarget(const Ref<CellMonsterGroupTarget>& group, const Ref<CellMonsterTarget>& target);
  /// Gives the point to the scene, which shows it.
  Ref<CellMonsterPointData> CreateCellMonsterPoint(Vec3 pos, Vec3 scale, float rot, int npc_id,
                                                   const Ref<CellMonsterTarget>& target);
  void AddCellMonsterData(Vec3 pos, Vec3 scale, float rot, int npc_id, const Ref<CellMonsterTarget>& target);
  void RemoveCellMonsterPoint(const Ref<CellMonsterTarget>& target, const Ref<CellMonsterPointData>& point);
  void RemoveCellMonsterByBrush(const Ref<CellMonsterBrushTarget>& brush);
  /// Replaces the record's points by the brush's monsters, scattered at random over the patch. A brush that is
  /// refused leaves the record as it was.
  void BrushCellMonster(const Ref<CellMonsterBrushTarget>& brush, const Ref<CellMonsterTarget>& target, int patchIndex,
                        const Ref<CellMonsterGroupTarget>& group);
  /// Removes the points beyond the brush's count of their monster, and those that the brush does not hold.
  void ModifCellMonster(const Ref<CellMonsterBrushTarget>& brush, const Ref<CellMonsterTarget>& target);
  /// Whether a monster of `radius` at (x, z) keeps clear of the monsters and of the group's points.
  bool CheckCellMonsterRadius(double radius, Vec2 position, std::span<const NPCData> monsters,
                              const Ref<CellMonsterGroupTarget>& group) const;
  /// 1 when equal; else 0 when they share bits, -1 when they share none, -2 when the shared bits are negative.
  static int CheckMask(int cellMask, int brushMask);
  Ref<CellMonsterTarget> FindMonsterGroup(const Ref<CellMonsterPointData>& point) const;
  /// Searches the patch at `pos` only.
  Ref<CellMonsterTarget> FindMonsterGroupbyPos(const Ref<CellMonsterPointData>& point, Vec3 pos) const;

  // The brushes of cell types, and stage cutscene placements

  Ref<CellTypeBrushTarget> GetCellTypeBrushTarget(int id) const;
  /// White when no brush paints that type.
  Color GetCellTypeBrushColor(int cellType) const;
  Ref<CellTypeBrushTarget> CreateCellTypeBrushTarget();
  /// The cells of its type become type 0.
  void RemoveCellTypeBrushTarget(const Ref<CellTypeBrushTarget>& brush);
  void AddStageCinema(const Ref<StageCinemaTarget>& placement);
  void RemoveStageCinema(const Ref<StageCinemaTarget>& placement);

  // Small-mesh placements (grass and its like). None of this opens an undo group; the brush does.

  /// The quality rows of the combine brush's template information; unset or null while no combine brush is there.
  static inline std::function<const combine_info_template*()> combine_info_source;
  Ref<CombineAsset> combine_asset() const;
  Ref<CombineAsset> SaveCombine(std::string_view savePath);
  /// A readable mesh whose first texture coordinates all lie within 0 to 1.
  static bool CheckMeshCanCombine(const Ref<Mesh>& mesh);
  bool AddCombineMesh(const Ref<Mesh>& mesh, const Ref<Material>& material, std::span<const CombineMeshPosData> posList,
                      Vec3 brushPos, bool useDefaultQualityLevel = true);
  bool RemoveCombineMesh(const Ref<Mesh>& mesh, Vec3 brushPos, float radius, bool checkMesh);
  /// Over a square, with strict bounds.
  bool RemoveCombineMeshByIndex(const Ref<Mesh>& mesh, Vec3 brushPos, float radius, bool checkMesh);
  /// Every mesh within the circle takes the level.
  bool QualityCombineMesh(const Ref<Mesh>& mesh, Vec3 brushPos, float radius, int qualityLevel);
  bool ReplaceCombineObj(const Ref<Mesh>& beforeMesh, const Ref<Material>& beforeMaterial, const Ref<Mesh>& afterMesh,
                         const Ref<Material>& afterMaterial, Vec3 brushPos, float radius);
  /// A template of exactly one mesh renderer, with a mesh that can combine. Both outputs are null first.
  static bool CheckTemplateCanCombine(const Handle<SceneObject>& template_obj, Ref<Mesh>& mesh, Ref<Material>& material,
                                      bool outLog = true);
  /// Over the whole stage.
  void ReplaceCombineObj(const Handle<SceneObject>& beforeTemplate, const Handle<SceneObject>& afterTemplate);
  void RemoveCombineObj(const Handle<SceneObject>& template_obj);
  // Whole-stage passes over the quality levels and the records
  void PerRebuildAllQuality();
  void PerRebuildCurrQuality();
  void PerRemoveCombine();
  /// Drops the placements without a mesh; the records stay.
  void RemoveCombineMesh();
  /// Drops the records without placements, from the asset and from the scene.
  void RemoveEmpty();
  /// True when a mesh failed its check.
  bool CheckCombineMesh() const;
  /// The combine records of the nodes that the square around `brushPos` touches, in node and list order.
  std::vector<Ref<CombineData>> CombineRecordsUnder(Vec3 brushPos, float radius) const;

  // Small-mesh fills over whole regions, and the brush targets that mark them. None of this opens an undo group.

  Ref<CombineMeshBrushAsset> combine_mesh_brush() const;
  Ref<CombineMeshBrushAsset> SaveCombineMeshBrush(std::string_view assetPath);
  Ref<CombineMeshBrushTarget> GetCombineBrushTarget(int brush_id) const;
  /// Named after its id, and selected.
  Ref<CombineMeshBrushTarget> CreateCombineBrushTarget();
  void RemoveCombineBrushTarget(const Ref<CombineMeshBrushTarget>& target);
  Ref<CombineMeshBrushData> AddCombineBrushData(const Ref<CombineMeshBrushTarget>& target);
  static void RemoveCombineBrushData(const Ref<CombineMeshBrushTarget>& target, const Ref<CombineMeshBrushData>& entry);
  /// Does nothing.
  void RemoveIndexByBrush(const Ref<CombineMeshBrushTarget>& /*target*/) {}
  /// Replaces the brush's meshes in the cells that `datas` (one brush id per cell) marks with its id by a random
  /// scattering of its entries, patch by patch. True when the brush was refused; then nothing changed.
  bool RandomCombineMesh(std::span<const int> datas, const Ref<CombineMeshBrushTarget>& target);
  /// Covers a share of the cells of each terrain texture with that texture's template.
  void TextureCombineMesh();

  // Copy stages: square regions that stand for other stages, strongholds and relics. None of this records undo.

  /// The drawer of the copy stages; made on first use, on the object of the editor root's stage editor.
  Handle<StrongholdHelper> strongholdHelper();
  void SetStrongholdHelper(const Handle<StrongholdHelper>& helper) { _strongholdHelper = helper; }
  Ref<CopyStageTarget> GetCopyStage(int id) const;
  /// A copy of `SelStage` centred at `centerPos`, turned by `SelRotType`; selected, and shown by the drawer.
  Ref<CopyStageTarget> CreateCopyStageTarget(CopyStageTarget::CopyStageType curr_type, Vec3 centerPos);
  void RemoveCopyStage(const Ref<CopyStageTarget>& copy_stage);
  /// Empties the imported monsters, areas and items; the copy stage stays.
  static void RemoveCopyStageInfo(const Ref<CopyStageTarget>& copy_stage);
  /// A copy of `_monster` for the copy stage, with an id of the copy stage's kind, that cannot be edited; it joins no
  /// list.
  Ref<MonsterGroupTarget> CreateMonsterGroupTarget(const Ref<MonsterGroupTarget>& _monster,
                                                   const Ref<CopyStageTarget>& copy_stage);
  /// Has the drawer show the loaded stage's copy stages.
  void InitCopyStage();
  void ResetSceneTool();

  // Stage items: the still models placed on a stage. The item brush records their undo.

  /// A record that joins nothing yet.
  static Ref<StageItemTarget> CreateStageItemTarget(Vec3 pos, Vec3 rot, Vec3 scale, std::string_view resName,
                                                    int parentID = 0);
  /// Shows the item in the scene, then adds it to the stage.
  void AddStageItem(const Ref<StageItemTarget>& item);
  void RemoveStageItem(const Ref<StageItemTarget>& itemData);

  // The item filter: copies of items and objects that editor tools collect under "FilterRoot", each at most once
  // between two clearings, and the four corners of the region that they were collected from

  void CreateFilterRoot();
  void ClearFilterRoot();
  void ClearItemFilterResultGizmos();
  void ClearItemFilterRect();
  /// Takes exactly four corners; anything else leaves the region as it was.
  void SaveFilterRectToItemFilter(std::span<const Vec3> filterRect);
  /// A copy of the item's model, or a cube (which is logged) while it has none.
  void SaveTemplateObjToItemFilter(const Handle<TemplateObj>& templateObj);
  /// A copy of the object, without the parts that collect collisions.
  void SaveInstanceToItemFilter(const Handle<SceneObject>& gameObj);
  /// The object itself moves under the filter's root.
  void SaveInstanceToItemFilterDirect(const Handle<SceneObject>& gameObj);
  void SetItemFilterRectGizmosActive(bool show) { FilterRectShow = show; }
  void SetItemFilterResultGizmosActive(bool show) { FilterResultShow = show; }

  // The selection, written by the host's windows

  int PointIndex = 0;
  Ref<StageAreaTarget> SelArea;
  bool DrawArea = false;
  bool AreaDraging = false;
  Vec3 AreaDragPos;
  OrderedMap<int, double> npc_radius;
  Ref<CellMonsterBrushTarget> sel_brush_monster_target;
  int sel_layer = 0;
  bool layer_change = false;
  Ref<CellTypeBrushTarget> sel_brush_cell_type;
  Ref<CombineMeshBrushTarget> sel_brush_combine_target;
  Ref<MonsterGroupTarget> sel_monster;
  MonsterGroupTarget::EditorType curr_type = MonsterGroupTarget::EditorType::Monster;
  Ref<RareMonsterGroupTarget> sel_rare_monster;
  Ref<RareMonsterPointData> sel_rare_monster_point;
  int AreaGroupSize = 0;
  std::vector<Ref<MonsterPointData>> distance_result;
  bool show_distance_result = false;
  Ref<CopyStageTarget> sel_copy_stage;
  OptionalList<std::string> AllStage;
  int SelBrushScene = -1;
  int SelRotType = 0;
  Ref<EditorStageAsset> SelStage;
  bool showInfo = true;
  Handle<SceneObject> filterRoot;
  std::vector<Handle<TemplateObj>> templateObjCacheForCheckRepeat;
  std::vector<Handle<SceneObject>> instanceCacheForCheckRepeat;
  std::vector<Handle<SceneObject>> FilterInstanceCache;
  OptionalList<Vec3> FilterRect;
  bool FilterResultShow = false;
  bool FilterRectShow = false;
  int SelectPointIndex = -1;
  Ref<StagePathTarget> sel_stage_path;
  Ref<PathPointData> sel_stage_path_point;
  bool PathDraging = false;
  Vec3 PathDragPos;
  bool DrawStagePath = false;
  Ref<MonsterGroupTarget> sel_task_monster;
  Ref<StageAreaTarget> sel_task_area;
  bool TaskAreaDraging = false;
  Vec3 TaskAreaDragPos;
  int TaskPointIndex = 0;
  bool DrawTaskArea = false;
  bool DrawTaskTrackLine = false;
  std::vector<Vec3> TrackLine;

  /// Registers the editor-view objects of the six record kinds with the scene's object factory.
  static void RegisterEditorObjects();

 protected:
  /// The common way of a save. `extraChecks` answers whether it found problems, which it logs.
  template <class Asset>
  Ref<Asset> SaveRecordAsset(const Ref<Asset>& working, std::string_view assetPath, bool needsWorking,
                             const std::function<bool()>& extraChecks, std::string_view message,
                             const std::function<void()>& prepare = {});
  /// Loads the asset at the path, or creates one named after the file, copies `working` in and saves it; asks
  /// nothing.
  template <class Asset>
  static Ref<Asset> StoreAsset(const Ref<Asset>& working, std::string_view assetPath);
  /// Logs each spawn point of the groups that lies outside the stage; true when there was one.
  template <class Group>
  bool CheckPointsInScene(const std::vector<Ref<Group>>& groups) const;

 private:
  /// The editor view's drawing: block boxes near the camera, the brush, the selected area, task area and path, the
  /// spawn points of a distance check, and the item filter's region and results.
  void OnDrawGizmos() override;
  void ReplaceMaterial(Ref<Material>& slot, const Ref<Material>& material);
  /// Takes a record out of the scene, and logs when the scene did not hold it.
  static void RemoveFromScene(const Ref<EditorData>& record);

  // What stage areas and task areas share
  /// A new area on `layer` with a corner, and its scene object, at each of `corners`; appended to `list`.
  Ref<StageAreaTarget> MakeArea(std::vector<Ref<StageAreaTarget>>& list, int id, std::string name, uint32_t layer,
                                std::span<const Vec3> corners);
  /// Takes the corners out of the scene and the area out of `list`, when there is one.
  static void RemoveAreaFrom(std::vector<Ref<StageAreaTarget>>* list, const Ref<StageAreaTarget>& area);
  static Ref<StageAreaTarget> FindArea(std::span<const Ref<StageAreaTarget>> list, int id);
  /// The corners of a new area around `pos`, in the order they are added.
  static std::vector<Vec3> SquareAround(Vec3 pos);
  /// The stored positions of the corners of `area`.
  static std::vector<Vec3> CornersOf(const StageAreaTarget& area);
  /// The corners and edges on the ground; while dragging, the two edges of corner `selected` moved to `dragPos`.
  void DrawOutline(const StageAreaTarget& area, int selected, bool dragging, Vec3 dragPos) const;

  Ref<SceneData> _sceneData;
  Ref<BrushBase> _curBrush;
  bool _brushEnable = false;
  float _blockApha = 1.0f;
  Handle<SceneObject> _selfInstance;
  Ref<Material> _prospectMaterial, _backGroundMaterial, _priviewBrushMaterial;
  Handle<StrongholdHelper> _strongholdHelper;
};

void DescribeStageEditor(reflect::Registry& types);

}  // namespace quorvel
