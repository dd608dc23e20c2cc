/*
 * Two editor handles for water seeds. The first is bound to a stored seed record: it is placed
 * from the record, then each frame writes the cell and height of its transform back into it. The
 * second is free: it is pulled to a cell centre at its preview height, and on request runs a flood
 * fill from that cell and records where the fill began. Both turn positions into cells by dividing
 * by the stage's cell size and rounding down. The first asks the scene for the current stage at
 * each use, while the second keeps the stage it was given.
 */
#include "editor/view/seed_helpers.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/math/numeric.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_adapter.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/game_scene.h"
#include "scene/water/water_util.h"
#include "stage/cell_util.h"
#include "stage/records/water_records.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

/// Heights in steps are whole multiples of the height step.
int ToHeightStep(int value) { return (value >> Constants::HEIGHT_STEP_BIT) << Constants::HEIGHT_STEP_BIT; }

}  // namespace

// The handle of a stored seed

std::optional<Vec3> WaterSeedHelper::SeedCenter() const {
  const Ref<SceneData> data = GameScene::CurrentData();
  if (!_seed || !data) return std::nullopt;
  const Vec3 cellSize = data->Data().CellSize;
  // The product is the cell's corner; `AlignCell` moves it to the centre.
  Vec3 p = data->AlignCell(cellSize.x * static_cast<float>(_seed->x), cellSize.z * static_cast<float>(_seed->z));
  p.y = cellSize.y * _seed->height + WaterUtil::HEIGHT_OFFSET;
  return p;
}

// Clearing `_heightMoved` makes the new resting height the one that later drags are compared with.
// Without a stage `_placed` stays false, which makes `OnFrame` try again.
bool WaterSeedHelper::PlaceOnSeed() {
  const std::optional<Vec3> center = SeedCenter();
  _placed = center.has_value();
  _heightMoved = false;
  if (!center) return false;
  GetTransform()->SetPosition(*center);
  _placedY = center->y;
  return true;
}

void WaterSeedHelper::SetSeed(const Ref<OceanSeedData>& seed) {
  _seed = seed;
  PlaceOnSeed();
  GetSceneObject()->SetActive(static_cast<bool>(_seed));
}

void WaterSeedHelper::OnFrame() {
  const Ref<SceneData> data = GameScene::CurrentData();
  if (!_seed || !data) return;
  // A seed attached before its stage was loaded takes its place first, so that the handle's stray position is not
  // written over the record.
  if (!_placed) {
    PlaceOnSeed();
    return;
  }
  const Vec3 cellSize = data->Data().CellSize;
  const Vec3 p = GetTransform()->Position();
  // Rounding down rather than towards zero keeps cells left of the origin apart: with cells 2
  // wide, x = 7 is cell 3 and x = -1 is cell -1, not 0.
  const int x = FloorToInt(p.x / cellSize.x), z = FloorToInt(p.z / cellSize.z);
  if (x != _seed->x || z != _seed->z) {
    _seed->x = x;
    _seed->z = z;
  }
  // The flag stays set once the height has differed, so dragging the handle back to its starting
  // height is stored too.
  if (p.y != _placedY) _heightMoved = true;
  if (!_heightMoved) return;
  // A drag below the ground stores 0, not a byte that wrapped round.
  const auto h = static_cast<uint8_t>(std::clamp(FloorToInt(p.y / cellSize.y), 0, 255));
  if (h != _seed->height) _seed->height = h;
}

// Drawn at the record's centre, not at the handle, so during a drag the shapes show the snapped
// values that were stored.
void WaterSeedHelper::OnDrawGizmos() {
  const std::optional<Vec3> center = SeedCenter();
  if (!center) return;
  const Vec3 scale = GetTransform()->LocalScale();
  {
    const GizmosColor color(Color{0, 0.25f, 0.1f, 1});
    // `SeedCenter` gave a value, so the current stage is present here.
    Gizmos::Cube(*center, Vec3(planeSize * scale.x, GameScene::CurrentData()->Data().CellSize.y, planeSize * scale.z));
  }
  GizmosHelper::DrawCylinder(*center, 1, 2, Color{0, 0, 1, 1});
}

// The free seed tool

void OceanSeedHelper::SetPriviewH(int value) {
  // Rounded before the comparison, so a change within one step does not move the handle. If the
  // step were 4, both 5 and 7 would become 4.
  value = ToHeightStep(value);
  if (value == _priviewH) return;
  _priviewH = value;
  UpdatePosition();
}

// Needs a stage, which the callers check first. The result's `y` holds the cell along z.
Vec2i OceanSeedHelper::Cell() const {
  const Vec3 cellSize = _sceneData->Data().CellSize;
  const Vec3 p = GetTransform()->Position();
  return {FloorToInt(p.x / cellSize.x), FloorToInt(p.z / cellSize.z)};
}

