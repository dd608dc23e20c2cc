/*
 * Packs loose files into aligned data files and writes the index that `PackageFile` reads. `Build`
 * groups a given list by folder and hash, while `Build2` measures a folder tree and splits it by
 * size. Both pass each group to `WriteDataFile`, which appends to a shared `OutInfo`, and then
 * call `WriteIndex` once. In that record `resNames` and `infos` run in parallel, and an entry's
 * `packageIndex` is a position in `packageNames`. The index comes after the data files, so a build
 * that fails while packing writes no index.
 */
#include "resources/packages/package_file_builder.h"

#include <algorithm>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "foundation/string_hash.h"

namespace quorvel {
namespace {

using NameAndPath = PackageFileBuilder::NameAndPath;
using OutInfo = PackageFileBuilder::OutInfo;

std::string WithSlashes(std::string_view path) { return text::Replace(path, "\\", "/"); }

/// The part before the last slash; empty when there is none.
std::string_view FolderOf(std::string_view path) {
  // "ui/icons/a.png" gives "ui/icons", and "a.png" gives an empty folder.
  const size_t slash = path.rfind('/');
  return path.substr(0, slash == path.npos ? 0 : slash);
}

void WriteDataFile(const std::string& outPath, const std::string& name, std::span<const NameAndPath> items,
                   OutInfo& written) {
  const std::string path = files::Join(outPath, name);
  PackageFileBuilder::MakeFolder(path);
  files::File data(path, files::File::Mode::Create);
  int64_t end = 0;
  for (const NameAndPath& item : items) {
    const Bytes bytes = files::Read(item.fullPath);
    const int64_t offset = PackageFile::Align(end);
    // Entries store offset and length as `int32_t`, so the end is checked in 64 bits before
    // anything of this file is written.
    if (offset + std::ssize(bytes) > INT32_MAX) Fail<RangeFailure>("{} would pass 2 GiB with {}", path, item.fullPath);
    // Fills the gap up to the aligned offset. After a first file of 100 bytes the next one starts
    // at 128, so 28 bytes go in between; nothing is added after the last file.
    data.Write(Bytes(offset - end));
    data.Write(bytes);
    end = offset + std::ssize(bytes);
    written.resNames.push_back(item.name);
    written.infos.push_back({.packageIndex = static_cast<int32_t>(written.packageNames.size()),
                             .offset = static_cast<int32_t>(offset),
                             .length = static_cast<int32_t>(bytes.size())});
  }
  // Must follow the loop: until this push, the size of `packageNames` is the index that the new
  // entries refer to.
  written.packageNames.push_back(name);
}

void WriteIndex(const std::string& path, const OutInfo& written) {
  // Hashes are counted over all names first, because a clash may only show with a later name.
  // Names must be unique here, or a repeated one would count as a clash with itself.
  std::unordered_map<int32_t, int> hashCounts;
  for (const std::string& name : written.resNames) ++hashCounts[StringHash(name)];

  ByteWriter pathEntries;
  ByteWriter hashEntries;
  size_t pathCount = 0;
  for (size_t i = 0; i < written.resNames.size(); ++i) {
    const int32_t hash = StringHash(written.resNames[i]);
    const bool clashes = hashCounts.at(hash) > 1;
    // Key first, then info, in the order `PackageFile::ReadIndex` takes them. If two of three
    // names share a hash, those two are stored by path and the third by hash alone.
    clashes ? pathEntries.WriteString(written.resNames[i]) : hashEntries.Write<int32_t>(hash);
    (clashes ? pathEntries : hashEntries).Write<PackageFileInfo>(written.infos[i]);
    pathCount += clashes;
  }

  // The entries were gathered in writers of their own because each section's count has to stand
  // before it.
  ByteWriter index;
  index.WriteCount(written.packageNames.size());
  for (const std::string& name : written.packageNames) index.WriteString(name);
  index.WriteCount(pathCount);
  index.WriteBytes(pathEntries.Data());
  index.WriteCount(written.resNames.size() - pathCount);
  index.WriteBytes(hashEntries.Data());
  files::Write(path, index.Data());
}

void WriteListing(const std::string& path, const OutInfo& written) {
  std::string lines = fmt::format("PackageNames({0})\n", written.packageNames.size());
  for (int position = 0; const std::string& name : written.packageNames) {
    lines += fmt::format("{0}\t{1}\n", position++, name);
  }
  lines += fmt::format("FileInfo({0})\n", written.resNames.size());
  for (size_t i = 0; const std::string& name : written.resNames) {
    const auto [packageIndex, offset, length] = written.infos[i++];
    lines += fmt::format("{0}({1})\t{2}\t{3}\t{4}\n", name, StringHash(name), packageIndex, offset, length);
  }
  files::WriteText(path, lines);
}

// Reversing makes the last item of a name the first one seen, and so the one kept; the second
// reversal restores the order. The names A, B, A leave B and the second A.
std::vector<NameAndPath> WithoutDuplicates(std::vector<NameAndPath> items) {
  StringSet seen;
  std::ranges::reverse(items);
  std::erase_if(items, [&](const NameAndPath& item) {
    const bool isDuplicate = !seen.Add(item.name);
    if (isDuplicate) Log::Error("PackageFileBuilder 存在同名文件{}", item.name);
    return isDuplicate;
  });
  std::ranges::reverse(items);
  return items;
}

}  // namespace

PackageFileBuilder::NameAndPath::NameAndPath(std::string_view name, std::string_view fullPath)
    : name(WithSlashes(name)), fullPath(WithSlashes(fullPath)) {}

std::string PackageFileBuilder::OutInfo::PathIn(std::string_view packageFolder) {
  return PathTools::Combine(packageFolder, fmt::format("{}.json", OUT_INFO), true);
}

void PackageFileBuilder::Build(std::string_view packageFileName, std::vector<NameAndPath> nameAndPathList,
                               const std::string& outPath, const StringMap<int32_t>& pathPackageCount,
                               bool saveTextInfo) {
  const std::string_view packageName = packageFileName.empty() ? PackageFile::PACKAGE : packageFileName;
  MakeFolder(outPath);

  StringMap<OrderedMap<int32_t, std::vector<NameAndPath>>> folders;
  for (const NameAndPath& item : WithoutDuplicates(std::move(nameAndPathList))) {
    const std::string_view folder = FolderOf(item.name);
    // The hash is signed and `%` keeps its sign: with a count of 4, a hash of -7 falls into bucket
    // -3, whose data file is named "pkg_-3.pkg" by default. The maximum turns a count of zero or
    // less into 1, which avoids a division by zero.
    folders[folder][StringHash(item.name) % std::max(1, pathPackageCount.GetOr(folder, 1))].push_back(item);
  }

  OutInfo written;
  for (const auto& [folder, buckets] : folders) {
    for (const auto& [bucket, items] : buckets) {
      WriteDataFile(outPath, files::Join(folder, PackageFile::GetPackageName(packageName, bucket)), items, written);
    }
  }
  WriteIndex(PackageFile::GetIndexPath(outPath, packageName), written);
  if (saveTextInfo) WriteListing(files::Join(outPath, fmt::format("{}.txt", packageName)), written);
}

void PackageFileBuilder::Build2(std::string_view basePath, std::string_view outPath, int64_t packageSize) {
  // Without a final slash, so that a base given as "folder/" still gives names that start with the folder's own.
  const std::string base(text::TrimEnd(WithSlashes(basePath), "/"));
  const std::string out = WithSlashes(outPath);
  MakeFolder(out);
  const std::optional<FolderSize> tree = GetFolderSize(base);
  if (!tree) return Log::Error("basePath not exist {}", base);

  Groups groups;
  GetPackageFiles(groups, *tree, packageSize);
  // Where the base folder's own name starts. For "data/ui" this is 7 - 2 = 5, so "data/ui/a.png"
  // is packed as "ui/a.png".
  const size_t nameStart = base.size() - files::Name(base).size();
  OutInfo written;
  for (const auto& [dataFile, sources] : groups) {
    std::vector<NameAndPath> items;
    for (const std::string& source : sources) items.emplace_back(source.substr(nameStart), source);
    // The group's key starts with the base path, which is cut off here together with its slash.
    // Data files thus mirror the source tree below `out`, but, unlike the resource names, without
    // the base folder's name.
    WriteDataFile(out, dataFile.substr(base.size() + 1), items, written);
  }
  WriteIndex(PackageFile::GetIndexPath(out, PackageFile::PACKAGE_FILE), written);
  // Holds every name in full, while the binary index keeps most names only as hashes unless they
  // clash.
  JsonSerializer::Serialize(OutInfo::PathIn(out), written);
  Log::Info("=====Build PackageFile From:{0}, To:{1}, PackageSize:{2}", base, out, packageSize);
}

std::optional<PackageFileBuilder::FolderSize> PackageFileBuilder::GetFolderSize(const std::string& path) {
  if (!files::IsFolder(path)) return std::nullopt;
  FolderSize folder{.path = path};
  for (const std::string& child : files::ListFolders(path)) {
    // The child's total is complete when the recursive call returns, so a folder's size covers its
    // whole subtree.
    folder.size += folder.childFolders.emplace_back(Require(GetFolderSize(child))).size;
  }
  for (const std::string& file : files::ListFiles(path)) folder.size += files::Size(file);
  return folder;
}

void PackageFileBuilder::GetPackageFiles(Groups& allPackage, const FolderSize& folderSize, int64_t packSize) {
  const auto addGroup = [&](std::vector<std::string> sources) {
    // The number is the count of groups so far in the whole tree, so it runs on across folders and
    // no two groups get the same name.
    const std::string name = PackageFile::GetPackageName(PackageFile::PACKAGE_FILE, allPackage.Count());
    allPackage.Add(PathTools::Combine(folderSize.path, name, true), std::move(sources));
  };
  // A subtree that fits becomes one group with the files of all its levels, so its child folders
  // need no visit of their own.
  if (folderSize.size <= packSize) return addGroup(files::ListFiles(folderSize.path, files::Depth::All));

  std::vector<std::string> group;
  int64_t total = 0;
  for (const std::string& file : files::ListFiles(folderSize.path)) {
    const int64_t size = files::Size(file);
    // A file larger than `packSize` still gets a group, alone. With a limit of 100, sizes 60, 30,
    // 50, 120 and 10 give the groups 60 + 30, 50, 120 and 10. Alignment gaps are not counted, so a
    // data file may come out somewhat larger than the limit.
    if (!group.empty() && total + size > packSize) {
      addGroup(std::exchange(group, {}));
      total = 0;
    }
    group.push_back(file);
    total += size;
  }
  if (!group.empty()) addGroup(std::move(group));
  for (const FolderSize& child : folderSize.childFolders) GetPackageFiles(allPackage, child, packSize);
}

void PackageFileBuilder::MakeFolder(std::string_view path) {
  try {
    const std::string normal = PathTools::TrimNormalizePath(path);
    // For "out/v1.2/data" only "out/v1.2" is made, since the dot makes "data" count as a file
    // name. A bare file name leaves an empty folder, and nothing is created.
    const std::string_view folder = text::Contains(normal, ".") ? FolderOf(normal) : normal;
    if (!folder.empty()) files::CreateFolder(folder);
  } catch (const Failure& failure) {
    Log::Error("Util::MakeFolder hit ExceException {0}, {1}", failure.what(), path);
  }
}

void DescribePackageFileBuilder(reflect::Registry& types) {
  // Of the builder's types only this one is described; it is the record that `Build2` hands to
  // `JsonSerializer`.
  types.Struct<PackageFileBuilder::OutInfo>("PackageFileBuilder.OutInfo")
      .Field("packageNames", &PackageFileBuilder::OutInfo::packageNames)
      .Field("resNames", &PackageFileBuilder::OutInfo::resNames)
      .Field("infos", &PackageFileBuilder::OutInfo::infos);
}

}  // namespace quorvel
