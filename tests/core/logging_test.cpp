/*
 * Checks the way of a log line from the console through the main-thread queue and the log file to
 * an upload server. Tests move time with Step() and let queued work and lines through with
 * explicit ticks, so what must still be waiting can be told from what has arrived. The services
 * are process-wide and started by StartServices(); the upload tests answer them from a loopback
 * server and wait with Finish(). Log paths, echo mode and file size limit are shared state too,
 * which a test that changes them puts back.
 */
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>
#include <thread>

#include "core/core_main.h"
#include "core/logging/client_log_uploader.h"
#include "core/logging/log_file.h"
#include "core/routine_manager.h"
#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/thread_pool.h"
#include "engine/platform/device.h"
#include "engine/platform/loopback_server.h"
#include "foundation/ipv6_converter.h"
#include "foundation/loom.h"
#include "support/core_test.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::MatchesRegex;
using testing::StartsWith;

class LoggingTest : public test::EngineTest {
 public:
  // The channel name and version given here come back in the upload tests, the channel in lower
  // case: "game_aos_shop_manual_bugreport" and "p7".
  static void StartServices(std::vector<std::string> urls = {}, bool inland = true) {
    CoreMain::Init(RoutineManager::Instance(), std::move(urls), inland, "Game_aos_Shop", "p7", "/logs");
  }
  std::string LastMessage() const { return log.Entries().back().message; }
};

TEST_F(LoggingTest, TheConsoleIsSilentUntilItIsInitialised) {
  Console::Error::WriteLine("early");
  // Exceptions are logged even before Init(), unlike ordinary console lines.
  Console::Exception::WriteLine(Failure("thrown early"));
  EXPECT_EQ(log.TakeErrors("thrown early"), 1);

  Console::Init();
  Step(3);
  Console::WriteLine("{0} {1:.2f} {{}}", true, 0.5f);
  // Three steps of a thirtieth of a second give 0.100. Booleans print as "True", and doubled
  // braces come out single.
  EXPECT_THAT(LastMessage(), MatchesRegex(R"(\[f=3, time=0\.100\] True 0\.50 \{\})"));
}

TEST_F(LoggingTest, TheFrameStampIsTheLogFilesAndNeverReachesTheTerminal) {
  Console::Init();
  Step(2);
  const Log::Echo before = Log::SetEcho(Log::Echo::All);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Console::WriteLine("said");
  Console::Warning::WriteLine("warned");
  // Both captures end before the first expectation, as a failure message printed in between would
  // be swallowed by them.
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  Log::SetEcho(before);
  EXPECT_EQ(out, "said\n");
  EXPECT_THAT(err, testing::StartsWith("warning: warned\n"));
  EXPECT_THAT(LastMessage(), testing::StartsWith("[f=2, time=0.067] warned"));
}

TEST_F(LoggingTest, CollectedLinesLeaveAtTheIntervalOrBeforeAWarning) {
  Console::Init();
  Console::SetFlags(ConsoleFlags::FlushAtIntervals);
  // The first tick starts the interval. Nothing has left after 2.9 seconds, but by 3.1 both lines
  // go out together as one entry.
  Console::Tick();
  Console::WriteLine("a");
  Console::WriteLine("b");
  StepSeconds(2.9f);
  Console::Tick();
  EXPECT_FALSE(log.Contains("a\n"));
  StepSeconds(0.2f);
  Console::Tick();
  EXPECT_EQ(LastMessage(), "a\nb\n");

  Console::WriteLine("c");
  Console::Warning::WriteLine("d");
  // The pending "c" is flushed ahead of the warning, so the log keeps the order in which lines
  // were written.
  EXPECT_EQ(log.Entries().end()[-2].message, "c\n");
}

TEST_F(LoggingTest, AnActionThatTicksTheQueueAgainLeavesNewWorkToTheNextTick) {
  std::vector<int> order;
  // The nested tick must not reach action 3, which was queued during the outer one; otherwise an
  // action that queues itself and ticks could go on for ever.
  Loom::QueueOnMainThread([&] {
    order.push_back(1);
    Loom::QueueOnMainThread([&] { order.push_back(3); });
    Loom::Tick();
  });
  Loom::QueueOnMainThread([&] { order.push_back(2); });
  Loom::Tick();
  EXPECT_THAT(order, ElementsAre(1, 2));
  Loom::Tick();
  EXPECT_THAT(order, ElementsAre(1, 2, 3));
}

