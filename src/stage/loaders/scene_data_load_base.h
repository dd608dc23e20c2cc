#pragma once

#include "engine/base/math/geometry.h"
#include "engine/base/ordered_map.h"
#include "foundation/values/terrain_attach.h"
#include "stage/records/mesh_records.h"
#include "stage/records/record_pools.h"
#include "stage/records/terrain_textures.h"
#include "stage/stage_units.h"

namespace quorvel {

struct GameArea;
struct MonsterGroupTarget;
struct OceanMesh;
struct RareMonsterGroupTarget;
class StageView;
struct StageItemTarget;
struct TerrrainMeshData;
struct WaterInfo;

/// The values that a stage has for each cell.
enum class CellLayer { Height, Block, Mask, CubeMask, Type, Pass, EditorMask };

/// What stands behind `SceneData`. It has the texture tables and the terrain attaches; all else it answers with
/// nothing, and it refuses edits, so that each loader overrides what its data supports.
class SceneDataLoadBase : public StageUnits {
 public:
  using Attaches = std::span<const TerrainAttach>;

  /// Without a view the loader only answers questions.
  SceneDataLoadBase(Ref<AssetDataBase> data, Handle<StageView> view) : StageUnits(std::move(data)), _view(view) {}
  SceneDataLoadBase(const SceneDataLoadBase&) = delete;
  virtual ~SceneDataLoadBase() = default;

  virtual void LoadAll();
  virtual void Release();
  virtual void Update() {}
  virtual void LoadNode(int /*nodeID*/) {}
  virtual void RemoveNode(int /*nodeID*/) {}
  virtual void ReloadMaterial() {}
  virtual void CheckIn(const Ref<EditorData>&, RecordType) {}
  virtual Ref<EditorData> CheckOut(RecordType) { return nullptr; }
  virtual bool IsRunTime() const { return false; }

  /// 0 outside the stored data.
  virtual int ReadCell(CellLayer layer, int index) = 0;
  virtual int ReadCellAt(CellLayer layer, int x, int z) { return ReadCell(layer, ToCellIndexI(x, z)); }
  /// False when nothing was written.
  virtual bool WriteCell(CellLayer layer, int index, int value);

  virtual Ref<EditorStageAsset> GetEditorStageAsset() const { return nullptr; }
  virtual Ref<RunTimeStageAsset> GetRunTimeStageAsset() const { return nullptr; }
  virtual std::span<const GameArea> GetGameArea() const;
  virtual Ref<WaterInfo> GetWaterInfo(int /*cellType*/) const { return nullptr; }
  virtual Ref<CombineMeshData> GetCombineMesh(uint8_t /*meshIndex*/) { return nullptr; }
  virtual Ref<LodMeshData> GetLodeMesh(uint8_t /*meshIndex*/) { return nullptr; }
  virtual const TerrrainMeshData* GetTerrainMesh(int /*nodeID*/) const { return nullptr; }
  virtual std::span<const ExportCutMeshInfo> GetCutMeshInfoListByMaterialName(std::string_view) const { return {}; }

  /// By the texture index of a cube mask, which is below 64.
  Ref<TextureRelationTarget> GetTextureRelaionTarget(int maskIndex) const;
  Ref<TextureTarget> GetTextureTarget(int maskIndex) const;
  Ref<TextureTarget> GetTextureTarget(std::string_view key) const { return _all_top_targets.GetOr(key); }
  Ref<TextureSideTarget> GetSideTextureTarget(std::string_view key) const { return _all_side_targets.GetOr(key); }
  /// In pixels of the side atlas.
  Rect GetSideRect(int maskIndex) const { return _curr_side_info.GetOr(maskIndex); }
  /// (u, v, width, height) for a wall's top step and, where it differs, for the steps below.
  std::span<const Vec4> GetSideTextureUV(int maskIndex) const;

  /// Null for a cell that has none.
  const TerrainAttach* GetTerrainAttach(int index) const { return _all_attach_info.Find(index); }
  /// The last point on a cell wins. True when there was any.
  bool AddTerrainAttach(Attaches attaches, Vec3 basePos, Vec3 rot, Vec3 offset);
  /// Frees the cells under the points, whoever took them. True when any was taken.
  bool RemoveTerrainAttach(Attaches attaches, Vec3 basePos, Vec3 rot, Vec3 offset);

 protected:
  /// Hands a record to the view, which builds its object when its node shows.
  void Show(const Ref<EditorData>& record) const;
  /// `cubeMask` with the texture that the attach on that cell asks for.
  uint16_t WithAttachedTexture(int index, uint16_t cubeMask) const;

  Handle<StageView> _view;

 private:
  void ShowCinemas() const;
  void IndexTextures(const StageBaseAsset& stage);
  void IndexRelation(const Ref<TextureRelationTarget>& relation);

  // Each loader has its own tables, so that releasing a stage cannot empty those of the stage that replaces it.
  StringMap<Ref<TextureTarget>> _all_top_targets;
  StringMap<Ref<TextureSideTarget>> _all_side_targets;
  OrderedMap<int, Ref<TextureRelationTarget>> _curr_relation_targets;
  StringMap<int> _key_to_index;
  OrderedMap<int, Rect> _curr_side_info;
  OrderedMap<int, std::vector<Vec4>> _curr_side_uvs;
  OrderedMap<int, TerrainAttach> _all_attach_info;
};

}  // namespace quorvel
