#pragma once

#include <array>
#include <memory>
#include <vector>

#include "editor/brushes/brush_base.h"

namespace quorvel {

/// Paints the cube mask of cells: the texture index, the quarter-turn rotation and the hole bit of the terrain tile.
/// It also lays roads, picking a straight, corner or three-way piece from the road cells around, and offers
/// whole-grid texture operations outside strokes.
class CubeBrush : public BrushBase {
 public:
  enum EOperationType : int { BrushDraw, BrushRot, BrushHole, BrushAll, BrushRoad, BrushPart, kOperationCount };
  enum class EHeightMask : int { None, Equal, Low, LowEqual, High, HighEqual };
  using TexList = std::shared_ptr<std::vector<int>>;

  CubeBrush();

  EHeightMask HeightMask = EHeightMask::None;
  int BrushTexIndex = 0;
  bool RandomTexture = false;
  bool HoleType = false;

  int BrushStrength() const { return _brushStrength; }
  /// Out of 100; remembered for the current operation.
  void SetBrushStrength(int value);
  void OnOperTypeChanged() override;
  void RebuildBrush() override;
  bool BrushBegin(StageEditor* stageEditor) override;
  bool BrushUpdate(StageEditor* stageEditor) override;
  bool BrushEnd(StageEditor* stageEditor) override;
  void DrawGizmos(StageEditor* stageEditor) override;

  /// Keeps the caller's three road lists: plain, corner and three-way pieces.
  void RoadSetTex(StageEditor* stageEditor, SceneData* sceneData, TexList allIndexs, TexList triangleIndexs,
                  TexList halfIndexs);
  /// Keeps the caller's texture pairs for part replacement.
  void SetPartReplace(StageEditor* stageEditor, SceneData* sceneData, TexList oldIndexs, TexList newIndexs);
  /// Whether the texture of the word is a road piece.
  bool IsHadTex(uint16_t cubeMask) const;
  /// Every cell gets a random texture of the list. No undo.
  void BrushSetTex(StageEditor* stageEditor, SceneData* sceneData, const std::vector<int>& texIndexs);
  /// Every cell of texture `texBase` gets `texRelpace`. No undo.
  void Replace(StageEditor* stageEditor, SceneData* sceneData, int texBase, int texRelpace);
  /// Exchanges the two textures over the whole grid. No undo.
  void Swap(StageEditor* stageEditor, SceneData* sceneData, int texBase, int texRelpace);

  bool Modity(StageEditor* stageEditor);

  TexList allTexIndexs = std::make_shared<std::vector<int>>(), triangleTexIndexs = std::make_shared<std::vector<int>>(),
          halfTexIndexs = std::make_shared<std::vector<int>>();
  TexList oldTexIndexs = std::make_shared<std::vector<int>>(), newTexIndexs = std::make_shared<std::vector<int>>();

 private:
  /// The road piece of a cell; false when the list it needs is empty.
  bool Getroad(const SceneData& sceneData, int x, int z, int ix, int iz, uint16_t& cube, int& mask, int& pass) const;
  void ReplacePart(uint16_t old, uint16_t& cube) const;
  bool HeightTest(int h, int ref) const;
  static void RebuildAll(SceneData& sceneData);

  int _brushStrength = 100;
  std::array<int, kOperationCount> _strengthCache;
};

}  // namespace quorvel
