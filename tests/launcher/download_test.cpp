#include "core/routine_manager.h"
#include "engine/platform/md5.h"
#include "engine/render/assets/bitmap.h"
#include "launcher/config/product_config.h"
#include "launcher/download/download_manager.h"
#include "launcher/download/http_download_utils.h"
#include "launcher_test.h"

namespace quorvel {
namespace {

class DownloadTest : public test::ServedTest {
 public:
  DownloadTest() {
    expectsErrors = true;
    folder.Write("deploy/file", kBody);
  }

  template <class Kind>
  bool Download() {
    Kind downloader(server.Url("/file"), saved);
    downloader.SafeDownload();
    return downloader.IsDone();
  }
  /// Runs `call`, in which `done` is the callback, and answers its arguments.
  std::string FromLua(std::string_view call) {
    Lua(fmt::format(R"(result, root = nil, '{}'
        function done(ok, value, extra)
          result = ('%s|%s|%s'):format(tostring(ok), type(value) == 'userdata' and value.Width or tostring(value), tostring(extra))
        end {})",
                    server.Url(), call));
    return Await([&] { return Lua<bool>("return result ~= nil"); }) ? Lua<std::string>("return result") : "no answer";
  }

  static constexpr std::string_view kBody = "0123456789";
  const std::string saved = folder.Path("saved/file");
  const std::string partial = saved + ".download";
};

TEST_F(DownloadTest, AServerThatIgnoresTheRangeStartsTheFileOver) {
  On("file", [](auto&, ServedReply& reply) { reply.ignoreRange = true; });
  files::WriteText(partial, "0123");
  ASSERT_TRUE(Download<HTTP_HTTPSDownloader>());
  EXPECT_EQ(files::ReadText(saved), kBody);
}

TEST_F(DownloadTest, ARangeBeyondTheEndFailsOnceAndAReplyWithoutALengthAlways) {
  files::WriteText(partial, kBody);
  EXPECT_FALSE(Download<HTTP_HTTPSDownloader>());
  EXPECT_TRUE(Download<HTTP_HTTPSDownloader>());
  On("file", [](auto&, ServedReply& reply) { reply.omitLength = true; });
  EXPECT_FALSE(Download<HTTP_HTTPSDownloader>());
  EXPECT_EQ(files::ReadText(partial), kBody);
}

TEST_F(DownloadTest, ThePlainDownloaderDiscardsATruncatedBody) {
  On("file", [](auto&, ServedReply& reply) { reply.cutAfter = 4; });
  EXPECT_FALSE(Download<HTTPDownloader>());
  EXPECT_FALSE(files::IsFile(saved) || files::IsFile(partial));
  On("file", nullptr);
  ASSERT_TRUE(Download<HTTPDownloader>());
  EXPECT_EQ(files::ReadText(saved), kBody);
}

TEST_F(DownloadTest, TheManagerReportsEachTaskAndAStoppedOneWritesNothing) {
  DownloadManager& manager = DownloadManager::Instance();
  manager.Init();
  int succeeded = 0, failed = 0;
  manager.OnTaskSuccess.Add([&](const std::string&, const std::string&) { ++succeeded; });
  manager.OnTaskFailure.Add([&](const std::string&, const std::string&) { ++failed; });
  for (int i = 0; i < 7; ++i) manager.CreateTask(server.Url(fmt::format("/file?{}", i)), saved + std::to_string(i));
  EXPECT_TRUE(manager.CreateTask(server.Url("/missing"), saved));
  EXPECT_FALSE(manager.CreateTask(server.Url("/missing"), saved));
  ASSERT_TRUE(Await([&] { return manager.Update(), manager.IsFinished(); }));
  EXPECT_EQ(std::pair(succeeded, failed), std::pair(7, 1));
  EXPECT_EQ(manager.Progress(), 0.875f);

  std::atomic<bool> asked = false, released = false;
  On("file", [&](auto&, auto&) { asked = true, released.wait(false); });
  manager.CreateTask(server.Url("/file"), saved);
  manager.Update();
  EXPECT_TRUE(Await([&] { return asked.load(); }));
  manager.Clear();
  released = true, released.notify_all();
  On("file", nullptr);
  StopEngine();
  EXPECT_FALSE(files::IsFile(saved) || files::IsFile(partial));
}

TEST_F(DownloadTest, AnEmptyAddressIsAFailure) {
  HttpEnumerator download("", saved);
  const Routine run = RoutineManager::CreateRoutine(download.Run());
  ASSERT_TRUE(Await([&] { return run.IsDone(); }));
  EXPECT_FALSE(download.Success());
  EXPECT_EQ(download.GetError(), "download url error:");
}

TEST_F(DownloadTest, SizesAreFormatted) {
  for (const auto& [bytes, shown] : std::map<int64_t, std::string>{
           {0, "0.00"}, {1025, "1K"}, {1536, "1.5K"}, {1048576, "1,024K"}, {1048577, "1M"}}) {
    EXPECT_EQ(DownloadManager::Format(bytes), shown);
  }
}

TEST_F(DownloadTest, ScriptsFetchTextsAndTextures) {
  Boot();
  folder.Write("deploy/empty", "");
  folder.Write("deploy/icon", Bitmap(5, 2).EncodePng());
  const std::pair<const char*, const char*> kCases[] = {
      {"DownloadTxt(root .. '/file', done, 0)", "true|0123456789|nil"},
      {"DownloadTxt(root .. '/empty', done, 0)", "false||nil"},
      {"DownloadTxt(root .. '/missing', done, 2)", "false|nil|nil"},
      {"DownloadTexture(root .. '/icon', done, 0, 'mine')", "true|5|mine"},
      {"DownloadTexture(root .. '/file', done, 0, 'mine')", "false|nil|nil"},
      {"DownloadTexture(root .. '/missing', done, 1, 'mine')", "false|nil|nil"}};
  for (const auto& [call, result] : kCases)
    EXPECT_EQ(FromLua(fmt::format("HttpDownLoadUtils.Instance:{}", call)), result) << call;
  EXPECT_EQ(Requests("missing").size(), 5);
}

TEST_F(DownloadTest, TheSecondTextDownloadHandsItsRetriesToTheFirst) {
  Boot();
  std::vector<std::string> answers;
  const auto note = [&](bool ok, HttpDownLoadUtils::Text text) {
    answers.push_back(fmt::format("{}|{}", ok, text.value_or("none")));
  };
  for (const auto& [path, retries] : {std::pair("/file", 0), std::pair("/missing", 0), std::pair("/missing", 2)}) {
    const size_t before = answers.size();
    RoutineManager::CreateRoutine(HttpDownLoadUtils::CoDownloadTxt2(server.Url(path), note, retries));
    ASSERT_TRUE(Await([&] { return answers.size() > before; })) << path;
  }
  EXPECT_THAT(answers, testing::ElementsAre("true|0123456789", "false|none", "false|none"));
  EXPECT_EQ(Requests("missing").size(), 4);
  EXPECT_TRUE(HttpDownLoadUtils::isPicValid(0x89) && HttpDownLoadUtils::isPicValid(0xFF));
  EXPECT_FALSE(HttpDownLoadUtils::isPicValid('G'));
}

TEST_F(DownloadTest, RequestsAreSignedWithSettingsThatAreNeverLogged) {
  const std::string settings = R"({"infos": [{"type": "services", "kvs": [{"k": "nonce", "v": "765432"},
      {"k": "signing_secret", "v": "s3cr3t"}, {"k": "partner_salt", "v": "p3pp3r"}]}]})";
  Boot();
  ProductConfig::Instance().LoadLauncherSeting(folder.Write("damaged.json", settings + "}"));
  ProductConfig::Instance().LoadLauncherSeting(folder.Write("settings.json", settings));

  EXPECT_EQ(FromLua("HttpDownLoadUtils.Instance:DownloadDataMore(root .. '/file', done, 0, '17')"),
            "true|0123456789|" + server.Url("/file"));
  EXPECT_EQ(FindHeader(Requests("file").at(0).headers, "X-Qmx-Signature"),
            Md5::HexOf("signintasks,vtokarel,17,765432,s3cr3t"));
  EXPECT_EQ(FromLua("GlimvaultUtility.DownloadFlashInfo(root .. '/news', GlimvaultUtility.Encode('~~~?'), done, 2)"),
            "false|HTTP 404 Not Found|nil");
  ASSERT_EQ(Requests("news").size(), 3);
  EXPECT_EQ(Requests("news")[0].body, "fn5-Pw" + Md5::HexOf("fn5-Pwp3pp3r").substr(8, 16));
  for (const char* secret : {"765432", "s3cr3t", "p3pp3r"}) EXPECT_FALSE(log.Contains(secret));
}

}  // namespace
}  // namespace quorvel
