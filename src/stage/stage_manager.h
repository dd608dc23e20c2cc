#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/script/script_reference.h"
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
  struct ModifyBlockOP {
    BlockInfo info;
    bool add_or_remove = false;
  };
  using AreaCallback = Callback<void(int areaId, bool entered)>;

  static constexpr float STAGE_EDGE_LENGTH = 4;
  static constexpr std::string_view STAGE_EDGE_TEMPLATE = "prefab/gfx/location/p_gfxcj_jingyanfuben_guangqiang.prefab";
  static inline int _lodMeshVisibleLOD = 6;
  static inline uint8_t _lodMeshGID = 1;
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
  void destroy();

  bool isHostFinish() const { return _isHostFinish; }
  bool isGenerating() const { return false; }
  /// -1 without a stage.
  int stageID() const { return _data ? _data->ID() : -1; }
  std::span<const GameArea> gameArea() const;
  bool HasStage() const { return static_cast<bool>(_data); }
  /// The walls at the x = 0 or end border, and at the z one; none before their template has loaded with a host.
  Handle<Transform> StageEdgeX() const { return _stageXTrans; }
  Handle<Transform> StageEdgeZ() const { return _stageZTrans; }

  // Tick and host player

  void tick(float deltaTime);
  void SetHostPlayer(const Ref<Entity>& entity);
  Ref<Entity> HostPlayer() const { return _hostPlayer.Lock(); }
  /// Zero without a host.
  Vec3 GetHostPosition() const;
  /// None without a host whose node is alive.
  std::optional<Vec3> HostPosition() const;
  Handle<Transform> HostTransform() const;
  void FixEntityHeight(const Ref<Entity>& entity);
  bool SetSlopeOverride(Callback<void(int, int, Handle<BoxVolume>, Handle<Transform>)> override1,
                        Callback<void(int, int, Handle<BoxVolume>, Handle<BoxVolume>)> override2,
                        Callback<void(int, int, Handle<BoxVolume>, Handle<BoxVolume>)> override3);
  void setFloorEnable(bool enable);
  void setFloorIndex(int index) { _floorIndex = index; }
  int _getFloorIndex() const { return _floorIndexEnable ? _floorIndex : 0; }
  bool FloorIndexEnable() const { return _floorIndexEnable; }
  void OnDrawGizmos() const;

  // Cells and positions; each answers a neutral value without a stage.

  float getCellSize() const;
  float getCellHeight() const;
  float getBigMapX() const;
  float getBigMapZ() const;
  void convertToPosition(float x, float y, float z, int& cellX, int& cellZ) const;
  stage::Position convertToPosition(Vec3 position) const;
  Vec3 convertToWorldPosition(int x, int z) const;
  Vec3 convertToWorldPosition(int x, int z, uint8_t h) const;
  Vec3 getCellPos(float x, float z) const;
  Vec3 getCellPosXZ(int x, int z) const;
  Vec3 GetCellPosXZ(int x, int z, int floor, int heightMask, bool* hasDynamic = nullptr) const;
  bool isPosInStage(float x, float z) const;

  // Heights

  int getHeightXZ(int x, int z) const;
  float GetWorldHeight(float x, float z) const;
  std::vector<int> GetCellHeight(std::span<const int> pairs) const;
  void GetRealCellHeight(const ScriptTable& pairs, int floor, int heightMask, const std::string& tableName) const;
  int GetRealCellHeight(float x, float z) const;
  /// On the current floor with all parts while floors are on, else on floor 0 without dynamic blocks.
  bool GetHeightOfPosition(Vec3 position, float& height) const;
  int getRectHeight(stage::Position first, int rows, int columns) const;
  std::optional<Vec3> RaycastScene(const Ray& ray, float length) const;
  float GetWaterHeight(float x, float y, float z) const;
  float GetWaterRealHeight(float x, float y, float z) const;
  float GetWaterRealHeight(int index) const;

  // Masks and cell types

  bool checkMaskXZ(int floor, int x, int z, int mask, bool useAddon);
  int getMaskXZ(int floor, int x, int z, bool useAddon);
  int getMaskXZ(int x, int z) const;
  int getMaskIndex(int index) const;
  void SetUnWalkMask(int mask) const;
  bool checkRuntimeMaskXZ(int floor, int x, int z, int rtmask);
  void getCellTypess(const ScriptTable& pairs) const;
  std::optional<std::vector<int>> getCellTypes(std::span<const int> indexes) const;
  int GetCellType(float x, float y, float z) const;

  // Dynamic blocks, renders, local actors and areas

  void updateDynamicBlocks(const ScriptTable& rows);
  void addIgnoreBlocks(int floor, const ScriptTable& rows);
  void removeIgnoreBlocks(int floor);
  int getCellDynamicStamp() const { return _multiAddonBlockManager->GetStamp(); }
  const Ref<MultiAddonBlockManager>& multiAddonBlockManager() const { return _multiAddonBlockManager; }
  /// The raw value as a number; 0 for anything else.
  static double _GetValueAsNumber(const ScriptTable& table, int key);
  Ref<BlockRender> CreateBlockRender(int xMin, int zMin, int xMax, int zMax, int mask, const std::string& matPath);
  bool DestroyBlockRender(const Ref<BlockRender>& render);
  Ref<StaticGridItem> CreateStaticLocalActor(Vec3 position);
  Ref<StaticGridBoundsItem> CreateStaticLocalActor(Vec3 min, Vec3 max);
  void DestroyStaticLocalActor(IGridItem& item);
  void ForceUpdateStaticLocalActor();
  const Ref<LocalActorCreator>& GetLocalActorCreator() const { return _localActorCreator; }
  /// How many slices around the host are in sight, and its ceiling; the grid clamps them. Without a grid the value is
  /// only kept for the next stage and the answer is false; with one, the answer is whether the grid's count changed.
  bool SetSightCount(int count);
  int GetSightCount() const { return _sightCount; }
  bool SetSightCountMax(int count);
  int SightCount() const { return _sightCount; }
  int SightCountMax() const { return _sightCountMax; }
  float SliceSize() const { return _sliceSize; }
  void SetSliceSize(float size);
  const Ref<AreaManager2>& AreaManager() const { return _areaManager; }
  void AddListener(AreaCallback callback, int mask);
  void RemoveListener(const AreaCallback& callback);
  std::optional<std::vector<int>> GetArea(Vec3 position, int mask) const;
  std::optional<std::vector<int>> GetArea(int mask) const;
  std::vector<int> GetAreaNew(Vec3 position, int mask) const;
  void BeginAreaManager();
  void SetAreaManagerHostPlayer(const Ref<Entity>& entity);

  int stageIDLast = 0;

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
