#include "support/resources/resource_test.h"

#include "core/register.h"
#include "engine/assets/asset_file.h"
#include "engine/assets/bundle.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/assets/importer.h"
#include "engine/base/text/text.h"
#include "engine/platform/zip_writer.h"
#include "engine/reflect/registry.h"
#include "foundation/path_tools.h"
#include "foundation/register.h"
#include "resources/mapping/asset_dependence.h"
#include "resources/mapping/mapping_files.h"
#include "resources/register.h"

namespace quorvel::test {
namespace {

std::string GameDataFile(std::string_view name) { return files::Join(PathTools::GameDataPath(), name); }

}  // namespace

ResourceTest::ResourceTest(const ScreenOptions& screen) : CoreTest(screen) {
  RegisterFoundation(reflect::Types());
  RegisterCore(reflect::Types());
  RegisterResources(reflect::Types());
}

void ResourceTest::AddAssetFile(const std::string& name, std::string_view bytes, std::string_view bundle) {
  _assets[name] = {std::string(bytes), bundle.empty() ? text::ToLower(name) + ".bundle" : std::string(bundle)};
}

void ResourceTest::AddAsset(const std::string& name, Asset& asset, std::string_view bundle) {
  AddAssetFile(name, AssetToText(asset), bundle);
  asset.SetPath(name);
}

void ResourceTest::AddTemplate(const std::string& name, const SceneObject& root, std::string_view bundle) {
  AddAssetFile(name, TemplateToText(root), bundle);
}

std::string ResourceTest::BundlePath(std::string_view bundle) { return GameDataFile("asset/" + std::string(bundle)); }

void ResourceTest::WriteBundles() const {
  AssetDependenceAssetMapping record;
  PackFileMapping mapping;
  const Ref<BundleManifest> manifest = MakeRef<BundleManifest>();
  std::map<std::string, BundleWriter> writers;
  for (const auto& [name, file] : _assets) {
    const auto [writer, isNew] = writers.try_emplace(file.bundle, file.bundle);
    writer->second.Add(name, file.bytes);
    if (isNew) record.bundle_names.push_back(file.bundle);
    mapping.items.push_back({file.bundle, {name}});

    AssetDependenceAssetMapping::Asset asset;
    asset.asset_index = static_cast<int32_t>(record.assets.size());
    asset.asset = name;
    asset.bundle_index =
        static_cast<int32_t>(std::ranges::find(record.bundle_names, file.bundle) - record.bundle_names.begin());
    for (const std::string& reference : Importers::References(name, AsBytes(file.bytes))) {
      const auto referred = _assets.find(reference);
      if (referred == _assets.end()) Fail("{} refers to {}, which was not added", name, reference);
      asset.ref_asset_indexes.push_back(static_cast<int32_t>(std::distance(_assets.begin(), referred)));
      manifest->Add(file.bundle, {referred->second.bundle});
    }
    record.assets.push_back(std::move(asset));
  }

  for (const auto& [bundle, writer] : writers) writer.Save(BundlePath(bundle));
  manifest->Save(BundlePath("asset"));
  files::Write(BundlePath("res_mapping.byte"), mapping.ToBinary());
  using Trie = AssetDependenceAssetMappingRunningTimeTrieTree;
  const std::string base = BundlePath(Trie::kBaseName);
  AssetDependenceAssetMapping::SerializeToFile(base, record);
  Trie::GetFrom(record)->ToFile(base + std::string(Trie::kDataSuffix), base + std::string(Trie::kTrieSuffix));
}

void ResourceTest::WriteRawPack() const {
  PackFileMapping mapping{{{"data64/files", {}}}};
  files::Write(GameDataFile("script64/res_mapping.byte"), PackFileMapping().ToBinary());
  files::CreateFolder(GameDataFile("data64"));
  ZipWriter pack(GameDataFile("data64/files.zip"));
  for (const auto& [name, bytes] : _rawFiles) {
    pack.Add(name, bytes);
    mapping.items.front().resourceNames.push_back(name);
  }
  pack.Finish();
  files::Write(GameDataFile("data64/res_mapping.byte"), mapping.ToBinary());
}

ResourceManager2& ResourceTest::StartResources() {
  if (ResourceManager2::HasInstance()) ResourceManager2::Instance().Release();
  WriteBundles();
  WriteRawPack();
  ResourceManager2& manager = ResourceManager2::Instance();
  // The loaders wait for one second of frame time.
  manager.Tick(1);
  return manager;
}

Ref<AnyAsset> ResourceTest::Load(std::string_view name) {
  const Ref<ResourceRequest2> request = ResourceManager2::Instance().LoadResource(name);
  if (!request) return nullptr;
  if (!StepUntil([&] { return request->IsLoaded(); })) Fail("{} did not finish loading", name);
  return request->ToAnyAsset();
}

}  // namespace quorvel::test
