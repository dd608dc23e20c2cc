#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "resources/loading/loader.h"

namespace quorvel {

/// For development: serves assets that each sit in a bundle of their own, as "single_bundle_asset.json" lists them.
class SingleBundleAssetLoader final : public ObjectLoader {
 public:
  struct SingleBundlesMapping {
    struct Item {
      /// The resource name.
      std::string releaseAssetPath;
      /// The bundle's file, used as it is written.
      std::string singleAssetPath;
    };

    /// Null for an unknown name. Throws when a name is listed twice.
    const Item* GetSingleBundle(std::string_view name);

    std::vector<Item> items;
    /// Built on the first lookup.
    std::optional<StringMap<Item>> itemsDic;
  };

  SingleBundleAssetLoader() : ObjectLoader(nullptr) {}

  /// The file of the asset's bundle, or none.
  std::optional<std::string> GetBundleName(std::string_view resourceName);

  LoaderType Type() const override { return LoaderType::AssetInSingleBundle; }
  void Init() override;
  bool Contains(const std::string& name) override { return !name.empty() && GetBundleName(name); }
  bool Release() override;

 private:
  Ref<RequestBase> _CreateRequest(const std::string& resourceName) override;

  std::optional<SingleBundlesMapping> mapping;
};

void DescribeSingleBundlesMapping(reflect::Registry& types);

}  // namespace quorvel
