#pragma once

#include "editor/brushes/brush_base.h"

namespace quorvel {

/// Raises and lowers the water logic block byte of cells, kept in the stage's water asset. It records the asset for
/// undo in the group that the host opened for the stroke, and opens or joins no group of its own.
class WaterBlockBrush : public BrushBase {
 public:
  enum EOperationType : int { BrushRise, BrushFall };
  static constexpr int WATER_BLOCK_DEFAULT_HEIGHT = 5;

  WaterBlockBrush();

  int Strength() const { return _strength; }
  /// At least 1; the footprint carries it as its marker.
  void SetStrength(int value);
  void OnOperTypeChanged() override;
  void RebuildBrush() override;
  bool BrushBegin(StageEditor* stageEditor) override;
  bool BrushUpdate(StageEditor* stageEditor) override;
  bool BrushEnd(StageEditor* stageEditor) override;
  void DrawGizmos(StageEditor* stageEditor) override;

  /// True when it wrote anything, even values that were already there.
  bool ModifyWaterBlock(StageEditor* stageEditor);

 private:
  int _strength = WATER_BLOCK_DEFAULT_HEIGHT;
};

}  // namespace quorvel
