// Files for tools outside the game: a stage's cell grid as one stream, and the editor's three tables.
#pragma once

#include "foundation/persistence/octets.h"
#include "stage/records/stage_assets.h"

namespace quorvel {

struct SMap {
  struct Cell {
    void Marshal(IOctetsWriter& writer) const;
    void Unmarshal(IOctetsReader& reader);
    /// The type shows as its character.
    std::string ToString() const;
    bool operator==(const Cell&) const = default;

    /// With the static block.
    uint8_t height = 0;
    uint16_t mask = 0;
    char16_t cell_type = 0;
    /// See `CellPassAsset::ToReal`.
    uint8_t cell_pass = 0;
  };
  using SCell = Cell;

  struct StageData {
    /// Throws when a grid is missing or shorter than the heights.
    static StageData FromStageAsset(const EditorStageAsset& stage);

    int RowCount = 0, ColumnCount = 0, PatchSizeNum = 0;
    std::vector<Cell> cells;
  };

  /// The counts keep their low bits.
  void AssignFrom(const StageData& data, std::string style, float cellSize, float stepHeight);
  void Marshal(IOctetsWriter& writer) const;
  void Unmarshal(IOctetsReader& reader);

  uint16_t rowCount = 0, columnCount = 0;
  uint8_t patchSizeNum = 0;
  std::vector<SCell> cells;
  std::string styleName;
  float cell3d = 0, height3d = 0;
};

/// The quality level of each kind of combined mesh.
struct combine_info_template {
  static constexpr std::string_view OUT_PATH = "Assets/GameRes/Resources/prefab/stage/combine_info_template.json",
                                    IN_PATH = OUT_PATH;
  struct Data {
    std::string name;
    int qualityLevel = 0;
  };
  std::vector<Data> data;
};

/// The level of detail of each kind of item.
struct item_info_template {
  static constexpr std::string_view OUT_PATH = "Assets/GameRes/Resources/prefab/stage/item_info_template.json",
                                    IN_PATH = OUT_PATH;
  struct Data {
    std::string name;
    int lod = 0;
  };
  std::vector<Data> data;
};

/// A list of placed objects.
struct filter_result_template {
  static constexpr std::string_view OUT_PATH = "import_data/filter_result_template.csv", IN_PATH = OUT_PATH;
  struct Data {
    std::string path;
    float pos_x = 0, pos_y = 0, pos_z = 0;
    float rot_x = 0, rot_y = 0, rot_z = 0;
    float scale_x = 0, scale_y = 0, scale_z = 0;
  };
  std::vector<Data> data;
};

void DescribeStageTables(reflect::Registry& types);

}  // namespace quorvel
