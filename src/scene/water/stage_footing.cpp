/*
 * Answers what footsteps ask about the ground from the loaded stage, one position or cell at a
 * time. StageFooting hands out a single shared object, and only while there is a current stage.
 * The cell, surface and water lookups then fetch that stage anew on each call and dereference it
 * unchecked, so the pointer may be used only while a stage stays loaded. A position first becomes
 * a cell in CellAt, which SurfaceOf and WaterOf then take.
 */
#include "scene/water/stage_footing.h"

#include "animation/footing.h"
#include "engine/base/lifetime/global.h"
#include "scene/game_scene.h"
#include "stage/records/terrain_textures.h"
#include "stage/scene_data.h"
#include "stage/water_levels.h"

namespace quorvel {
namespace {

class StageFootingGround final : public IFootingGround {
 public:
  Cell CellAt(Vec3 position) const override {
    const SceneData& stage = *GameScene::CurrentData();
    const Vec2i cell = stage.PosToXZ(position.x, position.z);
    return {stage.GetOwnerID(position.x, position.z), cell.x, cell.y, stage.IsWater(cell.x, cell.y)};
  }

  std::optional<Surface> SurfaceOf(const Cell& cell) const override {
    const SceneData& stage = *GameScene::CurrentData();
    const Ref<TextureTarget> texture = stage.GetTextureTarget(CellUtil::GetTexIndex(stage.GetCubeMask(cell.x, cell.z)));
    if (!texture) return std::nullopt;
    // Replaced only when a texture is found, so a cell without one leaves the previous record
    // held.
    _texture = texture;
    return Surface{_texture->music_index, _texture->effect_path};
  }

  const WaterFooting* WaterOf(const Cell& cell) const override {
    return WaterOfType(GameScene::CurrentData()->GetCellType(cell.x, cell.z));
  }

  const WaterFooting* WaterOfType(int cellType) const override {
    const Ref<WaterInfo> info = GameScene::CurrentData()->GetWaterInfo(cellType);
    // WaterOf ends here too, and FindNearWater refills the same record, so read one answer before
    // asking for the next.
    return info ? &Copy(*info) : nullptr;
  }

  float HeightAboveWater(Vec3 position) const override { return WaterLevels::GetWaterHeight(position); }

  std::optional<NearWater> FindNearWater(Vec3 position) const override {
    Ref<WaterInfo> info;
    const float distance = WaterLevels::GetWaterDistance(position, info);
    if (!info || distance == WaterLevels::INVALID_DISTANCE) return std::nullopt;
    return NearWater{distance, Copy(*info).nearSound};
  }

 private:
  /// The records that the answers point into, good until the next call.
  const WaterFooting& Copy(const WaterInfo& info) const {
    _water = {info.effectPath, info.jumpEffectPath, info.standSound,
              info.nearSound,  info.jumpSound,      static_cast<WaterFooting::Depth>(info.waterHeight)};
    return _water;
  }

  mutable WaterFooting _water;
  mutable Ref<TextureTarget> _texture;
};

}  // namespace

const IFootingGround* StageFooting() {
  static StageFootingGround ground;
  return GameScene::CurrentData() ? &ground : nullptr;
}

}  // namespace quorvel
