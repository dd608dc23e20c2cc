#include <vector>

#include "engine/base/text/text.h"
#include "packer/commands.h"
#include "packer/packer_test.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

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

  // The layout with a folder for each application version is read by no launcher, so it is never signed.
  const std::string deploy = folder.Path("deploy"), key = folder.Path("publisher.key");
  folder.Write("deploy/main/notset/inner/aos/app/quorvel_1.0.2.apk", "apk");
  EXPECT_EQ(run({"make-key", key.c_str()}), 0);
  EXPECT_EQ(run({"release-by-app", deploy.c_str(), "2", "--key", key.c_str()}), 1);
  EXPECT_EQ(run({"release-by-app", deploy.c_str(), "2"}), 0);
}

TEST(PackCommand, PackingOrPublishingWithoutAKeySaysSoOnceToThePublisher) {
  const test::TempFolder folder;
  folder.Write("source/scripts/Init.lua", "");
  folder.Write("source/product/launcher_setting.json", R"({"infos": []})");
  folder.Write("source/product/cur_version", "1");
  const std::string source = folder.Path("source"), game = folder.Path("game"), deploy = folder.Path("deploy");
  const std::string key = folder.Path("publisher.key"), publicKey = key + ".pub";
  /// How often the command's terminal output holds `said`.
  const auto times = [](std::vector<const char*> arguments, std::string_view said) {
    arguments.insert(arguments.begin(), "quorvel-pack");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunPackCommand(static_cast<int>(arguments.size()), arguments.data()), 0);
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    return text::Split(output, std::string(said)).size() - 1;
  };
  ASSERT_EQ(times({"make-key", key.c_str()}, "Nothing is signed"), 0u);
  EXPECT_EQ(times({"game", source.c_str(), game.c_str()}, "no publisher's key"), 1u);
  EXPECT_EQ(times({"game", source.c_str(), game.c_str(), "--public-key", publicKey.c_str()}, "no publisher's key"), 0u);
  EXPECT_EQ(times({"announce", deploy.c_str(), "local://deploy/", "1.0.1.1"}, "Nothing is signed"), 1u);
  EXPECT_EQ(
      times({"announce", deploy.c_str(), "local://deploy/", "1.0.1.1", "--key", key.c_str()}, "Nothing is signed"), 0u);
}

}  // namespace
}  // namespace quorvel
