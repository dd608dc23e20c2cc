#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_reference.h"
#include "foundation/singleton.h"
#include "stage/asset_data.h"
#include "stage/cell_position.h"
#include "stage/tick/addon_blocks.h"

namespace quorvel {

class AnyAsset;
class AreaManager2;
class BoxVolume;
class Entity;
class IGridItem;
class LocalActorCreator;
class ResourceRequest2;
class ResourceRequestGroup2;
class SceneObject;
class StaticGridBoundsItem;
class StaticGridItem;
class Transform;
struct GameArea;

/// Runs one stage at a time for the scripts. They call `loadStage`, poll `tryLoad` and then `CheckLoadState`, report
/// with `HostPlayerFinish` that the player stands in the stage, and call `destroy` before the next one. Each frame the
/// application's late step ticks it around the host player.
class StageManager : public Singleton<StageManager> {
 public:
  class HostPlayerMoveSlope;
  /// One dynamic block change that the scripts send as a row of seven numbers.
  struct ModifyBlockOP {
    BlockInfo info;
    bool add_or_remove = false;
  };
  /// Told the area's id, and whether the host entered (true) or left it.
  using AreaCallback = Callback<void(int areaId, bool entered)>;

  /// World units from a border within which that border's wall shows.
  static constexpr float STAGE_EDGE_LENGTH = 4;
  static constexpr std::string_view STAGE_EDGE_TEMPLATE = "prefab/gfx/location/p_gfxcj_jingyanfuben_guangqiang.prefab";
  /// The level, before the entity group's dynamic offset, that sizes the far low-detail mesh cull radius.
  static inline int _lodMeshVisibleLOD = 6;
  /// The entity level-of-detail group whose dynamic offset lowers that level.
  static inline uint8_t _lodMeshGID = 1;
  /// Debug switch: `OnDrawGizmos` draws the low-detail mesh cull sphere around the host.
  static inline bool ShowLODMeshRange = false;
  /// Lifts the host onto its cell when it has sunk below it.
  static inline bool ModifyTag_1_12 = true;

  StageManager();
  ~StageManager() override;

  // Lifecycle

  /// While a load is pending, that load goes on.
  Ref<ResourceRequestGroup2> loadStage(int stageID);
  /// True once: when the pending load has finished and the stage has been built.
  bool tryLoad();
  /// True once the items around the player have loaded, or after some seconds.
  bool CheckLoadState(float deltaTime);
  /// The scene streams only from here on.
  void HostPlayerFinish() { _isHostFinish = true; }
  /// Tears the stage down: edge walls, navigation, block renders, areas, local actors, then the scene and the stage
  /// asset. Keeps the host, the add-on blocks, the floors, the sight counts and the slice size. Safe without a stage.
  void destroy();

  /// Set by `HostPlayerFinish`, cleared by `loadStage`.
  bool isHostFinish() const { return _isHostFinish; }
  /// Always false; kept for the scripts, which still read it.
  bool isGenerating() const { return false; }
  /// -1 without a stage.
  int stageID() const { return _data ? _data->ID() : -1; }
  /// The stage's game areas; empty without a stage. Not bound for the scripts.
  std::span<const GameArea> gameArea() const;
  /// True exactly between a successful `tryLoad` and `destroy`.
  bool HasStage() const { return static_cast<bool>(_data); }
  /// The walls at the x = 0 or end border, and at the z one; none before their template has loaded with a host.
  Handle<Transform> StageEdgeX() const { return _stageXTrans; }
  /// The z border's wall, or none.
  Handle<Transform> StageEdgeZ() const { return _stageZTrans; }

  // Tick and host player

  /// The application's late step, never the scripts: ticks the local actors and areas and, with a host, fixes its
  /// height, moves the cull centre, the host light and the edge walls to it. Does nothing without a stage.
  void tick(float deltaTime);
  /// Gives the host (or none) to the local actors, the entity collector and the light manager; a host also becomes the
  /// centre of the render and tick levels of detail. The area manager's host is set apart.
  void SetHostPlayer(const Ref<Entity>& entity);
  /// None once the host entity is gone.
  Ref<Entity> HostPlayer() const { return _hostPlayer.Lock(); }
  /// Zero without a host.
  Vec3 GetHostPosition() const;
  /// None without a host whose node is alive.
  std::optional<Vec3> HostPosition() const;
  /// The host node's transform; none without a host or before its node has loaded.
  Handle<Transform> HostTransform() const;
  /// Rebuilds the slope colliders around the entity's cell; see `ModifyTag_1_12`.
  void FixEntityHeight(const Ref<Entity>& entity);
  /// Installs the slope colliders' three override callbacks; false before the first `FixEntityHeight` made them.
  bool SetSlopeOverride(Callback<void(int, int, Handle<BoxVolume>, Handle<Transform>)> override1,
                        Callback<void(int, int, Handle<BoxVolume>, Handle<BoxVolume>)> override2,
                        Callback<void(int, int, Handle<BoxVolume>, Handle<BoxVolume>)> override3);
  /// Switching floors on forces one slope fix, once the slope colliders exist.
  void setFloorEnable(bool enable);
  /// The host's floor while floors are on.
  void setFloorIndex(int index) { _floorIndex = index; }
  /// The current floor while floors are on, else 0. Not bound for the scripts.
  int _getFloorIndex() const { return _floorIndexEnable ? _floorIndex : 0; }
  bool FloorIndexEnable() const { return _floorIndexEnable; }
  /// Draws the local actor slices and, with `ShowLODMeshRange`, the low-detail mesh cull sphere.
  void OnDrawGizmos() const;

