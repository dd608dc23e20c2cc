#pragma once

#include "resources/mapping/in_pack_loader.h"

namespace quorvel {

class BundlePackLoader;

/// Serves bundle assets by whole bundles, from "res_mapping.json" and the bundle manifest. It is an alternative to
/// `NewAssetLoader`, which goes asset by asset, and is not among the default loaders.
class AssetLoader final : public InPackLoader {
 public:
  AssetLoader();

  LoaderType Type() const override { return LoaderType::Asset; }
  Ref<BundlePackLoader> PackLoader() const;

 private:
  std::vector<std::string> _GetMappingFilePaths() const override;
  Ref<RequestBase> _CreateRequest(const std::string& resourceName) override;
};

}  // namespace quorvel
