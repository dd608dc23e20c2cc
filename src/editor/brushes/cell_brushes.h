#pragma once

#include <cstdint>
#include <vector>

#include "editor/brushes/brush_base.h"
#include "engine/base/math/color.h"

namespace quorvel {

struct CellTypeBrushTarget;

/// The brush panel's settings of the cell value brushes and the water block brush; nothing for other brushes.
void DrawCellBrushSettings(const Ref<BrushBase>& brush, StageEditor& editor);
/// Draws a cube over each cell of the brush footprint that lies in the scene, at the terrain height.
void DrawFootprintCubes(const BrushBase& brush, StageEditor* stageEditor, Color color);

/// The shared stroke of the brushes that paint one per-cell value: each stroke is one undo step under
/// "Stage_Mask_Undo" that records the editor stage asset; nothing is marked dirty and no node is rebuilt.
class CellValueBrush : public BrushBase {
 public:
  enum EOperationType : int { BrushDraw, BrushDelete, BrushCover };

  void RebuildBrush() override;
  bool BrushBegin(StageEditor* stageEditor) override;
  bool BrushUpdate(StageEditor* stageEditor) override;
  bool BrushEnd(StageEditor* stageEditor) override;
  void DrawGizmos(StageEditor* stageEditor) override;

  /// Paints the footprint; true when any cell changed.
  bool Modity(StageEditor* stageEditor);

 protected:
  CellValueBrush(std::string name, std::string iconName);
  /// False when the brush cannot paint now.
  virtual bool Prepare(StageEditor*) { return true; }
  virtual int Read(const SceneData& sceneData, int x, int z) const = 0;
  /// The cell's new value for the current operation.
  virtual int Paint(int current) const = 0;
  virtual void Write(SceneData& sceneData, int index, int value) const = 0;
  /// The asset that holds the painted layer.
  virtual Ref<EngineObject> Layer(const SceneData& sceneData) const = 0;
  /// Whether the current operation draws in yellow (a cover).
  virtual bool HasCover() const { return false; }
};

/// A list of bit numbers, as the mask brushes paint them.
class MaskTypeList {
 public:
  /// Created empty on first read.
  std::vector<int>& MaskType() { return _maskType; }
  void SetMaskType(std::vector<int> types) { _maskType = std::move(types); }
  void AddType(int n);
  void RemoveType(int n);
  /// The OR of 1 << (n AND 31) over the listed numbers; 0 for none.
  uint32_t AddBits() const;

 private:
  std::vector<int> _maskType;
};

/// Paints the 16-bit function mask of cells.
class MaskBrush : public CellValueBrush, public MaskTypeList {
 public:
  MaskBrush();
  uint16_t GetAddMask() const { return static_cast<uint16_t>(AddBits()); }
  uint16_t GetRemoveMask() const { return static_cast<uint16_t>(~AddBits()); }
  /// 1 when `data` is the brush's mask, 0 when they share a bit, -1 when they share none.
  int CheckMask(uint16_t data) const;

 protected:
  int Read(const SceneData& sceneData, int x, int z) const override;
  int Paint(int current) const override;
  void Write(SceneData& sceneData, int index, int value) const override;
  Ref<EngineObject> Layer(const SceneData& sceneData) const override;
};

/// Paints the 32-bit editor mask of cells: flags that only editing uses, such as where cell monsters may stand.
class EditorMaskBrush : public CellValueBrush, public MaskTypeList {
 public:
  EditorMaskBrush();
  int32_t GetAddMask() const { return static_cast<int32_t>(AddBits()); }
  int32_t GetRemoveMask() const { return static_cast<int32_t>(~AddBits()); }
  /// 1 when `data` is the brush's mask; else, by the sign of the shared bits: 0 above zero, -1 for none, -2 below.
  int CheckMask(int32_t data) const;

 protected:
  int Read(const SceneData& sceneData, int x, int z) const override;
  int Paint(int current) const override;
  void Write(SceneData& sceneData, int index, int value) const override;
  Ref<EngineObject> Layer(const SceneData& sceneData) const override;
  bool HasCover() const override { return true; }
};

/// Paints the cell type of the chosen cell-type record.
class CellTypeBrush : public CellValueBrush {
 public:
  CellTypeBrush();
  /// The record the host chose; shared with the stage's cell-type brush asset.
  Ref<CellTypeBrushTarget> sel_cell_type_brush;
  /// The display colour of a cell type, from the stage editor of the last stroke; black before any.
  Color CheckCellType(int data) const;

 protected:
  bool Prepare(StageEditor* stageEditor) override;
  int Read(const SceneData& sceneData, int x, int z) const override;
  int Paint(int current) const override;
  void Write(SceneData& sceneData, int index, int value) const override;
  Ref<EngineObject> Layer(const SceneData& sceneData) const override;
  bool HasCover() const override { return true; }

 private:
  Handle<StageEditor> _stageEditor;
};

/// Paints the pass byte of cells.
class CellPassBrush : public CellValueBrush {
 public:
  CellPassBrush();
  uint8_t PassType() const { return _passType; }
  void SetPassType(uint8_t value) { _passType = value; }
  /// 1 when `data` is the brush's pass value, else -1.
  int CheckPass(uint8_t data) const { return data == _passType ? 1 : -1; }

 protected:
  int Read(const SceneData& sceneData, int x, int z) const override;
  int Paint(int current) const override;
  void Write(SceneData& sceneData, int index, int value) const override;
  Ref<EngineObject> Layer(const SceneData& sceneData) const override;

 private:
  uint8_t _passType = 0;
};

}  // namespace quorvel
