#include <gmock/gmock.h>
#include <filesystem>

#include "packer/packer.h"
#include "packer/packer_test.h"
#include "support/installed_game.h"

namespace quorvel {
namespace {

using testing::HasSubstr;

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
  const std::string secretKey = std::string(128, 'c') + "\n";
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
    files::Remove(path);
  }
}

}  // namespace
}  // namespace quorvel
