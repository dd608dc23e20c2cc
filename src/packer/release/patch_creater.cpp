/*
 * Compares two resource trees and zips the new and changed files together with a list of them.
 * `CreatePatchFile` gets the list from `CreateFromDirDiff`, which matches the values that
 * `ComparedValues` gathers for both trees, and then reads the listed files from the newer tree.
 * Digests go through `GetMd5`, whose shared cache exists only between the two accelerator calls.
 * `SimpleZipFiles` stands apart: it zips one folder and compares nothing.
 */
#include "packer/release/patch_creater.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/platform/zip_writer.h"
#include "foundation/console.h"
#include "foundation/md5_digest.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/json_serializer.h"
#include "packer/release/release_signing.h"

namespace quorvel {
namespace {

constexpr int kCompressionLevel = 9;

using Digests = std::map<std::string, std::string>;

// No value means that caching is off; an empty map means that it is on and nothing is digested
// yet.
struct Accelerator {
  std::optional<Digests> _md5Accelerator;
};

/// What tells whether a file has changed, by its path below the tree.
Digests ComparedValues(const std::string& tree) {
  // A missing tree must not pass for an empty one: as the older tree it would make every file
  // count as new.
  if (!files::IsFolder(tree)) Fail<IoFailure>("There is no resource tree {}", tree);
  Digests values;
  for (const std::string& file : files::ListFiles(tree, files::Depth::All)) {
    // The text of a ".md5" file beside a file is taken as it stands, so both trees must record it
    // in the same form to compare equal.
    values.emplace(text::TrimStart(std::string_view(file).substr(tree.size()), "/"),
                   files::IsFile(file + ".md5") ? files::ReadText(file + ".md5") : PatchCreater::GetMd5(file));
  }
  return values;
}

}  // namespace

std::string PatchCreater::CreatePatchFile(int32_t from, int32_t to, const std::string& patch_file_name) const {
  Console::WriteLine("begin CreatePatchFile");
  const std::string newer = files::Join(_source, std::to_string(to));
  const PatchInfo list = CreateFromDirDiff(files::Join(_source, std::to_string(from)), newer, from, to);
  const std::string json = JsonUtil::ToJson(list);
  if (json.empty()) Fail<FormatFailure>("The patch list cannot be formed");
  // A tree is any folder, so what the packer refuses to pack may lie in it all the same.
  for (const PatchInfo::Item& item : list.data) {
    // All listed files are looked at before the archive is opened, so a refusal leaves no
    // half-written package.
    const std::string file = files::Join(newer, item.path);
    if (release_signing::HoldsSecretKey(file)) {
      Fail("{}: this is a publisher's secret key, which is never published; keep it outside the trees", file);
    }
  }
  // Written straight under its final name, without a work folder to copy into, zip and move: the same archive.
  ZipWriter package(files::Join(_target, patch_file_name));
  for (const PatchInfo::Item& item : list.data) {
    package.Add(item.name, files::Read(files::Join(newer, item.path)), kCompressionLevel);
  }
  package.Add(PatchInfo::FileName, json, kCompressionLevel);
  package.Finish();
  return patch_file_name;
}

PatchInfo PatchCreater::CreateFromDirDiff(const std::string& dir1, const std::string& dir2, int32_t from_version,
                                          int32_t to_version) {
  const Digests older = ComparedValues(dir1);
  PatchInfo list{.fromeVersion = from_version, .toVersion = to_version};
  for (const auto& [path, value] : ComparedValues(dir2)) {
    if (const auto known = older.find(path); known != older.end() && known->second == value) continue;
    // The name is the count of items so far, and the archive stores the file under it. With "a"
    // equal, "b" changed and "c" new, "b" becomes entry "0" and "c" entry "1"; only the list leads
    // back to the paths. The digest comes from the file itself, even where a ".md5" file served
    // for the comparison.
    list.data.push_back({"add", std::to_string(list.data.size()), GetMd5(files::Join(dir2, path)), path});
  }
  return list;
}

void PatchCreater::BeginMd5Accelerator() { Global<Accelerator>()._md5Accelerator.emplace(); }
void PatchCreater::EndMd5Accelerator() { Global<Accelerator>()._md5Accelerator.reset(); }

std::string PatchCreater::GetMd5(const std::string& path) {
  std::optional<Digests>& cache = Global<Accelerator>()._md5Accelerator;
  if (!cache) return Md5Calulator::FromFileByStream(path);
  // While the cache is on, a file that changes after its first digest still gets the old answer.
  if (!cache->contains(path)) cache->emplace(path, Md5Calulator::FromFileByStream(path));
  return cache->at(path);
}

void PatchCreater::SimpleZipFiles(const std::string& sourceFolder, const std::string& outZip) {
  ZipWriter zip(outZip);
  // The extra character is the slash: "/a/tree" gives 8, so "/a/tree/x/y.txt" is named "x/y.txt".
  _CompressFolder(sourceFolder, zip, sourceFolder.size() + 1, nullptr, nullptr);
  zip.Finish();
}

void PatchCreater::_CompressFolder(const std::string& folderName, ZipWriter& zipStream, size_t folderOffset,
                                   const FolderChecker& folderChecker, const FileChecker& fileChecker) {
  // A refused folder takes its whole subtree along; an empty checker refuses nothing.
  if (folderChecker && !folderChecker(folderName)) return;
  // Sorted, so that equal trees give equal archives.
  std::vector<std::string> contents = files::ListFiles(folderName), folders = files::ListFolders(folderName);
  std::ranges::sort(contents);
  std::ranges::sort(folders);
  for (const std::string& file : contents) {
    const std::string normalized = PathTools::NormalizePath(file);
    const std::string entryName = normalized.substr(std::min(folderOffset, normalized.size()));
    if (fileChecker && !fileChecker(file, entryName, entryName)) continue;
    zipStream.Add(entryName, files::Read(file), kCompressionLevel);
  }
  for (const std::string& folder : folders) {
    _CompressFolder(folder, zipStream, folderOffset, folderChecker, fileChecker);
  }
}

}  // namespace quorvel
