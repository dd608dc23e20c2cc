#include "engine/base/files.h"
#include "engine/base/text/json.h"
#include "engine/base/text/text.h"
#include "engine/base/thread_pool.h"
#include "engine/platform/zip_writer.h"
#include "foundation/string_hash.h"
#include "packer/steps.h"
#include "resources/packages/package_file_builder.h"
#include "resources/raw/zip_file_with_index.h"

namespace quorvel::packer {
namespace {

/// How many entries are packed side by side, and so lie in memory at once.
constexpr size_t kZipBatchSize = 64;

struct RawKind {
  std::string_view folder;
  PackFiles PackJob::*set;
};

constexpr RawKind kRawKinds[] = {{"data64", &PackJob::data}, {"script64", &PackJob::scripts}};

/// Each top folder is a pack, so that a patch replaces only the packs that changed.
std::string PackOf(const RawKind& kind, std::string_view name) {
  const size_t slash = name.find('/');
  const std::string top = slash == name.npos ? "main" : text::ToLower(name.substr(0, slash));
  // A pack name that holds ".zip" would be taken for a whole file name.
  return fmt::format("{}/{}", kind.folder, text::Replace(top, ".", "_"));
}

/// Scripts and data fill one table, and an index keeps a clashing name in ASCII.
void CheckNames(const PackJob& job) {
  PackFiles all = job.data;
  for (const auto& [name, path] : job.scripts) PackJob::Add(all, name, path);
  std::unordered_map<int32_t, int> hashCounts;
  for (const auto& entry : all) ++hashCounts[StringHash(entry.first)];
  for (const auto& [name, path] : all) {
    if (hashCounts.at(StringHash(name)) > 1 && text::ToAscii(name) != name) {
      Fail("{}: the name has another file's hash and is not ASCII; rename it", path);
    }
  }
}

PackFileMapping WritePacks(const PackJob& job, const RawKind& kind) {
  std::map<std::string, PackFiles> packs;
  for (const auto& entry : job.*kind.set) packs[PackOf(kind, entry.first)].insert(entry);
  PackFileMapping mapping;
  for (const auto& [packName, entries] : packs) {
    const std::string path = job.GameDataPath(packName + ".zip");
    WriteZip(path, entries);
    ZipFileWithIndex::CreateIndexFile(path);
    PackFileMapping::Item& item = mapping.items.emplace_back(packName);
    for (const auto& entry : entries) item.resourceNames.push_back(entry.first);
  }
  return mapping;
}

}  // namespace

void WriteZip(const std::string& path, const PackFiles& entries) {
  ZipWriter writer(path);
  const std::vector<std::pair<std::string, std::string>> list(entries.begin(), entries.end());
  for (std::span left(list); !left.empty();) {
    std::vector<ZipPayload> batch(std::min(left.size(), kZipBatchSize));
    ThreadPool::Shared().ForEach(batch.size(),
                                 [&](size_t i) { batch[i] = ZipPayload::Pack(files::Read(left[i].second)); });
    for (size_t i = 0; i < batch.size(); ++i) Blaming(left[i].second, [&] { writer.Add(left[i].first, batch[i]); });
    left = left.subspan(batch.size());
  }
  writer.Finish();
}

void WriteMappingJson(const std::string& path, const PackFileMapping& mapping) {
  Json::Items items;
  for (const auto& [packName, names] : mapping.items) {
    items.push_back(Json::Members{{"packName", packName}, {"resourceNames", Json::Items(names.begin(), names.end())}});
  }
  const Json json = Json::Members{{"items", std::move(items)}};
  files::WriteText(path, json.Dump(Json::Layout::Indented));
}

void WriteMapping(const std::string& folder, const PackFileMapping& mapping, std::span<const PackFileMapping> others) {
  WriteMappingJson(files::Join(folder, "res_mapping.json"), mapping);
  files::Write(files::Join(folder, "res_mapping.byte"), mapping.ToBinary(others));
}

void WriteRawPacks(PackJob& job) {
  CheckNames(job);
  const auto& [dataKind, scriptKind] = kRawKinds;
  const PackFileMapping data = WritePacks(job, dataKind);
  const PackFileMapping scripts = WritePacks(job, scriptKind);
  WriteMapping(job.GameDataPath(dataKind.folder), data, {&scripts, 1});
  WriteMapping(job.GameDataPath(scriptKind.folder), scripts, {&data, 1});
}

void WritePackageFiles(PackJob& job) {
  if (!job.options.packageFiles) return;
  // One index holds both sets: of two, the first would answer for a name of the second that has one of its hashes.
  std::vector<PackageFileBuilder::NameAndPath> items;
  for (const RawKind& kind : kRawKinds) {
    for (const auto& [name, path] : job.*kind.set) items.emplace_back(name, path);
  }
  PackageFileBuilder::Build(PackageFile::PACKAGE, std::move(items), job.GameDataPath(kRawKinds[0].folder));
  files::WriteText(job.GameDataPath("PackageFile.txt"), "true\n");
}

}  // namespace quorvel::packer
