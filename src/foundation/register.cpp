#include "foundation/register.h"

#include "foundation/containers/list_cache.h"

namespace quorvel {

void RegisterFoundation(reflect::Registry& types) {
  ListCache::Prepare();
  DescribeEditorPaths(types);
  DescribePathTools(types);
  DescribeRangeValues(types);
}

}  // namespace quorvel
