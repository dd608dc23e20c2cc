/*
 * Wraps an opened bundle as a pack that makes items from the assets inside it. Each pack gets its
 * own item loader for asynchronous requests and its own item manager for making and giving up
 * items; both reach the bundle through the pack. Packs also hold the packs they depend on, counted
 * by needs, and give them back when they are released. Templates become `TemplateItem`s, which add
 * an instance pool and a reference on the pack.
 */
#include "resources/bundles/bundle_pack.h"

#include "engine/assets/template.h"
#include "foundation/console.h"
#include "resources/agents/resource_utility.h"
#include "resources/bundles/bundle_resource.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

// Turns "ui/a.png" into "Assets/ui/a.png", the form in which the bundle is asked for it.
std::string InBundlePath(const std::string& resourceName) { return "Assets/" + resourceName; }

// Does nothing for a pack that is gone or already released, so several owners may call it during
// teardown.
void ReleasePack(const Weak<Pack>& pack) {
  if (pack && !pack->IsReleased()) pack.Lock()->Release();
}

class BundlePackItemRequest final : public PackItemRequest {
 public:
  // The load starts in the constructor. When the pack has no open bundle there is none to start,
  // and the exception keeps a request without a load from existing.
  BundlePackItemRequest(const std::string& name, RequestManager& loader, BundlePack& pack)
      : PackItemRequest(name, loader, pack), _aop(pack.LoadAssetAsync(name)) {
    if (!_aop) Fail<NullFailure>("AssetBundleRequest object is null!");
  }

 private:
  // `_DoRelease` clears `_aop`, so polling a released request logs a line and reads as progress 0
  // and not loaded.
  bool HasLoad() const {
    if (!_aop) Console::WriteLine("_aop == null: {0}", ResourceName());
    return static_cast<bool>(_aop);
  }
  float _Progress() override { return HasLoad() ? _aop->Progress() : 0; }
  bool _IsLoaded() override { return HasLoad() && _aop->IsDone(); }
  Ref<PackItem> _ToPackItem(Pack& pack) override {
    return pack.CreateObject(ResourceName(), _aop->Result()).As<PackItem>();
  }
  void _DoRelease() override {
    _aop.Reset();
    PackItemRequest::_DoRelease();
  }

  Ref<AssetLoad> _aop;
};

class BundlePackItemLoader final : public PackItemLoader {
 public:
  using PackItemLoader::PackItemLoader;

  LoaderType Type() const override { return LoaderType::EngineAsyncOperation; }

 private:
  Ref<RequestBase> _CreateRequest(const std::string& name) override {
    return MakeRef<BundlePackItemRequest>(name, *this, *_pack.Cast<BundlePack>());
  }
};

class BundlePackItemManager final : public PackItemManager {
 public:
  using PackItemManager::PackItemManager;

 private:
  Ref<ResourceObject> _CreateObject(const std::string& name, const Ref<Object>& rawObject) override {
    if (const Ref<Template> source = rawObject.As<Template>())
      return MakeRef<TemplateItem>(name, source, *this, *_pack);
    return MakeRef<BundlePackItem>(name, rawObject, *this);
  }
  Ref<Object> _CreateRawObject(const std::string& name) override {
    return _pack.Cast<BundlePack>()->LoadAssetSync(InBundlePath(name));
  }
  // Giving up an item does not unload its asset here; it releases the pack instead.
  void _DestroyRawObject(const Ref<Object>&) override { ReleasePack(_pack); }
};

}  // namespace

// `rawObject` is copied to the base, not moved, because the next initializer still reads it. If it
// is a load still in progress, the cast gives null and `_assetBundle` stays empty until
// `LoadAssetBundle` or `assetBundle` fills it.
BundlePack::BundlePack(std::string packName, Ref<Object> rawObject, ResourceObjectManager& manager)
    : Pack(std::move(packName), rawObject, manager), _assetBundle(rawObject.As<Bundle>()) {
  _InitLoader(MakeRef<BundlePackItemLoader>(*this));
  _InitManager(MakeRef<BundlePackItemManager>(*this));
}

// With no bundle linked, looks among the open ones for one that bears the pack's name and keeps it
// for later calls. Returns null if there is none.
Ref<Bundle> BundlePack::assetBundle() {
  if (_assetBundle) return _assetBundle;
  Console::Error::WriteLine(" AssetBundle in request is null.{0}", ResourceName());
  for (const Ref<Bundle>& open : Bundle::AllOpen()) {
    if (open->Name() != ResourceName()) continue;
    Console::Error::WriteLine(" Relink AssetBundle success. {0}", ResourceName());
    return _assetBundle = open;
  }
  return nullptr;
}

