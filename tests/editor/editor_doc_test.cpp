// The commands that the editor's page gives for playing an edited stage outside the editor, run as they stand on a
// copy of the sample's source.

#include <cstdlib>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "support/emulator.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

/// The lines of the page's code block that packs the project, or none.
std::vector<std::string> PackingCommands(std::string_view page) {
  for (const std::string& block : text::Split(page, "```")) {
    if (!text::Contains(block, "release-app")) continue;
    std::vector<std::string> lines = text::Split(block, '\n', text::Empties::Drop);
    std::erase_if(lines, [](const std::string& line) { return text::Trim(line).empty(); });
    return lines;
  }
  return {};
}

/// What the page says that a packed copy without its deploy folder stops at: the box's title and its question, as the
/// headless game logs them.
std::string BoxWithoutDeployFolder(std::string_view page) {
  const std::string flat = text::Join(text::Split(page, '\n'), " ");
  std::smatch found;
  std::regex_search(flat, found, std::regex(R"re(stops at a box titled "([^"]+)", "([^"]+)")re"));
  return found.empty() ? std::string() : found[1].str() + ": " + found[2].str();
}

TEST(EditorPageTest, ItsCommandsPackTheEditedProjectIntoAGameThatStartsAndLoadsTheStage) {
  if (test::UnderEmulation()) GTEST_SKIP() << "The programs are not run under emulation from here";
  test::TempFolder folder;
  const std::string page = files::ReadText(QUORVEL_EDITOR_PAGE);
  std::vector<std::string> commands = PackingCommands(page);
  ASSERT_EQ(commands.size(), 7u) << "the page's commands have changed";
  const std::string box = BoxWithoutDeployFolder(page);
  ASSERT_FALSE(box.empty()) << "the page no longer says where a copy without its deploy folder stops";
  // The checkout's build folder is this one, whose programs are those that were built.
  const std::filesystem::path build = folder.Path("build");
  std::filesystem::create_directories(build / "editor");
  std::filesystem::create_directory_symlink(QUORVEL_PROGRAMS, build / "bin");
  std::filesystem::copy(QUORVEL_SAMPLE_SOURCE, build / "editor/project", std::filesystem::copy_options::recursive);
  ASSERT_EQ(commands.front(), "cd build/release/editor");
  commands.front() = "cd " + (build / "editor").string();
  ASSERT_TRUE(commands.back().starts_with("../bin/quorvel --content"));
  // The game plays the island's leg of its tour headless, from a home of its own, and says whether it could.
  commands.back() += " --headless --legs terrain --home " + folder.Path("home");
  // Packed and not yet published, the game stops where the page says it does.
  const std::string unpublished = folder.Path("unpublished.log");
  commands.insert(commands.begin() + 4, fmt::format("../bin/quorvel --content game --headless --legs terrain --home {} "
                                                    "> {} 2>&1 || true",
                                                    folder.Path("unpublished-home"), unpublished));
  const std::string log = folder.Path("commands.log");
  const std::string script = folder.Path("commands.sh");
  files::WriteText(script, "set -e\n" + text::Join(commands, "\n") + "\n");
  const int status = std::system(fmt::format("sh {} > {} 2>&1", script, log).c_str());
  const std::string output = files::ReadText(log);
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(text::Contains(output, "tour: terrain ok")) << output;
  EXPECT_FALSE(text::Contains(output, "Network error")) << output;
  EXPECT_TRUE(text::Contains(files::ReadText(unpublished), box)) << files::ReadText(unpublished);
  // The game holds the key that signs what is published, and takes nothing unsigned.
  EXPECT_TRUE(files::IsFile((build / "editor/publisher.key").string()));
  EXPECT_FALSE(text::Contains(output, "no publisher's key")) << output;
  EXPECT_FALSE(text::Contains(output, ", unsigned")) << output;
}

}  // namespace
}  // namespace quorvel
