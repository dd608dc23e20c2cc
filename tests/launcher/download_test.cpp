/*
 * Runs the downloaders, the task manager and the script-facing fetch functions against a local
 * test server. Most tests shape the server's reply through On, run a download to its end, and then
 * look at the saved file, at the partial file beside it and at the requests that the server
 * recorded. The partial file is what carries state from one attempt to the next, so many tests
 * plant one or check that none remains. Script calls go through FromLua, which waits for the
 * callback and turns its arguments into text.
 */
#include "core/routine_manager.h"
#include "engine/platform/md5.h"
#include "engine/render/assets/bitmap.h"
#include "launcher/download/download_manager.h"
#include "launcher/download/http_download_utils.h"
#include "launcher/probes.h"
#include "launcher_test.h"
#include "sdk/config/product_config.h"
#include "sdk/sdk_lua_tools.h"

namespace quorvel {
namespace {

// Offers a ten-byte file on the server and a place to save it. Errors in the log are expected,
// since many tests make downloads fail on purpose.
class DownloadTest : public test::ServedTest {
 public:
  DownloadTest() {
    expectsErrors = true;
    folder.Write("deploy/file", kBody);
  }

  template <class Kind>
  bool Download(std::optional<int64_t> expectedSize = {}, const DownloadLimits& limits = {}) {
    // A new downloader is made for each call, so a resume can rest only on what the last attempt
    // left on disk.
    Kind downloader(server.Url("/file"), saved, expectedSize, limits);
    downloader.SafeDownload();
    return downloader.IsDone();
  }
  /// Serves `piece` again and again, `pause` apart, until the client goes; answers how many bytes went out.
  std::shared_ptr<std::atomic<int64_t>> ServeEndlessly(std::string piece,
                                                       std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    // The counter is shared, because the server's reply may still be adding to it after this
    // function has returned, and atomic, because the test reads it meanwhile.
    auto sent = std::make_shared<std::atomic<int64_t>>(0);
    On("file", [=](auto&, ServedReply& reply) {
      reply.stream = [=]() -> std::optional<std::string> {
        std::this_thread::sleep_for(pause);
        *sent += std::ssize(piece);
        // Bounded, in case a client never stops.
        return *sent < (int64_t{1} << 30) ? std::optional(piece) : std::nullopt;
      };
    });
    return sent;
  }
  static double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  /// Runs `call`, in which `done` is the callback, and answers its arguments.
  std::string FromLua(std::string_view call) {
    // The result is cleared first so that an earlier answer can not pass for this one. A texture
    // is shown by its width, so a picture five wide with the extra value mine reads as
    // true|5|mine.
    Lua(fmt::format(R"(result, root = nil, '{}'
        function done(ok, value, extra)
          result = ('%s|%s|%s'):format(tostring(ok), type(value) == 'userdata' and value.Width or tostring(value), tostring(extra))
        end {})",
                    server.Url(), call));
    return Await([&] { return Lua<bool>("return result ~= nil"); }) ? Lua<std::string>("return result") : "no answer";
  }

