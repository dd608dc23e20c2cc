#include <gmock/gmock.h>

#include "actions/action_files.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/base/files.h"
#include "engine/platform/zip_reader.h"
#include "foundation/path_tools.h"
#include "packer/commands.h"
#include "packer/steps.h"
#include "resources/mapping/asset_file_mapping.h"
#include "support/core_test.h"
#include "support/installed_game.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Tree = std::map<std::string, Bytes>;

Tree ReadTree(const std::string& root) {
  Tree tree;
  for (const std::string& path : files::ListFiles(root, files::Depth::All)) {
    tree[path.substr(root.size() + 1)] = files::Read(path);
  }
  return tree;
}

class PackerTest : public test::CoreTest {
 protected:
  PackerTest() {
    for (int i = 0; i < 100; ++i) folder.Write(fmt::format("source/scripts/ui/{}.lua", i), std::string(i * 9, '-'));
    folder.Write("source/scripts/.hidden/Init.lua", "");
    folder.Write("source/data/Init.json", "{}");
    folder.Write("source/assets/Props/Lamp.prefab", R"({"look": {"$asset": "Looks/Lamp.asset"}})");
    folder.Write("source/assets/Looks/Lamp.asset", R"({"map": {"$asset": "maps/glow.bin#part"}})");
    folder.Write("source/assets/maps/glow.bin", "glow");
    folder.Write("source/files/asset_priority.txt", "");
    folder.Write("source/product/cur_version", "1.0");
  }
};

TEST_F(PackerTest, ReferencesBecomeDependencesBetweenAssetsAndBundles) {
  test::InstallGame(folder);
  const auto lamp = AssetDependenceAssetMappingRunningTimeTrieTree::GetFromGameData()->GetAsset("Props/Lamp.prefab");
  EXPECT_EQ(lamp.value().bundle_name, "props/lamp.prefab.bundle");
  EXPECT_THAT(lamp.value().ref_assets, ElementsAre("Looks/Lamp.asset"));
  EXPECT_THAT(AssetFileMapping::LoadAssetManifest()->AllDependencies(lamp->bundle_name),
              ElementsAre("maps.bundle", "looks.bundle"));
  EXPECT_EQ(ZipReader(Folders::Package()).Find("assets/productdata/cur_version"), 0);
  // The tools' merged mapping of the one bundle build is the asset folder's own.
  const std::string assetFolder = files::Join(PathTools::BuildinGameDataPath(), "asset");
  const std::string merged = files::ReadText(files::Join(assetFolder, "merged_res_mapping.json"));
  EXPECT_EQ(merged, files::ReadText(files::Join(assetFolder, "res_mapping.json")));
  EXPECT_THAT(merged, HasSubstr(R"("Props/Lamp.prefab")"));
}

TEST_F(PackerTest, ListedActionsAreCompiledAndAMissingOneIsRefused) {
  folder.Write(
      "source/data/gfxaction/gfx_action_path_list.json",
      R"({"GFXActionPathList": [{"ModelName": "m", "Actions": [{"Name": "a", "Path": "gfxaction/a.json"}]}]})");
  const PackOptions options{.source = folder.Path("source"), .output = folder.Path("game")};
  EXPECT_THROW(PackGame(options), Failure);
  folder.Write("source/data/gfxaction/a.json", R"({"EffectiveTime": 2})");
  PackJob job(options);
  packer::CollectSources(job);
  packer::CompileActions(job);
  const auto database = action_files::ReadBinary(files::Read(job.data.at("gfxaction/gfxaction.bytes")));
  EXPECT_EQ(database->LoadData("m", "a")->EffectiveTime, 2);
}

TEST_F(PackerTest, TheSameSourcesGiveTheSameBytesAndNothingStaleStays) {
  const std::string first = folder.Path("first"), second = folder.Path("second");
  PackGame({.source = folder.Path("source"), .output = first});

  std::filesystem::rename(folder.Path("source"), folder.Path("moved"));
  const std::string stale = folder.Write("moved/data/old/file", "");
  PackGame({.source = folder.Path("moved"), .output = second, .packageFiles = true});
  files::Remove(stale);
  folder.Write("second/notes.txt", "the user's own");
  PackGame({.source = folder.Path("moved/"), .output = second});

  Tree again = ReadTree(second);
  EXPECT_EQ(again.erase("notes.txt"), 1u);
  EXPECT_TRUE(again == ReadTree(first));
}

TEST_F(PackerTest, AFailureNamesItsFileAndLeavesTheOutputAlone) {
  test::InstallGame(folder);
  const Tree before = ReadTree(folder.Path("content"));
  const std::pair<const char*, const char*> faults[] = {
      {"assets/dangling.asset", R"({"a": {"$asset": "nowhere.png"}})"},
      {"assets/broken.prefab", R"({"a": {"$asset": )"},
      {"assets/maps/GLOW.bin", ""},
      {"assets/灯.bin", ""},
      {"scripts/Init.json", ""},
      {"files/asset/asset", ""}};
  for (const auto& [name, text] : faults) {
    const std::string path = folder.Write(fmt::format("source/{}", name), text);
    EXPECT_THAT([&] { test::InstallGame(folder); }, testing::ThrowsMessage<Failure>(HasSubstr(path)));
    EXPECT_TRUE(ReadTree(folder.Path("content")) == before) << name;
    files::Remove(path);
  }
}

TEST(PackCommand, ExitCodesTellSuccessFailureAndMisuseApart) {
  const test::TempFolder folder;
  folder.Write("source/scripts/Init.lua", "");
  const std::string source = folder.Path("source"), output = folder.Path("game");
  const auto run = [](std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "quorvel-pack");
    return RunPackCommand(static_cast<int>(arguments.size()), arguments.data());
  };
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(run({"game", source.c_str()}), 2);
  EXPECT_EQ(run({"game", output.c_str(), output.c_str()}), 1);
  EXPECT_EQ(run({"game", source.c_str(), output.c_str()}), 0);

  const std::string index = output + "/buildin/gamedata/script64/main.zip.index";
  EXPECT_TRUE(files::Remove(index));
  EXPECT_EQ(run({"index", output.c_str()}), 0);
  EXPECT_TRUE(files::IsFile(index));
}

}  // namespace
}  // namespace quorvel
