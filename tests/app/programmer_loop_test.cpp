// The programmer's loop, on the real client: an edited script seen at the next start with no packing in between, and
// a game packed for updates but not yet published.

#include <gmock/gmock.h>

#include <algorithm>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "support/emulator.h"
#include "support/game/game_test.h"
#include "support/program.h"

namespace quorvel {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kInit = R"(
  Main = {}
  function Main.Init()
    print("greeting: " .. require("Greeting") .. ", " .. require("configs.Word"))
    local found, extra = pcall(require, "Extra")
    print("extra: " .. (found and extra or "none"))
    print("missing: " .. select(2, pcall(require, "Missing.Module")))
  end
  function Main.Update() Engine.Quit() end)";

class ProgrammerLoopTest : public test::GameTest {
 public:
  /// The lines of a headless run of the real client on the installed game, with `more` on its command line.
  std::vector<std::string> Run(const std::vector<std::string>& more = {},
                               const std::function<bool(const std::vector<std::string>&)>& onLine = {}) {
    std::vector<std::string> command{
        QUORVEL_CLIENT, "--headless", "--size",           "64x64",  "--frames",
        "30",           "--content",  Folders::Content(), "--home", folder.Path("client-home")};
    command.insert(command.end(), more.begin(), more.end());
    run = test::RunProgram(test::BuiltProgram(command), onLine);
    for (std::string& line : run.lines) line = std::string(text::TrimEnd(line, "\n"));
    return run.lines;
  }

  test::ProgramRun run;
};

TEST_F(ProgrammerLoopTest, AnEditedScriptShowsAtTheNextStartWithTheSourceFolderAndTheInstalledGameStaysAsPacked) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The programs are not run under emulation from here";
  Install({{"scripts/Init.lua", kInit},
           {"scripts/Greeting.lua", "return 'packed'"},
           {"data/configs/Word.lua", "return 'packed word'"}});
  EXPECT_THAT(Run(), Contains("greeting: packed, packed word"));

  folder.Write("source/scripts/Greeting.lua", "return 'edited'");
  folder.Write("source/data/configs/Word.lua", "return 'edited word'");
  folder.Write("source/scripts/Extra.lua", "return 'only in the source'");
  const std::vector<std::string> lines = Run({"--source", folder.Path("source")});
  EXPECT_EQ(run.code, 0);
  EXPECT_THAT(lines, Contains("greeting: edited, edited word"));
  EXPECT_THAT(lines, Contains("extra: only in the source"));
  EXPECT_THAT(lines, Contains(HasSubstr("Scripts and data come from " + folder.Path("source") + " first")));
  // A module that is nowhere names the places in the source where it was looked for, before the installed game's.
  for (const char* under : {"scripts", "data"}) {
    EXPECT_THAT(lines,
                Contains(HasSubstr(fmt::format("no file '{}/{}/Missing/Module.lua'", folder.Path("source"), under))));
  }
  EXPECT_THAT(lines, Contains(HasSubstr("no file 'Missing/Module.lua' in '")));

  // Without the option the installed game is what was packed.
  EXPECT_THAT(Run(), Contains("greeting: packed, packed word"));
  EXPECT_THAT(run.lines, Contains("extra: none"));
  EXPECT_THAT(run.lines, Not(Contains(HasSubstr(folder.Path("source") + "/scripts/Missing"))));

  // A folder that is not a game's source is refused before the game plays: the scripts folder names the source.
  const std::string notASource = fmt::format(
      "--source: '{}' is not a game's source folder: it must hold scripts/ (with Init.lua) or data/, as the source "
      "folder that `quorvel-pack game` packs does",
      folder.Path("source/scripts"));
  for (const auto& [given, said] :
       {std::pair(folder.Path("nowhere"), "--source: there is no folder '" + folder.Path("nowhere") + "'"),
        std::pair(folder.Path("source/scripts"),
                  notASource + "; give the game's source above it, '" + folder.Path("source") + "'")}) {
    EXPECT_THAT(Run({"--source", given}), Contains(HasSubstr(said)));
    EXPECT_EQ(run.code, 1) << given;
    EXPECT_THAT(run.lines, Not(Contains(HasSubstr("greeting")))) << given;
  }
  // With only one of the two, the run says which one it reads.
  files::RemoveFolder(folder.Path("source/data"));
  EXPECT_THAT(Run({"--source", folder.Path("source")}),
              Contains(HasSubstr("Scripts come from " + folder.Path("source") + " first")));
  EXPECT_THAT(run.lines, Contains("greeting: edited, packed word"));
}

TEST_F(ProgrammerLoopTest, AGameThatServesItselfSaysAtOnceThatItsDeployFolderIsMissingOrEmptyAndHowToPublish) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The programs are not run under emulation from here";
  Install({{"product/launcher_setting.json", files::ReadText(QUORVEL_SAMPLE_FOLDER "/product/launcher_setting.json")},
           {"product/cur_version", "1"}});
  const std::string deploy = Folders::Content() + "/deploy";
  const std::string publish = fmt::format(
      "Publish the installed version 1 there with `quorvel-pack release-app {0} 1 --package {1}`, then "
      "`quorvel-pack announce {0} local://deploy/ 1.0.1.1`",
      deploy, Folders::Package());
  for (const std::string& found :
       {"The game has no deploy folder " + deploy, deploy + " announces no version: it has no dirserver.json"}) {
    // Run to its end, which the check's box with its two buttons brings at once: the folder is said once, and no
    // request that can only fail adds lines of its own.
    const std::vector<std::string> lines = Run();
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(
        std::ranges::count_if(lines, [](const std::string& line) { return text::Contains(line, "quorvel-pack"); }), 1);
    EXPECT_THAT(lines, Contains(HasSubstr(fmt::format("{}. {}", found, publish))));
    EXPECT_THAT(lines, Contains(HasSubstr("The check for updates failed. Try again?")));
    for (const char* unsaid : {"404", "write file error", "Download Error"})
      EXPECT_THAT(lines, Not(Contains(HasSubstr(unsaid)))) << unsaid;
    files::CreateFolder(deploy);
  }
}

}  // namespace
}  // namespace quorvel
