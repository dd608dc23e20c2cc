/*
 * Keeps one counted object for each resource name, moving it between a map of used objects and a
 * cache of unused ones. A load looks in the map, then in the cache, and only then wraps a raw
 * object; handing the object out adds one reference. Dropping the last reference leads back to the
 * manager, which unlists the object and either caches or destroys it. Objects hold their manager
 * weakly, so each use of it checks or locks that link first.
 */
#include "resources/loading/resource_object.h"

#include "engine/scene/engine.h"
#include "foundation/console.h"

namespace quorvel {

ResourceObject::ResourceObject(std::string resourceName, Ref<Object> rawObject, ResourceObjectManager& manager)
    : _rawObject(std::move(rawObject)), _resourceName(std::move(resourceName)), _manager(&manager) {}

Ref<ResourceObjectManager> ResourceObject::Manager() const { return _released ? nullptr : _manager.Lock(); }

// `_released` is cleared after the hook, so `RawObject()` still answers none inside `_Reuse()`.
void ResourceObject::Reuse() {
  if (!CanRelease()) return;
  _Reuse();
  _released = false;
}

// A second call does nothing. `_released` is set before `_DoRelease()`, so outside callers no
// longer get the raw object while it is being freed.
void ResourceObject::RealRelease() {
  if (std::exchange(_doReleased, true)) return;
  const Ref<ResourceObject> self(this);
  _released = true;
  _DoRelease();
}

bool ResourceObject::DropReference() {
  DecreaseReferenceCount(_manager.Get());
  return CanRelease();
}

bool ResourceObject::Release() {
  if (!Engine::IsPlaying()) return ReleaseImmediately();
  if (!DropReference()) return false;
  const Ref<ResourceObject> self(this);
  if (!std::exchange(_released, true) && _manager) _manager->ReleaseObject(*this);
  return true;
}

bool ResourceObject::ReleaseImmediately() {
  if (!DropReference()) return false;
  if (const Ref<ResourceObjectManager> manager = _manager.Lock()) manager->ReleaseObjectImmediately(*this);
  return true;
}

// Locks `_manager` directly because `Manager()` already answers none at this point.
void ResourceObject::_DoRelease() {
  if (const Ref<ResourceObjectManager> manager = _manager.Lock()) manager->DestroyRawObject(_rawObject);
  _rawObject.Reset();
  _manager.Reset();
}

Ref<ResourceObject> ResourceObjectManager::CreateObject(const std::string& resourceName, const Ref<Object>& rawObject) {
  const Ref<ResourceObject> working = FindWorkingObject(resourceName);
  return HandOut(working ? working : AddToUsingObjects(resourceName, _CreateObject(resourceName, rawObject)));
}

// The raw object is loaded only when neither the map nor the cache knows the name.
Ref<ResourceObject> ResourceObjectManager::CreateObjectSync(const std::string& resourceName) {
  const Ref<ResourceObject> working = FindWorkingObject(resourceName);
  return working ? HandOut(working) : CreateObject(resourceName, _CreateRawObject(resourceName));
}

Ref<ResourceObject> ResourceObjectManager::HandOut(Ref<ResourceObject> object) {
  if (object) object->IncreaseReferenceCount(this);
  return object;
}

// A cached object moves back into the map; when the cache has none either, none passes through
// `AddToUsingObjects` unlisted.
Ref<ResourceObject> ResourceObjectManager::FindWorkingObject(const std::string& resourceName) {
  if (const Ref<ResourceObject>* used = _usingObjects.Find(resourceName)) return *used;
  return AddToUsingObjects(resourceName, _unusedObjects.Pop(resourceName));
}

Ref<ResourceObject> ResourceObjectManager::AddToUsingObjects(const std::string& resourceName,
                                                             Ref<ResourceObject> object) {
  if (object) {
    _usingObjects.Add(resourceName, object);
    _usingObjects_changed = true;
  }
  return object;
}

bool ResourceObjectManager::OnRemoveFromUsingObjects(const ResourceObject& object) {
  // The name may by now belong to a successor.
  const Ref<ResourceObject>* used = _usingObjects.Find(object.ResourceName());
  if (!used || used->Peek() != &object) return false;
  _usingObjects.Remove(object.ResourceName());
  _usingObjects_changed = true;
  return true;
}

void ResourceObjectManager::RefreshUsingObjectsKey() {
  if (!std::exchange(_usingObjects_changed, false)) return;
  _usingObjectsKey.clear();
  for (const auto& [name, object] : _usingObjects) _usingObjectsKey.push_back(name);
}

void ResourceObjectManager::ReleaseObject(ResourceObject& object) {
  // Removing the map entry may drop the last other reference, so this one keeps `object` valid
  // until it is recycled.
  const Ref<ResourceObject> kept(&object);
  if (!_released && OnRemoveFromUsingObjects(object)) _unusedObjects.Recycle(kept);
}

void ResourceObjectManager::ReleaseObjectImmediately(ResourceObject& object) {
  const Ref<ResourceObject> kept(&object);
  if (OnRemoveFromUsingObjects(object)) return object.RealRelease();
  Console::Error::WriteLine("unmanged ro! name={0}, type={1}", object.ResourceName(), ClassNameOf(&object));
}

void ResourceObjectManager::Update() {
  RefreshUsingObjectsKey();
  _unusedObjects.Update();
}

bool ResourceObjectManager::Release() {
  if (_released) return true;
  Update();
  // A kind's own update need not reach the base's.
  RefreshUsingObjectsKey();
  // Walks a copy and looks each name up again, since a release may change the map and the key
  // list. `_released` must stay false until this loop ends, because `ReleaseObject` ignores
  // objects once it is set.
  for (const std::string& name : std::vector(_usingObjectsKey)) {
    if (const Ref<ResourceObject>* used = _usingObjects.Find(name)) ReleaseObject(**used);
  }
  _unusedObjects.Release();
  _released = true;
  return true;
}

std::string ClassNameOf(const Object* object) {
  if (!object) return "null";
  const std::string name = DemangledName(typeid(*object));
  // "quorvel::Bundle" gives "Bundle". Without a colon, `rfind` answers `npos`, which wraps to 0
  // when 1 is added, so the whole name is kept.
  return name.substr(name.rfind(':') + 1);
}

}  // namespace quorvel
