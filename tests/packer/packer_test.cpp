/*
 * Packs the fixture's source tree and compares whole output trees or single package entries. The
 * tests cover repeatable output, failures that leave an installed game as it was, and the version
 * and identity of an updatable game.
 */
#include <gmock/gmock.h>
#include <filesystem>

#include "engine/platform/device.h"
#include "engine/platform/zip_reader.h"
#include "packer/packer.h"
#include "packer/packer_test.h"
#include "support/installed_game.h"

namespace quorvel {
namespace {

using testing::HasSubstr;

TEST_F(PackerTest, TheSameSourcesGiveTheSameBytesAndNothingStaleStays) {
  const std::string first = folder.Path("first"), second = folder.Path("second");
  PackGame({.source = folder.Path("source"), .output = first});

  // Moving the sources and packing to another folder would expose any path that had crept into the
  // output.
  std::filesystem::rename(folder.Path("source"), folder.Path("moved"));
  const std::string stale = folder.Write("moved/data/old/file", "");
  // This pass leaves a data file and package files behind that the last pass, without either, has
  // to clear away.
  PackGame({.source = folder.Path("moved"), .output = second, .packageFiles = true});
  files::Remove(stale);
  folder.Write("second/notes.txt", "the user's own");
  PackGame({.source = folder.Path("moved/"), .output = second});

  Tree again = ReadTree(second);
  // Erasing 1 entry proves that packing left the user's own file in place; without it the trees
  // must be equal.
  EXPECT_EQ(again.erase("notes.txt"), 1u);
  EXPECT_TRUE(again == ReadTree(first));
}

TEST_F(PackerTest, AFailureNamesItsFileAndLeavesTheOutputAlone) {
  // The working game has to be there before the snapshot, so that each failing install has
  // something it could damage.
  test::InstallGame(folder);
  const Tree before = ReadTree(folder.Path("content"));
  const std::string secretKey = std::string(128, 'c') + "\n";
  // Each entry must stop the packing by itself. `GLOW.bin`, for one, differs only in case from the
  // fixture's `glow.bin`.
  const std::pair<const char*, const char*> faults[] = {
      {"product/publisher.key", secretKey.c_str()},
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
    // Removed before the next round, or the next install could fail over this file instead of its
    // own.
    files::Remove(path);
  }
}

TEST_F(PackerTest, AnUpdatableGameTakesTheVersionGivenAndAnIdentityThatChangesOnlyWithWhatItHolds) {
  folder.Write("source/product/launcher_setting.json", R"({"infos": []})");
  const auto id = [&](std::string_view game) {
    const ZipReader package(folder.Path(fmt::format("{}/package.zip", game)));
    const ZipReader main(folder.Path(fmt::format("{}/main.1.{}.obb", game, DeviceFacts().packageName)));
    const std::string name = "assets/productdata/package_id";
    // The identity is stored in both archives, and the two copies must agree.
    EXPECT_EQ(AsText(package.Read(package.Find(name))), AsText(main.Read(main.Find(name))));
    return std::string(AsText(package.Read(package.Find(name))));
  };
  PackGame({.source = folder.Path("source"), .output = folder.Path("first"), .version = 7});
  const ZipReader package(folder.Path("first/package.zip"));
  EXPECT_EQ(AsText(package.Read(package.Find("assets/productdata/cur_version"))), "7");
  EXPECT_EQ(files::ReadText(folder.Path("first/buildin/productdata/cur_version")), "7");
  // The given version goes into the output only; the source keeps its own.
  EXPECT_EQ(files::ReadText(folder.Path("source/product/cur_version")), "1.0");

  PackGame({.source = folder.Path("source"), .output = folder.Path("again"), .version = 7});
  EXPECT_EQ(id("again"), id("first"));
  // The fixture wrote this script with 0 * 9 = 0 characters, so any text changes what the game
  // holds.
  folder.Write("source/scripts/ui/0.lua", "changed");
  PackGame({.source = folder.Path("source"), .output = folder.Path("changed"), .version = 7});
  EXPECT_NE(id("changed"), id("first"));
}

}  // namespace
}  // namespace quorvel
