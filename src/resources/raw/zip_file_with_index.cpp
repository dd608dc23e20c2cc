#include "resources/raw/zip_file_with_index.h"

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

ZipFileWithIndex::ZipFileWithIndex(files::File stream, const std::string& indexPath)
    : ZipReader(std::move(stream)), _index(HashCodeMappingInt::Load(indexPath)) {}

int32_t ZipFileWithIndex::FindEntry(std::string_view name) const {
  int32_t position = 0;
  return _index && _index->TryGetValue(name, position) ? position : -1;
}

}  // namespace quorvel
