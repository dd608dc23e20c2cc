#pragma once

#include <memory>

#include "stage/cell_util.h"
#include "stage/loaders/scene_data_load_base.h"

namespace quorvel {

class StageView;
struct StageCinemaTarget;
struct StaticCinemaConfig;

/// The one object through which the game asks about the loaded stage, and the editor changes it.
///
/// A query takes a cell index, cell coordinates as `int`, or a world position as `float`. Only edit mode knows editor
/// masks and may write (run time throws); only run time knows water, attach masks and dynamic blocks.
class SceneData : public Object, public StageUnits {
  // These two come first, since the getters that use them deduce their types.
  template <class T, class Root>
  Ref<T> Edited(Ref<T> Root::*subAsset) const {
    const Ref<EditorStageAsset> root = GetEditorStageAsset();
    return root ? root.Get()->*subAsset : nullptr;
  }
  template <class T>
  Ref<T> Exported(Ref<T> RunTimeStageAsset::*subAsset) const {
    const Ref<RunTimeStageAsset> root = sceneLoad().GetRunTimeStageAsset();
    return root ? root.Get()->*subAsset : nullptr;
  }

 public:
  using Attaches = SceneDataLoadBase::Attaches;

  /// The bit of an attach's mask that marks cut grass.
  static constexpr uint16_t MASK_GRASS_CUT = 1;
  /// The cell mask bits that block walking, on every stage.
  static inline int UNWALK_MASK = 1;

  explicit SceneData(Ref<AssetDataBase> assetData) : StageUnits(std::move(assetData)) {}

  /// Chooses the loader by the view's mode, and loads what concerns the whole stage; the loader hands the view its
  /// records.
  void Init(StageView& view);
  /// Edit mode without a scene, for tools.
  void InitDetached();
  void Release() { sceneLoad().Release(); }
  void Update() { sceneLoad().Update(); }
  void LoadNode(int nodeID) { sceneLoad().LoadNode(nodeID); }
  void RemoveNode(int nodeID) { sceneLoad().RemoveNode(nodeID); }
  void ReloadMaterial() { sceneLoad().ReloadMaterial(); }
  void CheckIn(const Ref<EditorData>& record, RecordType type) { sceneLoad().CheckIn(record, type); }
  Ref<EditorData> CheckOut(RecordType type) { return sceneLoad().CheckOut(type); }
  bool HasLodOverride() const { return Data().LodOverride() != nullptr; }
  /// Throws before `Init`.
  SceneDataLoadBase& sceneLoad() const { return Require(_sceneLoad); }

  // Cell words

  uint8_t GetCellHeight(int index) const { return Read(CellLayer::Height, index); }
  /// A cell beyond the grid reads the nearest edge cell: the meshers, the flatness test and the coarse heights read
  /// past the edges and rely on it.
  uint8_t GetCellHeight(int x, int z) const { return Read(CellLayer::Height, x, z); }
  uint8_t GetCellHeight(float x, float z) const { return GetCellHeight(PosXZToIndex(x, z)); }
  uint8_t GetBlock(int index) const { return Read(CellLayer::Block, index); }
  uint8_t GetBlock(int x, int z) const { return Read(CellLayer::Block, x, z); }
  uint8_t GetOceanBlock(int /*index*/) const { return 0; }
  uint16_t Getmask(int index) const { return Read(CellLayer::Mask, index); }
  uint16_t Getmask(int x, int z) const { return Read(CellLayer::Mask, x, z); }
  bool CheckMask(int index, int mask) const { return Getmask(index) & mask; }
  bool CheckMask(int x, int z, int mask) const { return Getmask(x, z) & mask; }
  uint16_t GetCubeMask(int index) const { return Read(CellLayer::CubeMask, index); }
  uint16_t GetCubeMask(int x, int z) const { return Read(CellLayer::CubeMask, x, z); }
  uint16_t GetCellType(int index) const { return Read(CellLayer::Type, index); }
  uint16_t GetCellType(int x, int z) const { return Read(CellLayer::Type, x, z); }
  uint16_t GetCellType(Vec3 position) const;
  std::vector<int> GetCellTypes(std::span<const int> indices) const;
  /// Of the cells x0, z0, x1, z1 and so on.
  std::vector<int> GetCellTypess(std::span<const int> positions) const;
  uint8_t GetCellPass(int index) const { return Read(CellLayer::Pass, index); }
  uint8_t GetCellPass(int x, int z) const { return Read(CellLayer::Pass, x, z); }
  uint8_t GetCellPass(float x, float z) const { return IsRunTime() ? GetCellPass(PosXZToIndex(x, z)) : 0; }
  int GetEditorMask(int index) const { return Read(CellLayer::EditorMask, index); }
  int GetEditorMask(int x, int z) const { return Read(CellLayer::EditorMask, x, z); }
  uint16_t GetAttachMask(float x, float z) const;