// Dependences are linked before the pack itself. The recursion ends because `AddDepends` refuses
// cycles.
void BundlePack::LoadAssetBundle() {
  for (const Ref<BundlePack>& pack : _dependsPacks) pack->LoadAssetBundle();
  if (const Ref<BundleLoad> load = RawObject().As<BundleLoad>(); load && !_assetBundle) _assetBundle = load->Result();
}

// Returns false for a duplicate and for a link that would close a cycle: once A depends on B,
// adding A to B is refused. `DependsOn` counts a pack as depending on itself, so a pack cannot be
// added to itself either.
bool BundlePack::AddDepends(const Ref<BundlePack>& pack) {
  if (pack->DependsOn(*this) || std::ranges::find(_dependsPacks, pack) != _dependsPacks.end()) return false;
  _dependsPacks.emplace_back(pack)->AddNeed();
  return true;
}

bool BundlePack::DependsOn(const BundlePack& pack) const {
  return this == &pack || std::ranges::any_of(_dependsPacks, [&](const auto& each) { return each->DependsOn(pack); });
}

void BundlePack::EndNeed() {
  // Counted off first, so that the release already sees the lower count.
  --_needs;
  ReleasePack(this);
}

Ref<AssetLoad> BundlePack::LoadAssetAsync(std::string_view path) {
  const Ref<Bundle> bundle = assetBundle();
  return bundle ? bundle->LoadAsync(path) : nullptr;
}

Ref<Asset> BundlePack::LoadAssetSync(std::string_view path) {
  const Ref<Bundle> bundle = assetBundle();
  return bundle ? bundle->Load(path) : nullptr;
}

Ref<RequestBase> BundlePack::CreateRequest(const std::string& resourceName) {
  return Pack::CreateRequest(InBundlePath(resourceName));
}

void BundlePack::_DoRelease() {
  // The list is emptied before the needs end, so each `AddNeed` is matched by one `EndNeed` even
  // if this runs again.
  for (const Ref<BundlePack>& pack : std::exchange(_dependsPacks, {})) pack->EndNeed();
  Pack::_DoRelease();
}

// Accepts a load in progress as well as an open bundle; anything else throws here, before a pack
// is built on it.
Ref<ResourceObject> BundlePackManager::_CreateObject(const std::string& packName, const Ref<Object>& rawObject) {
  if (!rawObject.As<BundleLoad>() && !rawObject.As<Bundle>()) {
    Fail<CastFailure>("raw Object must be AssetBundle or AssetBundleCreateRequest, type =={0} packName == {1}",
                      ClassNameOf(rawObject.Get()), packName);
  }
  return MakeRef<BundlePack>(packName, rawObject, *this);
}

Ref<Object> BundlePackManager::_CreateRawObject(const std::string& packName) {
  return ResourceUtility::AssetBundleLoadFromFile(ResourceManager2::GetRealFileFullPath(BundleFileOf(packName)));
}

void BundlePackManager::_DestroyRawObject(const Ref<Object>& rawObject) {
  if (const Ref<BundleLoad> load = rawObject.As<BundleLoad>())
    ResourceUtility::UnloadAssetBundle(load->Result(), false);
}

// The base copies `source` before the member takes it over, as bases are initialized first. The
// reference added to the pack here is given back in `_DoRelease`.
TemplateItem::TemplateItem(std::string name, Ref<Template> source, ResourceObjectManager& manager, Pack& pack)
    : BundlePackItem(std::move(name), source, manager), _pack(&pack), _template(std::move(source)) {
  pack.IncreaseReferenceCount(&manager);
}

// With instances out it refuses and gives back no reference, so the caller still holds its own and
// can try again later.
bool TemplateItem::Release() {
  if (_instancePool.HasInstancesOut()) return false;
  _instancePool.Release();
  return BundlePackItem::Release();
}

void TemplateItem::_DoRelease() {
  _instancePool.Release();
  // The template is let go before the pack, since releasing the pack may close the bundle it came
  // from.
  _template.Reset();
  ReleasePack(_pack);
  BundlePackItem::_DoRelease();
}

}  // namespace quorvel
