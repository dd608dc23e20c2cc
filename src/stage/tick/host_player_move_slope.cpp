/*
 * Keeps a three by three patch of box colliders centred on the host's cell, with thin tilted boxes
 * as ramps where a neighbour lies one step higher. The constructor builds the objects once;
 * FixEntityHeight then moves and resizes them through AdjustSlot when the host's cell changes,
 * when a rebuild is forced, or when the dynamic stamp changes while floor indexes are on. In a
 * rebuild _FixFloor runs first, because the floor index it stores in the stage manager steers the
 * height lookups that follow. Heights are counted in steps and become world units through _step.
 */
#include "stage/tick/host_player_move_slope.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/instance_creator.h"
#include "stage/scene_data.h"
#include "stage/stage_view.h"
#include "world/entities/entity.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
namespace {

constexpr int kFloorCount = 7;

Handle<SceneObject> MakeObject(const std::string& name, const Handle<Transform>& parent, Vec3 position) {
  const Handle<SceneObject> object = InstanceCreator::New(name);
  object->SetLayer(LayerUtil::LAYER_SLOPE);
  object->GetTransform()->SetParent(parent, false);
  object->GetTransform()->SetLocalPosition(position);
  return object;
}

Handle<BoxVolume> MakeBox(const std::string& name, const Handle<Transform>& parent, Vec3 position, Vec3 angles,
                          Vec3 size) {
  const Handle<SceneObject> object = MakeObject(name, parent, position);
  object->GetTransform()->SetLocalEulerAngles(angles);
  const Handle<BoxVolume> box = object->AddComponent<BoxVolume>();
  box->SetSize(size);
  return box;
}

}  // namespace

StageManager::HostPlayerMoveSlope::HostPlayerMoveSlope(StageManager& stageManager, float offsetFactor)
    : _stageManager(stageManager), _offsetDT(offsetFactor) {
  // Cell size and step are read only here, with 1 used when no stage is loaded, so a stage with
  // other cell sizes needs a new object.
  const Ref<SceneData> stage = StageView::CurrentData();
  _cellSize = stage ? stage->Data().CellSize3d : 1;
  _step = (stage ? stage->Data().CellHeight : 1) * Constants::HEIGHT_STEP;
  const float a = _cellSize, c = a / 2;
  _offset = c * offsetFactor;
  // A ramp rises by _step over a run of _offset: d is its slanted length, theta its lean from the
  // vertical in degrees. With _offset 0.3 and _step 0.4, d is 0.5 and theta about 36.9.
  const float d = std::sqrt(_offset * _offset + _step * _step);
  const float theta = std::atan2(_offset, _step) / 3.1415927f * 180;
  _slopRoot = InstanceCreator::New("slope");
  _slopRoot->SetLayer(LayerUtil::LAYER_SLOPE);
  _slopRoot->GetTransform()->SetPosition(Vec3(c, 0, c));
  const Handle<Transform> root = _slopRoot->GetTransform();
  // Ramps are centred midway between _offset and the cell's edge. For a cell size of 1 and a
  // factor of 0.5, _offset is 0.25 and g is 0.375, so a ramp covers 0.25 to 0.5 and ends at the
  // edge.
  const float g = _offset + (c - _offset) / 2;
  for (int z = 0; z < 3; ++z) {
    for (int x = 0; x < 3; ++x) {
      const int slot = 3 * z + x;
      const Vec3 p(a * static_cast<float>(x - 1), 0, a * static_cast<float>(z - 1));
      _terrainBox[slot] = MakeBox(fmt::format("terrain_box_{}_{}", x, z), root, p, kZero, Vec3(a, 2 * _step, a));
      _slopeCarrier[slot] = MakeObject(fmt::format("slope_carrier_{}_{}", x, z), root, p);
      const Handle<Transform> carrier = _slopeCarrier[slot]->GetTransform();
      // X ramps exist only in the middle column and Z ramps only in the middle row. Slot 4, the
      // host's, has all four, slots 1 and 7 have the X pair, slots 3 and 5 the Z pair, and the
      // corners none.
      if (x == 1) {
        _slopes[slot][PositiveX] = MakeBox(fmt::format("positive_x_{}_{}", 1, z), carrier, Vec3(g, _step / 2, 0),
                                           Vec3(0, 0, -theta), Vec3(0, d, a));
        _slopes[slot][NegtiveX] = MakeBox(fmt::format("negetive_x_{}_{}", 1, z), carrier, Vec3(-g, _step / 2, 0),
                                          Vec3(0, 0, theta), Vec3(0, d, a));
      }
      if (z == 1) {
        _slopes[slot][PositiveZ] = MakeBox(fmt::format("positive_z_{}_{}", x, 1), carrier, Vec3(0, _step / 2, g),
                                           Vec3(theta, 0, 0), Vec3(a, d, 0));
        _slopes[slot][NegtiveZ] = MakeBox(fmt::format("negetive_z_{}_{}", x, 1), carrier, Vec3(0, _step / 2, -g),
                                          Vec3(-theta, 0, 0), Vec3(a, d, 0));
      }
    }
  }
}

