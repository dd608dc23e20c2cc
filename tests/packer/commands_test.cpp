/*
 * Calls the packer's command entry point inside the test process and judges it by its exit code,
 * its terminal output and the files it leaves. Each test works in its own temporary folder, and
 * `UserDataIn` places the user data, including the packer's log, under that folder. Commands build
 * on each other within a test: a key has to be made before it is passed on, and a game packed
 * before its index can be rebuilt.
 */
#include <vector>

#include <gmock/gmock.h>

#include "engine/base/text/text.h"
#include "packer/commands.h"
#include "packer/packer_test.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

/// Runs the packer as its command line would, and answers its exit code and what it told the terminal.
std::pair<int, std::string> RunTold(std::vector<const char*> arguments) {
  // The command expects a full argument list, so the program's name takes place 0 and `--help`
  // alone gives a count of 2.
  arguments.insert(arguments.begin(), "quorvel-pack");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = RunPackCommand(static_cast<int>(arguments.size()), arguments.data());
  // Standard output comes first and errors after it, whatever order they were written in.
  const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  return std::pair(code, said);
}

TEST(PackCommand, ExitCodesTellSuccessFailureAndMisuseApart) {
  const test::TempFolder folder;
  const test::UserDataIn data(folder);
  folder.Write("source/scripts/Init.lua", "");
  const std::string source = folder.Path("source"), output = folder.Path("game");
  const auto run = [](std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "quorvel-pack");
    return RunPackCommand(static_cast<int>(arguments.size()), arguments.data());
  };
  EXPECT_EQ(run({"--help"}), 0);
  // The output folder is left out: a command that cannot be understood gives 2, whereas one that
  // is understood but fails gives 1.
  EXPECT_EQ(run({"game", source.c_str()}), 2);
  EXPECT_EQ(run({"game", output.c_str(), output.c_str()}), 1);
  EXPECT_EQ(run({"game", source.c_str(), output.c_str()}), 0);

  const std::string index = output + "/buildin/gamedata/script64/main.zip.index";
  // Only the index is deleted, and `index` is told nothing of the sources, so it has to rebuild
  // the file from the packed game.
  EXPECT_TRUE(files::Remove(index));
  EXPECT_EQ(run({"index", output.c_str()}), 0);
  EXPECT_TRUE(files::IsFile(index));

  // The layout with a folder for each application version is read by no launcher, so it is never signed.
  const std::string deploy = folder.Path("deploy"), key = folder.Path("publisher.key");
  folder.Write("deploy/main/notset/inner/aos/app/quorvel_1.0.2.apk", "apk");
  EXPECT_EQ(run({"make-key", key.c_str()}), 0);
  EXPECT_EQ(run({"release-by-app", deploy.c_str(), "2", "--key", key.c_str()}), 1);
  // The same arguments without the key succeed, so the refusal above comes from the key alone.
  EXPECT_EQ(run({"release-by-app", deploy.c_str(), "2"}), 0);
}

TEST(PackCommand, TheTerminalSaysWhatWasPublishedAndWhereAndTheStepsLinesGoToTheLog) {
  const test::TempFolder folder;
  const test::UserDataIn data(folder);
  const std::string deploy = folder.Path("deploy"), trees = folder.Path("trees");
  // Each version's files lie in a folder named by its number; the command below takes the new
  // version first and then the one to patch from.
  folder.Write("trees/1/scripts/a.txt", "one");
  folder.Write("trees/2/scripts/a.txt", "two");
  const auto run = &RunTold;
  // A patch starts from the version file of its base, so version 1 must already be published.
  folder.Write("deploy/main/notset/inner/aos/patches/1/version_1.json",
               R"({"appVersion":"1.0","resVersion":1,"minAppVersion":1,"data":[]})");
  const auto [code, said] = run({"release-patch", deploy.c_str(), "2", "1", trees.c_str()});
  ASSERT_EQ(code, 0) << said;
  // The expression has to match the whole output, so a single line of the steps leaking to the
  // terminal would fail here.
  EXPECT_THAT(said, testing::MatchesRegex("Published the patch from version 1 to 2, its version file and its check "
                                          "list in .*/deploy/main/notset/inner/aos, unsigned\n"));
  const std::string log = files::ReadText(folder.Path("data/quorvel/logs/quorvel-pack.log"));
  EXPECT_THAT(log, testing::HasSubstr("begin CreatePatchFile"));

  // A failure names the log, whose lines stand as the steps wrote them.
  const auto [failed, complaint] = run({"release-patch", deploy.c_str(), "5", "4", trees.c_str()});
  EXPECT_EQ(failed, 1);
  EXPECT_THAT(complaint, testing::HasSubstr("version_4.json is missing, so nothing was written"));
  EXPECT_THAT(complaint, testing::HasSubstr("quorvel-pack.log"));

  // A file to publish that is not there is named in words, whichever command wants it.
  const std::string empty = folder.Path("trees/1");
  for (const std::vector<const char*>& command :
       {std::vector{"release-expansion", deploy.c_str(), "2", empty.c_str()},
        std::vector{"release-by-app", deploy.c_str(), "2"}, std::vector{"release-app", deploy.c_str(), "4"}}) {
    const auto [missing, told] = run(command);
    EXPECT_EQ(missing, 1) << command[0];
    EXPECT_THAT(told, testing::HasSubstr("There is no file ")) << command[0];
    // The Chinese words mean "does not exist"; the terminal must get the English sentence instead.
    EXPECT_THAT(told, testing::Not(testing::HasSubstr("不存在"))) << told;
  }
}

