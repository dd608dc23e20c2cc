/*
 * Converts a stage's separate grids into one list of cells, moves that list to and from a byte
 * stream, and registers the fields of the editor's tables for reflection. A grid goes through
 * `FromStageAsset`, then `AssignFrom`, then `Marshal`; `Unmarshal` is the way back. The stream has
 * no field names, so writer and reader must handle the same fields in the same order.
 */
#include "stage/export/grid_export.h"

#include "engine/base/log.h"
#include "stage/cell_util.h"
#include "stage/records/cell_layers.h"
#include "stage/records/describe_records.h"

namespace quorvel {
namespace {

// Goes to `CheckCount` in `SMap::Unmarshal` with the cell count, before the cell list is sized.
constexpr size_t kSmallestCellRecord = 9;

// Registers two types for a table: its row under the name with `_Data` added, and the table itself
// with `data` as its one field.
template <class Table>
void DescribeTable(reflect::Registry& types, const std::string& name, std::initializer_list<FieldRow> columns) {
  DescribeFields<typename Table::Data>(types, name + "_Data", columns);
  DescribeFields<Table>(types, name, {{"data", &Table::data}});
}

}  // namespace

void SMap::Cell::Marshal(IOctetsWriter& writer) const {
  // The scope lives to the end of the method, so it spans all four fields; `Unmarshal` opens its
  // counterpart.
  const MarshalScope record(writer);
  writer.Write(height);
  writer.Write(mask);
  writer.Write(cell_type);
  writer.Write(cell_pass);
}

void SMap::Cell::Unmarshal(IOctetsReader& reader) {
  const MarshalScope record(reader);
  reader.Read(height);
  reader.Read(mask);
  reader.Read(cell_type);
  reader.Read(cell_pass);
}

std::string SMap::Cell::ToString() const {
  // Formatting a `char16_t` directly would not give readable text, so its bytes are written out
  // and read as text.
  OctetsWriter character;
  character.Write(cell_type);
  return fmt::format("{0},{1},{2},{3}", height, mask, AsText(character.Data()), cell_pass);
}

SMap::StageData SMap::StageData::FromStageAsset(const EditorStageAsset& stage) {
  StageData data{stage.zCount, stage.xCount, stage.patchSize, {}};
  for (int i = 0; const uint8_t terrain : stage.height->Cells()) {
    // Added as `int`, so that a terrain of 200 and a block of 100 make 300 and not a wrapped 44. A
    // sum above the limit is logged and clamped, and the export goes on.
    const int height = terrain + (stage.block ? stage.block->GetData(i) : 0);
    if (height > Constants::HEIGHTS_MAX) Log::Error("SMap: cell {} is {} steps high", i, height);
    data.cells.push_back({static_cast<uint8_t>(std::min<int>(height, Constants::HEIGHTS_MAX)),
                          At(stage.mask->Cells(), i), At(stage.cellType->Cells(), i),
                          CellPassAsset::ToReal(At(stage.cellPass->Cells(), i))});
    ++i;
  }
  return data;
}

void SMap::AssignFrom(const StageData& data, std::string style, float cellSize, float stepHeight) {
  rowCount = data.RowCount;
  columnCount = data.ColumnCount;
  patchSizeNum = data.PatchSizeNum;
  styleName = std::move(style);
  cell3d = cellSize;
  height3d = stepHeight;
  cells.clear();
  // Uses the narrowed members, so the list agrees with the counts that are stored. The product is
  // 64 bits wide because 65,535 * 65,535 does not fit an `int`.
  for (int64_t i = 0; i < int64_t{rowCount} * columnCount; ++i) cells.push_back(At(data.cells, i));
}

void SMap::Marshal(IOctetsWriter& writer) const {
  writer.Write(rowCount);
  writer.Write(columnCount);
  writer.Write(patchSizeNum);
  writer.Write(styleName);
  writer.Write(cell3d);
  writer.Write(height3d);
  // The number of cells is not written. `cells` must hold exactly `rowCount * columnCount` of
  // them, or the reader takes the wrong number of records.
  for (const SCell& cell : cells) cell.Marshal(writer);
}

void SMap::Unmarshal(IOctetsReader& reader) {
  reader.Read(rowCount);
  reader.Read(columnCount);
  reader.Read(patchSizeNum);
  reader.Read(styleName);
  reader.Read(cell3d);
  reader.Read(height3d);
  cells.assign(reader.CheckCount(int64_t{rowCount} * columnCount, kSmallestCellRecord), {});
  for (SCell& cell : cells) cell.Unmarshal(reader);
}

// The strings are the names under which the fields are registered, so renaming a member leaves
// them as they are.
void DescribeStageTables(reflect::Registry& types) {
  using Kind = combine_info_template::Data;
  DescribeTable<combine_info_template>(types, "combine_info_template",
                                       {{"name", &Kind::name}, {"qualityLevel", &Kind::qualityLevel}});
  using Item = item_info_template::Data;
  DescribeTable<item_info_template>(types, "item_info_template", {{"name", &Item::name}, {"lod", &Item::lod}});
  using Row = filter_result_template::Data;
  DescribeTable<filter_result_template>(types, "filter_result_template",
                                        {{"path", &Row::path},
                                         {"pos_x", &Row::pos_x},
                                         {"pos_y", &Row::pos_y},
                                         {"pos_z", &Row::pos_z},
                                         {"rot_x", &Row::rot_x},
                                         {"rot_y", &Row::rot_y},
                                         {"rot_z", &Row::rot_z},
                                         {"scale_x", &Row::scale_x},
                                         {"scale_y", &Row::scale_y},
                                         {"scale_z", &Row::scale_z}});
}

}  // namespace quorvel
