#include "resources/mapping/register.h"

#include "engine/reflect/registry.h"
#include "resources/mapping/asset_bundle_dependence.h"
#include "resources/mapping/mapping_files.h"

namespace quorvel {

void RegisterResourceMappings(reflect::Registry& types) {
  types.Struct<PackFileMapping::Item>("InPackLoader.FileMapping.Item")
      .Field("packName", &PackFileMapping::Item::packName)
      .Field("resourceNames", &PackFileMapping::Item::resourceNames);
  types.Struct<PackFileMapping>("InPackLoader.FileMapping").Field("items", &PackFileMapping::items);

  types.Struct<PackSpriteMapping::Item>("InPackLoader.SpriteMapping.Item")
      .Field("spriteName", &PackSpriteMapping::Item::spriteName)
      .Field("resourceName", &PackSpriteMapping::Item::resourceName)
      .Field("rect", &PackSpriteMapping::Item::rect)
      .Field("border", &PackSpriteMapping::Item::border)
      .Field("padding", &PackSpriteMapping::Item::padding);
  types.Struct<PackSpriteMapping>("InPackLoader.SpriteMapping").Field("items", &PackSpriteMapping::items);

  types.Struct<FileMapping>("FileMapping").Field("directories", &FileMapping::directories);

  types.Struct<AssetDependenceMapping::Asset>("AssetDependenceMapping.Asset")
      .Field("asset", &AssetDependenceMapping::Asset::asset)
      .Field("bundle_indexes", &AssetDependenceMapping::Asset::bundle_indexes);
  types.Struct<AssetDependenceMapping>("AssetDependenceMapping")
      .Field("assets", &AssetDependenceMapping::assets)
      .Field("bundle_names", &AssetDependenceMapping::bundle_names);
}

}  // namespace quorvel
