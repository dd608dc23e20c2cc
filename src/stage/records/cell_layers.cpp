/*
 * Stores the cell grids as compact text, keeps the sparse block layer's lookup in step with its
 * lists, and registers both with the reflection registry. A grid's cells pass through `ToRuns`
 * when read as a property and through `FromRuns` when set, which rejects damaged text.
 * `BlockAsset` keeps its data in two parallel lists and answers from a map built from them. The
 * brush records at the end keep their cell type within a byte.
 */
#include "stage/records/cell_layers.h"

#include <charconv>

#include "stage/records/describe_records.h"

namespace quorvel {
namespace {

/// More than any stage has, so that a damaged file cannot ask for all memory.
constexpr size_t kMaxCells = size_t{1} << 28;

/// A grid is stored as one text of runs, "count*value count*value", since most of it repeats.
template <class Cell>
std::string ToRuns(const std::vector<Cell>& cells) {
  std::string text;
  // Wide enough for the longest cell value, a 32-bit integer of 11 characters such as -2147483648,
  // and for a run of 268435456 cells, which takes 9.
  std::array<char, 16> digits;
  // Cells are widened to 64 bits, so that a byte is written as a number and not as a character.
  const auto append = [&](int64_t number, char end) {
    text.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr) += end;
  };
  // The cells 0 0 0 5 become "3*0 1*5 ", with a space at the end. `next` starts on the run's own
  // first cell, so each pass moves on by at least one. An empty grid gives an empty text.
  for (const Cell *run = cells.data(), *end = run + cells.size(), *next = run; run != end; run = next) {
    while (next != end && *next == *run) ++next;
    append(next - run, '*');
    append(*run, ' ');
  }
  return text;
}

template <class Cell>
std::vector<Cell> FromRuns(std::string_view text) {
  const char* next = text.data();
  const char* const end = next + text.size();
  // Reads one number and steps over its separator. A number that does not fit its type fails, such
  // as 300 for a byte cell, and so does "3*", which has no value after the star.
  const auto read = [&](auto& number, char separator) {
    const auto [stop, error] = std::from_chars(next, end, number);
    if (error != std::errc() || (stop != end && *stop != separator)) Fail<FormatFailure>("a cell grid is damaged");
    // At the end of the text there is no separator to skip, and stepping on would pass `end` and
    // keep the loop below from stopping.
    next = stop == end ? end : stop + 1;
  };
  std::vector<Cell> cells;
  while (next != end) {
    size_t count = 0;
    Cell value = 0;
    read(count, '*');
    read(value, ' ');
    // Checked before the cells are allocated. Subtracting from the limit cannot wrap, as `cells`
    // never grows beyond it, whereas adding a huge count to the size could.
    if (count > kMaxCells - cells.size()) Fail<FormatFailure>("a cell grid is too large");
    cells.resize(cells.size() + count, value);
  }
  return cells;
}

template <class Grid>
void DescribeGrid(reflect::Registry& types, const std::string& name, const char* targetField, const char* cellsField) {
  using Target = typename Grid::TargetType;
  using Cell = typename decltype(std::declval<Grid>().Cells())::value_type;
  // For "Height" this registers "HeightAsset" with its field "height_target", and then
  // "HeightTarget" with its counts and the run text as "heights".
  DescribeFields<Grid>(types, name + "Asset", {{targetField, &Grid::target}});
  DescribeFields<Target>(types, name + "Target", {{"w", &Target::w}, {"h", &Target::h}})
      .Property(
          cellsField, [](const Target& self) { return ToRuns(self.*Grid::kCellsMember); },
          [](Target& self, const std::string& runs) { self.*Grid::kCellsMember = FromRuns<Cell>(runs); },
          reflect::kStored);
}

}  // namespace

