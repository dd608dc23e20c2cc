/*
 * Gives callers a handle on one asynchronous load, or on a group of them, that can be polled and
 * disposed. A single handle holds one reference of its inner request until disposal, and a null
 * inner request is what marks it as disposed. A group keeps no results of its own but asks its
 * handles on each call; it needs a separate flag, because an empty list is also a valid live
 * state.
 */
#include "resources/resource_request.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "resources/any_asset.h"
#include "resources/loading/request.h"
#include "resources/loading/resource_object.h"

namespace quorvel {

// The name is read from the member, since the parameter has already been moved from; this relies
// on _innerRequest being declared before _resourceName. The request must not be null.
ResourceRequest2::ResourceRequest2(Ref<RequestBase> innerRequest)
    : _innerRequest(std::move(innerRequest)), _resourceName(_innerRequest->ResourceName()) {}

ResourceRequest2::~ResourceRequest2() { Dispose(); }

float ResourceRequest2::Progress() const { return _innerRequest ? _innerRequest->Progress() : 1; }

bool ResourceRequest2::IsLoaded() const { return !_innerRequest || _innerRequest->IsLoaded(); }

Ref<AnyAsset> ResourceRequest2::ToAnyAsset() {
  const Ref<IAnyAssetRequest> request = _innerRequest.As<IAnyAssetRequest>();
  const Ref<ResourceObject> object = request ? request->ToAnyAsset() : nullptr;
  return object ? MakeRef<AnyAsset>(object) : nullptr;
}

void ResourceRequest2::Dispose() {
  // The member is emptied before the release, so a second call, or the destructor after an
  // explicit call, finds null and the reference is given back just once.
  if (const Ref<RequestBase> request = std::exchange(_innerRequest, nullptr)) request->Release();
}

ResourceRequestGroup2::ResourceRequestGroup2(RequestList requests)
    : _handle(_s_NextHandle++), _requests(std::move(requests)) {}

ResourceRequestGroup2::~ResourceRequestGroup2() { Dispose(); }

Ref<ResourceRequestGroup2> ResourceRequestGroup2::Empty() {
  struct Shared {
    // The member below is initialised before this body runs. If the next number is 5, the group
    // takes 5 and the counter moves to 6; then the group becomes 0 and the counter returns to 5.
    Shared() { _s_NextHandle = std::exchange(group->_handle, 0); }
    Ref<ResourceRequestGroup2> group = MakeRef<ResourceRequestGroup2>();
  };
  return Global<Shared>().group;
}

float ResourceRequestGroup2::Progress() const {
  if (_disposed) return 0;
  if (_requests.empty()) return 1;
  float sum = 0;
  // A null entry counts as finished: null plus a request at 0.5 gives 0.75.
  for (const Ref<ResourceRequest2>& request : _requests) sum += request ? request->Progress() : 1;
  return sum / static_cast<float>(_requests.size());
}

bool ResourceRequestGroup2::IsLoaded() const {
  // The flag has to be tested, because disposal empties the list and all_of is true for an empty
  // one.
  return !_disposed &&
         std::ranges::all_of(_requests, [](const auto& request) { return !request || request->IsLoaded(); });
}

Ref<ResourceRequestGroup2> ResourceRequestGroup2::Add(const Ref<ResourceRequest2>& request) {
  if (!_disposed) _requests.push_back(request);
  return this;
}

Ref<ResourceRequestGroup2> ResourceRequestGroup2::Add(const Ref<ResourceRequestGroup2>& group) {
  // The conditional yields a copy of the list, so adding a group to itself does not disturb the
  // loop.
  for (const Ref<ResourceRequest2>& request : group ? group->_requests : RequestList()) Add(request);
  return this;
}

void ResourceRequestGroup2::Dispose() {
  _disposed = true;
  for (const Ref<ResourceRequest2>& request : std::exchange(_requests, {})) {
    if (request) request->Dispose();
  }
}

void DescribeResourceListeners(reflect::Registry& types) {
  types.Class<ILoadResourceListener>("ILoadResourceListener");
  types.Class<ILoadResourceGroupListener>("ILoadResourceGroupListener");
}

void DescribeResourceRequests(reflect::Registry& types) {
  types.Class<ResourceMask>("ResourceMask")
      .Constant("DEFAULT", ResourceMask::DEFAULT)
      .Constant("HIGH_RES_ONLY", ResourceMask::HIGH_RES_ONLY)
      .StaticMethod("CanReuse", &ResourceMask::CanReuse)
      .StaticMethod("HighResOnly", &ResourceMask::HighResOnly);
  types.Class<ResourceRequest2>("ResourceRequest2")
      .Property("ResourceName", &ResourceRequest2::ResourceName)
      .Property("Progress", &ResourceRequest2::Progress)
      .Property("IsLoaded", &ResourceRequest2::IsLoaded)
      .Method("ToAnyAsset", &ResourceRequest2::ToAnyAsset)
      .Method("Dispose", &ResourceRequest2::Dispose);

  using Group = ResourceRequestGroup2;
  // Requests hands out a copy of the list, so changing it leaves the group as it was.
  types.Class<Group>("ResourceRequestGroup2")
      .Constructor<Group::RequestList>(Defaults(nullptr))
      .StaticProperty("Empty", &Group::Empty)
      .Property("Handle", &Group::Handle)
      .Property("Requests",
                [](Group& self) { return self.Requests() ? std::optional(*self.Requests()) : std::nullopt; })
      .Property("Progress", &Group::Progress)
      .Property("IsLoaded", &Group::IsLoaded)
      .Method("Add", Overload<const Ref<ResourceRequest2>&>(&Group::Add))
      .Method("Add", Overload<const Ref<Group>&>(&Group::Add))
      .Method("Dispose", &Group::Dispose);
}

}  // namespace quorvel
