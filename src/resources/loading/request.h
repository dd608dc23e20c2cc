#pragma once

#include <string>
#include <vector>

#include "engine/scene/routine.h"
#include "resources/loading/object_cache.h"
#include "resources/loading/reference_count.h"

namespace quorvel {

class RequestManager;
class ResourceObject;

/// A request that ends in a loaded object.
class IAnyAssetRequest {
 public:
  virtual ~IAnyAssetRequest() = default;
  /// None until the request is loaded and after it is released.
  virtual Ref<ResourceObject> ToAnyAsset() = 0;
};

/// One load of one name, shared by all who ask for that name.
class RequestBase : public Object, public ITrackedObject, public ICachableObject<std::string> {
 public:
  RequestBase(std::string resourceName, RequestManager& manager);

  const std::string& ResourceName() const { return _resourceName; }
  /// From 0 to 1.
  virtual float Progress() = 0;
  virtual bool IsLoaded() = 0;
  /// Drops one reference; with the last, the request goes to its manager's unused cache.
  void Release();

  int ReferenceCount() const { return _trackedObject.ReferenceCount(); }
  void IncreaseReferenceCount(const ITaker* taker) override { _trackedObject.IncreaseReferenceCount(taker); }
  void DecreaseReferenceCount(const ITaker* taker) override { _trackedObject.DecreaseReferenceCount(taker); }
  bool CanRelease() const override { return _trackedObject.CanRelease(); }
  const std::string& GetKey() const override { return _resourceName; }
  void Reuse() override;
  void RealRelease() override;
  void DoRelease() { RealRelease(); }

  /// Whether it is unused or destroyed.
  bool _IsReleased() const { return _released; }

 protected:
  Ref<RequestManager> _Manager() const;
  /// Frees what the request holds; runs at most once.
  virtual void _DoRelease() {}

 private:
  std::string _resourceName;
  Weak<RequestManager> _requestManager;
  TrackedObject _trackedObject;
  bool _released = false;
  bool _doReleased = false;
};

/// A request that is loaded when it and all its children are.
class CompositeRequest : public RequestBase, public ITaker {
 public:
  using RequestBase::RequestBase;

  /// The mean over the request itself and its children.
  float Progress() override;
  bool IsLoaded() override { return IsChildrenLoaded() && _IsLoaded(); }
  bool IsChildrenLoaded();

  /// Takes over a reference that the caller has added; false when it is a child already.
  bool PushBack(const Ref<CompositeRequest>& child);
  /// Whether `request` is among the children, or theirs.
  bool WaitsFor(const CompositeRequest& request) const;
  /// Releases the child.
  void Remove(const Ref<CompositeRequest>& child);

 protected:
  /// The request's own state, without its children.
  virtual float _Progress() = 0;
  virtual bool _IsLoaded() = 0;
  void _DoRelease() override;

  std::vector<Ref<CompositeRequest>> _children;
};

/// A request that takes one step a frame until it has nothing more to wait for.
class RoutineRequest : public CompositeRequest {
 public:
  using CompositeRequest::CompositeRequest;

  /// The first step runs inside this call. Does nothing when the request is released, running or finished.
  void StartRoutine();
  /// Takes a step and answers whether another is needed; false while released.
  bool MoveNext() { return !_IsReleased() && _MoveNext(); }

 protected:
  virtual bool _MoveNext() { return false; }
  void _DoRelease() override;

 private:
  static Routine Run(Weak<RoutineRequest> request);
  bool Step();

  Routine _routine;
  bool _finished = false;
};

/// The request for one entry of a pack; `T` is the kind of `PackRequest`, and that request is the first child.
template <class T>
class InPackRequest : public RoutineRequest {
 public:
  /// Takes over the reference that the caller has on `packRequest`.
  InPackRequest(const std::string& resourceName, RequestManager& loader, Ref<T> packRequest)
      : RoutineRequest(resourceName, loader), _packRequest(std::move(packRequest)), _entry(resourceName) {
    PushBack(_packRequest);
  }

  /// None once the request is destroyed.
  const Ref<T>& PackRequest() const { return _packRequest; }

 protected:
  void _DoRelease() override {
    _packRequest.Reset();
    RoutineRequest::_DoRelease();
  }

  Ref<T> _packRequest;
  std::string _entry;
};

}  // namespace quorvel