void OceanSeedHelper::UpdatePosition() {
  if (!_sceneData) return;
  const Vec3 p = _sceneData->AlignCell(GetTransform()->Position());
  // The mask makes a preview height of 260 place the handle at 4.
  const float y = SceneData::ToReaHeight(static_cast<uint8_t>(_priviewH & 0xff), _sceneData->Data().CellHeight);
  GetTransform()->SetPosition({p.x, y, p.z});
}

void OceanSeedHelper::OnFirstFrame() {
  // From the first frame until a rebuild, the seed reads as cell -1, -1 and the cell list is
  // present but empty.
  _seedHeight = 0;
  _seedX = -1;
  _seedZ = -1;
  _oceanCells.emplace();
}

void OceanSeedHelper::OnDrawGizmos() {
  if (!_sceneData) return;
  const Vec3 p = GetTransform()->Position();
  const Vec2i cell = Cell();
  // A preview height equal to the ground's is allowed; one below it is blocked.
  const bool blocked =
      _sceneData->GetCellWaterBlock(cell.x, cell.y) != 0 || _priviewH < _sceneData->GetCellHeight(cell.x, cell.y);
  const Vec3 scale = GetTransform()->LocalScale();
  const Vec3 at(p.x, p.y + WaterUtil::HEIGHT_OFFSET, p.z);
  const GizmosColor color(blocked ? Color{1, 0, 0, 0.25f} : Color{0, 1, 0, 0.5f});
  Gizmos::Cube(at, Vec3(50 * scale.x, 0.1f, 50 * scale.z));
  Gizmos::SetCurrentColor(Gizmos::CurrentColor() * 2.0f);
  Gizmos::Sphere(at, 1);
}

bool OceanSeedHelper::Progress(float progress) const {
  const int n = _sceneData->Data().xCount * _sceneData->Data().zCount;
  // The floor of 10 also keeps the remainder below from dividing by zero on a small stage. With
  // 100 by 100 cells the step is 100: 2500 cells done updates the bar, 2550 does not, and a cancel
  // is noticed at such an update.
  const int step = std::max(n / 100, 10);
  const int done = ToInt(static_cast<float>(n) * progress);
  if (done % step != 0) return false;
  if (EditorAdapter::DisplayCancelableProgressBar("计算水面", fmt::format("{0}/{1}", done, n), progress)) {
    EditorAdapter::ClearProgressBar();
    return true;
  }
  return false;
}

// If the fill throws, the failure is logged and `waterCells` keeps the previous fill, though
// `_waterHeight` has already changed.
void OceanSeedHelper::RebuildWater() {
  if (!_sceneData) return;
  _waterHeight = static_cast<uint8_t>(ToHeightStep(_priviewH & 0xff));
  try {
    const Vec2i cell = Cell();
    waterCells = WaterUtil::CollectWaterCell(cell.x, cell.y, _waterHeight, *_sceneData,
                                             [this](float progress) { return Progress(progress); });
  } catch (const std::exception& failure) {
    Log::Write(LogKind::Error, std::string("OceanSeed::RebuildWater hit Exception ") + failure.what());
  }
  // Outside the `try`, so the bar goes away after success, cancel and failure alike.
  EditorAdapter::ClearProgressBar();
}

void OceanSeedHelper::Rebuild() {
  if (!_sceneData) return;
  RebuildWater();
  if (_oceanCells) {
    _oceanCells->clear();
  } else {
    _oceanCells.emplace();
  }
  const Vec2i cell = Cell();
  _seedX = cell.x;
  _seedZ = cell.y;
  _seedHeight = _waterHeight;
  // Called last, so the host sees the new seed together with the result of the fill. It also runs
  // after a fill that failed.
  if (FunPriviewDirty) FunPriviewDirty();
}

void DescribeSeedHelpers(reflect::Registry& types) {
  // The property writes through `SetPriviewH`, so a value set by name is rounded and moves the
  // handle too.
  types.Class<WaterSeedHelper, Component>("WaterSeedHelper")
      .Field("planeSize", &WaterSeedHelper::planeSize)
      .Method("SetSeed", &WaterSeedHelper::SetSeed);
  types.Class<OceanSeedHelper, Component>("OceanSeedHelper")
      .Property("PriviewH", &OceanSeedHelper::PriviewH, &OceanSeedHelper::SetPriviewH)
      .Method("Rebuild", &OceanSeedHelper::Rebuild)
      .Method("RebuildWater", &OceanSeedHelper::RebuildWater);
}

}  // namespace quorvel
