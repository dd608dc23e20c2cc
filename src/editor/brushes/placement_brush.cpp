/*
 * Keeps the brush centre and the seeded pattern of samples around it, and offers the ground, ring
 * and undo helpers that placing brushes share. The pattern depends on the seed and the settings
 * alone, so a redraw with the same seed repeats it, and a new look needs a new seed first.
 */
#include "editor/brushes/placement_brush.h"

#include <cmath>

#include "engine/base/math/math.h"
#include "engine/base/math/random.h"
#include "engine/render/gizmos.h"
#include "foundation/editing/editor_adapter.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"

namespace quorvel {

PlacementBrush::PlacementBrush(std::string name, std::string iconName)
    : BrushBase(std::move(name), std::move(iconName)) {
  _editOnce = true;
  _sizeX = _sizeZ = 1;
}

void PlacementBrush::SetRotMin(int value) { Reshape(_rotMin, value); }
void PlacementBrush::SetRotMax(int value) { Reshape(_rotMax, value); }

void PlacementBrush::SetRandomCount(int value) {
  if (value == _randomCount) return;
  _randomCount = std::max(1, value);
  ++_randomSeed;
  RebuildBrush();
}

// Snapping needs a loaded scene; without one the position is taken as given, even with _alignCell
// on.
void PlacementBrush::SetBrushPos(Vec3 pos) {
  if (_alignCell && GameScene::HasInstance() && GameScene::Instance().GetSceneData()) {
    const SceneData& data = *GameScene::Instance().GetSceneData();
    const Vec3 center = data.AlignCell(pos.x, pos.z);
    _brushPos = {center.x, GroundAt(data, center.x, center.z), center.z};
    return;
  }
  _brushPos = pos;
}

void PlacementBrush::AfterStroke() {
  if (!_autoRandom) return;
  ++_randomSeed;
  RebuildBrush();
}

bool PlacementBrush::Inside(Vec3 pos, float radius, bool rim) const {
  const float dx = pos.x - _brushPos.x, dz = pos.z - _brushPos.z;
  const float d2 = dx * dx + dz * dz, r2 = radius * radius;
  return rim ? d2 <= r2 : d2 < r2;
}

float PlacementBrush::GroundAt(const SceneData& data, float x, float z) {
  // The bounds test comes first, so the terrain is not asked for a height outside the stage.
  return data.PosInScene(x, z) ? data.GetTerrainHeight(x, z) : 0;
}

void PlacementBrush::DrawRing(const SceneData& data, float radius) const {
  constexpr int kSegments = 36;
  const auto vertex = [&](int k) {
    const float a = static_cast<float>(k) * 2 * kPi / kSegments;
    const float x = _brushPos.x + radius * std::cos(a), z = _brushPos.z + radius * std::sin(a);
    return Vec3(x, GroundAt(data, x, z), z);
  };
  // The modulo closes the ring: segment 35 runs from vertex 35 back to vertex 0.
  for (int k = 0; k < kSegments; ++k) Gizmos::Line(vertex(k), vertex((k + 1) % kSegments));
}

void PlacementBrush::OpenGroup(std::string_view name) {
  // The new group has to be started before naming, or the name would go to the previous one.
  EditorAdapter::IncrementCurrentGroup();
  EditorAdapter::SetCurrentGroupName(name);
}

void PlacementBrush::CollapseGroup() { EditorAdapter::CollapseUndoOperations(EditorAdapter::GetCurrentGroup()); }

void PatternBrush::RebuildBrush() {
  RandomSource& random = RandomSource::Shared();
  random.Seed(static_cast<uint64_t>(static_cast<uint32_t>(_randomSeed)));
  _randomList.assign(static_cast<size_t>(std::max(_randomCount, 1)), PosData{});
  for (PosData& sample : _randomList) {
    // A single sample keeps its zero offset and so lands exactly on the brush centre.
    if (_randomCount > 1) {
      const Vec2 c = random.InCircle();
      sample.pos = {static_cast<float>(_sizeX) * c.x, 0, static_cast<float>(_sizeX) * c.y};
    }
    sample.scale = random.Range(_scaleMin, _scaleMax);
    sample.rot = static_cast<float>(random.Range(_rotMin, _rotMax));
  }
}

}  // namespace quorvel
