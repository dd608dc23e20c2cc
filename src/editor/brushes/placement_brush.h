#pragma once

#include <vector>

#include "editor/brushes/brush_base.h"
#include "engine/base/math/color.h"

namespace quorvel {

class SceneData;

/// What the brushes that place records have in common: a seeded random pattern of samples around the brush centre,
/// drawn whenever a setting that shapes it changes, so that the preview shows what the next stroke places. A stroke is
/// one edit, over a circle of radius `SizeX` in world units.
class PlacementBrush : public BrushBase {
 public:
  int RandomCount() const { return _randomCount; }
  int RotMin() const { return _rotMin; }
  /// Never drawn itself.
  int RotMax() const { return _rotMax; }
  void SetRotMin(int value);
  void SetRotMax(int value);
  bool AutoRandom() const { return _autoRandom; }
  void SetAutoRandom(bool value) { _autoRandom = value; }
  bool AlignCell() const { return _alignCell; }
  void SetAlignCell(bool value) { _alignCell = value; }
  int RandomSeed() const { return _randomSeed; }
  /// A new seed for the next redraw, without redrawing.
  void RandomDirty() { ++_randomSeed; }

  /// With `AlignCell` on, the centre of the cell under (x, z) at its terrain height; the given y is then ignored.
  void SetBrushPos(Vec3 pos) override;

 protected:
  PlacementBrush(std::string name, std::string iconName);

  /// At least 1; a different count also takes a new seed.
  void SetRandomCount(int value);
  /// Stores a different value and redraws with the same seed.
  template <class T>
  void Reshape(T& slot, T value) {
    if (slot == value) return;
    slot = value;
    RebuildBrush();
  }
  /// A new seed and a redraw, when `AutoRandom` is on.
  void AfterStroke();
  /// Whether (x, z) of `pos` lies within `radius` of the brush centre; the rim counts only when `rim` is set.
  bool Inside(Vec3 pos, float radius, bool rim) const;
  /// The ring of 36 segments around the brush centre at the terrain's height, in the current colour.
  void DrawRing(const SceneData& data, float radius) const;
  /// The terrain height under (x, z), 0 outside the stage.
  static float GroundAt(const SceneData& data, float x, float z);
  /// Opens the stroke's undo group.
  static void OpenGroup(std::string_view name);
  /// Merges the stroke into one undo step.
  static void CollapseGroup();

  int _randomCount = 1;
  int _rotMin = 0, _rotMax = 360;
  int _randomSeed = 1;
  bool _autoRandom = false, _alignCell = false;
};

/// A brush whose samples carry an offset on the ground, a yaw and one scale factor: the monster point, stage item
/// and stage cutscene brushes.
class PatternBrush : public PlacementBrush {
 public:
  /// One sample.
  struct PosData {
    /// From the brush centre; y is 0.
    Vec3 pos;
    /// Yaw, in degrees.
    float rot = 0;
    float scale = 1;
  };

  float ScaleMin() const { return _scaleMin; }
  float ScaleMax() const { return _scaleMax; }
  void SetScaleMin(float value) { Reshape(_scaleMin, value); }
  void SetScaleMax(float value) { Reshape(_scaleMax, value); }
  /// Kept and stored; no computation reads it.
  float AxisScale() const { return _axisScale; }
  void SetAxisScale(float value) { Reshape(_axisScale, value); }
  const std::vector<PosData>& randomList() const { return _randomList; }

  /// Draws the pattern: with more than one sample, offsets within a disc of radius `SizeX`; then a scale and a yaw.
  void RebuildBrush() override;

 protected:
  using PlacementBrush::PlacementBrush;

  float _scaleMin = 1, _scaleMax = 1, _axisScale = 0;
  std::vector<PosData> _randomList;
};

/// The brush panel's part for the placement brushes; nothing for another brush.
void DrawPlacementBrushSettings(const Ref<BrushBase>& brush, StageEditor& editor);

}  // namespace quorvel