  // Each is false when nothing was written.
  bool SetCellHeight(int index, uint8_t height) { return Write(CellLayer::Height, index, height); }
  bool SetCellHeight(int x, int z, uint8_t height) { return SetCellHeight(ToCellIndexI(x, z), height); }
  bool SetBlock(int index, uint8_t height) { return Write(CellLayer::Block, index, height); }
  bool SetMask(int index, uint16_t mask) { return Write(CellLayer::Mask, index, mask); }
  bool SetMask(int x, int z, uint16_t mask) { return SetMask(ToCellIndexI(x, z), mask); }
  bool SetCellType(int index, uint16_t type) { return Write(CellLayer::Type, index, type); }
  bool SetCellType(int x, int z, uint16_t type) { return SetCellType(ToCellIndexI(x, z), type); }
  bool SetCubeMask(int index, uint16_t mask) { return Write(CellLayer::CubeMask, index, mask); }
  bool SetCubeMask(int x, int z, uint16_t mask) { return SetCubeMask(ToCellIndexI(x, z), mask); }
  bool SetCellPass(int index, uint8_t pass) { return Write(CellLayer::Pass, index, pass); }
  bool SetCellPass(int x, int z, uint8_t pass) { return SetCellPass(ToCellIndexI(x, z), pass); }
  bool SetEditorMask(int index, int mask) { return Write(CellLayer::EditorMask, index, mask); }
  bool SetEditorMask(int x, int z, int mask) { return SetEditorMask(ToCellIndexI(x, z), mask); }

  // Heights

  /// The sum of the chosen heights, in steps; above 255 it is logged and clamped.
  uint8_t GetRealCellHeight(int x, int z, int floorIndex, CellHeightType mask, bool* hasDynamic = nullptr) const;
  uint8_t GetRealCellHeight(int index, int floorIndex, CellHeightType mask, bool* hasDynamic = nullptr) const;
  uint8_t GetRealCellHeight(float x, float z, int floorIndex, CellHeightType mask, bool* hasDynamic = nullptr) const;
  /// The same three in world units.
  template <class... Args>
  float GetRealCellHeightF(Args... args) const {
    return GetRealCellHeight(args...) * Data().CellHeight;
  }
  float GetTerrainHeight(int x, int z) const { return GetCellHeight(x, z) * Data().CellHeight; }
  float GetTerrainHeight(float x, float z) const { return GetCellHeight(x, z) * Data().CellHeight; }
  /// How far from a cell's centre the smooth height starts to rise, and its inverse.
  static constexpr float SMOOTH_WIDTH = 0.5f, INV_SMOOTH_WIDTH = 2;
  /// Rises towards a neighbour that is exactly one step higher; 0 outside the stage.
  float GetHeightSmooth(float fx, float fz) const;
  bool IsFlat(int index) const;

  // At level `lod` a cell is a block of 2^lod by 2^lod cells, as high as the lowest, in steps as much larger.
  struct BlockTop {
    uint8_t h = 0;
    bool hole = false;
  };
  uint8_t GetCellHeightLod(int x, int z, int lod) const;
  /// Outside the stage a block is as high as can be.
  BlockTop GetHeightAndHole(int x, int z, int lod) const;
  uint16_t GetRot(int x, int z, int lod) const { return lod == 0 ? CellUtil::GetRot(GetCubeMask(x, z)) : 0; }

  // Positions

  /// The low corner, on the terrain.
  Vec3 GetWorldPos(int ix, int iz) const { return ToWorldPos(ix, iz, GetCellHeight(ix, iz)); }
  Vec3 GetCellCenter(int ix, int iz) const;
  Vec3 GetCellCenter(int index) const;
  /// The centre; none outside the stage.
  std::optional<Vec3> GetPos(int x, int z) const;
  /// The centre of the cell: on the terrain, or at the height given.
  Vec3 AlignCell(float fx, float fz) const;
  Vec3 AlignCell(Vec3 position) const;
  /// The nearest corner.
  Vec3 AlignPoint(Vec3 position) const;
  /// The cell's column, up to the water's surface when `inWater`.
  Bounds GetCellAABB(int x, int z, bool inWater) const;
  /// Against the cells' columns. A vertical ray, and one that starts on or under the terrain, never hits; a negative
  /// length is the stage's size.
  std::optional<Vec3> Raycast(const Ray& ray, float length, bool inWater) const;
  /// Tests both axes against the x extent, as the quadtree does.
  bool PosInScene(float x, float z) const { return x >= 0 && x < Data().RealSize && z >= 0 && z < Data().RealSize; }
  bool PosInScene(Vec3 position) const { return PosInScene(position.x, position.z); }