  // Cells and positions; each answers a neutral value without a stage.

  /// World units of one cell side; 0 without a stage.
  float getCellSize() const;
  /// World units of one height step; 0 without a stage.
  float getCellHeight() const;
  /// The stage's world extent along x (z): cell size times cell count.
  float getBigMapX() const;
  float getBigMapZ() const;
  /// The cell under a world point, each coordinate over the cell size truncated toward zero; y is ignored.
  void convertToPosition(float x, float y, float z, int& cellX, int& cellZ) const;
  stage::Position convertToPosition(Vec3 position) const;
  /// A cell's corner at its terrain height.
  Vec3 convertToWorldPosition(int x, int z) const;
  /// A cell's corner at `h` height steps.
  Vec3 convertToWorldPosition(int x, int z, uint8_t h) const;
  /// The centre of the cell under a world point, at its terrain height.
  Vec3 getCellPos(float x, float z) const;
  /// A cell's centre at its terrain height.
  Vec3 getCellPosXZ(int x, int z) const;
  /// A cell's centre at its combined height on `floor`, of the parts that `heightMask` selects (1 terrain, 2 static
  /// block, 4 that floor's add-on block; -1 all).
  Vec3 GetCellPosXZ(int x, int z, int floor, int heightMask, bool* hasDynamic = nullptr) const;
  /// Whether 0 <= x, z < the stage's extent; false without a stage.
  bool isPosInStage(float x, float z) const;

  // Heights

  /// Terrain height in world units, truncated; -1 without a stage.
  int getHeightXZ(int x, int z) const;
  /// Terrain height in world units under a world point; 0 without a stage.
  float GetWorldHeight(float x, float z) const;
  /// The terrain height byte of each x, z pair, in order; an odd last value is ignored. Throws without a stage.
  std::vector<int> GetCellHeight(std::span<const int> pairs) const;
  /// Writes the combined height byte of each x, z pair to keys 1..n of the named global table; writes nothing
  /// without a stage or without that table.
  void GetRealCellHeight(const ScriptTable& pairs, int floor, int heightMask, const std::string& tableName) const;
  /// The combined height byte under a world point, on floor 0 with all parts. Throws without a stage.
  int GetRealCellHeight(float x, float z) const;
  /// On the current floor with all parts while floors are on, else on floor 0 without dynamic blocks.
  bool GetHeightOfPosition(Vec3 position, float& height) const;
  /// The terrain height byte that every cell of the rectangle shares, or -1 when one differs or without a stage.
  int getRectHeight(stage::Position first, int rows, int columns) const;
  /// The first cell box that the ray hits within `length` world units (water does not stop it); none when it hits
  /// nothing, and without a stage.
  std::optional<Vec3> RaycastScene(const Ray& ray, float length) const;
  /// These three forward to the scene's water queries.
  float GetWaterHeight(float x, float y, float z) const;
  float GetWaterRealHeight(float x, float y, float z) const;
  float GetWaterRealHeight(int index) const;

  // Masks and cell types

  /// Whether the add-on block there (when used and present), else the cell's mask, shares a bit with `mask`; false
  /// without a stage.
  bool checkMaskXZ(int floor, int x, int z, int mask, bool useAddon);
  /// The add-on block's mask when used and present, else the cell's 16-bit mask; 0 without a stage.
  int getMaskXZ(int floor, int x, int z, bool useAddon);
  /// The cell's 16-bit mask; 0 without a stage.
  int getMaskXZ(int x, int z) const;
  /// The same, by cell index.
  int getMaskIndex(int index) const;
  /// The mask bits that make a cell not walkable; nothing without a stage.
  void SetUnWalkMask(int mask) const;
  /// Whether an add-on block stands there and its run-time mask shares a bit with `rtmask`.
  bool checkRuntimeMaskXZ(int floor, int x, int z, int rtmask);
  /// Writes the cell type of each x, z pair to keys 1..n of the global table "Tbl_CellTypes", when it exists.
  void getCellTypess(const ScriptTable& pairs) const;
  /// The cell types of the indexes; none without a stage.
  std::optional<std::vector<int>> getCellTypes(std::span<const int> indexes) const;
  /// The 16-bit cell type under a world point; 0 without a stage.
  int GetCellType(float x, float y, float z) const;

