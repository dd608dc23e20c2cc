// The per-cell layers of a stage in its editor form. Cell (x, z) is at x + z * xCount.
#pragma once

#include "engine/base/math/color.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "stage/records/editor_data.h"
#include "stage/records/shared_list.h"

namespace quorvel {

template <class Self>
struct GridTarget : StageRecord<Self> {
  /// As the editor stored them; indexing uses the stage's counts.
  int w = 0;
  int h = 0;
};

struct HeightTarget : GridTarget<HeightTarget> {
  std::vector<uint8_t> heights;
};
struct MaskTarget : GridTarget<MaskTarget> {
  std::vector<uint16_t> masks;
};
struct CubeMaskTarget : GridTarget<CubeMaskTarget> {
  std::vector<uint16_t> cubeMasks;
};
struct EditorMaskTarget : GridTarget<EditorMaskTarget> {
  std::vector<int32_t> editor_masks;
};
struct CellTypeTarget : GridTarget<CellTypeTarget> {
  std::vector<uint16_t> types;
};
struct CellPassTarget : GridTarget<CellPassTarget> {
  std::vector<uint8_t> cell_pass;
};

/// A sub-asset of one grid record, whose elements are its member `kCells`.
template <class Target, auto kCells>
class GridAsset : public EditorAssetBase {
 public:
  using TargetType = Target;
  static constexpr auto kCellsMember = kCells;

  /// Replaces the grid by one of zeroes.
  void Reset(int xCount, int zCount) {
    target = Target::CreateTarget(0, 0);
    target->w = xCount;
    target->h = zCount;
    (target.Get()->*kCells).resize(static_cast<size_t>(xCount) * zCount);
  }
  /// Empty without a record.
  auto Cells() const {
    using Span = decltype(std::span(target.Get()->*kCells));
    return target ? Span(target.Get()->*kCells) : Span();
  }
  bool CheckData() override { return true; }

  Ref<Target> target;

 private:
  void Take(const EditorAssetBase& source, Copying how) override {
    target = Duplicates(Expect<GridAsset>(source).target, how);
  }
};

struct HeightAsset : GridAsset<HeightTarget, &HeightTarget::heights> {
  static constexpr std::string_view NAME = "height";
};
struct MaskAsset : GridAsset<MaskTarget, &MaskTarget::masks> {
  static constexpr std::string_view NAME = "mask";
};
struct CubeMaskAsset : GridAsset<CubeMaskTarget, &CubeMaskTarget::cubeMasks> {
  static constexpr std::string_view NAME = "cubeMask";
};
struct EditorMaskAsset : GridAsset<EditorMaskTarget, &EditorMaskTarget::editor_masks> {
  static constexpr std::string_view NAME = "editor_mask";
};
struct CellTypeAsset : GridAsset<CellTypeTarget, &CellTypeTarget::types> {
  static constexpr std::string_view NAME = "cell_type";
};
struct CellPassAsset : GridAsset<CellPassTarget, &CellPassTarget::cell_pass> {
  static constexpr std::string_view NAME = "cell_pass";
  /// The cost in a grid export: 100 for no pass and rough pass, else 1.
  static uint8_t ToReal(uint8_t pass) { return (pass & ~2) == 1 ? 100 : 1; }
};

/// The static blocks: extra height steps on some cells.
class BlockAsset : public DataAsset {
 public:
  static constexpr std::string_view NAME = "block";

  uint8_t GetData(int index);
  /// 0 removes the block.
  void SetData(int index, uint8_t height);
  /// Takes the source's two lists themselves, so that a change of either's items shows in both. Call `UpdateDic`
  /// after this, as after any change of the two lists.
  void CopyFrom(const Ref<BlockAsset>& source);
  void UpdateDic();
  void OnLoaded() override { UpdateDic(); }

  OptionalSharedList<int> keys;
  OptionalSharedList<uint8_t> values;

 private:
  OrderedMap<int, uint8_t> _blocks;
};

struct CellTypeBrushTarget : StageRecord<CellTypeBrushTarget> {
  static constexpr Key str_CELLTYPE = "cell_type", str_NAME = "name", str_COLOR = "color";

  /// From 0 to 255.
  int cell_type = 0;
  std::string brush_name;
  Color brush_color{1, 0, 0};

 private:
  void SetDataReal(Key key, const Value& value) override;
};

struct CellTypeBrushAsset : EditorAssetBase {
  /// Each call hands out the next number.
  int editor_brush_cell_id() { return ++_editor_brush_cell_id; }

  std::vector<Ref<CellTypeBrushTarget>> cell_brush_list;

 private:
  friend void DescribeCellLayers(reflect::Registry& types);
  void Take(const EditorAssetBase& source, Copying how) override;

  int _editor_brush_cell_id = 0;
};

void DescribeCellLayers(reflect::Registry& types);

}  // namespace quorvel
