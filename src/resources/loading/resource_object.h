#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "resources/loading/object_cache.h"
#include "resources/loading/reference_count.h"

namespace quorvel {

class ResourceObjectManager;

/// A loaded resource with its load count. The raw object is an asset, a raw file or an open pack.
class ResourceObject : public Object, public ITrackedObject, public ICachableObject<std::string> {
 public:
  ResourceObject(std::string resourceName, Ref<Object> rawObject, ResourceObjectManager& manager);

  const std::string& ResourceName() const { return _resourceName; }
  /// None while the object waits in the unused cache, and once it is destroyed.
  Ref<Object> RawObject() const { return _released ? nullptr : _rawObject; }
  Ref<ResourceObjectManager> Manager() const;
  int ReferenceCount() const { return _trackedObject.ReferenceCount(); }
  /// Whether it is unused or destroyed.
  bool IsReleased() const { return _released; }

  void IncreaseReferenceCount(const ITaker* taker) override { _trackedObject.IncreaseReferenceCount(taker); }
  void DecreaseReferenceCount(const ITaker* taker) override { _trackedObject.DecreaseReferenceCount(taker); }
  bool CanRelease() const override { return _trackedObject.CanRelease(); }
  const std::string& GetKey() const override { return _resourceName; }
  void Reuse() override;
  void RealRelease() override;
  void DoRelease() { RealRelease(); }

  /// Drops one reference. With the last, the object goes to the unused cache and the answer is true.
  virtual bool Release();
  /// Drops one reference. With the last, the object is destroyed and the answer is true.
  virtual bool ReleaseImmediately();

 protected:
  virtual void _Reuse() {}
  /// Frees the raw object; a kind that owns more releases that first.
  virtual void _DoRelease();

  Ref<Object> _rawObject;

 private:
  bool DropReference();

  std::string _resourceName;
  Weak<ResourceObjectManager> _manager;
  TrackedObject _trackedObject;
  bool _released = false;
  bool _doReleased = false;
};

class IResourceObjectManager {
 public:
  virtual ~IResourceObjectManager() = default;

  /// The object of that name, made over `rawObject` when there is none; the caller owns one reference. May be none.
  virtual Ref<ResourceObject> CreateObject(const std::string& resourceName, const Ref<Object>& rawObject) = 0;
  /// The same, loading the raw object at once when it is needed.
  virtual Ref<ResourceObject> CreateObjectSync(const std::string& resourceName) = 0;
  virtual void Update() = 0;
  virtual bool Release() = 0;
};

/// Keeps one object for each name in use, and unused ones for half a second.
class ResourceObjectManager : public Object, public IResourceObjectManager, public ITaker {
 public:
  Ref<ResourceObject> CreateObject(const std::string& resourceName, const Ref<Object>& rawObject) override;
  Ref<ResourceObject> CreateObjectSync(const std::string& resourceName) override;
  void Update() override;
  /// Destroys every object, whatever its count.
  bool Release() override;

  /// The object in use or, taken back from the cache, the unused one. Adds no reference.
  Ref<ResourceObject> FindWorkingObject(const std::string& resourceName);
  /// Whether `FindWorkingObject` would find one, which it leaves where it is.
  bool Holds(std::string_view resourceName) const {
    return _usingObjects.Contains(resourceName) || _unusedObjects.Contains(resourceName);
  }
  void ReleaseObject(ResourceObject& object);
  void ReleaseObjectImmediately(ResourceObject& object);
  void DestroyRawObject(const Ref<Object>& rawObject) { _DestroyRawObject(rawObject); }

  void SetLiveTime(float seconds) { _unusedObjects.SetLiveTime(seconds); }
  bool Empty() const { return _usingObjects.empty() && _unusedObjects.Empty(); }

 protected:
  /// Wraps a raw object, which may be none; answers none to refuse it.
  virtual Ref<ResourceObject> _CreateObject(const std::string& resourceName, const Ref<Object>& rawObject) = 0;
  virtual Ref<Object> _CreateRawObject(const std::string& resourceName) = 0;
  virtual void _DestroyRawObject(const Ref<Object>& rawObject) = 0;

  StringMap<Ref<ResourceObject>> _usingObjects;
  /// The names of `_usingObjects` as the last `Update` left them, so that they can be walked while the map changes.
  std::vector<std::string> _usingObjectsKey;

 private:
  Ref<ResourceObject> AddToUsingObjects(const std::string& resourceName, Ref<ResourceObject> object);
  bool OnRemoveFromUsingObjects(const ResourceObject& object);
  Ref<ResourceObject> HandOut(Ref<ResourceObject> object);
  void RefreshUsingObjectsKey();

  bool _usingObjects_changed = false;

  ObjectCache<std::string, ResourceObject> _unusedObjects{0.5f};
  bool _released = false;
};

/// The C++ class name of `object` without namespaces, for messages; "null" for none.
std::string ClassNameOf(const Object* object);

}  // namespace quorvel
