#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "foundation/disposable.h"

namespace quorvel {

class AnyAsset;
class RequestBase;

/// The bits that go with a load.
struct ResourceMask {
  static constexpr uint32_t DEFAULT = 0;
  /// Loads the name as given, never a low-resolution substitute.
  static constexpr uint32_t HIGH_RES_ONLY = 1;

  static constexpr bool HighResOnly(uint32_t mask) { return (mask & HIGH_RES_ONLY) != 0; }
  /// Whether what was loaded with `mask` may go through the shared pools.
  static constexpr bool CanReuse(uint32_t mask) { return !HighResOnly(mask); }
};

/// The handle of one asynchronous load. One that is freed without `Dispose` disposes itself.
class ResourceRequest2 final : public Object, public IDisposable {
 public:
  /// Takes over one reference of the request.
  explicit ResourceRequest2(Ref<RequestBase> innerRequest);
  ~ResourceRequest2() override;

  /// Stays readable after disposal.
  const std::string& ResourceName() const { return _resourceName; }
  /// From 0 to 1; 1 once disposed.
  float Progress() const;
  /// True also once disposed.
  bool IsLoaded() const;
  /// A new grip, which the caller must release; none before the load has finished and once disposed.
  Ref<AnyAsset> ToAnyAsset();
  void Dispose() override;

 private:
  Ref<RequestBase> _innerRequest;
  std::string _resourceName;
};

/// Loads that are waited for together. Disposing or freeing the group disposes them.
class ResourceRequestGroup2 final : public Object, public IDisposable {
 public:
  using RequestList = std::vector<Ref<ResourceRequest2>>;

  explicit ResourceRequestGroup2(RequestList requests = {});
  ~ResourceRequestGroup2() override;

  /// The shared group without requests; its number is 0.
  static Ref<ResourceRequestGroup2> Empty();

  /// A number that no other group has; -1 once disposed.
  int Handle() const { return _disposed ? -1 : _handle; }
  /// Null once disposed.
  const RequestList* Requests() const { return _disposed ? nullptr : &_requests; }
  /// The mean of the requests; 1 without any, 0 once disposed.
  float Progress() const;
  /// False once disposed.
  bool IsLoaded() const;

  /// Both do nothing to a disposed group.
  Ref<ResourceRequestGroup2> Add(const Ref<ResourceRequest2>& request);
  /// Shares the other group's handles: the first group to be disposed, or freed, disposes them.
  Ref<ResourceRequestGroup2> Add(const Ref<ResourceRequestGroup2>& group);
  void Dispose() override;

 private:
  static inline int _s_NextHandle = 1;

  int _handle;
  RequestList _requests;
  bool _disposed = false;
};

/// Hears that a load has finished. The request is disposed right after the call, so take the asset inside it.
class ILoadResourceListener {
 public:
  virtual ~ILoadResourceListener() = default;
  virtual void OnLoaded(ResourceRequest2& request) = 0;
};

class ILoadResourceGroupListener {
 public:
  virtual ~ILoadResourceGroupListener() = default;
  virtual void OnLoaded(ResourceRequestGroup2& group) = 0;
};

void DescribeResourceListeners(reflect::Registry& types);

void DescribeResourceRequests(reflect::Registry& types);

}  // namespace quorvel
