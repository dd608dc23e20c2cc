#pragma once

#include <string>

#include "engine/reflect/forward.h"
#include "resources/loader_type.h"
#include "resources/loading/request.h"
#include "resources/loading/resource_object.h"

namespace quorvel {

class IRequestManager {
 public:
  virtual ~IRequestManager() = default;
  /// The one request of that name, or none; the caller owns one reference and drops it with `RequestBase::Release`.
  virtual Ref<RequestBase> CreateRequest(const std::string& resourceName) = 0;
};

/// Keeps one request for each name in use, and unused ones for half a second.
class RequestManager : public Object, public IRequestManager, public ITaker {
 public:
  Ref<RequestBase> CreateRequest(const std::string& resourceName) override;
  /// Destroys every request, whatever its count.
  virtual bool Release();
  /// Expires unused requests.
  virtual void Update() { _unusedRequests.Update(); }

  /// A request calls this when its last reference has gone.
  void ReleaseRequest(RequestBase& request);
  bool Empty() const { return _workingRequests.empty() && _unusedRequests.Empty(); }

 protected:
  /// A new request of this manager's kind, or none.
  virtual Ref<RequestBase> _CreateRequest(const std::string& resourceName) = 0;
  /// Runs each time a request is handed out.
  virtual void _OnRequestCreated(RequestBase&) {}

  /// The working request or, taken back from the cache, the unused one. Adds no reference.
  Ref<RequestBase> _FindWorkingRequest(const std::string& resourceName);
  /// The same, with one reference added.
  Ref<RequestBase> _FindManagedRequest(const std::string& resourceName);
  /// Makes a request that was created by other means the working one of its name, and adds one reference.
  void _AddUnmanagedRequest(const std::string& resourceName, const Ref<RequestBase>& request);

 private:
  StringMap<Ref<RequestBase>> _workingRequests;
  ObjectCache<std::string, RequestBase> _unusedRequests{0.5f};
};

/// A source of resources that the resource manager asks by name.
class Loader : public RequestManager {
 public:
  virtual LoaderType Type() const = 0;
  /// Runs once, right after the loader is registered.
  virtual void Init() {}
  virtual bool Contains(const std::string& resourceName) = 0;
};

/// Starts the routine of each `RoutineRequest` that it hands out.
class RoutineLoader : public Loader {
 protected:
  void _OnRequestCreated(RequestBase& request) override;
};

/// A loader whose objects are kept by an inner manager, which it updates and releases before its own requests.
class ObjectLoader : public Loader, public IResourceObjectManager {
 public:
  Ref<ResourceObject> CreateObject(const std::string& resourceName, const Ref<Object>& rawObject) override;
  Ref<ResourceObject> CreateObjectSync(const std::string& resourceName) override;
  void Update() override;
  bool Release() override;

 protected:
  explicit ObjectLoader(Ref<ResourceObjectManager> innerManager) : _innerManager(std::move(innerManager)) {}

  Ref<ResourceObjectManager> _innerManager;
};

void DescribeLoader(reflect::Registry& types);

}  // namespace quorvel
