/*
 * Makes the types of the resource code known to the reflection registry. `RegisterResources`
 * passes one registry through a fixed row of describing functions, which live beside the types
 * they describe, and then through the registration functions of the mappings and the package
 * files. It keeps no state of its own.
 */
#include "resources/register.h"

#include "engine/reflect/registry.h"
#include "resources/any_asset.h"
#include "resources/bundles/asset_resource.h"
#include "resources/bundles/assetbundle_setting.h"
#include "resources/bundles/bundle_resource.h"
#include "resources/development/debug_asset_bundle.h"
#include "resources/development/single_bundle_asset_loader.h"
#include "resources/loader_type.h"
#include "resources/loading/loader.h"
#include "resources/mapping/register.h"
#include "resources/packages/register.h"
#include "resources/pools/resource_pool_setting.h"
#include "resources/raw/rfile.h"
#include "resources/res_holder.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"

namespace quorvel {

// A describing function has no effect until something calls it, so a newly reflected resource type
// needs a call here or in one of the two `Register` functions at the end.
void RegisterResources(reflect::Registry& types) {
  DescribeResourceManager(types);
  DescribeResourceListeners(types);
  DescribeMBErrorRes(types);
  DescribeResHolder(types);
  DescribeLoader(types);
  DescribeLoaderType(types);
  DescribeResourceRequests(types);
  DescribeAnyAsset(types);
  DescribeRFile(types);
  DescribeResourcePoolSetting(types);
  DescribeAssetbundleSetting(types);
  DescribeDebugAssetBundle(types);
  DescribeSyncLoadAssets(types);
  DescribeSingleBundlesMapping(types);
  RegisterResourceMappings(types);
  RegisterPackageFiles(types);
}

}  // namespace quorvel