StageManager::HostPlayerMoveSlope::~HostPlayerMoveSlope() {
  if (_slopRoot) InstanceCreator::Destroy(_slopRoot);
}

int StageManager::HostPlayerMoveSlope::HeightMask() const {
  // As a bit mask, -5 has every bit set but the one worth 4.
  return _stageManager.FloorIndexEnable() ? static_cast<int>(CellHeightType::All) : -5;
}

int StageManager::HostPlayerMoveSlope::_GetHeightXZ(int x, int z, int floor) const {
  const Ref<SceneData> stage = StageView::CurrentData();
  return stage ? stage->GetRealCellHeight(x, z, floor, static_cast<CellHeightType>(HeightMask())) : 0;
}

Vec3 StageManager::HostPlayerMoveSlope::_GetCellPosXZ(int x, int z, int floor) const {
  return _stageManager.GetCellPosXZ(x, z, floor, HeightMask());
}

bool StageManager::HostPlayerMoveSlope::_IsSlopeEnable(int height, int x, int z) const {
  const int floor = _stageManager._getFloorIndex();
  if (_GetHeightXZ(x, z, floor) - height == Constants::HEIGHT_STEP) return true;
  // With floor indexes on, a rise of exactly one step to the floor above counts too, so a ramp can
  // lead from one floor to the next.
  return _stageManager.FloorIndexEnable() && _GetHeightXZ(x, z, floor + 1) - height == Constants::HEIGHT_STEP;
}

bool StageManager::HostPlayerMoveSlope::_IsSlopeHighEnable(int height, int x, int z) const {
  const int floor = _stageManager._getFloorIndex();
  if (_GetHeightXZ(x, z, floor) - height > Constants::HEIGHT_STEP) return true;
  return _stageManager.FloorIndexEnable() && _GetHeightXZ(x, z, floor + 1) - height > Constants::HEIGHT_STEP;
}

void StageManager::HostPlayerMoveSlope::FixEntityHeight(Entity& entity) {
  const Ref<SceneData> stage = StageView::CurrentData();
  const Ref<MovableObject> node = entity.GetMovableObject();
  if (!stage || !node) return;
  const Vec3 p = node->GetPosition();
  const float inverse = stage->Data().InvCellSize3d;
  // The row, taken from z, comes first in a stage::Position, and the column, taken from x, second.
  const stage::Position cell{ToInt(p.z * inverse), ToInt(p.x * inverse)};
  const int stamp = _stageManager.getCellDynamicStamp();
  if (_forceFixOnce || cell != _lastPos2d || (_stageManager.FloorIndexEnable() && stamp != _lastStamp)) {
    _forceFixOnce = false;
    _lastStamp = stamp;
    _FixFloor(p, cell);
    const Vec3 center = _GetCellPosXZ(cell.column, cell.row, _stageManager._getFloorIndex());
    _slopRoot->GetTransform()->SetPosition(center);
    const float y = center.y;
    const int h0 = _GetHeightXZ(cell.column, cell.row, _stageManager._getFloorIndex());
    const int host = 4;
    // The host's slot must come first: it switches the host's own ramps on or off, and the next
    // four calls read that state. A side neighbour gets wider ramps when the host has no ramp
    // leading to it.
    AdjustSlot(1, 1, cell, y, h0, false);
    AdjustSlot(2, 1, cell, y, h0, !_slopes[host][PositiveX]->Enabled());
    AdjustSlot(0, 1, cell, y, h0, !_slopes[host][NegtiveX]->Enabled());
    AdjustSlot(1, 2, cell, y, h0, !_slopes[host][PositiveZ]->Enabled());
    AdjustSlot(1, 0, cell, y, h0, !_slopes[host][NegtiveZ]->Enabled());
    for (const auto& [x, z] : {std::pair{0, 0}, {0, 2}, {2, 0}, {2, 2}}) AdjustSlot(x, z, cell, y, h0, false);
  }
  if (ModifyTag_1_12) {
    // In world units, as the host's height is: a stage whose steps are not one unit high would throw it up.
    const float hc = static_cast<float>(_GetHeightXZ(cell.column, cell.row, _stageManager._getFloorIndex())) * _step;
    // This runs on each call, rebuild or not. With ground at 2, a host at 1.85 is lifted to 2.1,
    // while one at 1.95 is within the tolerance and stays.
    if (p.y + 0.1f < hc) node->SetPositionNoReset(Vec3(p.x, hc + 0.1f, p.z));
  }
  _lastPos2d = cell;
}

