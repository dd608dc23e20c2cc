#include <gmock/gmock.h>

#include "engine/base/files.h"
#include "engine/platform/zip_writer.h"
#include "launcher/game_home.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

/// Installs a package whose launcher settings name the product `name`, or that has none for an empty one.
std::string InstallNamed(const test::TempFolder& folder, const std::string& content, std::string_view name) {
  files::CreateFolder(folder.Path(content));
  ZipWriter zip(folder.Path(content + "/package.zip"));
  zip.Add("assets/gamedata/script64/main.zip", "");
  if (!name.empty()) {
    zip.Add(
        "assets/productdata/launcher_setting.json",
        fmt::format(R"({{"infos": [{{"type": "product_info", "kvs": [{{"k": "product_name", "v": "{}"}}]}}]}})", name));
  }
  zip.Finish();
  return folder.Path(content);
}

TEST(GameHome, EachInstalledGameHasAFolderNamedAfterItAndNoOtherGamesFolder) {
  const test::TempFolder folder;
  const std::string sample = InstallNamed(folder, "sample/game", "Quendrasil");
  const std::string copy = InstallNamed(folder, "editor/game", "Quendrasil");
  EXPECT_THAT(GameFolderName(sample), testing::MatchesRegex("quendrasil-[0-9a-f]{8}"));
  // The same name, installed elsewhere, is another game; the same place, however written, is the same one.
  EXPECT_NE(GameFolderName(copy), GameFolderName(sample));
  EXPECT_EQ(GameFolderName(sample + "/../game/"), GameFolderName(sample));

  const std::string hex = "-" + GameFolderName(sample).substr(GameFolderName(sample).size() - 8);
  const std::vector<std::pair<std::string, std::string>> names = {{"Mój Świat 2!", "m-j-wiat-2"},
                                                                  {"../../etc", "etc"},
                                                                  {"  ", "game"},
                                                                  {std::string(90, 'A'), std::string(40, 'a')}};
  for (const auto& [name, word] : names) {
    InstallNamed(folder, "sample/game", name);
    EXPECT_EQ(GameFolderName(sample), word + hex) << name;
  }
  // Without settings, or with a package that does not read, the folder's name serves.
  InstallNamed(folder, "sample/game", "");
  EXPECT_EQ(GameFolderName(sample), "game" + hex);
  const std::string damaged = folder.Write("My Game/package.zip", "no zip");
  EXPECT_THAT(GameFolderName(files::Parent(damaged)), testing::MatchesRegex("my-game-[0-9a-f]{8}"));
}

}  // namespace
}  // namespace quorvel