TEST(PackCommand, PackingOrPublishingWithoutAKeySaysSoOnceToThePublisher) {
  const test::TempFolder folder;
  const test::UserDataIn data(folder);
  folder.Write("source/scripts/Init.lua", "");
  folder.Write("source/product/launcher_setting.json", R"({"infos": []})");
  folder.Write("source/product/cur_version", "1");
  const std::string source = folder.Path("source"), game = folder.Path("game"), deploy = folder.Path("deploy");
  const std::string key = folder.Path("publisher.key"), publicKey = key + ".pub";
  /// How often the command's terminal output holds `said`.
  const auto times = [](std::vector<const char*> arguments, std::string_view said) {
    const auto [code, output] = RunTold(std::move(arguments));
    EXPECT_EQ(code, 0) << output;
    // Splitting at the phrase gives one piece more than there are occurrences: two pieces mean it
    // was said once.
    return text::Split(output, std::string(said)).size() - 1;
  };
  // Runs first because it writes the key files that the later commands name, hence the assertion
  // that stops the test.
  ASSERT_EQ(times({"make-key", key.c_str()}, "unsigned"), 0u);
  EXPECT_EQ(times({"game", source.c_str(), game.c_str()}, "no publisher's key"), 1u);
  // Packing needs only the public half of the key, while announcing below is given the key itself
  // to sign with.
  EXPECT_EQ(times({"game", source.c_str(), game.c_str(), "--public-key", publicKey.c_str()}, "no publisher's key"), 0u);
  EXPECT_EQ(times({"announce", deploy.c_str(), "local://deploy/", "1.0.1.1"}, "unsigned"), 1u);
  EXPECT_EQ(times({"announce", deploy.c_str(), "local://deploy/", "1.0.1.1", "--key", key.c_str()}, "unsigned"), 0u);
}

// As a programmer repacks version 1 after publishing a patch to version 4 from the game's own deploy folder.
TEST(PackCommand, PackingBelowTheVersionThatTheGamesDeployFolderAnnouncesWarnsThatTheLauncherInstallsThatOne) {
  const test::TempFolder folder;
  const test::UserDataIn data(folder);
  folder.Write("source/scripts/Init.lua", "");
  folder.Write("source/product/cur_version", "1");
  const std::string source = folder.Path("source"), game = folder.Path("game"), deploy = folder.Path("game/deploy");
  // The doubled braces come out as single ones, and only `{}` is filled in. Placeholders inside
  // `address` stay as they are, since an argument is not parsed as a format.
  const auto settings = [&](std::string_view address) {
    folder.Write(
        "source/product/launcher_setting.json",
        fmt::format(R"({{"infos": [{{"type": "manifest_server", "kvs": [{{"k": "main", "v": "{}"}}]}}]}})", address));
  };
  // Packs into the same game folder each time, so the `deploy` folder inside it must survive every
  // repacking for the later checks to mean anything.
  const auto pack = [&](std::vector<const char*> more = {}) {
    std::vector<const char*> arguments{"game", source.c_str(), game.c_str()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const auto [code, said] = RunTold(arguments);
    EXPECT_EQ(code, 0) << said;
    return said;
  };
  const std::string warning = fmt::format(
      "warning: {} already announces version 4, above the version 1 packed here: at the game's next start the "
      "launcher installs version 4 over it",
      deploy);
  settings("local://deploy/dirserver.json?purpose={0}&version={1}");
  // Nothing has been announced yet, so even a game that asks its own deploy folder gets no
  // warning.
  EXPECT_THAT(pack(), testing::Not(testing::HasSubstr("warning")));
  ASSERT_EQ(RunTold({"announce", deploy.c_str(), "local://deploy/", "1.0.1.4"}).first, 0);
  EXPECT_THAT(pack(), testing::HasSubstr(warning));
  // Only a lower version is warned about: an equal 4 and a higher 5 pass quietly. `--version`
  // takes precedence over the 1 in `cur_version`.
  for (const char* version : {"4", "5"}) {
    EXPECT_THAT(pack({"--version", version}), testing::Not(testing::HasSubstr("already announces"))) << version;
  }
  // The folder speaks for the game only where the game asks it.
  settings("https://updates.example.org/dirserver.json");
  // The folder still announces 4 and the game is still 1, so the address alone silences the
  // warning.
  EXPECT_THAT(pack(), testing::Not(testing::HasSubstr("already announces")));
}

}  // namespace
}  // namespace quorvel
