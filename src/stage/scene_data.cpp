/*
 * Answers questions about the stage's cells, such as height, type, water, material and ray hits,
 * and edits its lists of items and cinemas. `Init` or `InitDetached` chooses a loader and has it
 * load everything. Most queries exist for a cell, an index or a world position, and the latter two
 * are usually converted to a cell first. Combined heights end in `SumOfHeights`, which keeps them
 * within the stored range. Several queries answer differently in edit mode and at run time.
 */
#include "stage/scene_data.h"

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "foundation/console.h"
#include "stage/loaders/editor_mode_load_scene_data.h"
#include "stage/loaders/run_time_load_scene_data.h"
#include "stage/records/all_records.h"
#include "stage/stage_hooks.h"
#include "stage/stage_resource_manager.h"
#include "stage/stage_view.h"

namespace quorvel {
namespace {

// The mask is a set of bits, so one value can ask for several kinds of height at once.
bool Includes(CellHeightType mask, CellHeightType kind) { return static_cast<int>(mask) & static_cast<int>(kind); }

// Rounds down and leaves the result in steps of the coarser level, not of the finest one. If the
// step bit were 0, height 7 at level 1 would give 3.
uint8_t HeightAtLod(int height, int lod) {
  return height >> (lod + Constants::HEIGHT_STEP_BIT) << Constants::HEIGHT_STEP_BIT;
}

// Missing water counts as `None` and has no depth, so callers can pass on a lookup that found
// nothing.
float WaterDepth(const Ref<WaterInfo>& water) {
  switch (water ? water->waterHeight : WaterInfo::HeightType::None) {
    case WaterInfo::HeightType::Ocean:
      return 2.5f;
    case WaterInfo::HeightType::Middle:
      return 1.5f;
    case WaterInfo::HeightType::Lower:
      return 0.5f;
    default:
      return 0;
  }
}

// The first match wins if a GUID occurs twice. The records are dereferenced unchecked, so the list
// must hold no null.
template <class T>
Ref<T> FindByGuid(const std::vector<Ref<T>>& records, int guid) {
  const auto found = std::ranges::find_if(records, [&](const Ref<T>& record) { return record->GUID() == guid; });
  return found != records.end() ? *found : nullptr;
}

template <class T>
void Append(OptionalList<T>& list, const T& entry) {
  (list ? *list : list.emplace()).push_back(entry);
}

// Removes one entry even if it is listed twice. A list that becomes empty stays set and does not
// go back to being absent.
template <class T>
bool RemoveFirst(OptionalList<T>& list, const T& entry) {
  if (!list) return false;
  const auto found = std::ranges::find(*list, entry);
  if (found == list->end()) return false;
  list->erase(found);
  return true;
}

}  // namespace

void SceneData::Init(StageView& view) {
  if (view.EditMode()) {
    _sceneLoad = std::make_unique<EditorModeLoadSceneData>(SharedData(), &view);
  } else {
    // The loader is made before the file opens, so that editor data it refuses leaves no file open; it reads the
    // file, and loads its materials, only from `LoadAll` on.
    _sceneLoad = std::make_unique<RunTimeLoadSceneData>(SharedData(), &view);
    // This has to come before `LoadAll`, which reads from the stage file.
    StageResourceManager::Instance().InitStage(Data().ID());
  }
  _sceneLoad->LoadAll();
}

// Loads as in edit mode whatever the circumstances, with no view behind the loader.
void SceneData::InitDetached() {
  _sceneLoad = std::make_unique<EditorModeLoadSceneData>(SharedData(), nullptr);
  _sceneLoad->LoadAll();
}

// At run time a negative x or z gives type 0 before any index is computed; edit mode passes such
// positions on to the conversion.
uint16_t SceneData::GetCellType(Vec3 position) const {
  return IsRunTime() && (position.x < 0 || position.z < 0) ? 0 : GetCellType(PosToIndex(position));
}

// Edit mode gives an empty list, not one type per index, so a caller must check the size before
// pairing the two.
std::vector<int> SceneData::GetCellTypes(std::span<const int> indices) const {
  std::vector<int> types;
  if (!IsRunTime()) return types;
  for (const int index : indices) types.push_back(GetCellType(index));
  return types;
}

std::vector<int> SceneData::GetCellTypess(std::span<const int> positions) const {
  std::vector<int> types;
  if (!IsRunTime()) return types;
  // The numbers are pairs of x and z. Testing `i + 1` skips an odd one at the end, so 5 numbers
  // give 2 types, and it stays correct for an empty span, where subtracting 1 from the size would
  // wrap.
  for (size_t i = 0; i + 1 < positions.size(); i += 2) types.push_back(GetCellType(positions[i], positions[i + 1]));
  return types;
}

// 0 can mean edit mode, a cell without an attach, or an attach whose mask is 0.
uint16_t SceneData::GetAttachMask(float x, float z) const {
  const TerrainAttach* attach = IsRunTime() ? GetTerrainAttach(PosXZToIndex(x, z)) : nullptr;
  return attach ? attach->attachMask : 0;
}

bool SceneData::HasMask(Vec2 position, int mask) const {
  const Vec2i cell = PosToXZ(position.x, position.y);
  return CheckMask(cell.x, cell.y, mask);
}

// Adds up the kinds that the mask asks for; the others count as 0. `hasDynamic` may be null.
uint8_t SceneData::GetRealCellHeight(int x, int z, int floorIndex, CellHeightType mask, bool* hasDynamic) const {
  const int terrain = Includes(mask, CellHeightType::Terrain) ? GetCellHeight(x, z) : 0;
  const int fixed = Includes(mask, CellHeightType::StaticBlock) ? GetBlock(x, z) : 0;
  const auto& askBlocks = StageHooks::Instance().dynamicBlockHeight;
  const bool asks = Includes(mask, CellHeightType::DynamicBlock) && IsRunTime() && askBlocks;
  const std::optional<int> added = asks ? askBlocks(floorIndex, x, z) : std::nullopt;
  // The floor's height counts only if the hook reports a block, so without one `floorIndex` has no
  // effect. A reported 0 still adds the floor. The 64-bit product keeps a large floor index from
  // overflowing before the range check.
  const int64_t dynamic = added ? int64_t{floorIndex} * Constants::FLOOR_HEIGHT + *added : 0;
  if (hasDynamic) *hasDynamic = added.has_value();
  return SumOfHeights(terrain, fixed, dynamic);
}

uint8_t SceneData::GetRealCellHeight(int index, int floorIndex, CellHeightType mask, bool* hasDynamic) const {
  if (!IsRunTime()) {
    // Edit mode reads the grids at the index itself, so that an index beyond them has no height, as in the other
    // index reads, rather than that of an edge cell.
    if (hasDynamic) *hasDynamic = false;
    return SumOfHeights(Includes(mask, CellHeightType::Terrain) ? GetCellHeight(index) : 0,
                        Includes(mask, CellHeightType::StaticBlock) ? GetBlock(index) : 0, 0);
  }
  const Vec2i cell = CellIndexToXZ(index);
  return GetRealCellHeight(cell.x, cell.y, floorIndex, mask, hasDynamic);
}

// A sum out of range is logged and then clamped, as a plain conversion to a byte would wrap: -3
// would read as 253, but gives 0 here.
uint8_t SceneData::SumOfHeights(int terrain, int fixed, int64_t dynamic) const {
  const int64_t sum = terrain + fixed + dynamic;
  if (sum >= 0 && sum <= Constants::HEIGHTS_MAX) return sum;
  Console::Error::WriteLine("heigh error!!, terrainHeight = {0}, staticBlockHeight = {1}{2}", terrain, fixed,
                            IsRunTime() ? fmt::format(", dynamicBlockHeight = {}", dynamic) : "");
  return sum < 0 ? 0 : Constants::HEIGHTS_MAX;
}

uint8_t SceneData::GetRealCellHeight(float x, float z, int floorIndex, CellHeightType mask, bool* hasDynamic) const {
  const Vec2i cell = PosToXZ(x, z);
  return GetRealCellHeight(cell.x, cell.y, floorIndex, mask, hasDynamic);
}

// Slopes the ground up towards a side neighbour that is exactly one step higher. The slope lies
// wholly in the lower cell; a neighbour two steps up, or a lower one, leaves a sheer edge. Outside
// the stage the height is 0.
float SceneData::GetHeightSmooth(float fx, float fz) const {
  constexpr float kWidth = SMOOTH_WIDTH;
  if (!PosInScene(fx, fz)) return 0;
  const Vec2i cell = PosToXZ(fx, fz);
  const Vec3 center = GetCellCenter(cell.x, cell.y);
  const int own = GetRealCellHeight(cell.x, cell.y, 0, kFixedHeights);

  float height = center.y;
  const auto riseTowards = [&](int dx, int dz, float offset) {
    // The reach of 0.5 is a fixed number, not the smoothing width.
    if (offset < 0.5f || GetRealCellHeight(cell.x + dx, cell.y + dz, 0, kFixedHeights) != own + 1) return;
    const float share = (offset - kWidth) * INV_SMOOTH_WIDTH;
    // Each side starts from the height reached so far: from 2 towards 3 with a share of 0.5 gives
    // 2.5, and a second side with the same share gives 2.75. The maximum keeps a negative share
    // from lowering the ground.
    height = std::max(height, Lerp(height, (own + 1) * Data().CellHeight, share));
  };
  // Opposite sides have offsets of opposite sign, so at most one of each pair can pass the test,
  // and two sides add up only near a corner.
  riseTowards(0, -1, center.z - fz);
  riseTowards(0, 1, fz - center.z);
  riseTowards(-1, 0, center.x - fx);
  riseTowards(1, 0, fx - center.x);
  return height;
}

// Compares terrain alone, with the four cells that share a side. Blocks, or a different height at
// a diagonal, do not make the cell uneven.
bool SceneData::IsFlat(int index) const {
  const Vec2i cell = CellIndexToXZ(index);
  const auto at = [&](int dx, int dz) { return GetCellHeight(cell.x + dx, cell.y + dz); };
  const uint8_t own = at(0, 0);
  return at(-1, 0) == own && at(1, 0) == own && at(0, -1) == own && at(0, 1) == own;
}

// A block is `1 << lod` cells wide: x = 3 at level 2 covers cells 12 to 15. The lowest cell
// decides, so the result does not stand above the terrain of any of them.
uint8_t SceneData::GetCellHeightLod(int x, int z, int lod) const {
  uint8_t lowest = Constants::HEIGHTS_MAX;
  for (int k = z << lod; k < (z + 1) << lod; ++k) {
    for (int i = x << lod; i < (x + 1) << lod; ++i) lowest = std::min(lowest, GetCellHeight(i, k));
  }
  return HeightAtLod(lowest, lod);
}

// Unlike `GetCellHeightLod`, this clips the block to the grid: x = 2 at level 2 covers cells 8 and
// 9 if `xCount` is 10. A block wholly outside visits no cell, and so gets the height that
// `HEIGHTS_MAX` has at this level, and no hole.
SceneData::BlockTop SceneData::GetHeightAndHole(int x, int z, int lod) const {
  const int xCount = Data().xCount;
  const int xEnd = std::min((x + 1) << lod, xCount);
  const int zEnd = std::min((z + 1) << lod, Data().zCount);
  uint8_t lowest = Constants::HEIGHTS_MAX;
  BlockTop top;
  try {
    for (int k = std::max(z << lod, 0); k < zEnd; ++k) {
      for (int i = std::max(x << lod, 0); i < xEnd; ++i) {
        lowest = std::min(lowest, GetCellHeight(i + k * xCount));
        // One hole marks the whole block, and from then on no further cube mask is read.
        top.hole = top.hole || CellUtil::IsHole(GetCubeMask(i + k * xCount));
      }
    }
  } catch (const std::exception& failure) {
    // The block reads as flat ground at 0, keeping the holes found so far.
    if (Engine::IsEditor())
      Log::Write(LogKind::Error, std::string("SceneData::GetHeightAndHole hit Exception ") + failure.what());
    return top;
  }
  top.h = HeightAtLod(lowest, lod);
  return top;
}

// Shifts x and z by half a cell and keeps the height from `GetWorldPos`. Cells outside the grid
// are not refused here; `GetPos` does that.
Vec3 SceneData::GetCellCenter(int ix, int iz) const {
  return GetWorldPos(ix, iz) + Vec3(1, 0, 1) * Data().HalfCellSize3d;
}

Vec3 SceneData::GetCellCenter(int index) const {
  const Vec2i cell = CellIndexToXZ(index);
  return GetCellCenter(cell.x, cell.y);
}

std::optional<Vec3> SceneData::GetPos(int x, int z) const {
  if (x < 0 || z < 0 || x >= Data().xCount || z >= Data().zCount) return std::nullopt;
  return GetCellCenter(x, z);
}

Vec3 SceneData::AlignCell(float fx, float fz) const {
  const Vec2i cell = PosToXZ(fx, fz);
  return GetCellCenter(cell.x, cell.y);
}

// Keeps the caller's height and moves x and z alone.
Vec3 SceneData::AlignCell(Vec3 position) const {
  if (!Data().stageAsset()) return position;
  const Vec3 center = AlignCell(position.x, position.z);
  return {center.x, position.y, center.z};
}

// Goes to the corner of the cell nearest to the position. With cells of size 1 and a centre at
// 3.5, x = 3.7 gives 4, while 3.5 itself falls to the low side and gives 3.
Vec3 SceneData::AlignPoint(Vec3 position) const {
  const Vec3 center = AlignCell(position);
  return center + Vec3(position.x > center.x ? 1 : -1, 0, position.z > center.z ? 1 : -1) * Data().HalfCellSize3d;
}

// The box stands on height 0. Blocks raise it only for a water cell with `inWater` set; otherwise
// its top is the terrain height.
Bounds SceneData::GetCellAABB(int x, int z, bool inWater) const {
  // A water cell's steps count as world units, as in the water queries.
  const float top = inWater && IsWater(x, z)
                        ? GetRealCellHeight(x, z, 0, CellHeightType::All) + WaterDepth(GetWaterInfo(GetCellType(x, z)))
                        : GetTerrainHeight(x, z);
  const Vec3 corner = ToWorldPos(x, z, 0);
  return Bounds::FromMinMax(corner, corner + Vec3(Data().CellSize3d, top, Data().CellSize3d));
}

Ref<WaterInfo> SceneData::GetWaterInfo(Vec3 position) const {
  const Vec3 cell = position / Data().CellSize;
  // Rounding down matters left of the origin: -0.2 belongs to cell -1, where a cast would give 0.
  return GetWaterInfo(GetCellType(FloorToInt(cell.x), FloorToInt(cell.z)));
}

// 0 stands for an unpainted cell, an index outside the grid and a stage without water paint alike.
uint8_t SceneData::GetCellWaterBlock(int index) const {
  const Ref<WaterAsset> water = GetWaterAsset();
  if (!water || !water->waterBlock || index < 0 || index >= Data().xCount * Data().zCount) return 0;
  return water->waterBlock->GetWaterBlock(index);
}

// The group's own material wins, and the exported table is asked by index only if there is none.
// Without a table, edit mode still has the group's material, but run time gives null.
// `GetLodMaterial` and `GetWaterMaterial` choose in the same way.
Ref<Material> SceneData::GetCombineMaterial(const CombineData& group) const {
  const auto table = GetExportCombineAsset();
  if (!table) return IsRunTime() ? nullptr : group.material;
  return group.material ? group.material : table->GetCombineMaterial(group.materialIndex);
}

// Marches over the cells under the ray and tests their boxes. A negative length means `SceneSize`.
std::optional<Vec3> SceneData::Raycast(const Ray& ray, float length, bool inWater) const {
  if (!Data().stageAsset()) return std::nullopt;
  const AssetDataBase& stage = Data();
  if (length < 0) length = stage.SceneSize;
  const Vec2 ground(ray.direction.x, ray.direction.z);
  // The origin must be above the terrain and the ray must not be vertical. Writing the comparison
  // negated also refuses a height that is not a number, and the second test keeps the division
  // below from dividing by zero.
  if (!(GetTerrainHeight(ray.origin.x, ray.origin.z) < ray.origin.y) || ground == Vec2()) return std::nullopt;

  // One step is one cell along the axis that the ray follows most; each tests a short run of cells across it.
  const int along = std::abs(ground.x) > std::abs(ground.y) ? 0 : 1;
  const int across = 1 - along;
  // Makes the step 1 or -1 along the main axis and at most 1 across it: a ground direction of (2,
  // 1) gives (1, 0.5).
  const Vec2 step = ground / std::abs(ground[along]);
  const Vec2 start = Vec2(ray.origin.x, ray.origin.z) * stage.InvCellSize3d;
  // An endless ray must end: twice across the stage is beyond all of it.
  const int steps = std::min(CeilToInt(length * stage.InvCellSize3d * Length(ground) / Length(step)),
                             2 * std::max(stage.xCount, stage.zCount));
  // An origin too far out, or not a number, would make the cell loops run off without end.
  if (!(Length(start) < 1e6f)) return std::nullopt;

  // The step count follows the ground covered, not the ray's length: direction (0.6, -0.8, 0) with
  // length 10 and cells of size 1 needs 6 steps on a stage large enough.
  for (int i = 0; i <= steps; ++i) {
    const Vec2 current = start + step * static_cast<float>(i);
    const float previous = i == 0 ? current[across] : current[across] - step[across];
    // Widens the run by one cell on the side the ray drifts to, as it may cross over before it
    // leaves this row. Marching along x from (0.4, 0.2) by (1, 0.5), step 1 spans 0.2 to 1.7 and
    // tests cells 0 and 1.
    const float low = std::min(current[across], previous) - (step[across] < 0 ? 1 : 0);
    const float high = std::max(current[across], previous) + (step[across] < 0 ? 0 : 1);
    float best = kInfinity;
    Vec2i cell;
    cell[along] = FloorToInt(current[along]);
    // Stored behaviour: a march along z tests one column more on its high side than one along x.
    const int last = along == 0 ? FloorToInt(high) : CeilToInt(high);
    for (cell[across] = FloorToInt(low); cell[across] <= last; ++cell[across]) {
      const std::optional<float> distance = GetCellAABB(cell.x, cell.y, inWater).IntersectRay(ray);
      if (distance && *distance >= 0) best = std::min(best, *distance);
    }
    // The first run with a hit ends the march, even if that hit is too far and the answer is none.
    // A hit at exactly `length` does not count.
    if (best != kInfinity) return best < length ? std::optional(ray.PointAt(best)) : std::nullopt;
  }
  return std::nullopt;
}

Ref<Material> SceneData::GetLodMaterial(const LodMesh& group) const {
  const auto table = GetExportLodMeshAsset();
  if (!table) return IsRunTime() ? nullptr : group.material;
  return group.material ? group.material : table->GetLodMeshMaterial(group.materialIndex);
}

Ref<Material> SceneData::GetWaterMaterial(const OceanMesh& piece) const {
  const auto table = GetExportWaterAsset();
  if (!table) return IsRunTime() ? nullptr : piece.material;
  return piece.material ? piece.material : table->GetWaterMaterial(piece.materialIndex);
}

std::span<const GameArea> SceneData::GetGameArea() const { return sceneLoad().GetGameArea(); }

// Searches the stage's own groups, then those of the copy stages, then the task groups, and
// returns the first match. `colorIndex` tells the source: 0 to 3, 5 to 7, or 8; it is 0 if nothing
// is found. Without a monster group asset the other two are not searched either.
Ref<MonsterGroupTarget> SceneData::GetMonsterGroup(int guid, int& colorIndex) const {
  constexpr int kFirstCopyStageColor = 5;
  constexpr int kTaskColor = 8;
  colorIndex = 0;
  if (!GetMonsterGroupAsset()) return nullptr;
  // A type that the enumeration does not name takes the colour after the named ones.
  const auto colorOf = [](auto type, int named) {
    const int value = static_cast<int>(type);
    // With 3 named types, 2 stays 2, while 7 and -1 both give 3.
    return value >= 0 && value < named ? value : named;
  };
  if (const auto group = FindByGuid(GetMonsterGroupAsset()->monster_list, guid)) {
    colorIndex = colorOf(group->editor_type, 3);
    return group;
  }
  if (const auto pieces = GetCopyStageAsset()) {
    for (const Ref<CopyStageTarget>& piece : pieces->copy_stage_list) {
      const auto group = FindByGuid(piece->import_monster, guid);
      if (!group) continue;
      colorIndex = kFirstCopyStageColor + colorOf(piece->editor_type, 2);
      return group;
    }
  }
  // Searched also without copy stages: a task group has nothing to do with them.
  const auto group = GetTaskAsset() ? FindByGuid(GetTaskAsset()->task_monster, guid) : nullptr;
  if (group) colorIndex = kTaskColor;
  return group;
}

Ref<RareMonsterGroupTarget> SceneData::GetRareMonsterGroup(int guid) const {
  return GetMonsterGroupAsset() ? FindByGuid(GetMonsterGroupAsset()->rare_monster_list, guid) : nullptr;
}

// Adds without looking for the item first, so adding it twice lists it twice; `AddStaticCinema`
// does check.
void SceneData::AddStageItem(const Ref<StageItemTarget>& item) {
  if (item && GetStageItemAsset()) Append(GetStageItemAsset()->stageItems, item);
}

bool SceneData::RemoveStageItem(const Ref<StageItemTarget>& item) {
  return item && GetStageItemAsset() && RemoveFirst(GetStageItemAsset()->stageItems, item);
}

void SceneData::AddStageCinema(const Ref<StageCinemaTarget>& cinemaData) {
  if (cinemaData && GetStageDataCinemaAsset()) Append(GetStageDataCinemaAsset()->liveCinemas, cinemaData);
}

bool SceneData::RemoveStageCinema(const Ref<StageCinemaTarget>& cinemaData) {
  return cinemaData && GetStageDataCinemaAsset() && RemoveFirst(GetStageDataCinemaAsset()->liveCinemas, cinemaData);
}

void SceneData::AddStaticCinema(const Ref<StaticCinemaConfig>& staticCinema) {
  const auto cinemas = GetStageDataCinemaAsset();
  if (cinemas && !std::ranges::count(Items(cinemas->staticCinemas), staticCinema))
    Append(cinemas->staticCinemas, staticCinema);
}

// Removes every config with this id, not just the first.
void SceneData::RemoveStaticCinema(int cinemaId) {
  const auto cinemas = GetStageDataCinemaAsset();
  if (!cinemas) return;
  // An absent list becomes an empty one here, even though there is nothing to remove.
  if (!cinemas->staticCinemas) cinemas->staticCinemas.emplace();
  std::erase_if(*cinemas->staticCinemas, [&](const auto& config) { return config->id == cinemaId; });
}

}  // namespace quorvel
