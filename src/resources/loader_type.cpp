/*
 * Registers LoaderType for reflection under that name; the enumerators are listed by hand, so a
 * new one needs adding here.
 */
#include "resources/loader_type.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeLoaderType(reflect::Registry& types) {
  using enum LoaderType;
  types.Enum<EngineAsyncOperation, LoaderType::Asset, AssetBundle, ZipEntry, ZipFile, SoleFile, SoloAsset,
             EditorSoloAsset, ResourceAsset, AssetInSingleBundle>("LoaderType");
}

}  // namespace quorvel
