#include "resources/register.h"

#include "engine/reflect/registry.h"
#include "resources/bundles/asset_resource.h"
#include "resources/bundles/assetbundle_setting.h"
#include "resources/bundles/bundle_resource.h"
#include "resources/development/debug_asset_bundle.h"
#include "resources/development/single_bundle_asset_loader.h"
#include "resources/mapping/register.h"
#include "resources/packages/register.h"
#include "resources/pools/resource_pool_setting.h"
#include "resources/raw/rfile.h"
#include "resources/res_holder.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

using Manager = ResourceManager2;
using Names = const std::vector<std::string>&;

template <class Listener, class GroupListener>
void DescribeListening(reflect::ClassBuilder<Manager>& manager) {
  manager.Method("LoadResourceCallback", Overload<const std::string&, Listener>(&Manager::LoadResourceCallback))
      .Method("RemoveResourceCallback", Overload<const std::string&, Listener>(&Manager::RemoveResourceCallback))
      .Method("LoadResourceGroupCallback", Overload<Names, GroupListener, int&>(&Manager::LoadResourceGroupCallback))
      .Method("LoadResourceGroupCallback", Overload<int, GroupListener>(&Manager::LoadResourceGroupCallback))
      .Method("RemoveResourceGroupCallback", Overload<int, GroupListener>(&Manager::RemoveResourceGroupCallback));
}

void DescribeManager(reflect::Registry& types) {
  using reflect::kUnstored;
  auto manager = types.Class<Manager, Component>("ResourceManager2");
  manager.StaticProperty("Instance", [] { return &Manager::Instance(); })
      .StaticProperty("HasInstance", &Manager::HasInstance)
      .Method("Release", [](Manager& self) { self.Release(); })
      .StaticField("L2_RESOURCE_ENABLE", &Manager::L2_RESOURCE_ENABLE)
      .StaticField("lowResourceEnable", &Manager::lowResourceEnable)
      .StaticField("UNLOAD_INTERVAL", &Manager::UNLOAD_INTERVAL)
      .StaticField("unloadTime", &Manager::unloadTime)
      .StaticField("MIN_GC_TIME", &Manager::MIN_GC_TIME)
      .StaticField("EDITOR_SAFE_MEMORY", &Manager::EDITOR_SAFE_MEMORY)
      .StaticField("IPHONE_SAFE_MEMORY", &Manager::IPHONE_SAFE_MEMORY)
      .StaticField("OTHER_SAFE_MEMORY", &Manager::OTHER_SAFE_MEMORY)
      .StaticField("ERROR_RES_NAME", &Manager::ERROR_RES_NAME)
      .StaticProperty("Root", &Manager::Root)
      .StaticProperty("PACKAGE_FILE_ENABLE", &Manager::PACKAGE_FILE_ENABLE)
      .Field("loadResEvent", &Manager::loadResEvent)
      .Field("loadResSyncEvent", &Manager::loadResSyncEvent)
      .Field("funResNameOverride", &Manager::funResNameOverride)
      .Field("resHolder", &Manager::resHolder, kUnstored)
      .Property("RealtimeSinceStartup", &Manager::RealtimeSinceStartup)
      .Method("LoadResource", &Manager::LoadResource, Defaults(ResourceMask::DEFAULT))
      .Method("LoadResources", &Manager::LoadResources)
      .Method("LoadResourceSync", &Manager::LoadResourceSync, Defaults(false))
      .Method("AddHoldRes", &Manager::AddHoldRes)
      .Method("ClearHoldRes", &Manager::ClearHoldRes)
      .Method("SetFunResNameOverride", &Manager::SetFunResNameOverride)
      .Method("PackageFileReadBytes",
              [](Manager& self, std::string_view name, std::optional<std::string>& buffer, int& length) {
                const std::optional<RawBytes> bytes = self.PackageFileReadBytes(name);
                buffer = bytes ? std::optional<std::string>(bytes->Text()) : std::nullopt;
                length = bytes ? bytes->length : 0;
                return bytes.has_value();
              })
      .Method("PackageFileContains", &Manager::PackageFileContains)
      .Method("GetPackageFileRoots", [](Manager&) { return Manager::GetPackageFileRoots(); })
      .Method("CheckResourceName", &Manager::CheckResourceName)
      .Method("TryGetLowLeveResourceName", &Manager::TryGetLowLeveResourceName)
      .Method("GetLoader", &Manager::GetLoader)
      .Method("ResourceGC", &Manager::ResourceGC)
      .Method("ForceResourceGC", &Manager::ForceResourceGC)
      .StaticMethod("IsResourceExists", &Manager::IsResourceExists)
      .StaticMethod("GetRealFileFullPath", &Manager::GetRealFileFullPath, Defaults(false))
      .StaticMethod("GetRealDirectoryFullPath", &Manager::GetRealDirectoryFullPath)
      .StaticMethod("CreateErrorBox", &Manager::CreateErrorBox);
  DescribeListening<const Manager::LoadedCallback&, const Manager::GroupLoadedCallback&>(manager);
  DescribeListening<ILoadResourceListener&, ILoadResourceGroupListener&>(manager);

  types.Class<ILoadResourceListener>("ILoadResourceListener");
  types.Class<ILoadResourceGroupListener>("ILoadResourceGroupListener");
  types.Class<MBErrorRes, Component>("MBErrorRes").Field("resourceName", &MBErrorRes::resourceName);
  types.Class<ResHolder>("ResHolder").Method("Add", &ResHolder::Add).Method("Clear", &ResHolder::Clear);
  types.Class<Loader>("Loader").Property("Type", &Loader::Type).Method("Contains", &Loader::Contains);
  using enum LoaderType;
  types.Enum<EngineAsyncOperation, LoaderType::Asset, AssetBundle, ZipEntry, ZipFile, SoleFile, SoloAsset,
             EditorSoloAsset, ResourceAsset, AssetInSingleBundle>("LoaderType");
}