TEST_F(LoggingTest, WorkAndLinesFromOtherThreadsArriveInTheNextTick) {
  std::vector<int> order;
  Loom::QueueOnMainThread([] { Fail("a failing action"); });
  Loom::QueueOnMainThread([&] {
    order.push_back(1);
    Loom::QueueOnMainThread([&] { order.push_back(2); });
  });
  // Before the services are started, a tick leaves the queue untouched.
  CoreMain::Tick(0);
  EXPECT_TRUE(order.empty());

  StartServices();
  Step(2);
  CoreMain::Tick(0);
  // The failing action in front does not keep the next one from running, and the one queued
  // meanwhile waits for another tick.
  EXPECT_THAT(order, ElementsAre(1));
  EXPECT_EQ(log.TakeErrors("a failing action"), 2);
  log.TakeErrors();

  Step();
  Loom::RunAsync([] { Console::WriteLine("from the pool"); });
  // Waiting for the pool proves that the line has been written, so its absence below means it is
  // held back for the tick.
  ThreadPool::Shared().WaitIdle();
  EXPECT_FALSE(log.Contains("from the pool"));
  CoreMain::Tick(0);
  EXPECT_THAT(order, ElementsAre(1, 2));
  // A third frame has begun by the time the pool writes, yet the stamp shows frame 2, the one of
  // the last CoreMain tick.
  EXPECT_THAT(LastMessage(), StartsWith("[f=2, time=0.067] from the pool\n"));
}

TEST_F(LoggingTest, TheLogFileFramesEntriesDropsRepeatsAndIsCompleteAfterRelease) {
  files::WriteText(LogFile::LOG_PATH(), "previous run");
  LogFile::Init("/logs");
  Log::Write(LogKind::Info, "one", "unused");
  // A message equal to the one before is dropped even though its kind and stack differ. For Info
  // the stack is not written either.
  Log::Write(LogKind::Warning, "one", "repeat");
  LogFile::Tick();
  EXPECT_EQ(files::ReadText(LogFile::LOG_PATH()), "one\n\n\n");

  // Joining at once fixes the order: "two" is in the queue before "three" is logged.
  std::thread([] { Log::Write(LogKind::Warning, "two", "at w"); }).join();
  Log::Write(LogKind::Error, "three", "at e");
  LogFile::guideLogReceived().Raise("one", 3);
  // No tick follows the last entries, so Release() itself has to write them. Later lines are
  // ignored, and a second Release() changes nothing.
  LogFile::Release();
  Log::Info("too late");
  LogFile::Release();
  EXPECT_EQ(files::ReadText(LogFile::LOG_PATH()),
            "one\n\n\ntwo\nat w\n\n\n[[[Error]]]\nthree\nat e\n[[[-]]]\n\n\n[[[GuideTrigger]]]\none\n");
  EXPECT_EQ(files::ReadText(LogFile::LAST_LOG_PATH()), "previous run");
  log.TakeErrors("three");
}

// A program that shares the home under a name of its own keeps its log and its previous run's apart: its starts move
// only its own.
TEST_F(LoggingTest, AProgramOfItsOwnNameKeepsItsLogApartFromTheGames) {
  files::WriteText(LogFile::LOG_PATH(), "the game's run");
  files::WriteText(LogFile::LAST_LOG_PATH(), "the game's run before");
  LogFile::SetProgramName("quorvel-editor");
  // The program name decides both paths for the whole process, so it is put back even if the test
  // leaves early.
  const ScopeExit game([] { LogFile::SetProgramName("quorvel"); });
  EXPECT_EQ(files::Name(LogFile::LOG_PATH()), "quorvel-editor.log");
  // The second Init() moves the first run's log to the last-log path, which makes the two runs
  // enough to see both files change.
  for (const char* run : {"first", "second"}) {
    LogFile::Init("/logs");
    Log::Write(LogKind::Info, run);
    LogFile::Release();
  }
  EXPECT_EQ(files::ReadText(LogFile::LOG_PATH()), "second\n\n\n");
  EXPECT_EQ(files::ReadText(LogFile::LAST_LOG_PATH()), "first\n\n\n");
  LogFile::SetProgramName("quorvel");
  EXPECT_EQ(files::ReadText(LogFile::LOG_PATH()), "the game's run");
  EXPECT_EQ(files::ReadText(LogFile::LAST_LOG_PATH()), "the game's run before");
}

