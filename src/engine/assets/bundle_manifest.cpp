/*
 * Keeps a graph of which bundle needs which others, stores it as JSON inside a small bundle, and
 * works out the order in which needs come before their users. Save writes one object member per
 * bundle with an array of its direct needs; CopyFrom loads the same entry back, which Import
 * parses.
 */
#include "engine/assets/bundle_manifest.h"

#include "engine/assets/bundle.h"
#include "engine/assets/importer.h"
#include "engine/base/files.h"
#include "engine/base/text/json.h"

namespace quorvel {
namespace {

constexpr std::string_view kManifestFile = "bundles.manifest";

}  // namespace

Ref<BundleManifest> BundleManifest::CopyFrom(Bundle& bundle) {
  const Ref<BundleManifest> loaded = bundle.Load<BundleManifest>(kManifestFile);
  if (!loaded) return nullptr;
  Ref<BundleManifest> copy = MakeRef<BundleManifest>();
  copy->_bundles = loaded->_bundles;
  return copy;
}

Ref<Asset> BundleManifest::Import(ImportContext& context) {
  const Json json = Json::Parse(context.Text());
  Ref<BundleManifest> manifest = MakeRef<BundleManifest>();
  for (const auto& [bundle, needs] : json.AsMembers()) {
    // Indexing creates the entry even when the array is empty, so a bundle without needs is still
    // listed.
    std::set<std::string>& listed = manifest->_bundles[bundle];
    for (const Json& need : needs.AsItems()) listed.insert(need.AsText());
  }
  return manifest;
}

void BundleManifest::Add(std::string_view bundle, const std::vector<std::string>& needs) {
  _bundles[std::string(bundle)].insert(needs.begin(), needs.end());
}

void BundleManifest::Save(std::string_view file) const {
  Json::Members members;
  for (const auto& [bundle, needs] : _bundles) members.emplace_back(bundle, Json::Items(needs.begin(), needs.end()));
  BundleWriter writer(files::Name(file));
  writer.Add(kManifestFile, Json(std::move(members)).Dump(Json::Layout::Indented));
  writer.Save(file);
}

// Walks depth first with its own stack. Each bundle is stacked once to expand its needs and once
// more to be put out after them. If a needs b and c, and b needs c, the result is c, b.
std::vector<std::string> BundleManifest::AllDependencies(std::string_view bundle) const {
  struct Visit {
    std::string_view bundle;
    bool needsListed;
  };
  std::vector<std::string> order;
  // The views point into `_bundles` and the argument, both of which stay unchanged during the
  // walk.
  std::set<std::string_view> seen;
  std::vector<Visit> stack{{bundle, false}};
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    if (visit.needsListed) {
      if (visit.bundle != bundle) order.emplace_back(visit.bundle);
    } else if (seen.insert(visit.bundle).second) {
      // Reached on the first visit alone, so a circle of needs comes to an end.
      stack.push_back({visit.bundle, true});
      const auto found = _bundles.find(visit.bundle);
      // A bundle that is needed but not listed is still put out, as its second visit is already on
      // the stack.
      if (found == _bundles.end()) continue;
      // Pushed in reverse, because the last one pushed is taken first; the needs are thus visited
      // in sorted order.
      for (auto need = found->second.rbegin(); need != found->second.rend(); ++need) stack.push_back({*need, false});
    }
  }
  return order;
}

}  // namespace quorvel
