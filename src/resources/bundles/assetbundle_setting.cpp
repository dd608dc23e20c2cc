/*
 * Registers the four setters with reflection but not the fields behind them, so that callers who
 * come through the registry cannot bypass the lower bound of 1.
 */
#include "resources/bundles/assetbundle_setting.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeAssetbundleSetting(reflect::Registry& types) {
  types.Class<AssetbundleSetting>("AssetbundleSetting")
      .StaticMethod("SetMaxSameTimeAssetLoading", &AssetbundleSetting::SetMaxSameTimeAssetLoading)
      .StaticMethod("SetMaxAssetUnloadPerFrame", &AssetbundleSetting::SetMaxAssetUnloadPerFrame)
      .StaticMethod("SetMaxSameTimeBundleLoading", &AssetbundleSetting::SetMaxSameTimeBundleLoading)
      .StaticMethod("SetMaxBundleUnloadPerFrame", &AssetbundleSetting::SetMaxBundleUnloadPerFrame);
}

}  // namespace quorvel
