/*
 * Blocks cells of a ChunkedNavigation while a PathCollider is enabled. OnEnable has the shape list
 * its cells, keeps a copy of the list and the navigation, and adds the blocks; OnDisable removes
 * exactly that copy.
 */
#include "navigation/blockers/path_collider.h"

#include "engine/render/gizmos.h"
#include "engine/scene/transform.h"
#include "navigation/chunks/chunked_navigation.h"

namespace quorvel::nav {

std::vector<uint32_t> CalculateBlockCells(const ChunkedNavigation& navigation, const BlockShape& shape) {
  std::vector<uint32_t> ids;
  for (const Vec2i& cell : Rasterization::Rasterize(shape)) {
    // The middle of the cell is looked up, so that rounding cannot tip it into a neighbour.
    const Vec2 middle = Vec2(cell) + 0.5f;
    ids.push_back(navigation.ToCellID(navigation.ToCellX(middle.x), navigation.ToCellZ(middle.y)));
  }
  return ids;
}

void PathColliderRect::UpdateCells() {
  _cells.clear();
  // Both ends are included, so a rectangle with zero half sizes still yields the one cell under
  // its position.
  for (uint32_t z = _cn->ToCellZ(_pos.z - _halfH); z <= _cn->ToCellZ(_pos.z + _halfH); ++z) {
    for (uint32_t x = _cn->ToCellX(_pos.x - _halfW); x <= _cn->ToCellX(_pos.x + _halfW); ++x)
      _cells.push_back(_cn->ToCellID(x, z));
  }
}

void PathCollider::OnEnable() {
  OnTransformChanged();
  // Leaving here keeps _blockedIn null, so the matching OnDisable removes nothing.
  if (!colliderShape || !cn) return;
  colliderShape->UpdateCells();
  // A copy, because a later UpdateCells on the shape would change its own list.
  _lastCells = colliderShape->Cells();
  _blockedIn = cn;
  _blockedIn->AddBlocks(_lastCells);
}

// Blocks are counted per cell, so removing other cells than were added would leave some blocked for good.
void PathCollider::OnDisable() {
  // Both members are emptied as they are used, so a second call without an enable between does
  // nothing.
  if (_blockedIn) std::exchange(_blockedIn, nullptr)->RemoveBlocks(std::exchange(_lastCells, {}));
}

void PathCollider::OnFrame() {
  const Transform& transform = *GetTransform();
  if (!Approximately(transform.Position(), _lastPos) || !Approximately(transform.Rotation(), _lastRot) ||
      !Approximately(transform.LocalScale(), _lastScale)) {
    OnTransformChanged();
  }
}

// Only remembers the pose that OnFrame compares with; the blocked cells stay where they are.
void PathCollider::OnTransformChanged() {
  _lastPos = GetTransform()->Position();
  _lastRot = GetTransform()->Rotation();
  _lastScale = GetTransform()->LocalScale();
}

void PathCollider::OnDrawGizmos() {
  if (!colliderShape || !cn) return;
  const ScopeExit restore([before = Gizmos::CurrentColor()] { Gizmos::SetCurrentColor(before); });
  Gizmos::SetCurrentColor(kBlue * 0.3f);
  // Draws the shape's current cells, which can differ from the blocked ones in _lastCells.
  for (const uint32_t id : colliderShape->Cells()) {
    Gizmos::Cube(Vec3(cn->CellIDToCellX(id), 0, cn->CellIDToCellZ(id)) + Vec3(0.5f, 0, 0.5f), kOne * 1.2f);
  }
}

}  // namespace quorvel::nav
