#include "engine/host/host.h"

#include <gmock/gmock.h>

#include "engine/platform/command_line.h"

namespace quorvel {
namespace {

/// The help that a program which adds `options` prints.
std::string Help(HostOptions options) {
  CommandLine line("program", "Runs the engine.");
  options.AddTo(line);
  const char* arguments[] = {"program", "--help"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(line.Parse(2, arguments), 0);
  return testing::internal::GetCapturedStdout();
}

TEST(HostOptionsTest, TheFrameLimitIsSaidToWaitForTheGameOnlyInAProgramWhoseGameStartsLater) {
  const std::string game = Help({.isPlaying = [] { return true; }});
  EXPECT_THAT(game, testing::HasSubstr("counted once the game has started"));
  // The editor never plays: its frames count from the first.
  const std::string editor = Help({});
  EXPECT_THAT(editor, testing::HasSubstr("Quit after this many frames"));
  EXPECT_THAT(editor, testing::Not(testing::HasSubstr("counted once")));
}

}  // namespace
}  // namespace quorvel