// What stands in the place of the logs' folder or of a log is the damage of an earlier run, which a start clears.
TEST_F(LoggingTest, WhatStandsInTheLogsPlaceGivesWayAndALogThatCannotBeWrittenIsReportedOnce) {
  folder.Write("home/logs", "a file in the folder's place");
  StartServices();
  Console::WriteLine("kept");
  CoreMain::Tick(0);
  CoreMain::Release();
  EXPECT_THAT(files::ReadText(LogFile::LOG_PATH()), testing::HasSubstr("] kept\n"));
  files::Remove(LogFile::LOG_PATH());
  // The inner "x" makes each folder non-empty, so clearing it takes more than a plain remove. The
  // log file itself had to go first to free its name.
  files::CreateFolder(LogFile::LOG_PATH() + "/x");
  files::CreateFolder(LogFile::LAST_LOG_PATH() + "/x");
  StartServices();
  Console::WriteLine("kept again");
  CoreMain::Tick(0);
  CoreMain::Release();
  EXPECT_THAT(files::ReadText(LogFile::LOG_PATH()), testing::HasSubstr("] kept again\n"));
  EXPECT_EQ(log.TakeErrors("[LogFile."), 0);

  // A disk that takes no byte more.
  std::signal(SIGXFSZ, SIG_IGN);
  // With a soft limit of 0 every write that would grow a file fails. The signal is ignored because
  // it would end the process by default, and the hard limit is kept so that the soft one can be
  // raised again.
  rlimit roomy{};
  getrlimit(RLIMIT_FSIZE, &roomy);
  const rlimit full{0, roomy.rlim_max};
  setrlimit(RLIMIT_FSIZE, &full);
  StartServices();
  Console::WriteLine("lost");
  // Several ticks meet the same failure, but one report is expected for all of them.
  for (int frame = 0; frame < 3; ++frame) CoreMain::Tick(0);
  CoreMain::Release();
  setrlimit(RLIMIT_FSIZE, &roomy);
  EXPECT_EQ(log.TakeErrors("[LogFile."), 1);
}

class UploadTest : public LoggingTest {
 public:
  UploadTest() {
    ClientLogUploader::Instance().AddOnShowUploadDoneMsgBox(
        [this](bool succeed, const std::string& name) { outcome = fmt::format("{} {}", succeed, name); });
  }
  void Finish() {
    // Uploads need both real time for the server and frames for the routine. The bound of 20,000
    // rounds, at least 20 seconds, keeps a stuck upload from hanging the run.
    for (int i = 0; i < 20'000 && LogUploader::IsUploading(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Step();
    }
  }
  std::vector<ServedRequest> TakeRequests() {
    const std::scoped_lock lock(_mutex);
    // Emptying the list lets each case count its own requests.
    return std::exchange(_requests, {});
  }

  std::string outcome;

 private:
  std::mutex _mutex;
  std::vector<ServedRequest> _requests;

 public:
  // Declared last, the server is destroyed first, before the mutex and the list that its handler
  // uses.
  LoopbackServer server{[this](const ServedRequest& request) {
    const std::scoped_lock lock(_mutex);
    _requests.push_back(request);
    return ServedReply{.status = request.path == "/upload" ? 200 : 503};
  }};
};

TEST_F(UploadTest, AReportGoesToTheFirstRootThatTakesIt) {
  Device::Facts().identifier = "my phone/1";
  files::WriteText(LogFile::LOG_PATH(), "old log|");
  StartServices({server.Url("/down"), server.Url("/upload"), server.Url("/unused")});
  ClientLogUploader::Instance().UploadLastLogManually("../u(1)&\\", std::nullopt, "it broke");
  // The first upload is still running, so this one is refused with a log line and sends nothing.
  ClientLogUploader::Instance().UploadLogManually("second", "", "");
  EXPECT_TRUE(log.Contains("Log is Uploading,please try later."));
  Finish();

  const auto requests = TakeRequests();
  // One request went to "/down", answered with 503, and one to "/upload"; the third root was never
  // needed.
  ASSERT_EQ(requests.size(), 2);
  EXPECT_THAT(requests[1].target, MatchesRegex(R"(/upload\?islast=last&timestamp=[0-9]{4}(-[0-9]{2}){5}&.*)"));
  // The model is encoded twice: "/" becomes "%2f" and then "%252f", the space "+" and then "%2b".
  // The user id is encoded once, and a missing role becomes "no_rolename".
  EXPECT_THAT(requests[1].target,
              EndsWith("&model=my%2bphone%252f1&userid=..%2fu(1)%26%5c&issue=Manual&rolename=no_rolename"
                       "&version=p7&dir=game_aos_shop_manual_bugreport"));
  ASSERT_EQ(requests[1].form.size(), 1);
  const HttpFormPart& part = requests[1].form[0];
  EXPECT_THAT((std::array{part.name, part.fileName, part.contentType, part.content}),
              ElementsAre("fileUpload", "log.txt", "text/plain", "old log|it broke"));
  EXPECT_THAT(outcome, StartsWith("true game_aos_shop_manual_bugreport/"));
  // Nothing from the user or the device adds a folder to the stored name, or climbs out of its own.
  EXPECT_THAT(outcome, EndsWith("_.__u(1)&__my phone_1_Manual_no_rolename_p7_last.txt"));
  EXPECT_FALSE(files::IsFile(LogFile::LAST_LOG_PATH() + ".tmp"));
}

