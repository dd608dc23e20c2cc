#pragma once

#include <map>

#include "engine/base/files.h"
#include "engine/base/ordered_map.h"
#include "foundation/singleton.h"

namespace quorvel {

/// The layers that are held for the whole stage; `pass` has four cells in a byte, the first in the top bits.
struct StageCellArrays {
  Bytes heights;
  Bytes pass;
  std::vector<uint16_t> cubeMasks;
};

/// Reads the packed file of the loaded stage (docs/formats/stage.md). Failures are logged.
class StageResourceManager : public Singleton<StageResourceManager> {
 public:
  struct StageFileInfo {
    int file_begin = -1;
    int file_length = -1;
  };

  /// The entries that are no nodes; they sit above every node id that an entry can hold, and the stored stage files
  /// use these ids.
  static constexpr uint16_t CELL_PASS_CELL_INDEX = 65529, CUBE_MASK_CELL_INDEX = 65530, HEIGHT_CELL_INDEX = 65531,
                            BOLCK_INDEX = 65532, GAMEAREA_INDEX = 65533;
  /// The size of the shared buffer.
  static constexpr int MAX_FILE_LENGTH = 256 * 1024;

  /// Below the game data.
  static std::string PackedFileName(int stageID) { return fmt::format("resource/stage_{}.combine", stageID); }
  /// The file that holds `entries`.
  static Bytes Pack(const std::map<uint16_t, Bytes>& entries);

  /// A packed file that is open stays open.
  void InitStage(int stageID);
  /// Closes the packed file and forgets its index and the terrain index.
  void Destroy();

  /// Good until the next read; none for an entry that is missing, empty or damaged.
  std::optional<ByteView> ReadBytes(int id);
  /// The heights, pass values and cube masks; a failure is logged, with the arrays read before it.
  StageCellArrays ReadCellBytes();
  /// The same, into `cells`; a failure reaches the caller, with the arrays read before it.
  void ReadCellBytes(StageCellArrays& cells) const;

  /// Whether the stage has its terrain file, and where it lies.
  bool HasTerrainFile() const { return has_terraiin_file; }
  const std::string& GetTerrainFilePath() const { return terraiin_file_path; }
  /// -1 and -1 for a node that the terrain index lacks.
  StageFileInfo GetTerrainIndex(int nodeID) const { return all_terrain_index.GetOr(nodeID); }

 private:
  using Index = OrderedMap<int, StageFileInfo>;

  static constexpr int BLOCK_SIZE = 1024;
  static constexpr int SPLIT_SIZE = 128;
  static constexpr int INDEX_SIZE = 10;

  static int DataStart(size_t entryCount);
  static void ReadIndex(const files::File& file, Index& index);
  /// Null for a missing or empty entry; throws for one that is not inside the file.
  const StageFileInfo* Locate(int id) const;
  template <class T>
  void ReadArray(int id, std::vector<T>& values) const;
  void ReadExactly(const StageFileInfo& entry, std::span<uint8_t> into) const;

  files::File file_stream;
  int64_t _fileSize = 0;
  int index_offset = 0;
  Index all_index;
  Index all_terrain_index;
  Bytes _file_byte;
  /// An entry that the shared buffer cannot hold.
  Bytes _largeEntry;
  std::string terraiin_file_path;
  bool has_terraiin_file = true;
};

}  // namespace quorvel
