#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace quorvel {

class Bundle;
class ImportContext;

/// Which bundles a build has, and which others each one needs. It is shipped as a bundle of its own.
class BundleManifest final : public Asset {
 public:
  /// A copy of the manifest in `bundle`, which outlives the bundle; none when it holds no manifest.
  static Ref<BundleManifest> CopyFrom(Bundle& bundle);
  static Ref<Asset> Import(ImportContext& context);

  /// Lists `bundle`, and adds to the bundles that it needs directly.
  void Add(std::string_view bundle, const std::vector<std::string>& needs);
  /// Writes the manifest's bundle, which is named after the file.
  void Save(std::string_view file) const;

  /// Every other bundle that `bundle` needs, directly or not, each after those that it needs itself.
  std::vector<std::string> AllDependencies(std::string_view bundle) const;

 private:
  std::map<std::string, std::set<std::string>, std::less<>> _bundles;
};

}  // namespace quorvel