  // Walking and placing; a `Vec2` is a world x and z.

  static int GetUnWakleMask() { return UNWALK_MASK; }
  static void SetUnWakleMask(int mask) { UNWALK_MASK = mask; }
  bool CheckCanMove(int x, int z) const { return !CheckMask(x, z, UNWALK_MASK); }
  bool CheckCanMove(Vec2 position) const { return !HasMask(position, UNWALK_MASK); }
  /// These two hold outside a room, and outside a guarded zone.
  bool CheckRoom(Vec2 position) const { return !HasMask(position, BitOf(CellMask::Room)); }
  bool CheckGuard(Vec2 position) const { return !HasMask(position, BitOf(CellMask::Guard)); }
  bool CheckCanMonster(int index) const { return !(GetEditorMask(index) & BitOf(EditorCellMask::UnMonster)); }
  bool CheckCanMonster(Vec2 position) const { return CheckCanMonster(PosXZToIndex(position.x, position.y)); }
  bool CheckLodMonster(Vec3 position) const {
    return GetEditorMask(PosToIndex(position)) & BitOf(EditorCellMask::LodMonster);
  }
  bool CheckTemplateMonster(Vec3 position) const {
    return GetEditorMask(PosToIndex(position)) & BitOf(EditorCellMask::TemplateMonster);
  }

  // Water

  bool IsWater(int index) const { return IsWaterType(GetCellType(index)); }
  bool IsWater(int x, int z) const { return IsWaterType(GetCellType(x, z)); }
  bool IsWater(Vec3 position) const { return IsWater(PosToIndex(position)); }
  Ref<WaterInfo> GetWaterInfo(int cellType) const { return sceneLoad().GetWaterInfo(cellType); }
  Ref<WaterInfo> GetWaterInfo(Vec3 position) const;
  uint8_t GetCellWaterBlock(int index) const;
  uint8_t GetCellWaterBlock(int x, int z) const { return GetCellWaterBlock(ToCellIndexI(x, z)); }

  // Textures and attaches; see `SceneDataLoadBase`.

  Ref<TextureTarget> GetTextureTarget(int maskIndex) const { return sceneLoad().GetTextureTarget(maskIndex); }
  Ref<TextureTarget> GetTextureTarget(std::string_view key) const { return sceneLoad().GetTextureTarget(key); }
  auto GetTextureRelaionTarget(int maskIndex) const { return sceneLoad().GetTextureRelaionTarget(maskIndex); }
  auto GetSideTextureTarget(std::string_view key) const { return sceneLoad().GetSideTextureTarget(key); }
  Rect GetSideRect(int maskIndex) const { return sceneLoad().GetSideRect(maskIndex); }
  std::span<const Vec4> GetSideTextureUV(int maskIndex) const { return sceneLoad().GetSideTextureUV(maskIndex); }
  const TerrainAttach* GetTerrainAttach(int index) const { return sceneLoad().GetTerrainAttach(index); }
  const TerrainAttach* GetTerrainAttach(int x, int z) const { return GetTerrainAttach(ToCellIndexI(x, z)); }
  bool AddTerrainAttach(Attaches attaches, Vec3 basePos, Vec3 rot, Vec3 offset) {
    return sceneLoad().AddTerrainAttach(attaches, basePos, rot, offset);
  }
  bool RemoveTerrainAttach(Attaches attaches, Vec3 basePos, Vec3 rot, Vec3 offset) {
    return sceneLoad().RemoveTerrainAttach(attaches, basePos, rot, offset);
  }

  // Materials and meshes: a record's own material, else at run time that of its index.

  Ref<Material> GetCombineMaterial(const CombineData& group) const;
  Ref<Material> GetLodMaterial(const LodMesh& group) const;
  Ref<Material> GetWaterMaterial(const OceanMesh& piece) const;
  Ref<CombineMeshData> GetCombineMesh(uint8_t meshIndex) const { return sceneLoad().GetCombineMesh(meshIndex); }
  Ref<LodMeshData> GetLodMesh(uint8_t meshIndex) const { return sceneLoad().GetLodeMesh(meshIndex); }
  /// Good while the node is loaded; null when it has none.
  const TerrrainMeshData* GetTerrainMesh(int nodeID) const { return sceneLoad().GetTerrainMesh(nodeID); }
  auto GetCutMeshInfoListByMaterialName(std::string_view name) const {
    return sceneLoad().GetCutMeshInfoListByMaterialName(name);
  }

