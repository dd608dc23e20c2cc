#pragma once

#include <string_view>

#include "engine/assets/bundle.h"

namespace quorvel {

/// The one place through which the resource code opens and closes the engine's bundles.
class ResourceUtility {
 public:
  static Ref<Bundle> AssetBundleLoadFromFile(std::string_view file) { return Bundle::Open(file); }
  static Ref<BundleLoad> AssetBundleLoadFromFileAsync(std::string_view file) { return Bundle::OpenAsync(file); }
  static void UnloadAssetBundle(const Ref<Bundle>& bundle, bool unloadAllLoadedObjects) {
    if (bundle) bundle->Unload(unloadAllLoadedObjects);
  }
  /// Bundle tracing is switched off.
  static void PrintLog(std::string_view) {}
};

}  // namespace quorvel
