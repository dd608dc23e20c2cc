#pragma once

#include "engine/scene/component.h"
#include "navigation/blockers/block_shape.h"

namespace quorvel::nav {

class ChunkedNavigation;

/// The ids of the cells under `shape`; what lies outside the grid piles onto its border.
std::vector<uint32_t> CalculateBlockCells(const ChunkedNavigation& navigation, const BlockShape& shape);

/// Some cells of a navigation. Positions are taken as cells, unscaled.
class PathColliderShape : public Object {
 public:
  explicit PathColliderShape(Ref<ChunkedNavigation> navigation) : _cn(std::move(navigation)) {}

  const std::vector<uint32_t>& Cells() const { return _cells; }
  virtual void UpdateCells() = 0;

 protected:
  Ref<ChunkedNavigation> _cn;
  std::vector<uint32_t> _cells;
};

class PathColliderRect : public PathColliderShape {
 public:
  PathColliderRect(Ref<ChunkedNavigation> navigation, Vec3 position, float halfW, float halfH)
      : PathColliderShape(std::move(navigation)), _pos(position), _halfW(halfW), _halfH(halfH) {}
  void UpdateCells() override;

 private:
  Vec3 _pos;
  float _halfW;
  float _halfH;
};

class PathColliderPoint : public PathColliderRect {
 public:
  PathColliderPoint(Ref<ChunkedNavigation> navigation, Vec3 position)
      : PathColliderRect(std::move(navigation), position, 0, 0) {}
};

/// The footprint that a collider has when this is made.
class PolygonCollider : public PathColliderShape {
 public:
  PolygonCollider(Ref<ChunkedNavigation> navigation, const Collider& collider)
      : PathColliderShape(std::move(navigation)), _blockShape(BlockShape::GenShape(&collider)) {}
  void UpdateCells() override { _cells = CalculateBlockCells(*_cn, Require(_blockShape)); }

 private:
  std::unique_ptr<BlockShape> _blockShape;
};

/// Blocks its shape's cells while it is enabled; set both members before that. Moving it does not move the block, and
/// what it blocked is what it unblocks, whatever becomes of the shape or the navigation meanwhile.
class PathCollider : public Component {
 public:
  Ref<PathColliderShape> colliderShape;
  Ref<ChunkedNavigation> cn;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnDrawGizmos() override;
  void OnTransformChanged();

  Vec3 _lastPos;
  Quat _lastRot;
  Vec3 _lastScale;
  /// The cells blocked when it was enabled, in the navigation that blocked them.
  std::vector<uint32_t> _lastCells;
  Ref<ChunkedNavigation> _blockedIn;
};

}  // namespace quorvel::nav