  // Sub-assets; each is none in the mode that does not have it.

  std::span<const GameArea> GetGameArea() const;
  Ref<PathAsset> GetPathAsset() const { return nullptr; }
  auto GetExportCombineAsset() const { return Exported(&RunTimeStageAsset::combineExport); }
  auto GetExportLodMeshAsset() const { return Exported(&RunTimeStageAsset::lodExport); }
  auto GetExportWaterAsset() const { return Exported(&RunTimeStageAsset::waterExport); }
  Ref<EditorStageAsset> GetEditorStageAsset() const { return sceneLoad().GetEditorStageAsset(); }
  auto GetStageDataCinemaAsset() const { return Edited(&EditorStageAsset::stageCinema); }
  auto GetStageItemAsset() const { return Edited(&EditorStageAsset::stageItem); }
  auto GetHeightAsset() const { return Edited(&EditorStageAsset::height); }
  auto GetCubeMaskAsset() const { return Edited(&EditorStageAsset::cubeMask); }
  auto GetMaskAsset() const { return Edited(&EditorStageAsset::mask); }
  auto GetCellTypeAsset() const { return Edited(&EditorStageAsset::cellType); }
  auto GetCellPassAsset() const { return Edited(&EditorStageAsset::cellPass); }
  auto GetEditorMaskAsset() const { return Edited(&EditorStageAsset::editormask); }
  auto GetBlockAsset() const { return Edited(&EditorStageAsset::block); }
  auto GetWaterAsset() const { return Edited(&EditorStageAsset::water); }
  auto GetCombineAsset() const { return Edited(&EditorStageAsset::combine); }
  auto GetLodMeshAsset() const { return Edited(&EditorStageAsset::lodMesh); }
  auto GetMonsterGroupAsset() const { return Edited(&EditorStageAsset::monsterGroup); }
  auto GetCellMonsterAsset() const { return Edited(&EditorStageAsset::cellMonster); }
  auto GetCellMonsterBrushAsset() const { return Edited(&EditorStageAsset::cellMonsterBrush); }
  auto GetCopyStageAsset() const { return Edited(&EditorStageAsset::copyStage); }
  auto GetStageAreaAsset() const { return Edited(&EditorStageAsset::stageArea); }
  auto GetStagePathAsset() const { return Edited(&EditorStageAsset::stagePath); }
  auto GetCellTypeBrushAsset() const { return Edited(&EditorStageAsset::cellTypeBrush); }
  auto GetCombineMeshBrushAsset() const { return Edited(&EditorStageAsset::combineMeshBrush); }
  auto GetTaskAsset() const { return Edited(&EditorStageAsset::taskAsset); }

  // Records, in edit mode

  /// `colorIndex` becomes the group's place in the scene's monster colours.
  Ref<MonsterGroupTarget> GetMonsterGroup(int guid, int& colorIndex) const;
  Ref<RareMonsterGroupTarget> GetRareMonsterGroup(int guid) const;
  void AddStageItem(const Ref<StageItemTarget>& item);
  bool RemoveStageItem(const Ref<StageItemTarget>& item);
  void AddStageCinema(const Ref<StageCinemaTarget>& cinemaData);
  bool RemoveStageCinema(const Ref<StageCinemaTarget>& cinemaData);
  void AddStaticCinema(const Ref<StaticCinemaConfig>& staticCinema);
  void RemoveStaticCinema(int cinemaId);

 private:
  bool IsRunTime() const { return sceneLoad().IsRunTime(); }
  int Read(CellLayer layer, int index) const { return sceneLoad().ReadCell(layer, index); }
  int Read(CellLayer layer, int x, int z) const { return sceneLoad().ReadCellAt(layer, x, z); }
  bool Write(CellLayer layer, int index, int value) { return sceneLoad().WriteCell(layer, index, value); }
  bool HasMask(Vec2 position, int mask) const;
  /// Above 255 it is logged and clamped.
  uint8_t SumOfHeights(int terrain, int fixed, int64_t dynamic) const;
  bool IsWaterType(int type) const {
    return IsRunTime() && type > Constants::UN_CELLTYPE_NONE && type < Constants::UN_WATERCELLTYPE;
  }

  std::unique_ptr<SceneDataLoadBase> _sceneLoad;
};

}  // namespace quorvel
