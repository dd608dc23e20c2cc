/*
 * Keeps the per-frame and concurrency limits as static values shared by the whole program.
 * `AssetResourceManager::Update` reads the asset limits anew on each call, so a change takes
 * effect with the next update.
 */
#pragma once

#include <algorithm>

#include "engine/reflect/forward.h"

namespace quorvel {

/// How loading and unloading are spread over frames. Each setter stores at least 1.
struct AssetbundleSetting {
  static inline int MaxSameTimeAssetLoading = 3;
  static inline int MaxAssetUnloadPerFrame = 10;
  static inline int MaxSameTimeBundleLoading = 5;
  static inline int MaxBundleUnloadPerFrame = 1;

  // A count of 0 or -4 is stored as 1, so a setter cannot bring loading to a halt.
  static void SetMaxSameTimeAssetLoading(int count) { MaxSameTimeAssetLoading = std::max(count, 1); }
  static void SetMaxAssetUnloadPerFrame(int count) { MaxAssetUnloadPerFrame = std::max(count, 1); }
  static void SetMaxSameTimeBundleLoading(int count) { MaxSameTimeBundleLoading = std::max(count, 1); }
  static void SetMaxBundleUnloadPerFrame(int count) { MaxBundleUnloadPerFrame = std::max(count, 1); }
};

void DescribeAssetbundleSetting(reflect::Registry& types);

}  // namespace quorvel
