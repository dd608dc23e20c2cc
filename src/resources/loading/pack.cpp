/*
 * Runs the lifetime of open packs and their entries. A Pack passes requests to its item loader and
 * objects to its item manager; making an object adds a reference to the pack, and so does each
 * PackItemRequest. PackManager::Update takes one reference from each pack that is left without
 * items and requests.
 */
#include "resources/loading/pack.h"

namespace quorvel {

void PackManager::Update() {
  // By index, since a pack's update may open another pack.
  for (size_t i = 0; i < _usingObjectsKey.size(); ++i) {
    const Ref<ResourceObject>* used = _usingObjects.Find(_usingObjectsKey[i]);
    if (!used) continue;
    const Ref<Pack> pack = used->Cast<Pack>();
    pack->Update();
    if (pack->Unused()) _deletes.push_back(pack);
  }
  // The releases wait until the walk is over, and a pack that has been released since it was
  // collected is skipped.
  for (const Ref<Pack>& pack : _deletes) {
    if (!pack->IsReleased()) pack->Release();
  }
  _deletes.clear();
  ResourceObjectManager::Update();
}

PackItemLoader::PackItemLoader(Pack& pack) : _pack(&pack) {}

PackItemManager::PackItemManager(Pack& pack) : _pack(&pack) {}

Ref<ResourceObject> Pack::CreateObject(const std::string& resourceName, const Ref<Object>& rawObject) {
  // Added on each call, even for an item that exists. Three calls add three references, which
  // PackManager::Update takes back one per update once the pack is unused.
  IncreaseReferenceCount(_innerItemManager.Get());
  return _innerItemManager->CreateObject(resourceName, rawObject);
}

Ref<ResourceObject> Pack::CreateObjectSync(const std::string& resourceName) {
  IncreaseReferenceCount(_innerItemManager.Get());
  return _innerItemManager->CreateObjectSync(resourceName);
}

Ref<RequestBase> Pack::CreateRequest(const std::string& resourceName) {
  return _innerItemLoader->CreateRequest(resourceName);
}

void Pack::Update() {
  // Outside play, the release of an item may destroy the pack at once.
  if (const Ref<PackItemLoader> loader = _innerItemLoader) loader->Update();
  // Read after the loader's update: if that released the pack, the member is null by now.
  if (const Ref<PackItemManager> manager = _innerItemManager) manager->Update();
}

// A released pack has no loader and answers false, so its missing manager is not touched.
bool Pack::Unused() const { return _innerItemLoader && _innerItemLoader->Empty() && _innerItemManager->Empty(); }

void Pack::_DoRelease() {
  std::exchange(_innerItemLoader, nullptr)->Release();
  std::exchange(_innerItemManager, nullptr)->Release();
  ResourceObject::_DoRelease();
}

PackItemRequest::PackItemRequest(std::string resourceName, RequestManager& loader, Pack& pack)
    : CompositeRequest(std::move(resourceName), loader), _pack(&pack) {
  pack.IncreaseReferenceCount(this);
}

Ref<PackItem> PackItemRequest::ToPackItem() {
  if (!_item || !_item->RawObject()) _item = _pack ? _ToPackItem(*_pack) : nullptr;
  return _item;
}

void PackItemRequest::_DoRelease() {
  // Gives back the reference that the constructor added, unless the pack is already gone.
  const Ref<Pack> pack = std::exchange(_pack, nullptr).Lock();
  if (pack && !pack->IsReleased()) pack->Release();
  CompositeRequest::_DoRelease();
}

}  // namespace quorvel
