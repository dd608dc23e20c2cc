/*
 * Captures stdout and stderr around log writes and compares them with the entries that listeners
 * receive: the echo level and the gloss change what the terminal shows, not what is heard. Both
 * settings and the listeners are shared through static or free functions, so each test puts back
 * what it set. The remaining tests check the wording of native stack frames and the counting of
 * repeated lines.
 */
#include <gmock/gmock.h>

#include "engine/base/log.h"
#include "engine/base/log_gloss.h"
#include "engine/base/repeated_lines.h"
#include "engine/base/text/text.h"

namespace quorvel {
namespace {

// One write and the exact text expected on each stream. With `trace` the text goes through
// WriteTrace, with `whole` through WriteFailure, otherwise through Write; `trace` wins if both are
// set.
struct EchoCase {
  const char* name;
  Log::Echo echo;
  LogKind kind;
  const char* terminalOut;
  const char* terminalErr;
  bool trace = false;
  bool whole = false;
};

// Each case logs "first\nsecond".
const EchoCase kEchoCases[] = {
    {"SummaryHidesInfo", Log::Echo::Summary, LogKind::Info, "", ""},
    {"SummaryHidesDebug", Log::Echo::Summary, LogKind::Debug, "", ""},
    {"SummaryShowsNoticesWhole", Log::Echo::Summary, LogKind::Notice, "first\nsecond\n", ""},
    {"SummaryCutsWarnings", Log::Echo::Summary, LogKind::Warning, "", "warning: first\n"},
    {"SummaryCutsErrors", Log::Echo::Summary, LogKind::Error, "", "error: first\n"},
    {"SummaryShowsExceptionsWhole", Log::Echo::Summary, LogKind::Exception, "", "exception: first\nsecond\n"},
    {"SummaryLeavesOutAnExceptionsTrace", Log::Echo::Summary, LogKind::Exception, "", "", true},
    {"SummaryShowsAFailuresOwnTextWhole", Log::Echo::Summary, LogKind::Error, "", "error: first\nsecond\n", false,
     true},
    {"AllShowsInfo", Log::Echo::All, LogKind::Info, "first\nsecond\n", ""},
    {"AllShowsDebug", Log::Echo::All, LogKind::Debug, "debug: first\nsecond\n", ""},
    {"AllShowsWarningsWhole", Log::Echo::All, LogKind::Warning, "", "warning: first\nsecond\n"},
    {"NoneHidesErrors", Log::Echo::None, LogKind::Error, "", ""},
    {"SummaryLeavesOutTraces", Log::Echo::Summary, LogKind::Error, "", "", true},
    {"AllShowsTraces", Log::Echo::All, LogKind::Error, "", "error: first\nsecond\n", true},
};

class LogEcho : public testing::TestWithParam<EchoCase> {};

TEST_P(LogEcho, ShowsOnTheTerminalWhatItsLevelAllowsAndTellsTheListenersEverything) {
  const EchoCase& given = GetParam();
  std::vector<LogEntry> heard;
  const Log::Listener listener = [&](const LogEntry& entry) { heard.push_back(entry); };
  Log::AddListener(listener);
  const Log::Echo before = Log::SetEcho(given.echo);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  if (given.trace) {
    Log::WriteTrace(given.kind, "first\nsecond");
  } else if (given.whole) {
    Log::WriteFailure(given.kind, "first\nsecond");
  } else {
    Log::Write(given.kind, "first\nsecond");
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  // The level and the listener are put back before the checks, because a failing ASSERT_EQ leaves
  // the test at once and the listener refers to the local `heard`.
  Log::SetEcho(before);
  Log::RemoveListener(listener);

  EXPECT_EQ(out, given.terminalOut);
  EXPECT_EQ(err, given.terminalErr);
  // One write makes one entry with both lines, even in the cases where the terminal shows nothing
  // or only the first line.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].kind, given.kind);
  EXPECT_EQ(heard[0].message, "first\nsecond");
  EXPECT_EQ(heard[0].trace, given.trace);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(, LogEcho, testing::ValuesIn(kEchoCases), [](const auto& info) { return info.param.name; });

// An empty answer means no gloss, which is why "other" gets no second line below.
std::string Shouted(std::string_view line) { return line == "first" ? "FIRST" : ""; }

TEST(LogGloss, ShowsItsLineBelowTheFirstOnTheTerminalAndLeavesTheEntryAsItWas) {
  std::vector<LogEntry> heard;
  const Log::Listener listener = [&](const LogEntry& entry) { heard.push_back(entry); };
  Log::AddListener(listener);
  SetLogGloss(&Shouted);
  testing::internal::CaptureStderr();
  Log::Write(LogKind::Warning, "first\nsecond");
  Log::Write(LogKind::Error, "other");
  const std::string err = testing::internal::GetCapturedStderr();
  SetLogGloss(nullptr);
  Log::RemoveListener(listener);
  // The gloss is indented by nine spaces, the width of "warning: ", to stand under the message.
  // "second" is cut here but is still in the entry that the listener heard.
  EXPECT_EQ(err, "warning: first\n         (FIRST)\nerror: other\n");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].message, "first\nsecond");
}

TEST(NativeStack, NamesItsFramesInWordsWithoutBareAddresses) {
  const std::vector<std::string> frames = text::Split(NativeStackTrace(), '\n', text::Empties::Drop);
  // Without this check an empty trace would pass, since the loop would have nothing to look at.
  ASSERT_FALSE(frames.empty());
  for (const std::string& frame : frames) {
    EXPECT_FALSE(text::Contains(frame, "+0x")) << frame;
    EXPECT_FALSE(frame.starts_with("0x")) << frame;
  }
}

// A caller that reads its clock again after sweeping may admit a repeat just after its while has ended: the count of
// that while is still reported, not dropped with a second whole line.
TEST(RepeatedLines, AWhileThatEndsBeforeItIsSweptKeepsItsCount) {
  RepeatedLines lines;
  EXPECT_TRUE(lines.Admit("broken", 0));
  EXPECT_FALSE(lines.Admit("broken", 4));
  EXPECT_FALSE(lines.Admit("broken", 9));
  // The while began at 0 and lasts 10 s, so at 9.99 there is nothing to report yet.
  EXPECT_TRUE(lines.Sweep(9.99).empty());
  // The 10 s are over, but no sweep has closed them, so this is counted as the third repeat after
  // those at 4 and 9.
  EXPECT_FALSE(lines.Admit("broken", 10.01));
  EXPECT_THAT(lines.Sweep(10.02), testing::ElementsAre("broken (and 3 times more in 10 s)"));
  // A line that did not come back in its while is written whole again.
  EXPECT_TRUE(lines.Admit("once", 0));
  EXPECT_TRUE(lines.Admit("once", 10.5));
}

}  // namespace
}  // namespace quorvel
