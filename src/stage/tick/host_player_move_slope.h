/*
 * Holds the state behind the host's ramp colliders: the scene objects, the sizes taken from the
 * stage, and the cell and stamp of the last rebuild. FixEntityHeight is the entry point that keeps
 * them under the host. The override callbacks can adjust a slot once it has been placed.
 */
#pragma once

#include <array>

#include "stage/cell_position.h"
#include "stage/stage_manager.h"

namespace quorvel {

/// Box colliders under the nine cells around the host, with ramps up to neighbours one step higher, so that the host
/// walks on the cells' steps. They move whenever the host changes cell.
class StageManager::HostPlayerMoveSlope {
 public:
  // The values index the inner array of _slopes and the neighbour list in AdjustSlot.
  enum SlopeType { PositiveX, NegtiveX, PositiveZ, NegtiveZ };
  static constexpr int UNWALK_BOX_HEIGHT = 10;

  HostPlayerMoveSlope(StageManager& stageManager, float offsetFactor);
  ~HostPlayerMoveSlope();
  HostPlayerMoveSlope(const HostPlayerMoveSlope&) = delete;
  HostPlayerMoveSlope& operator=(const HostPlayerMoveSlope&) = delete;

  void FixEntityHeight(Entity& entity);
  // The request lasts until a FixEntityHeight call that finds both a stage and the entity's node.
  void ForceFixOnce() { _forceFixOnce = true; }
  void _FixFloor(Vec3 position, stage::Position cell);
  Vec3 _GetCellPosXZ(int x, int z, int floor) const;
  int _GetHeightXZ(int x, int z, int floor) const;
  bool _IsSlopeEnable(int height, int x, int z) const;
  bool _IsSlopeHighEnable(int height, int x, int z) const;

  Handle<BoxVolume> TerrainBox(int slot) const { return _terrainBox[slot]; }
  Handle<BoxVolume> Slope(int slot, SlopeType type) const { return _slopes[slot][type]; }
  Handle<SceneObject> Root() const { return _slopRoot; }
  float Offset() const { return _offset; }

  Callback<void(int, int, Handle<BoxVolume>, Handle<Transform>)> fixEntityHeightOverride1;
  Callback<void(int, int, Handle<BoxVolume>, Handle<BoxVolume>)> fixEntityHeightOverride2;
  Callback<void(int, int, Handle<BoxVolume>, Handle<BoxVolume>)> fixEntityHeightOverride3;

 private:
  int HeightMask() const;
  void AdjustSlot(int x, int z, stage::Position cell, float rootHeight, int hostHeight, bool widened);

  Handle<SceneObject> _slopRoot;
  // The slot is 3 * z + x with x and z from 0 to 2, so the host's cell is slot 4.
  std::array<Handle<BoxVolume>, 9> _terrainBox;
  std::array<std::array<Handle<BoxVolume>, 4>, 9> _slopes;
  std::array<Handle<SceneObject>, 9> _slopeCarrier;
  StageManager& _stageManager;
  stage::Position _lastPos2d{-1, -1};
  int _lastStamp = std::numeric_limits<int>::min();
  float _offset = 0;
  float _cellSize = 1;
  float _step = 1;
  bool _forceFixOnce = false;
  // This is the plain factor, whereas _offset is the factor times half a cell.
  float _offsetDT = 0.5f;
};

}  // namespace quorvel
