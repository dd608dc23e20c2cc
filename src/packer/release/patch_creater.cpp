#include "packer/release/patch_creater.h"

#include "core/console.h"
#include "engine/base/global.h"
#include "engine/base/text.h"
#include "engine/platform/md5.h"
#include "engine/platform/zip_writer.h"
#include "foundation/persistence/json_serializer.h"

namespace quorvel {
namespace {

constexpr int kCompressionLevel = 9;

using Digests = std::map<std::string, std::string>;

struct Accelerator {
  std::optional<Digests> digests;
};

/// What tells whether a file has changed, by its path below the tree.
Digests ComparedValues(const std::string& tree) {
  if (!files::IsFolder(tree)) Fail<IoFailure>("There is no resource tree {}", tree);
  Digests values;
  for (const std::string& file : files::ListFiles(tree, files::Depth::All)) {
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
    list.data.push_back({"add", std::to_string(list.data.size()), GetMd5(files::Join(dir2, path)), path});
  }
  return list;
}

void PatchCreater::BeginMd5Accelerator() { Global<Accelerator>().digests.emplace(); }
void PatchCreater::EndMd5Accelerator() { Global<Accelerator>().digests.reset(); }

std::string PatchCreater::GetMd5(const std::string& path) {
  std::optional<Digests>& cache = Global<Accelerator>().digests;
  if (!cache) return Md5::HexOfFile(path);
  if (!cache->contains(path)) cache->emplace(path, Md5::HexOfFile(path));
  return cache->at(path);
}

}  // namespace quorvel
