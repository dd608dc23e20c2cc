/*
 * Describes the asset classes to the registry and ties each file extension to its importer.
 */
#include "engine/assets/register.h"

#include "engine/assets/asset_store.h"
#include "engine/assets/built_in_assets.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/assets/importer.h"
#include "engine/assets/named_scenes.h"
#include "engine/assets/template.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"

namespace quorvel {

void RegisterAssets(reflect::Registry& types) {
  DescribeAssetKinds(types);
  DescribeTemplate(types);
  DescribeBuiltInAssets(types);
  DescribeSceneLoadMode(types);

  // These have no reference function of their own; their references are found by searching the
  // JSON.
  for (const char* extension : {".prefab", ".scene", ".asset"}) Importers::RegisterDescribed(extension);
  Importers::Register(".manifest", {&BundleManifest::Import});
  // The second function states that texts refer to nothing. Without it, a ".json" text that
  // contains "$asset" would have its paths taken for files it needs.
  const Importer text{
      [](ImportContext& context) { return MakeRef<TextAsset>(std::string(context.Text())); },
      [](std::string_view, std::span<const uint8_t>) { return std::vector<std::string>(); },
  };
  for (const char* extension : {".txt", ".bytes", ".json", ".csv", ".xml"}) Importers::Register(extension, text);
}

}  // namespace quorvel