  static constexpr std::string_view kBody = "0123456789";
  const std::string saved = folder.Path("saved/file");
  // Built from saved, so it has to be declared after it.
  const std::string partial = saved + ".download";
};

TEST(DownloadSizes, ReadAsTheDownloadWindowShowsThemOrAlwaysInMegabytes) {
  // 1536 / 1024 is 1.5. Below 1024 the plain number is shown with two decimals and no unit, and
  // 1536 bytes are about 0.0015 megabytes, which rounds to 0.00.
  EXPECT_EQ(DownloadManager::Format(1536), "1.5K");
  EXPECT_EQ(DownloadManager::Format(512), "512.00");
  EXPECT_EQ(DownloadManager::FormatM(1536), "0.00M");
}

TEST_F(DownloadTest, AServerThatIgnoresTheRangeStartsTheFileOver) {
  On("file", [](auto&, ServedReply& reply) { reply.ignoreRange = true; });
  // The four bytes on disk make the downloader ask for the rest only. Adding the whole reply to
  // them would give 01230123456789.
  files::WriteText(partial, "0123");
  ASSERT_TRUE(Download<HTTP_HTTPSDownloader>());
  EXPECT_EQ(files::ReadText(saved), kBody);
}

TEST_F(DownloadTest, ARangeBeyondTheEndFailsOnce) {
  // The partial file already has all ten bytes, so the range would start at byte 10, one past the
  // last. The second call succeeds only because the first does not leave things as it found them.
  files::WriteText(partial, kBody);
  EXPECT_FALSE(Download<HTTP_HTTPSDownloader>());
  EXPECT_TRUE(Download<HTTP_HTTPSDownloader>());
}

TEST_F(DownloadTest, AReplyOfUnknownLengthIsWholeOnlyWhenTheServerEndsIt) {
  const std::pair<const char*, std::function<void(ServedReply&)>> kCases[] = {
      {"chunked", [](ServedReply& reply) { reply.chunked = true; }},
      {"closed at the end", [](ServedReply& reply) { reply.omitLength = true; }},
      {"resumed, chunked", [](ServedReply& reply) { reply.chunked = true; }}};
  for (const auto& [name, change] : kCases) {
    SCOPED_TRACE(name);
    // The file of the case before must go, or its content could pass for this one's.
    files::Remove(saved);
    if (std::string_view(name).starts_with("resumed")) files::WriteText(partial, "0123");
    On("file", [change = change](auto&, ServedReply& reply) { change(reply); });
    ASSERT_TRUE(Download<HTTP_HTTPSDownloader>());
    EXPECT_EQ(files::ReadText(saved), kBody);
  }
  // A chunked reply that breaks off never ends properly, so its part waits to be resumed.
  On("file", [](auto&, ServedReply& reply) { reply.chunked = true, reply.cutAfter = 4; });
  EXPECT_FALSE(Download<HTTP_HTTPSDownloader>());
  EXPECT_EQ(files::ReadText(partial), "0123");
}

TEST_F(DownloadTest, AnEndlessReplyStopsAtTheStatedSizeOrTheCeiling) {
  const auto sent = ServeEndlessly(std::string(64 * 1024, 'x'));
  const auto start = std::chrono::steady_clock::now();
  // Pieces are 65536 bytes, so the second one already passes the stated 100000. The next call
  // states no size and meets the ceiling of 1 MiB instead.
  EXPECT_FALSE(Download<HTTP_HTTPSDownloader>(100'000));
  EXPECT_FALSE(Download<HTTP_HTTPSDownloader>({}, {.maxUnsizedBytes = 1 << 20}));
  // Unlike a reply that breaks off, one that grows too long leaves no part to resume.
  EXPECT_FALSE(files::IsFile(saved) || files::IsFile(partial));
  EXPECT_LT(SecondsSince(start), 10);
  // What the server could push into the connection's buffers before the client hung up.
  EXPECT_LT(sent->load(), 32 << 20);
  // A stated length above the limit is refused before the body.
  On("file", nullptr);
  // Nine bytes are expected where the server states ten.
  EXPECT_FALSE(Download<HTTP_HTTPSDownloader>(kBody.size() - 1));
  EXPECT_FALSE(files::IsFile(partial));
  EXPECT_TRUE(Download<HTTP_HTTPSDownloader>(kBody.size()));
}

TEST_F(DownloadTest, ATricklingServerIsCutOffByTheLowSpeedLimit) {
  // One byte every 100 milliseconds is at most ten a second, a tenth of the limit set below.
  ServeEndlessly("x", std::chrono::milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(
      Download<HTTP_HTTPSDownloader>({}, {.lowSpeedBytesPerSecond = 100, .lowSpeedWindow = std::chrono::seconds(1)}));
  EXPECT_LT(SecondsSince(start), 10);
  EXPECT_TRUE(log.Contains("too slow"));
  // The bytes that did come stay for a resume.
  EXPECT_TRUE(files::IsFile(partial));
}

TEST_F(DownloadTest, ScriptsDownloadsStopAtTheCeilingOfTheSettings) {
  Boot();
  ProductConfig::Instance().LoadPackageSettings(R"({"infos": [{"type": "download_limits",
      "kvs": [{"k": "max_unsized_bytes", "v": "100000"}]}]})");
  ASSERT_EQ(ProductConfig::Instance().Limits().maxUnsizedBytes, 100'000);
  ServeEndlessly(std::string(64 * 1024, 'x'));
  const auto start = std::chrono::steady_clock::now();
  // The text download reports only failure, whereas the next call also passes on the reason and
  // the address.
  EXPECT_EQ(FromLua("HttpDownLoadUtils.Instance:DownloadTxt(root .. '/file', done, 1)"), "false|nil|nil");
  EXPECT_EQ(FromLua("HttpDownLoadUtils.Instance:DownloadDataMore(root .. '/file', done, 0, '1')"),
            "false|The reply is longer than 100000 bytes|" + server.Url("/file"));
  EXPECT_LT(SecondsSince(start), 10);
}

// A download lands in the home whatever stood in its way there; outside the home, nothing but a link is ever removed.
TEST_F(DownloadTest, ADownloadMakesWayBelowTheHomeAndNowhereElse) {
  const std::string home = std::string(Folders::PersistentData());
  // Two kinds of obstacle: a file where a folder is needed, and a folder with content where a file
  // is to go.
  files::WriteText(home + "/downloadtemp", "a file where the folder goes");
  files::CreateFolder(home + "/kept/file.json/x");
  EXPECT_EQ(Downloader::MakeWay(home + "/downloadtemp/tmp.json", Downloader::Kind::File),
            files::Absolute(home + "/downloadtemp/tmp.json"));
  // The obstacle is cleared, but the folder itself is not made yet; the download does that later.
  EXPECT_FALSE(std::filesystem::exists(home + "/downloadtemp"));
  Downloader::MakeWay(home + "/kept/file.json", Downloader::Kind::File);
  EXPECT_FALSE(std::filesystem::exists(home + "/kept/file.json"));
  EXPECT_TRUE(files::IsFolder(home + "/kept"));

  const std::string outside = folder.Path("outside");
  // The same two obstacles as in the home, and here both must survive.
  files::CreateFolder(outside + "/file.json/x");
  files::WriteText(outside + "/folder", "a file");
  Downloader::MakeWay(outside + "/file.json", Downloader::Kind::File);
  Downloader::MakeWay(outside + "/folder/x", Downloader::Kind::File);
  EXPECT_TRUE(files::IsFolder(outside + "/file.json/x"));
  EXPECT_EQ(files::ReadText(outside + "/folder"), "a file");

  // The download itself then writes there.
  files::WriteText(home + "/downloadtemp", "a file again");
  HTTP_HTTPSDownloader downloader(server.Url("/file"), home + "/downloadtemp/Patches/file");
  downloader.SafeDownload();
  ASSERT_TRUE(downloader.IsDone());
  EXPECT_EQ(files::ReadText(home + "/downloadtemp/Patches/file"), kBody);
}

TEST_F(DownloadTest, ThePlainDownloaderDiscardsATruncatedBody) {
  // Four of ten bytes arrive. The resuming downloader would keep such a part, but this one starts
  // from nothing each time, so it keeps none.
  On("file", [](auto&, ServedReply& reply) { reply.cutAfter = 4; });
  EXPECT_FALSE(Download<HTTPDownloader>());
  EXPECT_FALSE(files::IsFile(saved) || files::IsFile(partial));
  On("file", nullptr);
  ASSERT_TRUE(Download<HTTPDownloader>());
  EXPECT_EQ(files::ReadText(saved), kBody);
}

TEST_F(DownloadTest, ALinkOnTheWayIsReplacedNeverFollowed) {
  const std::string outside = folder.Path("outside");
  const std::string victim = folder.Write("outside/victim.txt", "mine");
  const std::string downloads = PathTools::DownloadTempPath();
  const auto plant = [](const std::string& target, const std::string& link) {
    // The round before left a real file or folder at this place, which would make creating the
    // link fail.
    std::filesystem::remove_all(link);
    files::CreateFolder(files::Parent(link));
    std::filesystem::create_symlink(target, link);
  };
  // The link is planted at the first path and points to the second; the download is saved at the
  // third, which is either the link's own place, the file beside its partial, or a file below it.
  struct Case {
    std::string link, target, savedAs;
  };
  // In place of the partial file, in place of the file, and in place of a folder below the game's data folder.
  for (const Case& planted : {Case{partial, victim, saved}, Case{saved, victim, saved},
                              Case{downloads + "/Patches", outside, downloads + "/Patches/file"},
                              Case{downloads + "/Patches", outside + "/missing", downloads + "/Patches/file"}}) {
    SCOPED_TRACE(planted.link + " -> " + planted.target);
    for (const bool resumes : {true, false}) {
      plant(planted.target, planted.link);
      // Written anew in each round, because a download that followed the folder link would land on
      // exactly this name.
      const std::string other = folder.Write("outside/file", "mine");
      HTTP_HTTPSDownloader resumed(server.Url("/file"), planted.savedAs);
      HTTPDownloader afresh(server.Url("/file"), planted.savedAs);
      // The two downloaders are different types, so the cast gives both branches the common base.
      Downloader& downloader = resumes ? static_cast<Downloader&>(resumed) : afresh;
      downloader.SafeDownload();
      ASSERT_TRUE(downloader.IsDone());
      EXPECT_EQ(files::ReadText(planted.savedAs), kBody);
      EXPECT_FALSE(std::filesystem::is_symlink(planted.link));
      // The full listing also catches a partial file left at the link's target, which a check of
      // the two contents would miss.
      EXPECT_EQ(files::ListFiles(outside, files::Depth::All), (std::vector{other, victim}));
      EXPECT_EQ(files::ReadText(victim) + files::ReadText(other), "minemine");
      files::Remove(planted.savedAs);
    }
  }
}

TEST_F(DownloadTest, TheDiskProbeWritesNothingThroughALink) {
  const std::string outside = folder.Path("outside");
  files::CreateFolder(outside);
  // The target does not exist yet, so a write through the link would show up as a new file in the
  // outside folder.
  std::filesystem::create_symlink(outside + "/probe", Folders::PersistentData() + "/check_disk_is_full_file");
  EXPECT_FALSE(DiskSpaceChecker::IsDiskFull());
  EXPECT_THAT(files::ListFiles(outside), testing::IsEmpty());
  EXPECT_THAT(files::ListFiles(Folders::PersistentData(), files::Depth::Top, "check_disk*"), testing::IsEmpty());
}

TEST_F(DownloadTest, TheManagerReportsEachTaskAndAStoppedOneWritesNothing) {
  DownloadManager& manager = DownloadManager::Instance();
  manager.Init();
  int succeeded = 0, failed = 0;
  manager.OnTaskSuccess.Add([&](const std::string&, const std::string&) { ++succeeded; });
  manager.OnTaskFailure.Add([&](const std::string&, const std::string&) { ++failed; });
  // The queries differ so that each task has an address of its own, since a second task for a
  // known address is refused, as shown just below.
  for (int i = 0; i < 7; ++i) manager.CreateTask(server.Url(fmt::format("/file?{}", i)), saved + std::to_string(i));
  EXPECT_TRUE(manager.CreateTask(server.Url("/missing"), saved));
  EXPECT_FALSE(manager.CreateTask(server.Url("/missing"), saved));
  // Tasks move on only while Update is called, so the wait itself has to call it.
  ASSERT_TRUE(Await([&] { return manager.Update(), manager.IsFinished(); }));
  EXPECT_EQ(std::pair(succeeded, failed), std::pair(7, 1));
  // Seven successes out of eight tasks give 0.875; the failed one counts in the total but not as
  // progress.
  EXPECT_EQ(manager.Progress(), 0.875f);

  std::atomic<bool> asked = false, released = false;
  // The server holds its reply here, which keeps the task in the middle of its request while the
  // manager is cleared.
  On("file", [&](auto&, auto&) { asked = true, released.wait(false); });
  manager.CreateTask(server.Url("/file"), saved);
  manager.Update();
  // Without this wait the manager could be cleared before the request had gone out, and the test
  // would not cover a running task.
  EXPECT_TRUE(Await([&] { return asked.load(); }));
  manager.Clear();
  // The value has to change before the wake-up, since a waiter that still sees false goes back to
  // sleep.
  released = true, released.notify_all();
  On("file", nullptr);
  StopEngine();
  // Checked only after the engine has stopped, so that a late write would be seen.
  EXPECT_FALSE(files::IsFile(saved) || files::IsFile(partial));
}

TEST_F(DownloadTest, AnEmptyAddressIsAFailure) {
  // No request is needed to fail: the routine still ends, with the error text and nothing after
  // its colon.
  HttpEnumerator download("", saved);
  const Routine run = RoutineManager::CreateRoutine(download.Run());
  ASSERT_TRUE(Await([&] { return run.IsDone(); }));
  EXPECT_FALSE(download.Success());
  EXPECT_EQ(download.GetError(), "download url error:");
}

TEST_F(DownloadTest, ScriptsFetchTextsAndTextures) {
  Boot();
  folder.Write("deploy/empty", "");
  folder.Write("deploy/icon", Bitmap(5, 2).EncodePng());
  // A success that is not 200 carries no picture, and is tried again.
  On("blank", [](auto&, ServedReply& reply) { reply.status = 204; });
  // The last number is how many times a failed call is tried again. An empty text counts as a
  // failure but still reaches the callback as an empty string, while a failed request passes nil.
  const std::pair<const char*, const char*> kCases[] = {
      {"DownloadTxt(root .. '/file', done, 0)", "true|0123456789|nil"},
      {"DownloadTxt(root .. '/empty', done, 0)", "false||nil"},
      {"DownloadTxt(root .. '/missing', done, 2)", "false|nil|nil"},
      {"DownloadTexture(root .. '/icon', done, 0, 'mine')", "true|5|mine"},
      {"DownloadTexture(root .. '/file', done, 0, 'mine')", "false|nil|nil"},
      {"DownloadTexture(root .. '/missing', done, 1, 'mine')", "false|nil|nil"},
      {"DownloadTexture(root .. '/blank', done, 1, 'mine')", "false|nil|nil"}};
  for (const auto& [call, result] : kCases)
    EXPECT_EQ(FromLua(fmt::format("HttpDownLoadUtils.Instance:{}", call)), result) << call;
  // The text call makes 1 + 2 requests for the missing path and the texture call 1 + 1, five in
  // all.
  EXPECT_EQ(Requests("missing").size(), 5);
  EXPECT_EQ(Requests("blank").size(), 2);
}

TEST_F(DownloadTest, TheSecondTextDownloadRetriesAsTheTextDownload) {
  Boot();
  folder.Write("deploy/empty", "");
  // The first request of each path fails.
  On("", [asked = std::set<std::string>()](const ServedRequest& request, ServedReply& reply) mutable {
    if (asked.insert(request.path).second) reply.status = 500;
  });
  std::vector<std::string> answers;
  const auto note = [&](bool ok, HttpDownLoadUtils::Text text) {
    answers.push_back(fmt::format("{}|{}", ok, text.value_or("none")));
  };
  for (const auto& [path, retries] : {std::pair("/file", 1), std::pair("/empty", 1), std::pair("/missing", 2)}) {
    // The count before the call tells this round's answer from the earlier ones, as the list is
    // never cleared.
    const size_t before = answers.size();
    RoutineManager::CreateRoutine(HttpDownLoadUtils::CoDownloadTxt2(server.Url(path), note, retries));
    ASSERT_TRUE(Await([&] { return answers.size() > before; })) << path;
  }
  // Its retry is the text download's, which calls an empty text a failure.
  EXPECT_THAT(answers, testing::ElementsAre("true|0123456789", "false|", "false|none"));
  // One refused first request and two retries that find no file.
  EXPECT_EQ(Requests("missing").size(), 3);
  EXPECT_TRUE(HttpDownLoadUtils::isPicValid(0x89) && HttpDownLoadUtils::isPicValid(0xFF));
  EXPECT_FALSE(HttpDownLoadUtils::isPicValid('G'));
}

// The settings that a script loads are read whole: the salt, the nonce, the secret and the directory server's address
// come from that file, whatever the package holds.
TEST_F(DownloadTest, RequestsAreSignedWithTheSettingsThatAreLoadedAndTheirSecretsAreNeverLogged) {
  Boot();
  // The package is loaded first with other values, so any of them that outlived the script's file
  // would show up in the checks below.
  ProductConfig::Instance().LoadPackageSettings(
      R"({"infos": [{"type": "services", "kvs": [{"k": "nonce", "v": "111111"},
      {"k": "signing_secret", "v": "packaged"}, {"k": "partner_salt", "v": "packaged"}]}]})");
  folder.Write("home/productdata/partner.json", R"({"infos": [
      {"type": "manifest_server", "kvs": [{"k": "main", "v": "http://127.0.0.1:9/dir?p={0}&v={1}&c={4}"}]},
      {"type": "product_info", "kvs": [{"k": "product_purpose", "v": "live"}, {"k": "product_name", "v": "Partner"}]},
      {"type": "services", "kvs": [{"k": "nonce", "v": "765432"}, {"k": "signing_secret", "v": "s3cr3t"},
                                   {"k": "partner_salt", "v": "p3pp3r"}]}]})");
  Lua(R"(ProductConfig.Instance:LoadLauncherSeting("productdata/partner.json")
         ProductConfig.Instance:SetProductInfo())");
  // The address stays a template here. The call after it fills {0} with the product's purpose, {1}
  // with the two version parts joined by a dot, and {4} with the channel.
  EXPECT_EQ(Lua<std::string>("return ProductConfig.Instance.downLoadUrl"), "http://127.0.0.1:9/dir?p={0}&v={1}&c={4}");
  EXPECT_EQ(Lua<std::string>("return ProductConfig.Instance.LauncherSetting:GetDirserverUrl(nil)"),
            "http://127.0.0.1:9/dir?p=live&v=" + CurrentBundleVersion::baseversion + "." +
                CurrentBundleVersion::updateres_version + "&c=" + SdkLuaTools::ChannelId());
  EXPECT_EQ(Lua<std::string>("return ProductConfig.Instance.ProductInfo.ProductName"), "Partner");

  EXPECT_EQ(FromLua("HttpDownLoadUtils.Instance:DownloadDataMore(root .. '/file', done, 0, '17')"),
            "true|0123456789|" + server.Url("/file"));
  const HttpHeaders headers = Requests("file").at(0).headers;
  EXPECT_EQ(FindHeader(headers, "X-Qmx-Nonce"), "765432");
  // The signature is the MD5 of one comma-separated line, in which the 17 is the last argument of
  // the script call, followed by the nonce and the secret. The order matters, as any change gives
  // another digest.
  EXPECT_EQ(FindHeader(headers, "X-Qmx-Signature"), Md5::HexOf("signintasks,vtokarel,17,765432,s3cr3t"));
  EXPECT_EQ(FromLua("GlimvaultUtility.DownloadFlashInfo(root .. '/news', GlimvaultUtility.Encode('~~~?'), done, 2)"),
            "false|HTTP 404 Not Found|nil");
  ASSERT_EQ(Requests("news").size(), 3);
  // The body is the encoded text followed by 16 hex digits, taken after the first eight, of the
  // MD5 of that text and the salt. The encoding is base64 with a dash for the plus and no padding,
  // which this input brings out.
  EXPECT_EQ(Requests("news")[0].body, "fn5-Pw" + Md5::HexOf("fn5-Pwp3pp3r").substr(8, 16));
  // Checked last, so that the log covers the successful request as well as the failed ones.
  for (const char* secret : {"765432", "s3cr3t", "p3pp3r"}) EXPECT_FALSE(log.Contains(secret));
}

}  // namespace
}  // namespace quorvel