void DescribeHandles(reflect::Registry& types) {
  types.Class<ResourceMask>("ResourceMask")
      .Constant("DEFAULT", ResourceMask::DEFAULT)
      .Constant("HIGH_RES_ONLY", ResourceMask::HIGH_RES_ONLY)
      .StaticMethod("CanReuse", &ResourceMask::CanReuse)
      .StaticMethod("HighResOnly", &ResourceMask::HighResOnly);
  types.Class<ResourceRequest2>("ResourceRequest2")
      .Property("ResourceName", &ResourceRequest2::ResourceName)
      .Property("Progress", &ResourceRequest2::Progress)
      .Property("IsLoaded", &ResourceRequest2::IsLoaded)
      .Method("ToAnyAsset", &ResourceRequest2::ToAnyAsset)
      .Method("Dispose", &ResourceRequest2::Dispose);

  using Group = ResourceRequestGroup2;
  types.Class<Group>("ResourceRequestGroup2")
      .Constructor<Group::RequestList>(Defaults(nullptr))
      .StaticProperty("Empty", &Group::Empty)
      .Property("Handle", &Group::Handle)
      .Property("Requests",
                [](Group& self) { return self.Requests() ? std::optional(*self.Requests()) : std::nullopt; })
      .Property("Progress", &Group::Progress)
      .Property("IsLoaded", &Group::IsLoaded)
      .Method("Add", Overload<const Ref<ResourceRequest2>&>(&Group::Add))
      .Method("Add", Overload<const Ref<Group>&>(&Group::Add))
      .Method("Dispose", &Group::Dispose);

  types.Class<AnyAsset>("AnyAsset")
      .Property("ResourceName", &AnyAsset::ResourceName)
      .Property("ReferenceCount", &AnyAsset::ReferenceCount)
      .Property("instance", &AnyAsset::instance)
      .Property("texture", &AnyAsset::texture)
      .Property("texture2D", &AnyAsset::texture2D)
      .Property("texture3D", &AnyAsset::texture3D)
      .Property("shader", &AnyAsset::shader)
      .Property("material", &AnyAsset::material)
      .Property("rfile", &AnyAsset::rfile)
      .Property("dataAsset", &AnyAsset::dataAsset)
      .Property("sprite", &AnyAsset::sprite)
      .Property("engineObj", &AnyAsset::engineObj)
      .Property("animationClip", &AnyAsset::animationClip)
      .Property("font", &AnyAsset::font)
      .Method("Release", &AnyAsset::Release)
      .Method("ReleaseImmediately", &AnyAsset::ReleaseImmediately)
      .Method("IncreaseReferenceCount", &AnyAsset::IncreaseReferenceCount)
      .Method("DecreaseReferenceCount", &AnyAsset::DecreaseReferenceCount)
      .Method("SpawnInstance", &AnyAsset::SpawnInstance)
      .Method("Recycle", &AnyAsset::Recycle);
  types.Class<RFile>("RFile")
      .Property("Name", &RFile::Name)
      .Property("NumBytesToRead", &RFile::NumBytesToRead)
      .Property("Buffer", [](RFile& self) {
        const std::optional<RawBytes> bytes = self.Contents();
        return bytes ? std::optional<std::string>(bytes->Text()) : std::nullopt;
      });
}