uint8_t BlockAsset::GetData(int index) {
  if (!keys) return 0;
  // Compares counts only. A height changed in the lists without a change in their length stays
  // unseen until `UpdateDic` is called.
  if (_blocks.size() != keys->size()) UpdateDic();
  return _blocks.GetOr(index);
}

void BlockAsset::SetData(int index, uint8_t height) {
  // Rebuilt first when its count differs from the lists', as after a `CopyFrom` not yet followed by `UpdateDic`:
  // writing the lists back from that stale lookup would drop the blocks that the copy brought.
  if (_blocks.size() != Items(keys).size()) UpdateDic();
  if (height != 0) {
    _blocks.Set(index, height);
  } else {
    _blocks.Remove(index);
  }
  // Both lists are written from the same map, so that key i and value i belong together. Without
  // blocks they become absent, not empty.
  keys = _blocks.empty() ? std::nullopt : std::optional(SharedList<int>(_blocks.Keys()));
  values = _blocks.empty() ? std::nullopt : std::optional(SharedList<uint8_t>(_blocks.Values()));
}

void BlockAsset::CopyFrom(const Ref<BlockAsset>& source) {
  if (!source) return;
  Share(keys, source->keys);
  Share(values, source->values);
}

void BlockAsset::UpdateDic() {
  _blocks.Clear();
  // The shorter list decides: 3 keys and 2 values give 2 blocks. An absent list counts 0, so the
  // loop never dereferences it.
  const size_t pairs = std::min(Items(keys).size(), Items(values).size());
  for (size_t i = 0; i < pairs; ++i) _blocks.Set((*keys)[i], (*values)[i]);
}

void CellTypeBrushTarget::SetDataReal(Key key, const Value& value) {
  EditorData::SetDataReal(key, value);
  // The base call has to come first, so that the new value is the one limited: 300 becomes 255 and
  // -5 becomes 0. Code that writes the field directly bypasses this.
  if (key == str_CELLTYPE) cell_type = Clamp(cell_type, 0, 255);
}

void CellTypeBrushAsset::Take(const EditorAssetBase& source, Copying how) {
  const auto& from = Expect<CellTypeBrushAsset>(source);
  cell_brush_list = Duplicates(from.cell_brush_list, how);
  _editor_brush_cell_id = from._editor_brush_cell_id;
}

void DescribeCellLayers(reflect::Registry& types) {
  DescribeGrid<HeightAsset>(types, "Height", "height_target", "heights");
  DescribeGrid<MaskAsset>(types, "Mask", "mask_target", "masks");
  DescribeGrid<CubeMaskAsset>(types, "CubeMask", "cube_mask_target", "cubeMasks");
  DescribeGrid<EditorMaskAsset>(types, "EditorMask", "editor_mask_target", "editor_masks");
  DescribeGrid<CellTypeAsset>(types, "CellType", "type_target", "types");
  DescribeGrid<CellPassAsset>(types, "CellPass", "cell_pass_target", "cell_pass");
  // Only the lists are described. The lookup is rebuilt from them in `OnLoaded`.
  DescribeFields<BlockAsset>(types, "BlockAsset", {{"keys", &BlockAsset::keys}, {"values", &BlockAsset::values}});

  using Brush = CellTypeBrushTarget;
  // The keys differ from the field names in two cases: `brush_name` has the key "name" and
  // `brush_color` the key "color".
  DescribeFields<Brush>(types, "CellTypeBrushTarget",
                        {{"cell_type", &Brush::cell_type, Brush::str_CELLTYPE},
                         {"brush_name", &Brush::brush_name, Brush::str_NAME},
                         {"brush_color", &Brush::brush_color, Brush::str_COLOR}});
  using Brushes = CellTypeBrushAsset;
  DescribeFields<Brushes>(
      types, "CellTypeBrushAsset",
      {{"cell_brush_list", &Brushes::cell_brush_list}, {"editor_brush_cell_id", &Brushes::_editor_brush_cell_id}});
}

}  // namespace quorvel