void StageManager::HostPlayerMoveSlope::AdjustSlot(int x, int z, stage::Position cell, float rootHeight, int hostHeight,
                                                   bool widened) {
  const Ref<SceneData> stage = StageView::CurrentData();
  const int slot = 3 * z + x;
  const int nx = cell.column + x - 1, nz = cell.row + z - 1;
  const AssetDataBase& data = stage->Data();
  const bool inside = nx >= 0 && nz >= 0 && nx < data.xCount && nz < data.zCount;
  // Cells beyond the stage count as 255 steps high and cells that cannot be entered as 10 steps
  // above the host, so both stand as walls. For a host at 3 the latter gives 13.
  const int h = !inside                       ? 255
                : stage->CheckCanMove(nx, nz) ? _GetHeightXZ(nx, nz, _stageManager._getFloorIndex())
                                              : hostHeight + UNWALK_BOX_HEIGHT;
  // In world units, as the root's height is: the two agree on a stage of any cell height.
  const float H = static_cast<float>(h) * _step;
  // The box reaches from world height 0 up to H wherever the root is. With H 2 and the root at
  // 1.5, the local centre is -0.5, which is 1 in the world.
  _terrainBox[slot]->SetCenter(Vec3(0, H / 2 - rootHeight, 0));
  _terrainBox[slot]->SetSize(Vec3(_cellSize, H, _cellSize));
  const Handle<Transform> carrier = _slopeCarrier[slot]->GetTransform();
  Vec3 local = carrier->LocalPosition();
  local.y = H - rootHeight;
  carrier->SetLocalPosition(local);
  // The order must match SlopeType, since the ramp type indexes this array.
  const std::pair<int, int> toward[] = {{nx + 1, nz}, {nx - 1, nz}, {nx, nz + 1}, {nx, nz - 1}};
  const float width = widened ? _cellSize + 2 * _offsetDT : _cellSize;
  for (int type = 0; type < 4; ++type) {
    const Handle<BoxVolume>& ramp = _slopes[slot][type];
    if (!ramp) continue;
    const bool enabled = _IsSlopeEnable(h, toward[type].first, toward[type].second);
    ramp->SetEnabled(enabled);
    if (!enabled) continue;
    const Vec3 size = ramp->Size();
    // The side of size zero is the ramp's thickness and stays zero; only the horizontal side takes
    // the width. A cell size of 1 and a factor of 0.5 widen it to 2.
    ramp->SetSize(Vec3(size.x > 0 ? width : 0, size.y, size.z > 0 ? width : 0));
  }
  // The overrides run last, so they see the slot's final sizes. Slots without ramps on an axis
  // pass empty handles for it.
  if (fixEntityHeightOverride1) fixEntityHeightOverride1(x, z, _terrainBox[slot], carrier);
  if (fixEntityHeightOverride2) fixEntityHeightOverride2(x, z, _slopes[slot][PositiveX], _slopes[slot][NegtiveX]);
  if (fixEntityHeightOverride3) fixEntityHeightOverride3(x, z, _slopes[slot][PositiveZ], _slopes[slot][NegtiveZ]);
}

void StageManager::HostPlayerMoveSlope::_FixFloor(Vec3 position, stage::Position cell) {
  const Ref<SceneData> stage = StageView::CurrentData();
  if (!stage) return;
  const float cellHeight = stage->Data().CellHeight;
  int best = 0;
  float bestError = kMaxFloat;
  for (int floor = 0; floor < kFloorCount; ++floor) {
    const float height = stage->GetRealCellHeightF(cell.column, cell.row, floor, CellHeightType::All);
    const float e = position.y - height;
    // A floor qualifies if it is below the position or less than one cell height above it. With a
    // cell height of 0.5 and y at 2.2, floors at 0 and 2.5 both qualify, and the second wins with
    // an error of 0.3.
    if (!(e >= 0 || -e < cellHeight)) continue;
    if (std::abs(e) < bestError) {
      bestError = std::abs(e);
      best = floor;
    }
  }
  // Equal errors keep the lower index, and floor 0 is stored when no floor qualifies.
  _stageManager.setFloorIndex(best);
}

}  // namespace quorvel
