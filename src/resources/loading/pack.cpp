#include "resources/loading/pack.h"

namespace quorvel {

void PackManager::Update() {
  // Only the packs that are still in use and turn out unused stay in the list.
  std::erase_if(_usingPacks, [](const Ref<Pack>& pack) {
    if (pack->IsReleased()) return true;
    pack->Update();
    return !pack->Unused();
  });
  for (const Ref<Pack>& pack : _usingPacks) {
    if (!pack->IsReleased()) pack->Release();
  }

  _usingPacks.clear();
  for (const auto& [name, pack] : _usingObjects) _usingPacks.push_back(pack.Cast<Pack>());
  ResourceObjectManager::Update();
}

PackItemLoader::PackItemLoader(Pack& pack) : _pack(&pack) {}

PackItemManager::PackItemManager(Pack& pack) : _pack(&pack) {}

Ref<ResourceObject> Pack::CreateObject(const std::string& resourceName, const Ref<Object>& rawObject) {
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
  if (const Ref<PackItemManager> manager = _innerItemManager) manager->Update();
}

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
  const Ref<Pack> pack = std::exchange(_pack, nullptr).Lock();
  if (pack && !pack->IsReleased()) pack->Release();
  CompositeRequest::_DoRelease();
}

}  // namespace quorvel
