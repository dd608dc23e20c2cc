/*
 * Installs a packed game and checks how references between source assets come out as dependences,
 * both in the asset mapping and in the bundle manifest.
 */
#include <gmock/gmock.h>

#include "engine/assets/bundle_manifest.h"
#include "engine/platform/zip_reader.h"
#include "foundation/path_tools.h"
#include "packer/packer_test.h"
#include "resources/mapping/asset_file_mapping.h"
#include "support/installed_game.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(PackerTest, ReferencesBecomeDependencesBetweenAssetsAndBundles) {
  test::InstallGame(folder);
  const auto lamp = AssetDependenceAssetMappingRunningTimeTrieTree::GetFromGameData()->GetAsset("Props/Lamp.prefab");
  EXPECT_EQ(lamp.value().bundle_name, "props/lamp.prefab.bundle");
  EXPECT_THAT(lamp.value().ref_assets, ElementsAre("Looks/Lamp.asset"));
  // The prefab names only the look, but the look refers to `maps/glow.bin#part`, so the manifest
  // lists both bundles, the deepest one first.
  EXPECT_THAT(AssetFileMapping::LoadAssetManifest()->AllDependencies(lamp->bundle_name),
              ElementsAre("maps.bundle", "looks.bundle"));
  // `Find` answers an entry's index, so 0 means that the version is the first entry of the
  // package.
  EXPECT_EQ(ZipReader(Folders::Package()).Find("assets/productdata/cur_version"), 0);
  // The tools' merged mapping of the one bundle build is the asset folder's own.
  const std::string assetFolder = files::Join(PathTools::BuildinGameDataPath(), "asset");
  const std::string merged = files::ReadText(files::Join(assetFolder, "merged_res_mapping.json"));
  EXPECT_EQ(merged, files::ReadText(files::Join(assetFolder, "res_mapping.json")));
  EXPECT_THAT(merged, HasSubstr(R"("Props/Lamp.prefab")"));
}

}  // namespace
}  // namespace quorvel
