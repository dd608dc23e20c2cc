// The scripts' questions about the loaded stage; each answers a neutral value without one.
#include "core/scripting/script_manager.h"
#include "engine/script/script_state.h"
#include "stage/scene_data.h"
#include "stage/stage_manager.h"
#include "stage/stage_view.h"
#include "stage/water_levels.h"
#include "world/nodes/node_manifest.h"

namespace quorvel {
namespace {

Ref<SceneData> Stage() { return StageView::CurrentData(); }

// Without a Lua state the table is empty, which the callers test before writing.
ScriptTable GlobalTable(const std::string& name) {
  const Ref<ScriptState> lua = ScriptManager::Instance().Lua();
  return lua ? lua->Globals().Table(name) : ScriptTable();
}

/// The x, z pairs of a Lua array; an odd last value is left out.
std::vector<int> Pairs(const ScriptTable& table) {
  std::vector<int> values;
  if (!table) return values;
  // Integer division drops the odd value: a length of 7 gives 6. Lua arrays start at 1, hence the
  // loop bounds.
  const int count = table.Length() / 2 * 2;
  for (int i = 1; i <= count; ++i) values.push_back(ToInt(StageManager::_GetValueAsNumber(table, i)));
  return values;
}

}  // namespace

float StageManager::getCellSize() const { return Stage() ? Stage()->Data().CellSize3d : 0; }
float StageManager::getCellHeight() const { return Stage() ? Stage()->Data().CellHeight : 0; }
float StageManager::getBigMapX() const {
  // The width is cell size times cell count: 200 cells of 0.5 give 100.
  return Stage() ? Stage()->Data().CellSize3d * static_cast<float>(Stage()->Data().xCount) : 0;
}
float StageManager::getBigMapZ() const {
  return Stage() ? Stage()->Data().CellSize3d * static_cast<float>(Stage()->Data().zCount) : 0;
}

// The height plays no part, and the result is not limited to the stage. With cells of 0.5 the
// inverse is 2, so x at 3.2 gives column 6.
void StageManager::convertToPosition(float x, float /*y*/, float z, int& cellX, int& cellZ) const {
  const Ref<SceneData> stage = Stage();
  const float inverse = stage ? stage->Data().InvCellSize3d : 0;
  cellX = stage ? ToInt(x * inverse) : 0;
  cellZ = stage ? ToInt(z * inverse) : 0;
}

stage::Position StageManager::convertToPosition(Vec3 position) const {
  stage::Position cell;
  // The column is filled from x and the row from z, so the arguments run against the member order
  // of stage::Position, where the row is first.
  convertToPosition(position.x, position.y, position.z, cell.column, cell.row);
  return cell;
}

Vec3 StageManager::convertToWorldPosition(int x, int z) const {
  const Ref<SceneData> stage = Stage();
  return stage ? stage->GetWorldPos(x, z) : kZero;
}

Vec3 StageManager::convertToWorldPosition(int x, int z, uint8_t h) const {
  const Ref<SceneData> stage = Stage();
  return stage ? stage->ToWorldPos(x, z, h) : kZero;
}

Vec3 StageManager::getCellPos(float x, float z) const {
  const Ref<SceneData> stage = Stage();
  return stage ? stage->AlignCell(x, z) : kZero;
}

Vec3 StageManager::getCellPosXZ(int x, int z) const {
  const Ref<SceneData> stage = Stage();
  return stage ? stage->GetCellCenter(x, z) : kZero;
}

Vec3 StageManager::GetCellPosXZ(int x, int z, int floor, int heightMask, bool* hasDynamic) const {
  const Ref<SceneData> stage = Stage();
  if (!stage) return kZero;
  Vec3 center = stage->GetCellCenter(x, z);
  // Only the height depends on floor and mask; x and z stay at the cell's centre. Without a stage
  // the function has already returned, and hasDynamic is left unwritten.
  center.y = stage->GetRealCellHeightF(x, z, floor, static_cast<CellHeightType>(heightMask), hasDynamic);
  return center;
}

bool StageManager::isPosInStage(float x, float z) const {
  const Ref<SceneData> stage = Stage();
  // The lower edges belong to the stage and the upper ones do not: on a stage 100 wide, 0 is
  // inside and 100 is outside.
  return stage && x >= 0 && z >= 0 && x < getBigMapX() && z < getBigMapZ();
}

int StageManager::getHeightXZ(int x, int z) const {
  const Ref<SceneData> stage = Stage();
  // The answer without a stage is -1, which a caller can tell from a ground height of 0.
  // GetWorldHeight answers 0 in that case.
  return stage ? ToInt(stage->GetTerrainHeight(x, z)) : -1;
}

float StageManager::GetWorldHeight(float x, float z) const {
  const Ref<SceneData> stage = Stage();
  return stage ? stage->GetTerrainHeight(x, z) : 0;
}

std::vector<int> StageManager::GetCellHeight(std::span<const int> pairs) const {
  // A loaded stage is a precondition here, so there is no neutral answer. The result has one
  // height for each x, z pair, and an odd last value is ignored.
  const SceneData& stage = Require(Stage());
  std::vector<int> heights;
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) heights.push_back(stage.GetCellHeight(pairs[i], pairs[i + 1]));
  return heights;
}

