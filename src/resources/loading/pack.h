#pragma once

#include <string>
#include <vector>

#include "resources/loading/loader.h"

// Resources that are entries of a pack load on two levels. A `PackLoader` hands out requests for packs and its
// `PackManager` keeps the open ones; each `Pack` has a loader and a manager of its own for its entries.

namespace quorvel {

class Pack;

class PackManager : public ResourceObjectManager {
 public:
  /// Updates each pack. One without items and item requests loses a reference, whoever had added it: that is what
  /// balances its count. A pack is first looked at in the update after the one that follows its opening.
  void Update() override;

 private:
  /// The packs that turned out unused in one update.
  std::vector<Ref<Pack>> _deletes;
};

class PackLoader : public ObjectLoader {
 public:
  explicit PackLoader(const Ref<PackManager>& innerManager) : ObjectLoader(innerManager) {}

  /// Only an in-pack loader asks, and it has already found the pack's name.
  bool Contains(const std::string&) override { return true; }
  Ref<ResourceObject> FindWorkingObject(const std::string& name) { return _innerManager->FindWorkingObject(name); }
};

class PackItemLoader : public Loader {
 public:
  explicit PackItemLoader(Pack& pack);

  bool Contains(const std::string&) override { return false; }
  Ref<Pack> GetPack() const { return _pack.Lock(); }

 protected:
  Weak<Pack> _pack;
};

class PackItemManager : public ResourceObjectManager {
 public:
  explicit PackItemManager(Pack& pack);

 protected:
  Weak<Pack> _pack;
};

/// An open pack. Its kind's constructor installs the item loader and the item manager.
class Pack : public ResourceObject, public IResourceObjectManager, public IRequestManager {
 public:
  using ResourceObject::ResourceObject;

  /// Both add one reference to the pack as well as one to the item.
  Ref<ResourceObject> CreateObject(const std::string& resourceName, const Ref<Object>& rawObject) override;
  Ref<ResourceObject> CreateObjectSync(const std::string& resourceName) override;
  Ref<RequestBase> CreateRequest(const std::string& resourceName) override;
  void Update() override;
  bool Release() override { return ResourceObject::Release(); }

  /// Whether it has neither items nor item requests, in use or cached.
  virtual bool Unused() const;
  /// Whether the item of that name is made, in use or cached.
  bool HoldsItem(std::string_view resourceName) const { return Require(_innerItemManager.Get()).Holds(resourceName); }
  /// Adds the reference to the pack that making an item adds, for a reader that takes an item's bytes without it.
  void CountItemUse() { IncreaseReferenceCount(_innerItemManager.Get()); }

 protected:
  void _InitLoader(Ref<PackItemLoader> loader) { _innerItemLoader = std::move(loader); }
  void _InitManager(Ref<PackItemManager> manager) { _innerItemManager = std::move(manager); }
  void _DoRelease() override;

 private:
  Ref<PackItemLoader> _innerItemLoader;
  Ref<PackItemManager> _innerItemManager;
};

/// One loaded entry of a pack.
class PackItem : public ResourceObject {
 public:
  using ResourceObject::ResourceObject;
};

class PackRequest : public CompositeRequest {
 public:
  PackRequest(std::string packName, RequestManager& loader, std::string fullPath)
      : CompositeRequest(std::move(packName), loader), _path(std::move(fullPath)) {}

  const std::string& FullPath() const { return _path; }

 private:
  std::string _path;
};

class PackItemRequest : public CompositeRequest {
 public:
  /// Holds one reference on the pack until it is destroyed.
  PackItemRequest(std::string resourceName, RequestManager& loader, Pack& pack);

  /// Adds a reference only when the item is made: the first time, and after the earlier one was released.
  Ref<PackItem> ToPackItem();

 protected:
  /// Makes the item with `Pack::CreateObject`.
  virtual Ref<PackItem> _ToPackItem(Pack& pack) = 0;
  void _DoRelease() override;

  Weak<Pack> _pack;

 private:
  Ref<PackItem> _item;
};

}  // namespace quorvel