TEST_F(UploadTest, WithNothingToSendNoRootIsAsked) {
  StartServices({server.Url("/upload")});
  ClientLogUploader::Instance().UploadLastLogManually("u", "r", "");
  // The outcome is already set when the call returns, so there is no Finish().
  EXPECT_EQ(outcome, "false no vaild www url!");
  EXPECT_TRUE(TakeRequests().empty());
}

TEST_F(UploadTest, ConsentDependsOnMarketSizeAndNetwork) {
  using enum Reachability;
  // In the inland market, 204800 bytes (200 KiB) go over a carrier network unasked and one byte
  // more asks first; a local network does not ask at that size. Elsewhere even one byte asks. One
  // byte above 20 MiB is neither asked about nor sent.
  const struct {
    bool inland;
    Reachability network;
    int64_t size;
    bool asks, sends;
  } cases[] = {{true, Carrier, 204800, false, true},
               {true, Carrier, 204801, true, false},
               {true, LocalNetwork, 204801, false, true},
               {false, LocalNetwork, 1, true, false},
               {true, LocalNetwork, 20971521, false, false}};
  StartServices();
  std::optional<int64_t> askedAbout;
  const Ref<Object> handle =
      ClientLogUploader::Instance().AddOnShowUploadMsgBox([&](const LogUploader::Context& context) {
        askedAbout = context.logSize;
        // Refusing means that a case which asks never sends.
        return false;
      });
  // This handle belongs to the other event, so the question handler must survive the call; the
  // cases that expect a question depend on it.
  ClientLogUploader::Instance().RemoveOnShowUploadDoneMsgBox(handle);

  for (const auto& [inland, network, size, asks, sends] : cases) {
    SCOPED_TRACE(size);
    LogUploader::Init({server.Url("/upload")}, inland, "c", "v");
    Device::Facts().reachability = network;
    // Resizing gives the file its exact length without writing that much content.
    files::File(LogFile::LAST_LOG_PATH(), files::File::Mode::Create).Resize(size);
    askedAbout.reset();
    LogUploader::UploadLog(true, IssueType::Crash, "u", "r", "", false, false);
    Finish();
    EXPECT_EQ(askedAbout, asks ? std::optional(size) : std::nullopt);
    EXPECT_EQ(TakeRequests().size(), sends);
  }
}

TEST_F(UploadTest, UploadsGoOnAfterTheRoutineManagerWasReleasedInMidFlight) {
  StartServices({server.Url("/upload")});
  // A new upload has to start both in the very frame of the release and after frames have passed.
  for (const int framesSinceRelease : {0, 2}) {
    ClientLogUploader::Instance().UploadLogManually("u", "r", "stopped");
    ASSERT_TRUE(LogUploader::IsUploading());
    RoutineManager::Instance().Release();
    EXPECT_FALSE(LogUploader::IsUploading());
    Step(framesSinceRelease);

    // Cleared so that a result of the stopped upload cannot pass for the new one's.
    outcome.clear();
    ClientLogUploader::Instance().UploadLogManually("u", "r", "again");
    Finish();
    EXPECT_THAT(outcome, StartsWith("true "));
  }
}

TEST_F(UploadTest, AGlobalServerIsTriedOverIpv6FirstAndNoOtherIs) {
  ClientLogUploader::Instance().logServer = "93.184.1.33";
  // The IPv6 form puts the four bytes in hex behind the 64:ff9b::/96 prefix: 93.184 is 5db8 and
  // 1.33 is 0121. Letter case is left open.
  EXPECT_THAT(
      ClientLogUploader::Instance().GetUploadUrlRoot(),
      ElementsAre(testing::StrCaseEq("http://[64:ff9b::5db8:0121]:29006/upload"), "http://93.184.1.33:29006/upload"));
  // Private, loopback, link-local, shared, documentation, benchmark, multicast and reserved
  // addresses, as well as text that is no IPv4 address, get the plain root alone.
  for (const char* host :
       {"127.0.0.1", "10.1.2.3", "172.31.0.1", "192.168.1.1", "169.254.0.1", "100.64.0.1", "0.0.0.0", "192.0.2.33",
        "198.18.0.1", "224.0.0.1", "240.0.0.1", "255.255.255.255", "300.1.1.1", "log.example"}) {
    ClientLogUploader::Instance().logServer = host;
    EXPECT_THAT(ClientLogUploader::Instance().GetUploadUrlRoot(),
                ElementsAre(fmt::format("http://{}:29006/upload", host)));
  }
  for (const char* host : {"1.1.1.1", "100.63.255.255", "100.128.0.0", "172.32.0.1", "223.255.255.255"}) {
    EXPECT_TRUE(IPV6Converter::IsGlobalIpv4Host(host)) << host;
  }
}

}  // namespace
}  // namespace quorvel
