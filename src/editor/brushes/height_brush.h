#pragma once

#include <array>
#include <span>

#include "editor/brushes/brush_base.h"

namespace quorvel {

/// Edits the terrain height byte of each cell and the static block height that stands on it; it also lays ramps and
/// wears down steep cells. Heights are in height steps, 0 to 255. It opens and merges no undo groups of its own.
class HeightBrush : public BrushBase {
 public:
  enum EOperationType : int {
    BrushRise,
    BrushFall,
    BrushSet,
    BrushSmooth,
    BrushZero,
    BlockAdd,
    BlockRemove,
    BlockSet,
    Gradient,
    Shake,
    Flat,
    FlatRise,
    kOperationCount,
  };
  enum class GradientType : int { Free = 0, X = 1, Y = 2, LINE = 3 };

  /// The smoothing kernel, row by row; the sum is taken exactly in twentieths.
  static constexpr std::array<float, 9> smoothWeights = {0.05f, 0.1f, 0.05f, 0.1f, 0.4f, 0.1f, 0.05f, 0.1f, 0.05f};
  static constexpr std::array<int, 9> kSmoothTwentieths = {1, 2, 1, 2, 8, 2, 1, 2, 1};

  HeightBrush();

  int Strength() const { return _strength; }
  /// At least 1; remembered for the current operation.
  void SetStrength(int value);
  int SubStrength() const { return _subStrength; }
  void SetSubStrength(int value) { _subStrength = std::max(1, value); }
  int SubStrengthFlatRise() const { return _subStrengthFlatRise; }
  void SetSubStrengthFlatRise(int value) { _subStrengthFlatRise = std::max(1, value); }
  /// False for the block operations.
  bool IsModifyHeight() const;

  void OnOperTypeChanged() override;
  void RebuildBrush() override;
  bool BrushBegin(StageEditor* stageEditor) override;
  bool BrushUpdate(StageEditor* stageEditor) override;
  bool BrushEnd(StageEditor* stageEditor) override;
  void DrawGizmos(StageEditor* stageEditor) override;

  /// Applies the current height operation to the footprint. `baseHeights` is the whole height grid before the call,
  /// which only smoothing reads; when it is empty, smoothing takes the heights under the brush itself.
  bool ModityHeight(StageEditor* stageEditor, std::span<const uint8_t> baseHeights);
  bool ModifyBlock(StageEditor* stageEditor);
  int GetBrushHeight(StageEditor* stageEditor, int baseH, int x, int z, std::span<const uint8_t> baseHeights) const;
  /// A ramp between the stored gradient points.
  bool ModityGradient(StageEditor* stageEditor);
  /// Wears down the cells of the footprint that stand more than four steps above a diagonal neighbour.
  bool ModityShake(StageEditor* stageEditor, std::span<const uint8_t> baseHeights);

  Vec3 beginGradientPos, endGradientPos;
  bool beginGradient = false;
  GradientType gradientType = GradientType::Free;

 private:
  struct CellHeight {
    int x, z;
    uint8_t height;
  };
  /// Remembers the strength for the current operation.
  void OnStrengthChanged();
  /// Calls `cell(p, H, x, z)` for every cell that the gradient from the stored start to `end` visits.
  template <class Cell>
  void WalkGradient(const SceneData& sceneData, Vec3 end, Cell&& cell) const;
  /// Records the terrain objects under `rect` and the height asset, writes, marks dirty and rebuilds.
  bool WriteHeights(SceneData& sceneData, const Rect& rect, const std::vector<CellHeight>& cells);
  /// The heights of the footprint and a border of one cell, as they were before a smoothing call.
  struct HeightWindow {
    void Take(const SceneData& sceneData, const HeightBrush& brush);
    int At(int x, int z) const;
    int x0 = 0, z0 = 0, width = 0;
    std::vector<uint8_t> cells;
  };

  int _strength = 1, _subStrength = 1, _subStrengthFlatRise = 1;
  std::array<int, kOperationCount> _strengthCache{};
  HeightWindow _window;
};

}  // namespace quorvel