void StageManager::GetRealCellHeight(const ScriptTable& pairs, int floor, int heightMask,
                                     const std::string& tableName) const {
  const Ref<SceneData> stage = Stage();
  // The answers go into a global table that the script already has, found by its name, instead of
  // a new one.
  const ScriptTable into = GlobalTable(tableName);
  if (!stage || !into) return;
  const std::vector<int> cells = Pairs(pairs);
  for (size_t i = 0; i < cells.size(); i += 2) {
    const int h = stage->GetRealCellHeight(cells[i], cells[i + 1], floor, static_cast<CellHeightType>(heightMask));
    // The pair at 0 and 1 is written to key 1, the pair at 2 and 3 to key 2. Entries beyond the
    // last pair keep their old values.
    into.Set(static_cast<int>(i / 2 + 1), h);
  }
}

int StageManager::GetRealCellHeight(float x, float z) const {
  return Require(Stage()).GetRealCellHeight(x, z, 0, CellHeightType::All);
}

bool StageManager::GetHeightOfPosition(Vec3 position, float& height) const {
  const Ref<SceneData> stage = Stage();
  // The output is set to 0 even when the answer is false.
  height = 0;
  if (!stage) return false;
  // The choice of mask is the same as in HostPlayerMoveSlope::HeightMask; with floor indexes off,
  // floor 0 is asked.
  height = _floorIndexEnable ? stage->GetRealCellHeight(position.x, position.z, _floorIndex, CellHeightType::All)
                             : stage->GetRealCellHeight(position.x, position.z, 0, static_cast<CellHeightType>(-5));
  return true;
}

int StageManager::getRectHeight(stage::Position first, int rows, int columns) const {
  const Ref<SceneData> stage = Stage();
  if (!stage) return -1;
  // The first cell sets the height that the others must share, and one different cell makes the
  // answer -1. Two rows and three columns from column 7, row 4 cover columns 7 to 9 and rows 4 to
  // 5.
  const int h = stage->GetCellHeight(first.column, first.row);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      if ((i != 0 || j != 0) && stage->GetCellHeight(first.column + j, first.row + i) != h) return -1;
    }
  }
  return h;
}

std::optional<Vec3> StageManager::RaycastScene(const Ray& ray, float length) const {
  const Ref<SceneData> stage = Stage();
  return stage ? stage->Raycast(ray, length, false) : std::nullopt;
}

// The water queries go straight to WaterLevels and do not ask for the current stage.
float StageManager::GetWaterHeight(float x, float y, float z) const { return WaterLevels::GetWaterHeight(x, y, z); }
float StageManager::GetWaterRealHeight(float x, float y, float z) const {
  return WaterLevels::GetWaterRealHeight(x, y, z);
}
float StageManager::GetWaterRealHeight(int index) const { return WaterLevels::GetWaterRealHeight(index); }

bool StageManager::checkMaskXZ(int floor, int x, int z, int mask, bool useAddon) {
  const Ref<SceneData> stage = Stage();
  if (!stage) return false;
  bool shares = false;
  // The return value of TryCheckMask says whether the added blocks have an answer, and shares
  // holds that answer. The stage's own mask, which ignores the floor, is used only when they have
  // none.
  if (useAddon && _multiAddonBlockManager->TryCheckMask(floor, x, z, mask, shares)) return shares;
  return stage->CheckMask(x, z, mask);
}

int StageManager::getMaskXZ(int floor, int x, int z, bool useAddon) {
  const Ref<SceneData> stage = Stage();
  if (!stage) return 0;
  int mask = 0;
  // An answer from the added blocks wins even when its mask is 0.
  if (useAddon && _multiAddonBlockManager->TryGetMask(floor, x, z, mask)) return mask;
  return stage->Getmask(x, z);
}

// These two read the stage's mask alone, without the added blocks.
int StageManager::getMaskXZ(int x, int z) const { return Stage() ? Stage()->Getmask(x, z) : 0; }
int StageManager::getMaskIndex(int index) const { return Stage() ? Stage()->Getmask(index) : 0; }

void StageManager::SetUnWalkMask(int mask) const {
  // The setter is static, so the loaded stage is only a condition for the call and not the object
  // being changed.
  if (Stage()) SceneData::SetUnWakleMask(mask);
}

bool StageManager::checkRuntimeMaskXZ(int floor, int x, int z, int rtmask) {
  if (!Stage()) return false;
  bool shares = false;
  // Runtime masks are asked of the added blocks only. A cell they have no answer for gives false,
  // with no fallback to the stage.
  return _multiAddonBlockManager->TryCheckRuntimeMask(floor, x, z, rtmask, shares) && shares;
}

