/*
 * Looks up files by name in an index that is loaded once, and reads their bytes out of larger data
 * files. The constructor fills the tables through `ReadIndex`; `ReadBytes` then finds an entry,
 * and `Read` checks it against the data file before copying. All packages share one output buffer,
 * so a result must be used or copied before the next read, which may overwrite it.
 */
#include "resources/packages/package_file.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "foundation/file_util.h"
#include "foundation/string_hash.h"

namespace quorvel {
namespace {

// The index holds this struct as raw bytes, so a new field or padding would change the file
// format.
static_assert(sizeof(PackageFileInfo) == 12);

/// The output of every read; it grows to the largest file and never shrinks.
struct SharedBuffer {
  static constexpr size_t STREAM_BUFFER_SIZE = 512;

  std::shared_ptr<Bytes> _readBytesCache = std::make_shared<Bytes>(STREAM_BUFFER_SIZE);
};

}  // namespace

std::string PackageFile::GetIndexPath(std::string_view root, std::string_view name) {
  return files::Join(root, fmt::format("{}.{}", name, INDEX));
}

std::string PackageFile::GetPackageName(std::string_view name, int32_t index) {
  return fmt::format("{}_{}.{}", name, index, PACKAGE);
}

PackageFile::PackageFile(std::string root, std::string name) : _root(std::move(root)), _name(std::move(name)) {
  // Uses the members, as the parameters have been moved from by now.
  const std::string path = GetIndexPath(_root, _name);
  if (const Ref<FileStream> index = FileUtil::SafeOpenRead(path)) {
    Guarded([&] { ReadIndex(index->ReadAll()); });
  } else {
    Log::Info("PackageFile Open Index Faild {}", path);
  }
  Log::Info("==== {0}  {1}  {2}", _root, _name, hashInfo.size());
}

// The counts are not held against the file beforehand, so that a cut index gives every entry before the cut.
void PackageFile::ReadIndex(ByteView bytes) {
  ByteReader reader(bytes);
  const auto readCount = [&] {
    const auto count = reader.Read<int32_t>();
    // Cast to `size_t`, a count of -1 would become a huge one.
    if (count < 0) Fail<FormatFailure>("The index {} holds a negative count", _name);
    return static_cast<size_t>(count);
  };
  for (size_t left = readCount(); left > 0; --left) {
    const std::string name = reader.ReadString();
    // A refused name still takes its slot, as an empty optional, so that the `packageIndex` of the
    // entries keeps matching the list.
    if (!packageNames.emplace_back(files::TrySafeJoin(_root, name))) {
      Log::Error("PackageFile data file {} lies outside {}", name, _root);
    }
  }
  for (size_t left = readCount(); left > 0; --left) {
    const std::string path = reader.ReadString();
    strInfo.Set(path, reader.Read<PackageFileInfo>());
  }
  const size_t hashCount = readCount();
  // Capped by what the remaining bytes could hold, so that a damaged count cannot reserve memory
  // far beyond the file's size.
  hashInfo.reserve(std::min(hashCount, reader.Remaining() / sizeof(PackageFileInfo)));
  for (size_t left = hashCount; left > 0; --left) {
    const auto hash = reader.Read<int32_t>();
    hashInfo.insert_or_assign(hash, reader.Read<PackageFileInfo>());
  }
}

const PackageFileInfo* PackageFile::GetFileInfo(std::string_view name) const {
  if (name.empty()) return nullptr;
  // The exact path must be tried first: `PackageFileBuilder` writes names with clashing hashes
  // here only, and leaves those hashes out of `hashInfo`.
  const PackageFileInfo* exact = strInfo.Find(name);
  return exact ? exact : GetFileInfo(StringHash(name));
}

const PackageFileInfo* PackageFile::GetFileInfo(int32_t hash) const {
  const auto found = hashInfo.find(hash);
  return found == hashInfo.end() ? nullptr : &found->second;
}

std::optional<std::string> PackageFile::GetPackagePath(int32_t index) const {
  return static_cast<uint32_t>(index) < packageNames.size() ? packageNames[index] : std::nullopt;
}

std::optional<RawBytes> PackageFile::ReadBytes(std::string_view fileName) const {
  const PackageFileInfo* info = GetFileInfo(fileName);
  if (!info) return std::nullopt;
  return GuardedOr(std::nullopt, [&] { return std::optional(Read(*info)); });
}

RawBytes PackageFile::Read(const PackageFileInfo& info) const {
  const std::optional<std::string> path = GetPackagePath(info.packageIndex);
  if (!path) {
    Log::Info("PackageFile GetPackagePath Faild {}", info.packageIndex);
    Fail<IoFailure>("The package {} has no data file {}", _name, info.packageIndex);
  }
  const files::File data(*path);
  // The sum is taken in 64 bits, as 2147483600 + 100 would overflow an `int32_t`. Checking before
  // the buffer grows also keeps a bad length from causing an allocation.
  if (info.offset < 0 || info.length < 0 || int64_t{info.offset} + info.length > data.Size()) {
    Fail<FormatFailure>("An entry of {} bytes at {} does not lie in {}", info.length, info.offset, *path);
  }
  std::shared_ptr<Bytes>& buffer = Global<SharedBuffer>()._readBytesCache;
  // A new buffer replaces the old one instead of resizing it, so a result that still holds the old
  // one keeps its bytes.
  if (std::ssize(*buffer) < info.length) buffer = std::make_shared<Bytes>(info.length);
  const std::span<uint8_t> into = std::span(*buffer).first(info.length);
  // One positioned read straight into the output; a chunk buffer between them would only add a copy.
  if (data.ReadAt(info.offset, into) != into.size()) Fail<IoFailure>("{} ends early", *path);
  // The length goes along because the buffer may be longer than this file.
  return {buffer, info.length};
}

void DescribePackageFileInfo(reflect::Registry& types) {
  types.Struct<PackageFileInfo>("PackageFileInfo")
      .Field("packageIndex", &PackageFileInfo::packageIndex)
      .Field("offset", &PackageFileInfo::offset)
      .Field("length", &PackageFileInfo::length);
}

}  // namespace quorvel
