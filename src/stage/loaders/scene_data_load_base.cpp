/*
 * Fills the texture tables from the stage's asset, passes its cinemas to the view, and answers
 * lookups by texture index, texture key or cell. The tables are filled through `LoadAll` and
 * emptied by `Release`. Terrain attaches come and go on their own, filed under the cell that each
 * point falls on. `WithAttachedTexture` joins the two: it uses the attach on a cell to swap the
 * texture index in that cell's cube mask.
 */
#include "stage/loaders/scene_data_load_base.h"

#include "stage/cell_util.h"
#include "stage/records/spawns/task_records.h"
#include "stage/records/stage_cinemas.h"
#include "stage/records/terrain_atlas.h"
#include "stage/stage_view.h"

namespace quorvel {
namespace {

/// Values of `attachCubeMask`.
constexpr uint8_t kHalfTexture = 1, kTriangleTexture = 2;

// Gives rectangles as fractions of the side atlas. A half texture has one, half a step high. Other
// types have two: first the wall's top piece, half a step high and one step further along v, then
// the full step at `pixel` itself. Callers rely on that order.
std::vector<Vec4> SideUvs(TextureSideType type, Vec2 pixel) {
  constexpr float kStep = TerrainAtlas::UV_STEP;
  const Vec2 uv = pixel / static_cast<float>(TerrainAtlas::kSidePixels);
  if (type == TextureSideType::Half) return {{uv.x, uv.y, kStep, kStep / 2}};
  return {{uv.x, uv.y + kStep, kStep, kStep / 2}, {uv.x, uv.y, kStep, kStep}};
}

}  // namespace

void SceneDataLoadBase::LoadAll() {
  Guarded([&] {
    ShowCinemas();
    if (Data().stageAsset()) IndexTextures(*Data().stageAsset());
  });
}

void SceneDataLoadBase::Release() {
  _all_top_targets.Clear();
  _all_side_targets.Clear();
  _curr_relation_targets.Clear();
  _curr_side_info.Clear();
  _curr_side_uvs.Clear();
  _all_attach_info.Clear();
  _key_to_index.Clear();
}

bool SceneDataLoadBase::WriteCell(CellLayer layer, int, int) {
  // Indexed by the value of `CellLayer`, so the order must follow that enum: `CubeMask` is 3 and
  // picks "纹理".
  constexpr std::array kNames{"高度", "block", "mask", "纹理", "cellType", "CellPass", "EditorMask"};
  Fail("运行时 不可修改{}数据", kNames[static_cast<size_t>(layer)]);
}

std::span<const GameArea> SceneDataLoadBase::GetGameArea() const { return {}; }

void SceneDataLoadBase::Show(const Ref<EditorData>& record) const {
  if (_view && record) _view->ShowRecord(record);
}

void SceneDataLoadBase::ShowCinemas() const {
  const Ref<StageDataCinemaAsset> cinemas = Data().StageCinemaAsset();
  if (!cinemas || !_view) return;
  for (const Ref<StageCinemaTarget>& placed : Items(cinemas->liveCinemas)) Show(placed);
  // `Items` gives nothing for an absent list as well, so the dereference always has a list behind
  // it.
  if (!Items(cinemas->staticCinemas).empty()) _view->PrepareStaticCinemas(*cinemas->staticCinemas);
}

void SceneDataLoadBase::IndexTextures(const StageBaseAsset& stage) {
  if (stage.textureAsset) {
    // Textures go in before the relations, because `IndexRelation` looks up side textures by key
    // and stores no rectangle or UVs when it finds none.
    for (const auto& top : stage.textureAsset->texture_list) _all_top_targets.Add(top->key, top);
    for (const auto& side : stage.textureAsset->texture_side_list) _all_side_targets.Add(side->key, side);
  }
  if (!stage.textureRelationAsset) return;
  for (const auto& relation : stage.textureRelationAsset->texture_relation_list) IndexRelation(relation);
}

void SceneDataLoadBase::IndexRelation(const Ref<TextureRelationTarget>& relation) {
  const int index = relation->top_index;
  _curr_relation_targets.Add(index, relation);
  _key_to_index.Add(relation->key, index);
  if (relation->texture_relation.empty()) return;

  // Only the first side link counts. If its side texture is unknown, the relation can still be
  // found by index, but has no rectangle or UVs.
  const TextureSideRelationData& link = *relation->texture_relation.front();
  const Ref<TextureSideTarget> side = GetSideTextureTarget(link.side_key);
  if (!side) return;
  _curr_side_info.Add(index, {link.texture_pos.x, link.texture_pos.y, side->texture_size.x, side->texture_size.y});
  _curr_side_uvs.Add(index, SideUvs(side->side_type, link.texture_pos));
}

Ref<TextureRelationTarget> SceneDataLoadBase::GetTextureRelaionTarget(int maskIndex) const {
  return maskIndex >= 0 && maskIndex < TerrainAtlas::TOP_NUMS ? _curr_relation_targets.GetOr(maskIndex) : nullptr;
}

Ref<TextureTarget> SceneDataLoadBase::GetTextureTarget(int maskIndex) const {
  const Ref<TextureRelationTarget> relation = GetTextureRelaionTarget(maskIndex);
  return relation ? GetTextureTarget(relation->key) : nullptr;
}

// The span points into the table, so it must not be used after `Release`.
std::span<const Vec4> SceneDataLoadBase::GetSideTextureUV(int maskIndex) const {
  const std::vector<Vec4>* uvs = _curr_side_uvs.Find(maskIndex);
  return uvs ? std::span(*uvs) : std::span<const Vec4>();
}

bool SceneDataLoadBase::AddTerrainAttach(Attaches attaches, Vec3 basePos, Vec3 rot, Vec3 offset) {
  for (const auto& attach : attaches)
    _all_attach_info.Set(PosToIndex(basePos + attach.GetPosition(rot, offset)), attach);
  return !attaches.empty();
}

// Works out the cells by the same sum as `AddTerrainAttach`, so it needs the same position,
// rotation and offset to free what that call took.
bool SceneDataLoadBase::RemoveTerrainAttach(Attaches attaches, Vec3 basePos, Vec3 rot, Vec3 offset) {
  bool removed = false;
  // The loop goes on after a hit, so that the cell of each point is freed.
  for (const auto& attach : attaches)
    removed |= _all_attach_info.Remove(PosToIndex(basePos + attach.GetPosition(rot, offset)));
  return removed;
}

// If the mask's texture index is 5, relation 5 leads to a top texture. With a cut of 1 its
// `half_key` is looked up, and if relation 9 has that key, the mask comes back with index 9.
// Without an attach, a texture or a relation for the variant, the mask comes back as it was.
uint16_t SceneDataLoadBase::WithAttachedTexture(int index, uint16_t cubeMask) const {
  const TerrainAttach* attach = _all_attach_info.Find(index);
  const Ref<TextureTarget> texture = attach ? GetTextureTarget(CellUtil::GetTexIndex(cubeMask)) : nullptr;
  if (!texture) return cubeMask;
  const uint8_t cut = attach->attachCubeMask;
  std::string_view key;
  if (cut == kHalfTexture) key = texture->half_key;
  if (cut == kTriangleTexture) key = texture->triangle_key;
  const int* variant = _key_to_index.Find(key);
  return variant ? CellUtil::SetTexIndex(cubeMask, *variant) : cubeMask;
}

}  // namespace quorvel
