/*
 * Loads resources ahead of need and fills their pools. `Add` queues a request, `Tick` takes one
 * finished request off the queue, and `Hold` keeps its asset and spawns and recycles the wanted
 * number of instances. `Clear` drops the queue and releases the kept assets.
 */
#include "resources/res_holder.h"

#include "engine/reflect/registry.h"
#include "resources/loading/object_cache.h"
#include "resources/resource_manager.h"

namespace quorvel {

void ResHolder::Add(const std::string& resName, int count) {
  GuardedQuietly([&] {
    // `Hold` looks the count up when the load is done, so a second `Add` of the same name replaces
    // the count for a load still pending.
    resNames.Set(resName, count);
    const Ref<ResourceRequest2> request = ResourceManager2::Instance().LoadResource(resName);
    rrList.insert(rrList.begin(), request);
  });
}

void ResHolder::Tick() {
  const auto finished =
      std::ranges::find_if(rrList, [](const auto& request) { return !request || request->IsLoaded(); });
  if (finished == rrList.end()) return;
  const Ref<ResourceRequest2> request = *finished;
  // Erased before `Hold` runs, because a spawned object's scripts may call `Add` and change the
  // list.
  rrList.erase(finished);
  if (request) GuardedQuietly([&] { Hold(*request); });
}

void ResHolder::Hold(ResourceRequest2& request) {
  const Ref<AnyAsset> asset = request.ToAnyAsset();
  if (!asset) return;
  aaList.push_back(asset);
  // Taken out while in use, in case a spawned object's scripts warm up another asset.
  std::vector<Handle<SceneObject>> warmed = std::exchange(listCache, {});
  for (int i = 0; i < resNames.GetOr(request.ResourceName()); ++i) warmed.push_back(asset->SpawnInstance());
  // Recycling starts after the last spawn, so a count of 3 has three instances out at once instead
  // of one reused three times.
  for (const Handle<SceneObject>& instance : warmed) asset->Recycle(instance);
  warmed.clear();
  listCache = std::move(warmed);
}

void ResHolder::Clear() {
  GuardedQuietly([&] {
    // A handle that is dropped disposes itself.
    rrList.clear();
    for (const Ref<AnyAsset>& asset : std::exchange(aaList, {})) asset->Release();
  });
}

void DescribeResHolder(reflect::Registry& types) {
  types.Class<ResHolder>("ResHolder").Method("Add", &ResHolder::Add).Method("Clear", &ResHolder::Clear);
}

}  // namespace quorvel