void DescribeSettings(reflect::Registry& types) {
  types.Class<ResourcePoolSetting>("ResourcePoolSetting")
      .StaticField("PoolProxy_MaxCacheSize", &ResourcePoolSetting::PoolProxy_MaxCacheSize)
      .StaticMethod("SetNodePoolExpirationTimeScale", &ResourcePoolSetting::SetNodePoolExpirationTimeScale)
      .StaticMethod("SetInstancePoolExpirationTimeScale", &ResourcePoolSetting::SetInstancePoolExpirationTimeScale)
      .StaticMethod("SetObjectCacheExpirationTimeScale", &ResourcePoolSetting::SetObjectCacheExpirationTimeScale)
      .StaticMethod("SetPoolMaxCacheSizeByScale", &ResourcePoolSetting::SetPoolMaxCacheSizeByScale);
  types.Class<AssetbundleSetting>("AssetbundleSetting")
      .StaticMethod("SetMaxSameTimeAssetLoading", &AssetbundleSetting::SetMaxSameTimeAssetLoading)
      .StaticMethod("SetMaxAssetUnloadPerFrame", &AssetbundleSetting::SetMaxAssetUnloadPerFrame)
      .StaticMethod("SetMaxSameTimeBundleLoading", &AssetbundleSetting::SetMaxSameTimeBundleLoading)
      .StaticMethod("SetMaxBundleUnloadPerFrame", &AssetbundleSetting::SetMaxBundleUnloadPerFrame);
  types.Class<DebugAssetBundle>("DebugAssetBundle")
      .StaticMethod("FindAssetOrBundle", &DebugAssetBundle::FindAssetOrBundle)
      .StaticMethod("GetDebugInfo", &DebugAssetBundle::GetDebugInfo);
}

void DescribeRecords(reflect::Registry& types) {
  using Mapping = SingleBundleAssetLoader::SingleBundlesMapping;
  types.Struct<SyncLoadAssets>("SyncLoadAssets").Field("data", &SyncLoadAssets::data);
  types.Struct<Mapping::Item>("SingleBundlesMapping.Item")
      .Field("releaseAssetPath", &Mapping::Item::releaseAssetPath)
      .Field("singleAssetPath", &Mapping::Item::singleAssetPath);
  types.Struct<Mapping>("SingleBundlesMapping").Field("items", &Mapping::items);
}

}  // namespace

void RegisterResources(reflect::Registry& types) {
  DescribeManager(types);
  DescribeHandles(types);
  DescribeSettings(types);
  DescribeRecords(types);
  RegisterResourceMappings(types);
  RegisterPackageFiles(types);
}

}  // namespace quorvel
