/*
 * Hands out requests by name, so that all who ask for one name share one request. A lookup tries
 * the working requests, then the unused cache, and only then makes a new one. When the last
 * reference goes, ReleaseRequest moves the request to the cache, where a later lookup takes it
 * back or Update expires it. ObjectLoader also passes the creation of objects on to its inner
 * manager.
 */
#include "resources/loading/loader.h"

#include "engine/reflect/registry.h"
#include "foundation/console.h"

namespace quorvel {

Ref<RequestBase> RequestManager::CreateRequest(const std::string& resourceName) {
  Ref<RequestBase> request = _FindWorkingRequest(resourceName);
  if (!request) {
    request = _CreateRequest(resourceName);
    if (!request) {
      Console::Error::WriteLine("RequestManager::CreateRequest innerRequest == null");
      return nullptr;
    }
    if (!_workingRequests.TryAdd(resourceName, request)) {
      Console::Error::WriteLine("RequestManager::CreateRequest _workingRequests.Add({0}) hit Exception {1}",
                                resourceName, "Duplicate key");
    }
  }
  // Counted before the hook, since RoutineLoader starts the request there and its first step runs
  // at once.
  request->IncreaseReferenceCount(this);
  _OnRequestCreated(*request);
  return request;
}

bool RequestManager::Release() {
  for (const Ref<RequestBase>& request : _workingRequests.Values()) request->RealRelease();
  _workingRequests.Clear();
  // The cache comes last, because destroying a working request may release others into it.
  _unusedRequests.Release();
  return true;
}

void RequestManager::ReleaseRequest(RequestBase& request) {
  // Holds the request between its removal from the map and its arrival in the cache.
  const Ref<RequestBase> kept(&request);
  // A request that is not the registered one of its name is left alone, so it cannot push out the
  // one that is.
  if (_workingRequests.GetOr(request.ResourceName()) != kept) return;
  _workingRequests.Remove(request.ResourceName());
  _unusedRequests.Recycle(kept);
}

Ref<RequestBase> RequestManager::_FindWorkingRequest(const std::string& resourceName) {
  if (const Ref<RequestBase>* working = _workingRequests.Find(resourceName)) return *working;
  // Pop has called Reuse, but the count is still 0 until the caller adds its reference.
  const Ref<RequestBase> unused = _unusedRequests.Pop(resourceName);
  if (unused) _workingRequests.Add(resourceName, unused);
  return unused;
}

Ref<RequestBase> RequestManager::_FindManagedRequest(const std::string& resourceName) {
  const Ref<RequestBase> request = _FindWorkingRequest(resourceName);
  if (request) request->IncreaseReferenceCount(this);
  return request;
}

void RequestManager::_AddUnmanagedRequest(const std::string& resourceName, const Ref<RequestBase>& request) {
  _workingRequests.Add(resourceName, request)->IncreaseReferenceCount(this);
}

void RoutineLoader::_OnRequestCreated(RequestBase& request) {
  if (auto* stepped = dynamic_cast<RoutineRequest*>(&request)) stepped->StartRoutine();
}

Ref<ResourceObject> ObjectLoader::CreateObject(const std::string& resourceName, const Ref<Object>& rawObject) {
  return _innerManager->CreateObject(resourceName, rawObject);
}

Ref<ResourceObject> ObjectLoader::CreateObjectSync(const std::string& resourceName) {
  return _innerManager->CreateObjectSync(resourceName);
}

void ObjectLoader::Update() {
  _innerManager->Update();
  RequestManager::Update();
}

// The requests are released only if the inner manager's Release answers true.
bool ObjectLoader::Release() { return _innerManager->Release() && RequestManager::Release(); }

void DescribeLoader(reflect::Registry& types) {
  types.Class<Loader>("Loader").Property("Type", &Loader::Type).Method("Contains", &Loader::Contains);
}

}  // namespace quorvel
