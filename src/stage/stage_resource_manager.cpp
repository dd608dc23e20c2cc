/*
 * Writes and reads a packed stage file: a count, a table of id, begin and length, padding, then
 * the entries' bytes. InitStage loads the table and keeps the stream open; later reads look an id
 * up through Locate and fetch its bytes with ReadExactly. Begins count from DataStart, which Pack
 * and InitStage both use, so the two sides must agree on it. Destroy has to come before another
 * stage's InitStage, because an open stream is kept.
 */
#include "stage/stage_resource_manager.h"

#include "foundation/path_tools.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

std::string Resolve(const std::string& name) {
  return ResourceManager2::GetRealFileFullPath(files::Join(PathTools::GameDataPath(), name));
}

}  // namespace

int StageResourceManager::DataStart(size_t entryCount) {
  // Stored files have the further step even after a table that ends on one.
  const int table = static_cast<int>(sizeof(uint16_t) + INDEX_SIZE * entryCount);
  // 3 entries make a table of 32 bytes and give 1152; 13 make 132 bytes and give 1152 + 128 =
  // 1280.
  return BLOCK_SIZE + SPLIT_SIZE + table - table % SPLIT_SIZE;
}

Bytes StageResourceManager::Pack(const std::map<uint16_t, Bytes>& entries) {
  if (entries.size() * INDEX_SIZE > MAX_FILE_LENGTH)
    Fail<RangeFailure>("a stage cannot have {} entries", entries.size());
  ByteWriter file;
  file.Write<uint16_t>(entries.size());
  size_t begin = 0;
  for (const auto& [id, bytes] : entries) {
    file.Write<uint16_t>(id);
    // Relative to the data start, so the first entry has 0.
    file.WriteCount(begin);
    file.WriteCount(bytes.size());
    begin += bytes.size();
  }
  // The gap is at least 1025 bytes, so this size cannot go negative.
  file.WriteBytes(Bytes(DataStart(entries.size()) - file.Size()));
  // The map yields the same order as in the first loop, which is what makes the stored begins
  // match.
  for (const auto& [id, bytes] : entries) file.WriteBytes(bytes);
  return file.Take();
}

void StageResourceManager::ReadIndex(const files::File& file, Index& index) {
  const int count = ByteReader(file.ReadRange(0, sizeof(uint16_t))).Read<uint16_t>();
  if (count * INDEX_SIZE > MAX_FILE_LENGTH) Fail<FormatFailure>("{}: the table is too long", file.Path());
  const Bytes table = file.ReadRange(sizeof(uint16_t), count * INDEX_SIZE);
  // Each row is 10 bytes: a 2-byte id, then begin and length read together as one StageFileInfo,
  // whose field order must therefore match the file.
  for (ByteReader reader(table); !reader.AtEnd();) {
    const int id = reader.Read<uint16_t>();
    index.Add(id, reader.Read<StageFileInfo>());
  }
}

void StageResourceManager::InitStage(int stageID) {
  if (!file_stream) {
    Guarded([&] {
      files::File file(Resolve(PackedFileName(stageID)));
      all_index.Clear();
      ReadIndex(file, all_index);
      index_offset = DataStart(all_index.size());
      _fileSize = file.Size();
      // Moved in last: after a failure above, the stream stays closed, lookups find nothing and
      // the next call tries again.
      file_stream = std::move(file);
    });
  }
  // Read afresh at every call, so that a second call over an open file finds no entries of its own to repeat.
  all_terrain_index.Clear();
  try {
    ReadIndex(files::File(Resolve(fmt::format("resource/stage_terrain_index_{}.combine", stageID))), all_terrain_index);
  } catch (const Failure&) {
    // A stage without a readable terrain index is a normal case, so this is not passed on.
    has_terraiin_file = false;
  }
  terraiin_file_path = Resolve(fmt::format("resource/stage_terrain_{}.combine", stageID));
}

void StageResourceManager::Destroy() {
  file_stream.Close();
  all_index.Clear();
  all_terrain_index.Clear();
  index_offset = 0;
  _largeEntry = Bytes();
  has_terraiin_file = true;
  terraiin_file_path.clear();
}

const StageResourceManager::StageFileInfo* StageResourceManager::Locate(int id) const {
  // Testing the stream first keeps a partly read index from being used.
  const StageFileInfo* entry = file_stream ? all_index.Find(id) : nullptr;
  if (!entry || entry->file_length == 0) return nullptr;
  // An entry that runs past the file fails, rather than handing out bytes left from an earlier read.
  if (entry->file_begin < 0 || entry->file_length < 0 ||
      int64_t{index_offset} + entry->file_begin + entry->file_length > _fileSize) {
    Fail<FormatFailure>("{}: entry {} lies outside the file", file_stream.Path(), id);
  }
  return entry;
}

void StageResourceManager::ReadExactly(const StageFileInfo& entry, std::span<uint8_t> into) const {
  if (file_stream.ReadAt(int64_t{index_offset} + entry.file_begin, into) != into.size()) {
    Fail<IoFailure>("{} has been cut short", file_stream.Path());
  }
}

std::optional<ByteView> StageResourceManager::ReadBytes(int id) {
  return GuardedOr(std::nullopt, [&]() -> std::optional<ByteView> {
    const StageFileInfo* entry = Locate(id);
    if (!entry) return std::nullopt;
    // Frees the previous oversized entry, which ends any view of it.
    _largeEntry = Bytes();
    Bytes& buffer = entry->file_length <= MAX_FILE_LENGTH ? _file_byte : _largeEntry;
    // The shared buffer gets its full 262144 bytes at once and is not resized again; an entry of
    // 300000 bytes gets its own buffer of that size.
    buffer.resize(std::max(entry->file_length, MAX_FILE_LENGTH));
    const std::span bytes = std::span(buffer).first(entry->file_length);
    ReadExactly(*entry, bytes);
    return bytes;
  });
}

template <class T>
void StageResourceManager::ReadArray(int id, std::vector<T>& values) const {
  const StageFileInfo* entry = Locate(id);
  if (!entry) return;
  // A trailing partial value is dropped: 7 bytes read as uint16_t give 3 values. Reading into a
  // fresh vector leaves the caller's array untouched on failure.
  std::vector<T> read(entry->file_length / sizeof(T));
  ReadExactly(*entry, {reinterpret_cast<uint8_t*>(read.data()), read.size() * sizeof(T)});
  values = std::move(read);
}

StageCellArrays StageResourceManager::ReadCellBytes() {
  // Declared outside the guarded call so that arrays already read survive a failure.
  StageCellArrays cells;
  Guarded([&] { ReadCellBytes(cells); });
  return cells;
}

void StageResourceManager::ReadCellBytes(StageCellArrays& cells) const {
  ReadArray(HEIGHT_CELL_INDEX, cells.heights);
  ReadArray(CELL_PASS_CELL_INDEX, cells.pass);
  ReadArray(CUBE_MASK_CELL_INDEX, cells.cubeMasks);
}

}  // namespace quorvel
