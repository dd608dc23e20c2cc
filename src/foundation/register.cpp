/*
 * Sets up the foundation layer in one call. RegisterFoundation prepares the list cache first, then
 * passes the same registry through each Describe function, which adds its own types to it;
 * DescribeRangeValues, for instance, adds the float ranges and DescribeTimer adds Timer.
 */
#include "foundation/register.h"

#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "foundation/containers/list_cache.h"
#include "foundation/disposable.h"
#include "foundation/editing/sub_data_asset.h"
#include "foundation/helpers/assembly_helper.h"
#include "foundation/helpers/clipboard_utility.h"
#include "foundation/helpers/extented_component.h"
#include "foundation/persistence/serializable.h"
#include "foundation/values/timer.h"

namespace quorvel {

void RegisterFoundation(reflect::Registry& types) {
  ListCache::Prepare();
  DescribeEditorPaths(types);
  DescribeDisposable(types);
  DescribeAssemblyHelper(types);
  DescribeClipboardUtility(types);
  DescribeGetComponentEx(types);
  DescribeLayerUtil(types);
  DescribePathTools(types);
  DescribePhysicsQueries(types);
  DescribeRangeValues(types);
  DescribeSerializables(types);
  DescribeTimer(types);
  DescribeSubDataAsset(types);
}

}  // namespace quorvel
