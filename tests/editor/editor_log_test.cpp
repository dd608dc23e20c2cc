// The editor started in the game's own home, as it is by default.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "support/emulator.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// Each start moves the editor's own log of the run before aside, and leaves the game's two where they are.
TEST(EditorLogTest, TwoEditorStartsInTheGamesHomeLeaveTheGamesLogsAsTheyWere) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The programs are not run under emulation from here";
  test::TempFolder folder;
  const std::string home = folder.Path("home"), project = folder.Path("project");
  std::filesystem::copy(QUORVEL_SAMPLE_SOURCE, project, std::filesystem::copy_options::recursive);
  files::WriteText(home + "/logs/quorvel.log", "the game's run");
  files::WriteText(home + "/logs/last-quorvel.log", "the game's run before");
  for (int start = 1; start <= 2; ++start) {
    const std::string terminal = folder.Path(fmt::format("start-{}.log", start));
    const std::string command = fmt::format("'{}' --project '{}' --home '{}' --headless --frames 5 > '{}' 2>&1",
                                            QUORVEL_EDITOR, project, home, terminal);
    EXPECT_EQ(std::system(command.c_str()), 0) << files::ReadText(terminal);
    EXPECT_TRUE(text::Contains(files::ReadText(terminal),
                               "The whole log of this run is in " + home + "/logs/quorvel-editor.log"))
        << files::ReadText(terminal);
  }
  EXPECT_EQ(files::ReadText(home + "/logs/quorvel.log"), "the game's run");
  EXPECT_EQ(files::ReadText(home + "/logs/last-quorvel.log"), "the game's run before");
  EXPECT_TRUE(text::Contains(files::ReadText(home + "/logs/last-quorvel-editor.log"), "CoreMain.Init"));
}

}  // namespace
}  // namespace quorvel
