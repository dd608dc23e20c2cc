/*
 * Looks through the loaded assets and bundles by parts of their names and writes what it finds to
 * the log. Assets and Bundles turn the two managers' lists into one common type, so that the
 * searches and reports treat both kinds alike. The lists are gathered anew for each call, and
 * nothing is kept between calls.
 */
#include "resources/development/debug_asset_bundle.h"

#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "resources/bundles/asset_resource.h"
#include "resources/bundles/bundle_resource.h"

namespace quorvel {
namespace {

constexpr std::string_view kTracedAtlases[] = {"atlas_common", "atlas_icon", "atlas_main"};

using Resources = std::vector<Ref<OriginalResource>>;

// Without an asset manager the list is empty, so a report can still cover the bundles.
Resources Assets() {
  const Ref<AssetResourceManager> manager = AssetResourceManager::Instance();
  if (!manager) return {};
  const auto assets = manager->GetAllResource();
  return {assets.begin(), assets.end()};
}

Resources Bundles() {
  const auto bundles = BundleResourceManager::Instance().GetAllResources();
  return {bundles.begin(), bundles.end()};
}

std::string NamesContaining(const Resources& resources, std::string_view name) {
  std::string lines;
  for (const Ref<OriginalResource>& resource : resources) {
    if (text::Contains(resource->ResourceName(), name)) lines += fmt::format("\t{}\n", resource->ResourceName());
  }
  return lines;
}

}  // namespace

bool DebugAssetBundle::Trace(std::string_view rn) {
  return std::ranges::any_of(kTracedAtlases, [&](std::string_view atlas) { return text::Contains(rn, atlas); });
}

void DebugAssetBundle::FindAssetOrBundle(std::string_view name) {
  Log::Info("FindAssetOrBundle {}\n======asset=====\n{}======bundle=====\n{}", name, NamesContaining(Assets(), name),
            NamesContaining(Bundles(), name));
}

void DebugAssetBundle::GetDebugInfo(std::string_view name) {
  Resources all = Assets();
  // Bundles follow the assets, so a name part that matches both kinds picks an asset.
  std::ranges::copy(Bundles(), std::back_inserter(all));
  std::string report = fmt::format("GetDebugInfo {}\n", name);
  const auto found =
      std::ranges::find_if(all, [&](const auto& each) { return text::Contains(each->ResourceName(), name); });
  // Without a match the report is just its title line.
  if (found != all.end()) {
    report += fmt::format("=============Refs=================\n{}\n=============Takers===============\n",
                          (*found)->DebugInfo());
    // The takers are found from their side: each resource is asked for what it holds, and those
    // that hold the found one are reported.
    for (const Ref<OriginalResource>& taker : all) {
      const Resources held = taker->GetAllRefs();
      if (std::ranges::find(held, *found) != held.end()) report += taker->DebugInfo() + '\n';
    }
  }
  Log::Write(LogKind::Info, report);
}

void DescribeDebugAssetBundle(reflect::Registry& types) {
  types.Class<DebugAssetBundle>("Framework.ResourceManagement.DebugAssetBundle")
      .StaticMethod("FindAssetOrBundle", &DebugAssetBundle::FindAssetOrBundle)
      .StaticMethod("GetDebugInfo", &DebugAssetBundle::GetDebugInfo);
}

}  // namespace quorvel
