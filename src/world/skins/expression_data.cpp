#include "world/skins/expression_data.h"

#include "engine/base/log.h"
#include "foundation/disposable.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"

namespace quorvel {

void ExpressionLoadData::Load(std::string_view texturePath) {
  Unload();
  path = texturePath;
  request = ResourceManager2::Instance().LoadResources({path});
}

bool ExpressionLoadData::TakeFinished() {
  if (!request || !request->IsLoaded()) return false;
  const Ref<ResourceRequestGroup2> finished = std::exchange(request, nullptr);
  const ResourceRequestGroup2::RequestList& loads = *finished->Requests();
  // A finished group with no request (no loader serves the path) is a failed load, not one that never ends.
  anyAsset = loads.empty() ? nullptr : loads.front()->ToAnyAsset();
  finished->Dispose();
  if (!anyAsset) Log::Error("Load expression texture failde {0}", path);
  return static_cast<bool>(anyAsset);
}

void ExpressionLoadData::Unload() {
  DisposeAndDrop(request);
  if (anyAsset) std::exchange(anyAsset, nullptr)->Release();
  path.clear();
}

}  // namespace quorvel
