#include "resources/raw/zip_file_with_index.h"

#include "foundation/console.h"
#include "resources/damaged_game_data.h"

namespace quorvel {

void ZipFileWithIndex::CreateIndexFile(const std::string& zipPath, const std::optional<std::string>& indexPath) {
  const ZipReader archive(zipPath);
  HashCodeMappingInt index;
  for (int32_t position = 0; const ZipEntryInfo& entry : archive.Entries()) index.Add(entry.name, position++);
  index.EndFill();
  index.Save(indexPath.value_or(IndexPathOf(zipPath)));
}

void ZipFileWithIndex::CreateZipIndexInDir(const std::string& dir) {
  for (const std::string& path : files::ListFiles(dir, files::Depth::All, "*.zip")) CreateIndexFile(path);
}

ZipFileWithIndex::ZipFileWithIndex(const std::string& zipPath, const std::optional<std::string>& indexPath)
    : ZipFileWithIndex(files::File(zipPath), indexPath.value_or(IndexPathOf(zipPath))) {}

namespace {

/// An index holds a hash and a place for each entry, or its whole name when hashes clash, and two counts; a larger
/// file is damage, and is refused before it is read.
std::optional<HashCodeMappingInt> LoadIndex(const std::string& path, size_t entryCount) {
  constexpr int64_t kMostPerEntry = 2 * sizeof(int32_t) + HashCodeMappingInt::kMaxNameLength + sizeof(int32_t);
  const int64_t ceiling = 2 * sizeof(int32_t) + kMostPerEntry * static_cast<int64_t>(entryCount);
  if (files::IsFile(path) && files::Size(path) > ceiling) {
    Fail<FormatFailure>("The index {} holds {} bytes, more than an index of {} entries can", path, files::Size(path),
                        entryCount);
  }
  return HashCodeMappingInt::Load(path);
}

}  // namespace

ZipFileWithIndex::ZipFileWithIndex(files::File stream, const std::string& indexPath)
    : ZipReader(std::move(stream)), _index(LoadIndex(indexPath, Entries().size())) {}

int32_t ZipFileWithIndex::FindEntry(std::string_view name) const {
  int32_t position = 0;
  const std::span<const ZipEntryInfo> entries = Entries();
  const bool placed = _index && _index->TryGetValue(name, position);
  // The index keeps hashes only: a damaged or stale one, or a name that shares a hash, points at another entry.
  if (placed && position >= 0 && std::cmp_less(position, entries.size()) && entries[position].name == name) {
    return position;
  }
  if (placed) {
    Console::Error::WriteLine("The index of {0} places {1} at entry {2}, which is {3}", Path(), name, position,
                              position >= 0 && std::cmp_less(position, entries.size())
                                  ? fmt::format("\"{}\"", entries[position].name)
                                  : std::string("not in the pack"));
  }
  // A name that the pack holds and its index misses says that the index is damaged; an entry whose name the index
  // placed by a hash that its name does not have says that the pack or its index is.
  const bool inPack = Find(name) >= 0;
  if (inPack) DamagedGameData::Report(Path() + std::string(INDEX_EXT), fmt::format("misses {}", name));
  const bool misplaced =
      placed && position >= 0 && std::cmp_less(position, entries.size()) &&
      HashCodeMappingBase::GetHashCode(entries[position].name) != HashCodeMappingBase::GetHashCode(name);
  if (!inPack && misplaced) {
    DamagedGameData::Report(Path(),
                            fmt::format("does not hold {}, which its index places at entry {}", name, position));
  }
  return -1;
}

}  // namespace quorvel