  // Dynamic blocks, renders, local actors and areas

  /// Applies rows of {floor, x, z, height, mask, run-time mask, 1 adds / else removes}, in order; a missing value
  /// reads as 0. An added block also cuts the grass of its cell.
  void updateDynamicBlocks(const ScriptTable& rows);
  /// Adds each row's cell to `floor`'s ignore set; the rows' own floor is not used.
  void addIgnoreBlocks(int floor, const ScriptTable& rows);
  void removeIgnoreBlocks(int floor);
  /// Changes whenever an add-on block does.
  int getCellDynamicStamp() const { return _multiAddonBlockManager->GetStamp(); }
  const Ref<MultiAddonBlockManager>& multiAddonBlockManager() const { return _multiAddonBlockManager; }
  /// The raw value as a number; 0 for anything else.
  static double _GetValueAsNumber(const ScriptTable& table, int key);
  /// Kept until `DestroyBlockRender` or `destroy`.
  Ref<BlockRender> CreateBlockRender(int xMin, int zMin, int xMax, int zMax, int mask, const std::string& matPath);
  /// False for none.
  bool DestroyBlockRender(const Ref<BlockRender>& render);
  /// A point (or bounds) item in the local actor slices. This and the next three throw before the first stage has
  /// loaded.
  Ref<StaticGridItem> CreateStaticLocalActor(Vec3 position);
  Ref<StaticGridBoundsItem> CreateStaticLocalActor(Vec3 min, Vec3 max);
  /// Takes the item out of the slices.
  void DestroyStaticLocalActor(IGridItem& item);
  /// The slices re-evaluate on their next tick.
  void ForceUpdateStaticLocalActor();
  const Ref<LocalActorCreator>& GetLocalActorCreator() const { return _localActorCreator; }
  /// How many slices around the host are in sight, and its ceiling; the grid clamps them. Without a grid the value is
  /// only kept for the next stage and the answer is false; with one, the answer is whether the grid's count changed.
  bool SetSightCount(int count);
  int GetSightCount() const { return _sightCount; }
  bool SetSightCountMax(int count);
  /// The sight count and its ceiling, as last set.
  int SightCount() const { return _sightCount; }
  int SightCountMax() const { return _sightCountMax; }
  /// World units of one local-actor slice side.
  float SliceSize() const { return _sliceSize; }
  /// Also sets the actors' server distance and visible level, and the entity and effect layers' cull distances.
  void SetSliceSize(float size);
  const Ref<AreaManager2>& AreaManager() const { return _areaManager; }
  /// Forwarded to the area manager; nothing without one (after `destroy`).
  void AddListener(AreaCallback callback, int mask);
  void RemoveListener(const AreaCallback& callback);
  /// The ids of the areas that hold the point and share a bit with `mask`; none without an area manager.
  std::optional<std::vector<int>> GetArea(Vec3 position, int mask) const;
  /// The ids of the areas that share a bit with `mask`; none without an area manager.
  std::optional<std::vector<int>> GetArea(int mask) const;
  /// As `GetArea`, over the stage's game areas taken afresh.
  std::vector<int> GetAreaNew(Vec3 position, int mask) const;
  /// Resets the area manager (its listeners and host go) and gives it the stage's game areas.
  void BeginAreaManager();
  void SetAreaManagerHostPlayer(const Ref<Entity>& entity);

  /// The id that the last `loadStage` was given.
  int stageIDLast = 0;
  /// Where the host stands, and how far around it the far meshes show: (x, z, radius, 0) and (x, y, z, 0), as the
  /// tick left them.
  Vec4 LodMeshCull, HostPlayerPos;

 private:
  void BuildStage();
  void EndStage();
  void TickStageEdge(Vec3 host);
  /// Gives the walls back to their template and releases it.
  void ReleaseStageEdge();
  void ReadBlockRows(const ScriptTable& rows);

  Ref<ResourceRequest2> _stageEdgeRequest;
  Ref<AnyAsset> _stageEdgeAnyAsset;
  Handle<Transform> _stageXTrans;
  Handle<Transform> _stageZTrans;
  Ref<RunTimeStageAssetData> _data;
  Ref<AnyAsset> _anyAsset;
  Ref<ResourceRequestGroup2> _loadingGroup;
  Ref<AreaManager2> _areaManager;
  Ref<LocalActorCreator> _localActorCreator;
  std::vector<Ref<BlockRender>> _blockRenders;
  std::unique_ptr<HostPlayerMoveSlope> _slope;
  bool _floorIndexEnable = false;
  int _floorIndex = 0;
  int _sightCount = 3;
  int _sightCountMax = 3;
  float _sliceSize = 14;
  Ref<MultiAddonBlockManager> _multiAddonBlockManager;
  Weak<Entity> _hostPlayer;
  bool _isHostFinish = false;
  std::vector<ModifyBlockOP> _t_blockOps;
};

void DescribeStageManager(reflect::Registry& types);

}  // namespace quorvel