void StageManager::getCellTypess(const ScriptTable& pairs) const {
  const Ref<SceneData> stage = Stage();
  const ScriptTable into = GlobalTable("Tbl_CellTypes");
  if (!stage || !into) return;
  const std::vector<int> cells = Pairs(pairs);
  for (size_t i = 0; i < cells.size(); i += 2) {
    // The layout is that of GetRealCellHeight: the first pair is answered at key 1, the second at
    // key 2.
    into.Set(static_cast<int>(i / 2 + 1), static_cast<int>(stage->GetCellType(cells[i], cells[i + 1])));
  }
}

std::optional<std::vector<int>> StageManager::getCellTypes(std::span<const int> indexes) const {
  const Ref<SceneData> stage = Stage();
  // An empty optional means that no stage is loaded, which differs from an empty list of types.
  return stage ? std::optional(stage->GetCellTypes(indexes)) : std::nullopt;
}

int StageManager::GetCellType(float x, float y, float z) const {
  const Ref<SceneData> stage = Stage();
  return stage ? stage->GetCellType(Vec3(x, y, z)) : 0;
}

double StageManager::_GetValueAsNumber(const ScriptTable& table, int key) {
  if (!table) return 0;
  const reflect::Value value = table.RawGet(key);
  // A whole number comes as an integer.
  if (const double* number = value.TryGet<double>()) return *number;
  if (const int64_t* number = value.TryGet<int64_t>()) return static_cast<double>(*number);
  if (const int32_t* number = value.TryGet<int32_t>()) return *number;
  if (const float* number = value.TryGet<float>()) return *number;
  // A missing key or a value that is not a number reads as 0, so callers need no checks of their
  // own.
  return 0;
}

void StageManager::ReadBlockRows(const ScriptTable& rows) {
  _t_blockOps.clear();
  if (!rows) return;
  const int count = rows.Length();
  for (int i = 1; i <= count; ++i) {
    // A row that is not a table becomes an empty one, and its fields then read as 0.
    const ScriptTable row = rows.RawGet<std::optional<ScriptTable>>(i).value_or(ScriptTable());
    const auto field = [&](int key) { return _GetValueAsNumber(row, key); };
    ModifyBlockOP op;
    op.info.floor = ToInt(field(1));
    op.info.x = ToInt(field(2));
    op.info.z = ToInt(field(3));
    // Going through 64 bits keeps large numbers intact until the cast, which then keeps only the
    // low bits: a height of 300 is stored as 44.
    op.info.h = static_cast<uint8_t>(ToInt<int64_t>(field(4)));
    op.info.mask = static_cast<uint16_t>(ToInt<int64_t>(field(5)));
    op.info.rtmask = static_cast<uint16_t>(ToInt<int64_t>(field(6)));
    // Only a 1 in field 7 means adding; another value, or none, means removing.
    op.add_or_remove = ToInt(field(7)) == 1;
    _t_blockOps.push_back(op);
  }
}

void StageManager::updateDynamicBlocks(const ScriptTable& rows) {
  ReadBlockRows(rows);
  // The list is moved out first, so the shared member is already empty while the blocks are
  // changed. The rows take effect in the order given.
  const std::vector<ModifyBlockOP> ops = std::exchange(_t_blockOps, {});
  for (const ModifyBlockOP& op : ops) {
    const Ref<SceneData> stage = Stage();
    if (op.add_or_remove) {
      _multiAddonBlockManager->AddBlock(op.info);
    } else {
      _multiAddonBlockManager->RemoveBlock(op.info);
    }
    // The block itself is added or removed even without a stage; only the terrain attachment below
    // needs one.
    if (!stage) continue;
    const float w = static_cast<float>(ToInt(stage->Data().CellSize.x));
    const Vec3 corner(static_cast<float>(op.info.x) * w, 0, static_cast<float>(op.info.z) * w);
    const int index = stage->PosToIndex(corner);
    const NodeManifest::TerrainAttach* held = stage->GetTerrainAttach(index);
    if (op.add_or_remove) {
      // A copy is changed, and an existing attachment keeps its other mask bits because the new
      // one is merged in with OR.
      NodeManifest::TerrainAttach attach = held ? *held : NodeManifest::TerrainAttach();
      attach.attachMask |= SceneData::MASK_GRASS_CUT;
      stage->AddTerrainAttach(std::span(&attach, 1), corner, kZero, kZero);
    } else if (held) {
      // Removal passes a copy of the record that the cell holds, and a cell without one is left
      // alone.
      const NodeManifest::TerrainAttach attach = *held;
      stage->RemoveTerrainAttach(std::span(&attach, 1), corner, kZero, kZero);
    }
  }
}

void StageManager::addIgnoreBlocks(int floor, const ScriptTable& rows) {
  ReadBlockRows(rows);
  // The rows have the same layout as for updateDynamicBlocks, but only x in field 2 and z in field
  // 3 are used. The floor comes from the argument, not from field 1.
  for (const ModifyBlockOP& op : std::exchange(_t_blockOps, {})) {
    _multiAddonBlockManager->AddIgnoreBlock(floor, op.info.x, op.info.z);
  }
}

void StageManager::removeIgnoreBlocks(int floor) { _multiAddonBlockManager->RemoveIgnoreBlocks(floor); }

}  // namespace quorvel
