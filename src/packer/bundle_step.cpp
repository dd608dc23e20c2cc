/*
 * Sorts the job's assets into bundles, resolves which asset refers to which, and writes the
 * bundles with the tables that describe them. One record is built first and feeds all the rest.
 * The asset and bundle numbers in it are positions in its own lists, so those lists must keep
 * their order once filled.
 */
#include "engine/assets/bundle.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/assets/importer.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/base/thread_pool.h"
#include "packer/steps.h"
#include "resources/mapping/asset_dependence.h"

namespace quorvel::packer {
namespace {

using Record = AssetDependenceAssetMapping;
using TrieForm = AssetDependenceAssetMappingRunningTimeTrieTree;

/// Each folder is a bundle. A template gets one of its own, because releasing it reloads its whole bundle.
std::string BundleOf(const std::string& name) {
  // "ui/icons/a.png" goes to "ui/icons.bundle", "ui/Box.prefab" to "ui/box.prefab.bundle", and a
  // file outside any folder to "main.bundle".
  const std::string owner = name.ends_with(".prefab") ? name : files::Parent(name);
  return text::ToLower(owner.empty() ? "main" : owner) + ".bundle";
}

std::map<std::string, int32_t> IndexAssets(const PackFiles& assets) {
  std::map<std::string, int32_t> indexes;
  PackFiles lowered;
  for (const auto& [name, path] : assets) {
    if (text::ToAscii(name) != name) Fail("{}: an asset's name must be ASCII", path);
    // Bundles ignore letter case.
    PackJob::Add(lowered, text::ToLower(name), path);
    // The size is read before the map grows, so the numbers run 0, 1, 2 in the order of `assets`.
    // FindDependences walks the same order and numbers its assets alike; the two must agree for
    // references to hit the right asset.
    indexes.emplace(text::ToLower(name), indexes.size());
  }
  return indexes;
}

Record FindDependences(const PackFiles& assets) {
  const std::map<std::string, int32_t> assetIndexes = IndexAssets(assets);
  std::map<std::string, int32_t> bundleIndexes;
  Record record;
  for (const auto& [name, path] : assets) {
    // A new bundle takes the next number and its name is pushed at once, so the number is also its
    // place in bundle_names. A known bundle keeps its first number.
    const auto [bundle, isNew] = bundleIndexes.emplace(BundleOf(name), bundleIndexes.size());
    if (isNew) record.bundle_names.push_back(bundle->first);
    Record::Asset asset{static_cast<int32_t>(record.assets.size()), name, bundle->second};
    for (const std::string& reference :
         Blaming(path, [&name = name, &path = path] { return Importers::References(name, files::Read(path)); })) {
      const auto target = assetIndexes.find(text::ToLower(reference));
      if (target == assetIndexes.end()) Fail<KeyFailure>("{}: refers to {}, which does not exist", path, reference);
      // An asset that refers to itself gets no entry.
      if (target->second != asset.asset_index) asset.ref_asset_indexes.push_back(target->second);
    }
    record.assets.push_back(std::move(asset));
  }
  return record;
}

PackFileMapping ListBundles(const Record& record) {
  PackFileMapping mapping;
  // One item for each bundle name, in the same order, is what lets bundle_index pick the item
  // below.
  for (const std::string& name : record.bundle_names) mapping.items.emplace_back(name);
  for (const Record::Asset& asset : record.assets) {
    mapping.items[asset.bundle_index].resourceNames.push_back(asset.asset);
  }
  return mapping;
}

void WriteManifest(const std::string& path, const Record& record) {
  const auto manifest = MakeRef<BundleManifest>();
  for (const Record::Asset& asset : record.assets) {
    std::vector<std::string> needs;
    for (const int32_t other : asset.ref_asset_indexes) {
      const int32_t bundle = record.assets[other].bundle_index;
      // Only other bundles count: an asset in bundle 0 that refers to assets in bundles 0 and 2
      // needs just bundle 2. These are direct needs; what bundle 2 needs in turn is not followed
      // here.
      if (bundle != asset.bundle_index) needs.push_back(record.bundle_names[bundle]);
    }
    // Runs once for each asset, so a bundle of three assets is added three times, each time with
    // that asset's needs.
    manifest->Add(record.bundle_names[asset.bundle_index], needs);
  }
  manifest->Save(path);
}

void WriteDependences(const std::string& base, const Record& record) {
  Record::SerializeToFile(base, record);
  TrieForm::GetFrom(record)->ToFile(base + std::string(TrieForm::kDataSuffix),
                                    base + std::string(TrieForm::kTrieSuffix));
}

}  // namespace

void WriteBundles(PackJob& job) {
  const std::string folder = job.GameDataPath("asset");
  const Record record = FindDependences(job.assets);
  const PackFileMapping mapping = ListBundles(record);
  // Each task has its own writer and its own output file, and only reads the job and the mapping,
  // so the tasks need no lock.
  ThreadPool::Shared().ForEach(mapping.items.size(), [&](size_t index) {
    const auto& [bundleName, assetNames] = mapping.items[index];
    BundleWriter writer(bundleName);
    for (const std::string& name : assetNames) writer.Add(name, files::Read(job.assets.at(name)));
    writer.Save(files::Join(folder, bundleName));
  });
  WriteMapping(folder, mapping);
  // The tools' list of every asset of every bundle build; this build is the only one.
  const std::optional<PackFileMapping> builds[] = {mapping};
  WriteMappingJson(files::Join(folder, "merged_res_mapping.json"), PackFileMapping::Merge(builds));
  WriteManifest(files::Join(folder, "asset"), record);
  WriteDependences(files::Join(folder, TrieForm::kBaseName), record);
}

}  // namespace quorvel::packer
