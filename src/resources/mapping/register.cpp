/*
 * Registers the descriptions of the mapping records with reflection, handing one registry to each
 * describer in turn.
 */
#include "resources/mapping/register.h"

#include "engine/reflect/registry.h"
#include "resources/mapping/asset_bundle_dependence.h"
#include "resources/mapping/mapping_files.h"

namespace quorvel {

void RegisterResourceMappings(reflect::Registry& types) {
  DescribeMappingFiles(types);
  DescribeAssetDependenceMapping(types);
}

}  // namespace quorvel
