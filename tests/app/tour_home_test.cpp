// The client's tour, run as a person runs it, without a home of its own: what it leaves behind.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>

#include "engine/base/files.h"
#include "launcher/game_home.h"
#include "support/emulator.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

class TourHomeTest : public testing::Test {
 public:
  TourHomeTest() {
    std::filesystem::create_directories(folder.Path("data"));
    std::filesystem::create_directories(folder.Path("tmp"));
    std::filesystem::create_directories(folder.Path("home"));
  }

  /// Plays the sample's first leg with the user's data and temporary folders inside the test's, and a home of its
  /// own, as on a machine where nothing has run yet and no desktop session has a runtime folder; answers the exit
  /// code, and leaves the output in `output`.
  int Tour() { return Client("--legs boot"); }

  /// Runs the client headless with `more` on its command line, as `Tour` does.
  int Client(std::string_view more) {
    const std::string command = fmt::format(
        "env -u XDG_RUNTIME_DIR -u XDG_CONFIG_HOME HOME={} XDG_DATA_HOME={} TMPDIR={} {} --headless --size 64x64 {} "
        "> {} 2>&1",
        folder.Path("home"), folder.Path("data"), folder.Path("tmp"), QUORVEL_CLIENT, more, folder.Path("output.txt"));
    const int status = std::system(command.c_str());
    output = files::ReadText(folder.Path("output.txt"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// What is below `name` in the test's folder, each path relative to it, sorted.
  std::vector<std::string> Below(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path(name))) {
      found.push_back(std::filesystem::relative(entry.path(), folder.Path(name)));
    }
    std::ranges::sort(found);
    return found;
  }

  test::TempFolder folder;
  std::string output;
};

TEST_F(TourHomeTest, ATourLeavesOnlyItsLogInTheUsersDataFolderAndNothingInTheTemporaryOne) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The programs are not run under emulation from here";
  const std::string home = folder.Path("data/quorvel-tour");
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(Tour(), 0) << output;
    EXPECT_THAT(output, testing::HasSubstr("tour: boot ok"));
    EXPECT_THAT(output, testing::EndsWith(fmt::format("The whole log of this run is in {}/logs/quorvel.log\n", home)));
    EXPECT_THAT(Below("tmp"), testing::IsEmpty()) << "left in the temporary folder";
    // The second tour starts afresh, and keeps the first one's log as the last.
    std::vector<std::string> expected{"quorvel-tour", "quorvel-tour/logs", "quorvel-tour/logs/quorvel.log"};
    if (run == 1) expected.insert(expected.begin() + 2, "quorvel-tour/logs/last-quorvel.log");
    EXPECT_EQ(Below("data"), expected);
  }
}

TEST_F(TourHomeTest, ASecondTourAtOnceIsRefusedAndTouchesNothingOfTheFirst) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The programs are not run under emulation from here";
  const std::string home = folder.Path("data/quorvel-tour");
  const std::string kept = folder.Write("data/quorvel-tour/game/kept", "the first tour's");
  const int lock = open(home.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(Tour(), 1);
  close(lock);
  EXPECT_THAT(output, testing::HasSubstr("Another tour plays from " + home));
  EXPECT_TRUE(files::IsFile(kept));
}

// Without --home the game plays in a folder of its own, named after it, in the user's data folder; --home still
// chooses another.
TEST_F(TourHomeTest, AGamePlaysInItsOwnFolderOfTheUsersDataUnlessItIsGivenAHome) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The programs are not run under emulation from here";
  const std::string sample = files::Parent(files::Parent(QUORVEL_CLIENT)) + "/sample/game";
  const std::string own = folder.Path("data/quorvel/" + GameFolderName(sample));
  EXPECT_THAT(own, testing::MatchesRegex(".*/data/quorvel/quendrasil-[0-9a-f]{8}"));
  ASSERT_EQ(Client("--frames 2"), 0) << output;
  EXPECT_THAT(output, testing::EndsWith(fmt::format("The whole log of this run is in {}/logs/quorvel.log\n", own)));
  EXPECT_TRUE(files::IsFile(own + "/productdata/cur_version"));
  std::vector<std::string> top;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path("data/quorvel"))) {
    top.push_back(entry.path().filename());
  }
  EXPECT_THAT(top, testing::ElementsAre(files::Name(own)));

  const std::string given = folder.Path("given");
  ASSERT_EQ(Client("--frames 2 --home " + given), 0) << output;
  EXPECT_THAT(output, testing::EndsWith(fmt::format("The whole log of this run is in {}/logs/quorvel.log\n", given)));
  EXPECT_FALSE(files::IsFile(own + "/logs/last-quorvel.log"));
}

}  // namespace
}  // namespace quorvel
