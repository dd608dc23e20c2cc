#pragma once

#include <string>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class AnyAsset;
class ResourceRequest2;
class SceneObject;

/// Preloads resources, warms their pools and keeps them loaded until it is cleared.
class ResHolder final : public Object {
 public:
  /// `count` instances are spawned and recycled once the resource has loaded.
  void Add(const std::string& resName, int count);
  /// Takes up at most one finished load, the newest first.
  void Tick();
  void Clear();

 private:
  void Hold(ResourceRequest2& request);

  StringMap<int> resNames;
  /// Pending loads, newest first.
  std::vector<Ref<ResourceRequest2>> rrList;
  std::vector<Ref<AnyAsset>> aaList;
  /// The instances of one warm-up, reused by the next.
  std::vector<Handle<SceneObject>> listCache;
};

void DescribeResHolder(reflect::Registry& types);

}  // namespace quorvel
