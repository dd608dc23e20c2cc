#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "app/client.h"
#include "app/main.h"
#include "core/routine_manager.h"
#include "core/scripting/script_manager.h"
#include "engine/platform/device.h"
#include "engine/platform/md5.h"
#include "engine/platform/signing.h"
#include "engine/platform/zip_reader.h"
#include "engine/scene/engine.h"
#include "engine/scene/messages.h"
#include "engine/widgets/controls/button.h"
#include "foundation/persistence/json_serializer.h"
#include "launcher/message_box.h"
#include "launcher/states/states.h"
#include "launcher/versions/file_signature.h"
#include "launcher_test.h"
#include "resources/damaged_game_data.h"
#include "sdk/config/product_config.h"
#include "sdk/config/united_json.h"

namespace quorvel {
namespace {

/// Shows text keys as they are, and keeps the box that is up.
struct RecordingView final : LauncherView {
  std::string Text(std::string_view key) override { return std::string(key); }
  void Open() override {}
  void ShowVersion(std::string_view) override {}
  void ShowCenterText(std::string_view) override {}
  void HideCenterText() override {}
  void ShowProgress(std::string_view, float fraction) override { bar = fraction; }
  void ShowProgressOnlyText(std::string_view text) override { progressText = text; }
  void HideProgress() override {}
  void HideSpeed() override {}
  void StartRotate() override {}
  void ShowBox(const LauncherBox& shown) override { box = shown; }
  void HideBox() override { box.reset(); }

  std::optional<LauncherBox> box;
  float bar = 0;
  std::string progressText;
};

class UpdateTest : public test::ReleasedGameTest {
 public:
  UpdateTest() : UpdateTest([] {}) {}
  /// `addSources` adds to the sources of every version.
  explicit UpdateTest(const std::function<void()>& addSources, std::string_view script = "Main = {}") {
    addSources();
    Release(script);
  }

  void Start() {
    expectsErrors = true;
    LauncherView::Install(view);
    Main::Start();
  }
  /// "game" once the client runs, or the message of the box that comes first.
  std::string Outcome() {
    if (!Await([&] { return view->box || Client::Instance().Inited(); })) return "nothing";
    return view->box ? view->box->message : "game";
  }
  void Press(int button) {
    const Callback<void()> action = view->box.value().buttons[button].action;
    action();
    Step();
  }
  void ReturnToLauncher(std::string_view data) {
    Lua(fmt::format("stale = true VLTXLuaTools.ChangeApplication({})", data));
    Step();
    ASSERT_FALSE(Client::Instance().Inited());
  }
  int Entries(std::string_view state) const {
    return std::ranges::count_if(log.Entries(), [&](const LogEntry& entry) {
      return text::Contains(entry.message, fmt::format("FSM Enter State[{}]", state));
    });
  }
  void ExpectVersion(int version) {
    EXPECT_TRUE(Holds(PathTools::GameDataPath(), version));
    EXPECT_EQ(files::ReadText(Launcher::GetProductDataPath("cur_version")), std::to_string(version));
  }
  void ExpectGame(int version) {
    ASSERT_EQ(Outcome(), "game");
    ExpectVersion(version);
    EXPECT_EQ(Lua<int>("return version"), version);
  }

  template <class Change>
  void EditVersionFile(Change change) {
    const std::string path = Creater(3).GetTargetPath() + "/version_3.json";
    PatchVersion file = PatchVersion::SerilizeFromFile(path).value();
    change(file);
    file.SaveTo(path);
  }
  /// Publishes `bytes` as the last patch.
  void ReplacePatch(const Bytes& bytes) {
    files::Write(Creater(3).GetTargetPath() + "/2_3.zip", bytes);
    EditVersionFile(
        [&](PatchVersion& file) { file.AddPatchPoint(PointType::Patch, 2, 3, bytes.size(), Md5::HexOf(bytes)); });
  }
  void ReplacePatch(std::string_view items, std::string entryName = "0") {
    const std::string list = fmt::format(R"({{"data": [{}]}})", items);
    ReplacePatch(
        files::Read(test::WriteArchive(folder.Path("made.zip"), {{entryName, "x"}, {"patch_info.json", list}})));
  }
  static std::string Add(std::string_view name, std::string_view path, std::string_view content = "x") {
    return fmt::format(R"({{"operation": "add", "name": "{}", "path": "{}", "md5": "{}"}})", name, path,
                       Md5::HexOf(content));
  }
  /// The last patch as it was released.
  Bytes PublishedPatch() const { return files::Read(Creater(3).GetTargetPath() + "/2_3.zip"); }
  /// Puts the patch that is published now where the failed one was, and retries.
  void RetryWithNewPatch() {
    files::Copy(Creater(3).GetTargetPath() + "/2_3.zip", PathTools::DownloadTempPath() + "/Patches/2_3.zip");
    Press(0);
  }
  /// The identity that the installed package holds.
  static std::string PackageId() {
    const ZipReader package(Folders::Package());
    return std::string(AsText(package.Read(package.Find("assets/productdata/package_id"))));
  }
  /// A fresh launcher, as at the next start.
  void StartAgain() {
    view->HideBox();
    MainState::ChangeApplication(MakeRef<Launcher>());
  }
  /// Serves bytes without end, in place of what the path names.
  void ServeEndlessly(std::string suffix) {
    On(std::move(suffix), [](auto&, ServedReply& reply) {
      reply.stream = [sent = std::make_shared<int64_t>(0)]() -> std::optional<std::string> {
        constexpr size_t kPiece = 64 * 1024;
        return (*sent += kPiece) < (int64_t{1} << 30) ? std::optional(std::string(kPiece, 'x')) : std::nullopt;
      };
    });
  }

  Ref<RecordingView> view = MakeRef<RecordingView>();
};

TEST_F(UpdateTest, FirstRunUnpacksAndPatchesTwiceAndTheNextGoesStraightIn) {
  Main::Start();
  ExpectGame(3);
  EXPECT_FALSE(files::IsFolder(PathTools::DownloadTempPath() + "/Patches"));

  Lua("Game.Instance:TakeOverFromLauncher()");
  ReturnToLauncher("nil");
  ExpectGame(3);
  EXPECT_TRUE(Lua<bool>("return stale == nil"));
  EXPECT_EQ(Entries("UnpackState"), 1);
  EXPECT_EQ(Requests(".zip").size(), 2);
  EXPECT_EQ(Requests("dirserver.json").size(), 3);
  EXPECT_TRUE(Requests(".sig").empty());
  // The player can do nothing about the missing key: it is said once a run, to the log alone.
  const std::vector<LogEntry> entries = log.Entries();
  const auto told = std::ranges::find_if(entries, [](const LogEntry& entry) {
    return text::Contains(entry.message, "updates are not checked for signatures");
  });
  ASSERT_NE(told, entries.end());
  EXPECT_EQ(told->kind, LogKind::Info);
  EXPECT_EQ(std::ranges::count(entries, told->message, &LogEntry::message), 1);
  // Whoever started the game hears which version it plays, and where that came from.
  const std::string installed = "Installed version 3 from " + server.Url() + "; the game was packed as version 1";
  const auto notice = std::ranges::find(entries, installed, &LogEntry::message);
  ASSERT_NE(notice, entries.end());
  EXPECT_EQ(notice->kind, LogKind::Notice);
}

// As a programmer repacks the game without changing its version, and starts it again in the same home.
TEST_F(UpdateTest, APackageOfTheSameVersionIsUnpackedAfreshOnlyWhenItHoldsOtherFiles) {
  Main::Start();
  ExpectGame(3);
  const auto repack = [&](std::string_view script) {
    folder.Write("source/scripts/Init.lua", script);
    test::InstallGame(folder);
    // As the store delivers a new installation's expansion files.
    Folders::DeliverExpansionFiles();
    ReturnToLauncher("nil");
  };
  const auto notices = [&] {
    return std::ranges::count_if(log.Entries(), [](const LogEntry& entry) {
      return entry.kind == LogKind::Notice && text::Contains(entry.message, "was unpacked from another package than");
    });
  };
  repack("version = 1 Main = {}");
  ExpectGame(3);
  EXPECT_EQ(Entries("UnpackState"), 1);
  EXPECT_EQ(notices(), 0);

  repack("version = 1 repacked = true Main = {}");
  ExpectGame(3);
  EXPECT_EQ(Entries("UnpackState"), 2);
  EXPECT_EQ(notices(), 1);
  EXPECT_EQ(files::ReadText(Launcher::GetProductDataPath(Launcher::PACKAGE_ID_FILE_NAME)), PackageId());
}

TEST_F(UpdateTest, TheRealBoxRetriesAnUnreachableServer) {
  expectsErrors = true;
  On("dirserver.json", [](auto&, ServedReply& reply) { reply.status = 503; });
  Main::Start();
  ASSERT_TRUE(Await([] { return SceneObject::Find("button2") && SceneObject::Find("button2")->ActiveInHierarchy(); }));
  EXPECT_EQ(Requests("dirserver.json").size(), 3);
  On("dirserver.json", nullptr);
  SceneObject::Find("button2")->GetComponent<Button>()->onClick->Raise();
  ExpectGame(3);
}

TEST_F(UpdateTest, ListedDevicesUnpackOnTheMainThread) {
  Device::Facts().model = "MorVant 9";
  Start();
  ExpectGame(3);
  EXPECT_TRUE(log.Contains("special_device=[morvant]"));
}

TEST_F(UpdateTest, PassesOverADeadRootAndResumesACutPackage) {
  Announce("1.0.1.3", "1.0.1.3", server.Url("/dead"), fmt::format("\"{}\"", server.Url()));
  On("1_2.zip", [](const ServedRequest& request, ServedReply& reply) {
    if (!FindHeader(request.headers, "Range")) reply.cutAfter = 100;
  });
  Start();
  ExpectGame(3);
  ASSERT_EQ(Requests("1_2.zip").size(), 2);
  EXPECT_EQ(FindHeader(Requests("1_2.zip")[1].headers, "Range"), "bytes=100-");
}

TEST_F(UpdateTest, PatchesComeFromTheMainRootWhenItAnswersAsTheFallback) {
  Announce("1.0.1.3", "1.0.1.3", server.Url(), fmt::format(R"("{0}", "{0}")", server.Url("/dead")));
  On("availability",
     [probes = 0](auto&, ServedReply& reply) mutable { reply.status = ++probes <= 13 ? 500 : reply.status; });
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Network_all_resource_server_fail_and_retry");
  EXPECT_EQ(Requests("availability").size(), 10);
  Press(1);
  ExpectGame(3);
}

TEST_F(UpdateTest, APartialReplyIsNeverResumedAsAnother) {
  folder.Write("home/downloadtemp/tmp.json.download", "{\"appVer");
  Start();
  ExpectGame(3);
  EXPECT_FALSE(FindHeader(Requests("dirserver.json")[0].headers, "Range"));
}

TEST_F(UpdateTest, AWrongDigestIsTriedFourTimesAndNoQuits) {
  On("2_3.zip", [](auto&, ServedReply& reply) { reply.body[50] ^= 1; });
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Download_For_Network_Or_Diskspace_Error_Try_Again");
  EXPECT_EQ(Requests("2_3.zip").size(), 4);
  Press(0);
  Step(5);
  EXPECT_TRUE(Engine::QuitRequested());
  ExpectVersion(1);
}

TEST_F(UpdateTest, AnUntrustedCertificateEndsInTheServerBox) {
  const LoopbackServer secure(LoopbackServer::Files(folder.Path("deploy")), {.secure = true});
  http::TrustOnly(LoopbackServer(LoopbackServer::Files(""), {.secure = true}).Certificate());
  Announce("1.0.1.3", "1.0.1.3", secure.Url());
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Network_all_resource_server_fail_and_retry");
  http::TrustOnly(secure.Certificate());
  Press(1);
  ExpectGame(3);
}

TEST_F(UpdateTest, AFullDiskHoldsTheLauncherUntilThereIsRoom) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit roomy{};
  getrlimit(RLIMIT_FSIZE, &roomy);
  const rlimit full{512 * 1024, roomy.rlim_max};
  setrlimit(RLIMIT_FSIZE, &full);
  Start();
  EXPECT_EQ(Outcome(), "I18N_MsgContent_Disk_Is_Full_Retry");
  Press(0);
  EXPECT_EQ(Outcome(), "I18N_MsgContent_Disk_Is_Full_Retry");
  setrlimit(RLIMIT_FSIZE, &roomy);
  Press(0);
  ExpectGame(3);
}

/// The game data hold a file larger than the disk probe's megabyte.
class LargeFileTest : public UpdateTest {
 public:
  LargeFileTest() : UpdateTest([this] { folder.Write("source/files/large.txt", std::string(size_t{3} << 20, 'x')); }) {}
};

TEST_F(LargeFileTest, ADiskThatFillsDuringTheFirstUnpackIsNamedAsFullAndTheUnpackResumesOnRetry) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit roomy{};
  getrlimit(RLIMIT_FSIZE, &roomy);
  const rlimit full{size_t{2} << 20, roomy.rlim_max};
  setrlimit(RLIMIT_FSIZE, &full);
  Start();
  // The unpack's own box; the log, which the terminal shows, says that the disk is full.
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Unpack_Error");
  constexpr std::string_view kFull = "The disk is full, so the game's data could not be unpacked";
  EXPECT_EQ(log.TakeErrors(kFull), 1);
  EXPECT_EQ(Entries("UnpackState"), 1);
  // Still full: the retry fails again and says so again.
  Press(0);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Unpack_Error");
  EXPECT_EQ(log.TakeErrors(kFull), 1);
  setrlimit(RLIMIT_FSIZE, &roomy);
  Press(0);
  ExpectGame(3);
  EXPECT_EQ(Entries("UnpackState"), 1);
}

TEST_F(UpdateTest, MobileDataAndAnOptionalApplicationAreAskedAbout) {
  Device::Facts().reachability = Reachability::Carrier;
  EditVersionFile([](PatchVersion& file) { file.data[0].mToVersion = 2; });
  Announce("1.0.2.3", "1.0.2.3", server.Url());
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Update_App");
  Press(0);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Network_do_you_want_to_download_without_wifi");
  Press(1);
  ExpectGame(3);
}

TEST_F(UpdateTest, AForcedApplicationIsDownloadedAndLeftToTheStore) {
  EditVersionFile([&](PatchVersion& file) {
    file.minAppVersion = file.data[0].mToVersion = 2;
    file.data[0].updateUrl = server.Url("/main/notset/inner/aos/app/quorvel_1.0.1.apk");
  });
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Update_App");
  EXPECT_FALSE(view->box->buttons[1].action);
  Press(0);
  EXPECT_EQ(Outcome(), "I18N_MsgContent_Installing_App");
  EXPECT_TRUE(log.Contains("InstallAppFromGoogleplayFunc"));
  // The install step's own line, not one that an earlier state left.
  Step();
  EXPECT_EQ(view->progressText, "I18N_ProgressTxt_Patching_Upacking");
  ExpectVersion(1);
}

TEST_F(UpdateTest, ARoadThroughAnExpansionFileIsTakenOnlyOnce) {
  files::WriteText(Creater(3).GetTargetPath() + "/main.3.com.quorvel.client.obb", "x");
  EditVersionFile([](PatchVersion& file) {
    file.data.clear();
    file.AddPatchPoint(PointType::Obb, -1, 3, 1, Md5::HexOf("x"), "", "main");
  });
  Start();
  EXPECT_EQ(Outcome(), "I18N_MsgContent_Update_Data_Damaged");
  EXPECT_EQ(Entries("DownloadUpdateFilesState"), 1);
}

TEST_F(UpdateTest, AVersionFileWithoutARoadSaysThatTheUpdateIsDamaged) {
  EditVersionFile([](PatchVersion& file) {
    std::erase_if(file.data, [](const PatchPoint& point) { return point.mFromVersion == 1; });
  });
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Update_Data_Damaged");
  EXPECT_EQ(view->box->title, "I18N_MsgTitle_Error");
  EXPECT_EQ(Requests("version_3.json").size(), 1);
  // Yes asks the directory server again, which may name another version by then.
  const size_t asked = Requests("dirserver.json").size();
  Press(1);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Update_Data_Damaged");
  EXPECT_EQ(Requests("dirserver.json").size(), asked + 1);
  // The game did not start, so No quits with a failing status.
  Press(0);
  Step(5);
  EXPECT_TRUE(Engine::QuitRequested());
  EXPECT_EQ(Engine::ExitCode(), EXIT_FAILURE);
  ExpectVersion(1);
}

TEST_F(UpdateTest, AnInstalledVersionThatNoRoadLeavesIsHeldAgainstTheLatestCheckList) {
  // One road from the unpacked version straight to the latest, and none from 2.
  ASSERT_TRUE(Creater(3).AddPatchFromVersion(1));
  EditVersionFile([](PatchVersion& file) {
    std::erase_if(file.data, [](const PatchPoint& point) { return point.mFromVersion == 2; });
  });
  Start();
  ExpectGame(3);
  const std::string current = Launcher::GetProductDataPath("cur_version");
  // The files are those of the latest version, which is recorded; then the next start goes straight in.
  files::WriteText(current, "2");
  ReturnToLauncher("nil");
  ExpectGame(3);
  const int checks = Entries("VerifyAllResFilesState");
  ReturnToLauncher("nil");
  ExpectGame(3);
  EXPECT_EQ(Entries("VerifyAllResFilesState"), checks);
  // Files of another version are repaired, and updated along the road.
  files::WriteText(current, "2");
  files::WriteText(PathTools::GameDataPath() + "/0.txt", "2");
  Folders::DeliverExpansionFiles();
  ReturnToLauncher("nil");
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ExpectGame(3);
  EXPECT_FALSE(log.Contains("leads nowhere"));
}

// A link at a data file's side file is damage that the check of the files tells and the repair mends: it is never
// read through, so what the file that it leads to holds never shows in the log.
TEST_F(UpdateTest, ALinkAtASideFileIsMendedAndNeverReadThrough) {
  Start();
  ExpectGame(3);
  const std::string secret = folder.Write("secret", "the secret text");
  const std::string side = PathTools::GameDataPath() + "/0.txt.md5";
  std::filesystem::create_symlink(secret, side);
  // Held against the latest check list, every file is checked.
  files::WriteText(Launcher::GetProductDataPath("cur_version"), "2");
  Folders::DeliverExpansionFiles();
  ReturnToLauncher("nil");
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ExpectGame(3);
  EXPECT_TRUE(log.Contains(side + " is a link, which is not read"));
  EXPECT_FALSE(log.Contains("the secret text"));
  EXPECT_FALSE(std::filesystem::is_symlink(side));
}

TEST_F(UpdateTest, AFailedLookUpOfTheInstalledVersionIsNoAnswer) {
  Start();
  ExpectGame(3);
  // The installed version is above the latest, and the server fails when it is asked whether it publishes it.
  Announce("1.0.1.2", "1.0.1.2", server.Url());
  for (const std::function<void(ServedReply&)>& fail : std::initializer_list<std::function<void(ServedReply&)>>{
           [](ServedReply& reply) { reply.status = 503; }, [](ServedReply& reply) { reply.cutAfter = 10; }}) {
    On("version_3.json", [fail](auto&, ServedReply& reply) { fail(reply); });
    const size_t asked = Requests("version_3.json").size();
    ReturnToLauncher("nil");
    ASSERT_EQ(Outcome(), "I18N_MsgContent_Network_check_version_fail_and_retry");
    EXPECT_EQ(Requests("version_3.json").size(), asked + 3);
    // Yes asks again; once the server answers, the installed game is played on untouched.
    On("version_3.json", nullptr);
    Press(1);
    ExpectGame(3);
    EXPECT_EQ(Entries("VerifyAllResFilesState"), 1);
  }
}

TEST_F(UpdateTest, ServersThatStateNoLengthStillUpdate) {
  On("", [](const ServedRequest& request, ServedReply& reply) {
    reply.chunked = request.path.ends_with(".zip") || request.path.ends_with(".json");
    reply.omitLength = !reply.chunked;
  });
  Start();
  ExpectGame(3);
}

TEST_F(UpdateTest, AnEndlessPackageStopsAtTheSizeThatItsVersionFileStates) {
  ServeEndlessly("2_3.zip");
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Download_For_Network_Or_Diskspace_Error_Try_Again");
  EXPECT_EQ(Requests("2_3.zip").size(), 4);
  EXPECT_FALSE(files::IsFile(PathTools::DownloadTempPath() + "/Patches/2_3.zip.download"));
  On("2_3.zip", nullptr);
  Press(1);
  ExpectGame(3);
}

TEST_F(UpdateTest, AnEndlessDirectoryReplyStopsAtTheCeiling) {
  ServeEndlessly("dirserver.json");
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Network_check_version_fail_and_retry");
  EXPECT_EQ(Requests("dirserver.json").size(), 3);
  EXPECT_TRUE(log.Contains("longer than 16777216 bytes"));
}

TEST_F(UpdateTest, APackageLargerThanTheFreeSpaceWaitsForRoom) {
  EditVersionFile([](PatchVersion& file) {
    for (PatchPoint& point : file.data) {
      if (point.mFromVersion == 2) point.mSize = int64_t{1} << 40;
    }
  });
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Disk_Is_Full_Retry");
  Press(0);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Disk_Is_Full_Retry");
  EXPECT_EQ(Requests("1_2.zip").size(), 1);
  EXPECT_TRUE(Requests("2_3.zip").empty());
}

TEST_F(UpdateTest, AnEntryIsCheckedBeforeItDisplacesTheInstalledFileAndAFailedMoveMayBeRetried) {
  const std::string installed = PathTools::GameDataPath() + "/0.txt";
  ReplacePatch(Add("0", "0.txt", "y"));
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Install_Patch_Error");
  EXPECT_EQ(files::ReadText(installed), "2");
  // The line names the file in the game data, with the digest of the entry that was to replace it.
  EXPECT_TRUE(log.Contains(fmt::format("Error: check md5 fail: {} realfilemd5:{}  needtobe:{}", installed,
                                       Md5::HexOf("x"), Md5::HexOf("y"))));
  // Neither a missing entry, though the installed file has the digest, nor a move that fails ends the launcher.
  for (const std::string& items : {Add("missing", "0.txt", "2"), Add("0", "0.txt/inner")}) {
    SCOPED_TRACE(items);
    ReplacePatch(items);
    RetryWithNewPatch();
    ASSERT_EQ(Outcome(), "I18N_MsgContent_Install_Patch_Error");
    EXPECT_EQ(files::ReadText(installed), "2");
  }
}

TEST_F(UpdateTest, TheNextStartTakesBackWhatARejectedPackageWrote) {
  const Bytes published = PublishedPatch();
  ReplacePatch(Add("0", "planted.txt") + ", " + Add("missing", "0.txt"));
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Install_Patch_Error");
  ASSERT_TRUE(files::IsFile(PathTools::GameDataPath() + "/planted.txt"));
  ReplacePatch(published);
  StartAgain();
  ExpectGame(3);
  EXPECT_FALSE(files::IsFile(PathTools::GameDataPath() + "/planted.txt"));
}

TEST_F(UpdateTest, TheFetchStateLeavesOnTheTickThatFindsTheFetchFinished) {
  On("list_3.txt", [](auto&, ServedReply& reply) { reply.body = "0\n"; });
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Wifi_FetchObb");
  const int before = Entries("VeryBeginingState");
  SendMessage(*SceneObject::Find("SDK"), "FetchObbFinish");
  Step();
  EXPECT_EQ(Entries("VeryBeginingState"), before + 1);
  EXPECT_FALSE(view->box);
}

// Declining the fetch is a choice; giving up after it failed is a start that failed.
TEST_F(UpdateTest, ExitBeforeTheFetchQuitsWithASuccessfulStatusAndAfterAFailedOneWithAFailingStatus) {
  On("list_3.txt", [](auto&, ServedReply& reply) { reply.body = "0\n"; });
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Wifi_FetchObb");
  Press(0);
  EXPECT_TRUE(Engine::QuitRequested());
  EXPECT_EQ(Engine::ExitCode(), EXIT_SUCCESS);

  StartAgain();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Wifi_FetchObb");
  SendMessage(*SceneObject::Find("SDK"), "FetchObbFail");
  Step();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_FetchObb_Fail");
  Press(0);
  EXPECT_EQ(Engine::ExitCode(), EXIT_FAILURE);
}

TEST_F(UpdateTest, AFileAddedAndThenDeletedIsNotVerified) {
  ReplacePatch(R"({"operation": "delete", "path": "0.txt"})");
  files::Remove(Tree(2) + "/0.txt");
  CheckList::OfTree(Tree(2)).Save(Creater(3).GetTargetPath() + "/all_files_check_list_3.txt");
  Start();
  ASSERT_EQ(Outcome(), "game");
  EXPECT_TRUE(Holds(PathTools::GameDataPath(), 2));
}

TEST_F(UpdateTest, HostilePatchesTouchNothingOutside) {
  const std::string own = folder.Write("home/own.txt", "x");
  ReplacePatch(Add("0", "../planted.txt"));
  Start();
  const auto expectRefused = [&](std::string_view box) {
    EXPECT_EQ(Outcome(), box);
    EXPECT_TRUE(files::IsFile(own));
    EXPECT_FALSE(files::IsFile(folder.Path("home/planted.txt")));
    EXPECT_EQ(files::ReadText(PathTools::GameDataPath() + "/0.txt"), "2");
  };
  const auto retryWithNewPatch = [&] {
    files::Copy(Creater(3).GetTargetPath() + "/2_3.zip", PathTools::DownloadTempPath() + "/Patches/2_3.zip");
    Press(0);
  };
  expectRefused("I18N_MsgContent_Install_Patch_Error");
  // A refused path is still held against the version once the package installs.
  const auto* launcher = dynamic_cast<const Launcher*>(MainState::application().Get());
  ASSERT_TRUE(launcher && launcher->filesToVerify);
  EXPECT_EQ(std::ranges::count(*launcher->filesToVerify, "../planted.txt"), 1);
  for (const std::string& items :
       {Add("../../../own.txt", "0.txt"), Add(own, "0.txt"), Add("0", own), Add("0", "."), std::string("broken"),
        R"({"operation": "delete", "path": "..\\own.txt"}, )" + Add("missing", "0.txt")}) {
    SCOPED_TRACE(items);
    ReplacePatch(items);
    retryWithNewPatch();
    expectRefused("I18N_MsgContent_Install_Patch_Error");
  }
  // A folder in the way fails the package, which may be tried again.
  files::CreateFolder(PathTools::GameDataPath() + "/taken/inner");
  ReplacePatch(Add("0", "taken"));
  retryWithNewPatch();
  expectRefused("I18N_MsgContent_Install_Patch_Error");
  ReplacePatch(Bytes(100, 7));
  retryWithNewPatch();
  expectRefused("I18N_MsgContent_Install_Patch_Error");
  ReplacePatch("", "../../../planted.txt");
  retryWithNewPatch();
  expectRefused("I18N_MsgContent_Unpack_Error");
}

TEST_F(UpdateTest, APathRefusedOnceFailsTheCheckAfterTheMendedPackageInstalls) {
  const Bytes published = PublishedPatch();
  ReplacePatch(Add("0", "../planted.txt"));
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Install_Patch_Error");
  ReplacePatch(published);
  RetryWithNewPatch();
  EXPECT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  EXPECT_TRUE(log.Contains("reason:outside the game data"));
  EXPECT_FALSE(files::IsFile(folder.Path("home/planted.txt")));
}

TEST_F(UpdateTest, ALinkInTheGameDataIsReplacedNeverFollowed) {
  const std::string outside = folder.Path("outside");
  const std::string victim = folder.Write("outside/victim.txt", "mine");
  folder.Write("outside/other.txt", "mine");
  const auto untouched = [&] {
    EXPECT_THAT(files::ListFiles(outside, files::Depth::All), testing::SizeIs(2));
    EXPECT_EQ(files::ReadText(victim), "mine");
  };
  const auto plant = [&](const std::string& name, const std::string& target) {
    const std::string link = PathTools::GameDataPath() + "/" + name;
    std::filesystem::remove_all(link);
    files::CreateFolder(files::Parent(link));
    std::filesystem::create_symlink(target, link);
  };
  plant("lnk", outside);
  const Bytes published = PublishedPatch();
  // The first start unpacks beside the link; then a package that adds and deletes through it is rejected.
  ReplacePatch(Add("0", "lnk/victim.txt") + R"(, {"operation": "delete", "path": "lnk/other.txt"}, )" +
               Add("missing", "0.txt"));
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Install_Patch_Error");
  untouched();
  EXPECT_EQ(files::ReadText(PathTools::GameDataPath() + "/lnk/victim.txt"), "x");

  // What it wrote is taken back at the next start, though a link stands in its way again.
  plant("lnk", outside);
  ReplacePatch(published);
  StartAgain();
  ExpectGame(3);
  untouched();

  // A repair throws away a link in place of a file and one in place of a folder, and what they lead to stays.
  plant("lnk", outside);
  plant("0.txt", victim);
  files::WriteText(Launcher::GetProductDataPath("cur_version"), "");
  Folders::DeliverExpansionFiles();
  ReturnToLauncher("nil");
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ExpectGame(3);
  untouched();
}

TEST_F(UpdateTest, ABadCheckListIsRetriedAsADamagedUpdateAndAFailedOneAsADownload) {
  const auto serve = [&](std::string list) {
    On("list_3.txt", [list](auto&, ServedReply& reply) { reply.body = list; });
  };
  serve("");
  Start();
  for (const char* next :
       {"many\n", "2000000000\na\nb\n", "-1\n", "1\n../own.txt\nb\n", "1\n/etc/passwd\nb\n", "1\na\n"}) {
    // It came, so the box names it as damaged, not as a download that failed.
    ASSERT_EQ(Outcome(), "I18N_MsgContent_Update_Data_Damaged");
    serve(next);
    Press(0);
  }
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Update_Data_Damaged");
  EXPECT_EQ(files::ReadText(Launcher::GetProductDataPath("cur_version")), "1");
  On("list_3.txt", [](auto&, ServedReply& reply) { reply.status = 503; });
  Press(0);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Download_Check_List_Fail");
  // A server that says it has no list has failed its download too.
  On("list_3.txt", [](auto&, ServedReply& reply) { reply.status = 404; });
  Press(0);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Download_Check_List_Fail");
  On("list_3.txt", nullptr);
  Press(0);
  ExpectGame(3);
}

TEST_F(UpdateTest, EveryRepairFetchesTheExpansionFilesAgainFromTheStore) {
  On("list_3.txt", [](auto&, ServedReply& reply) { reply.body = "0\n"; });
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Wifi_FetchObb");
  EXPECT_FALSE(files::IsFolder(PathTools::GameDataPath()));
  SceneObject& sdk = *SceneObject::Find("SDK");
  SendMessage(sdk, "SetFetchObbProgress", std::string("300;900;25"));
  Step(5);
  EXPECT_EQ(view->bar, 0.25f);
  SendMessage(sdk, "FetchObbFail");
  Step();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_FetchObb_Fail");
  // Retrying asks the store again, which brings the files back in the same run.
  Press(1);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  On("list_3.txt", nullptr);
  Press(0);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Wifi_FetchObb");
  Press(1);
  ExpectGame(3);
  EXPECT_EQ(Entries("FetchObbState"), 2);
  EXPECT_EQ(Entries("UnpackState"), 3);
}

TEST_F(UpdateTest, ALoginThatAsksForAnOlderVersionUnpacksOnlyOnce) {
  Start();
  ExpectGame(3);
  Folders::DeliverExpansionFiles();
  ReturnToLauncher("{'1.0.1.2', '1.0.1.2'}");
  ExpectGame(2);
  Folders::DeliverExpansionFiles();
  ReturnToLauncher("{'1.0.1.0', '1.0.1.0'}");
  ExpectGame(1);
  ReturnToLauncher("{'1.0.1.3', '1.0.1.2'}");
  ExpectGame(3);
  EXPECT_EQ(Entries("UnpackState"), 3);
}

TEST_F(UpdateTest, AnUnverifiedUpdateIsFinishedOrUndoneThoughTheServerAsksForNone) {
  Announce("1.0.1.1", "1.0.1.1", server.Url());
  Start();
  ExpectGame(1);
  const auto interruptThenStartWith = [&](std::string_view latest) {
    On("list_3.txt", [](auto&, ServedReply& reply) { reply.status = 500; });
    ReturnToLauncher("{'1.0.1.3', '1.0.1.3'}");
    ASSERT_EQ(Outcome(), "I18N_MsgContent_Download_Check_List_Fail");
    On("list_3.txt", nullptr);
    view->HideBox();
    Announce(latest, "1.0.1.1", server.Url());
    Folders::DeliverExpansionFiles();
    MainState::ChangeApplication(MakeRef<Launcher>());
  };
  interruptThenStartWith("1.0.1.1");
  ExpectGame(1);
  interruptThenStartWith("1.0.1.3");
  ExpectGame(3);
}

TEST_F(UpdateTest, AReplyWithoutAVersionLeavesNoneOfTheEarlierOne) {
  const auto launcher = MakeRef<Launcher>();
  launcher->SetServerVersion(std::string("1.0.5.9"), std::string("1.0.4.4"));
  EXPECT_EQ(launcher->GetServerMinResVersion().res_version, 4);
  launcher->SetServerVersion(std::string("1.0.6.9"), std::nullopt);
  EXPECT_EQ(launcher->GetServerLatestResVersion().res_version, 9);
  EXPECT_EQ(launcher->GetServerMinResVersion().res_version, 0);
  EXPECT_EQ(launcher->GetServerMinResVersion().whole_version, "");
}

TEST_F(UpdateTest, TheSelfHostedCheckChoosesTheExpansionFilesOfTheInstalledApplication) {
  files::WriteText(Creater(1).GetTargetPath() + "/main.1.game.obb", "x");
  Creater(1).CreateAppVersionFile("game");
  Start();
  ExpectGame(3);
  const auto launcher = MakeRef<Launcher>();
  const auto state = MakeRef<SelfObbCheckServerVersionState>(launcher.Get(), 110, 110);
  state->Enter(MakeRef<TickEvent>(0), 0);
  ASSERT_TRUE(Await([&] { return state->Tick(0) == LauncherStateType::DownloadUpdateFiles; }));
  ASSERT_EQ(launcher->patchesToDownload.size(), 1);
  EXPECT_EQ(launcher->patchesToDownload[0].obbName, "main");
  state->Leave(MakeRef<TickEvent>(0), LauncherStateType::DownloadUpdateFiles);
  EXPECT_TRUE(log.Contains("SelfObbCheckServerVersionState OnLeave"));

  // After three failures, Yes starts the whole check over, from the directory server on.
  On("version_1.json",
     [failures = 0](auto&, ServedReply& reply) mutable { reply.status = ++failures <= 3 ? 404 : 200; });
  const size_t asked = Requests("dirserver.json").size();
  const auto again = MakeRef<SelfObbCheckServerVersionState>(launcher.Get(), 110, 110);
  again->Enter(MakeRef<TickEvent>(0), 0);
  ASSERT_TRUE(Await([&] { return view->box.has_value(); }));
  // A server that answers that it has no such file has failed the download.
  EXPECT_EQ(view->box->message, "I18N_MsgContent_Network_check_version_fail_and_retry");
  EXPECT_EQ(Requests("version_1.json").size(), 4);
  Press(1);
  ASSERT_TRUE(Await([&] { return again->Tick(0) == LauncherStateType::DownloadUpdateFiles; }));
  EXPECT_EQ(Requests("dirserver.json").size(), asked + 2);
}

TEST_F(UpdateTest, ARestartIsAskedForAfterAnUpdateFromTheLogin) {
  Announce("1.0.1.1", "1.0.1.1", server.Url());
  On("dirserver.json", [](auto&, ServedReply& reply) {
    reply.body = text::Replace(reply.body, "\"release\"", R"("cli_ctrl": {"restart_after_update": true}, "release")");
  });
  Start();
  ExpectGame(1);
  ReturnToLauncher("{'1.0.1.2', '1.0.1.2'}");
  ASSERT_EQ(Outcome(), "I18N_MsgContent_update_success_please_restart");
  Press(0);
  EXPECT_TRUE(Engine::QuitRequested());
  EXPECT_EQ(Engine::ExitCode(), EXIT_SUCCESS);
}

TEST_F(UpdateTest, AnUnreadableVersionFileIsAnUnknownVersion) {
  folder.Write("home/productdata/base_version", "1");
  // As unpacked from this very package.
  folder.Write("home/productdata/package_id", PackageId());
  Start();
  // No installed file passes the check, so the game data are unpacked again.
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ExpectGame(3);
}

TEST_F(UpdateTest, DamagedVersionAndSettingsFilesAreRepaired) {
  Start();
  ExpectGame(3);
  const std::string data = PathTools::ProductDataPath();
  const auto replaceByFolder = [&](std::string name) {
    return [=] {
      files::Remove(data + "/" + name);
      files::CreateFolder(data + "/" + name + "/inner");
    };
  };
  const auto write = [&](std::string text) { return [=] { files::WriteText(data + "/cur_version", text); }; };
  // An unknown resource version is looked for in the latest check list, an unknown unpacked one is unpacked again.
  const std::tuple<const char*, std::function<void()>, bool> kDamages[] = {
      {"cur_version empty", write(""), false},
      {"cur_version not a number", write("three"), false},
      {"cur_version too large", write("99999999999999999999"), false},
      {"cur_version huge", write(std::string(1 << 20, '3')), false},
      {"cur_version a folder", replaceByFolder("cur_version"), false},
      {"cur_version negative", write("-7"), false},
      {"cur_version below the unpacked version", write("0"), false},
      {"cur_version above the latest", write("4"), false},
      {"cur_version the largest", write("2147483647"), false},
      {"base_version a folder", replaceByFolder("base_version"), true},
      {"settings a folder", replaceByFolder("launcher_setting.json"), false}};
  for (const auto& [name, damage, unpacks] : kDamages) {
    SCOPED_TRACE(name);
    damage();
    Folders::DeliverExpansionFiles();
    const int unpacked = Entries("UnpackState");
    ReturnToLauncher("nil");
    ExpectGame(3);
    EXPECT_EQ(Entries("UnpackState"), unpacked + unpacks);
  }
  // A version above the latest that the content server publishes stays.
  Announce("1.0.1.2", "1.0.1.2", server.Url());
  ReturnToLauncher("nil");
  ExpectGame(3);
  Announce("1.0.1.3", "1.0.1.3", server.Url());
  // Files of another version fail the check, and are unpacked and updated again.
  write("")();
  files::WriteText(PathTools::GameDataPath() + "/0.txt", "2");
  Folders::DeliverExpansionFiles();
  ReturnToLauncher("nil");
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ExpectGame(3);
  // And so does a file that the latest version does not have.
  write("")();
  files::WriteText(PathTools::GameDataPath() + "/extra.txt", "2");
  Folders::DeliverExpansionFiles();
  ReturnToLauncher("nil");
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ExpectGame(3);
}

// Without the kept list the start could not tell that a file has gone: the client would play the built-in scripts of
// version 1 on the data of version 3.
TEST_F(UpdateTest, AKeptCheckListThatCannotBeReadIsKeptAgainAfterAWholeVerificationAndAGoneFileIsStillFound) {
  const std::string kept = Launcher::GetProductDataPath("all_files_check_list_3.txt");
  const std::map<std::string_view, std::function<void()>> kDamages{
      {"missing", [&] { files::Remove(kept); }},
      {"truncated", [&] { files::WriteText(kept, files::ReadText(kept).substr(0, files::Size(kept) / 2)); }},
      {"empty", [&] { files::WriteText(kept, ""); }},
      {"a folder",
       [&] {
         files::Remove(kept);
         files::CreateFolder(kept + "/x");
       }},
      {"oversized", [&] { files::WriteText(kept, files::ReadText(kept) + std::string(size_t{17} << 20, '\n')); }},
  };
  const auto notices = [&] {
    return std::ranges::count_if(log.Entries(), [](const LogEntry& entry) {
      return entry.kind == LogKind::Notice &&
             text::Contains(entry.message, "The check list kept with the installed version 3 cannot be read");
    });
  };
  Start();
  ExpectGame(3);
  const std::string list = files::ReadText(kept);
  int said = 0;
  for (const auto& [name, damage] : kDamages) {
    SCOPED_TRACE(name);
    damage();
    StartAgain();
    ExpectGame(3);
    EXPECT_EQ(notices(), ++said);
    ASSERT_TRUE(files::IsFile(kept));
    EXPECT_EQ(files::ReadText(kept), list);

    damage();
    files::Remove(PathTools::GameDataPath() + "/script64/main.zip");
    Folders::DeliverExpansionFiles();
    StartAgain();
    ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
    EXPECT_EQ(notices(), ++said);
    Press(0);
    ExpectGame(3);
    EXPECT_EQ(files::ReadText(kept), list);
  }
  // Kept again, the list is read at the next start without a word.
  StartAgain();
  ExpectGame(3);
  EXPECT_EQ(notices(), said);
}

TEST_F(UpdateTest, TheUnpackedVersionWhoseKeptListIsGoneAndThatNoServerListsIsUnpackedAfresh) {
  Announce("1.0.1.1", "1.0.1.1", server.Url());
  Start();
  ExpectGame(1);
  const std::string kept = Launcher::GetProductDataPath("all_files_check_list_1.txt");
  const std::string list = files::ReadText(kept);
  files::WriteText(kept, "");
  Folders::DeliverExpansionFiles();
  StartAgain();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ExpectGame(1);
  EXPECT_EQ(files::ReadText(kept), list);
}

TEST_F(UpdateTest, EachInstalledFileThatGoesAndEachMappingThatChangesIsMendedAtTheNextStart) {
  const std::string data = PathTools::GameDataPath();
  const auto expectMended = [&](int version) {
    Folders::DeliverExpansionFiles();
    StartAgain();
    ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
    Press(0);
    ExpectGame(version);
  };
  // The unpacked version, whose check list no server has, knows its files from its expansion file.
  Announce("1.0.1.1", "1.0.1.1", server.Url());
  Start();
  ExpectGame(1);
  files::Remove(data + "/script64/main.zip");
  expectMended(1);
  // The launcher found it itself, and verifies before the game reads anything.
  EXPECT_TRUE(log.Contains("script64/main.zip is missing. The launcher verifies them now"));

  Announce("1.0.1.3", "1.0.1.3", server.Url());
  StartAgain();
  ExpectGame(3);
  const CheckList installed = CheckList::OfTree(Tree(3));
  for (const auto& [path, digest] : installed.digests) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(files::Remove(data + "/" + path));
    expectMended(3);
  }
  // One changed byte leaves a mapping that still parses, and that would drop a module at every start.
  for (const auto& [path, digest] : installed.digests) {
    if (!text::Contains(path, "mapping")) continue;
    SCOPED_TRACE(path);
    Bytes bytes = files::Read(data + "/" + path);
    bytes.at(bytes.size() / 2) ^= 0x20;
    files::Write(data + "/" + path, bytes);
    expectMended(3);
  }
}

TEST_F(UpdateTest, AFolderReplacedByALinkIsMendedWhetherTheStartOrAnUpdateFindsIt) {
  const std::string data = PathTools::GameDataPath(), outside = folder.Path("outside");
  const auto link = [data, outside](const std::string& name) {
    files::CreateFolder(outside);
    std::filesystem::rename(data + "/" + name, outside + "/" + name);
    std::filesystem::create_symlink(outside + "/" + name, data + "/" + name);
  };
  const auto expectMended = [&](int version, std::string_view recorded) {
    ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
    // A tree that equals no version is never recorded as the one that the update led to.
    EXPECT_EQ(files::ReadText(Launcher::GetProductDataPath("cur_version")), recorded);
    Press(0);
    ExpectGame(version);
    // What the link led to is as it was.
    EXPECT_EQ(CheckList::OfTree(outside + "/script64").digests, CheckList::OfTree(Tree(2) + "/script64").digests);
  };
  Announce("1.0.1.2", "1.0.1.2", server.Url());
  Start();
  ExpectGame(2);
  // The link leads to every file of the version, and still the tree is none.
  link("script64");
  Folders::DeliverExpansionFiles();
  StartAgain();
  expectMended(2, "2");

  // One that comes after the start's check is replaced by the update, which then holds every file, not only those
  // that it wrote: the rest were only behind the link.
  files::RemoveFolder(outside);
  Announce("1.0.1.3", "1.0.1.3", server.Url());
  On("2_3.zip", [link, once = std::make_shared<std::once_flag>()](auto&, ServedReply&) {
    std::call_once(*once, link, "script64");
  });
  Folders::DeliverExpansionFiles();
  StartAgain();
  expectMended(3, "2");
}

/// A file that the key did not sign is refused in words of its own, not as a network's failure.
constexpr const char* kUnsignedBox = "I18N_MsgContent_Update_Not_Signed";
/// And so is a reply of the directory server that offers an older version than the one installed.
constexpr const char* kOlderBox = "I18N_MsgContent_Older_Version_Offered";

class SignedUpdateTest : public UpdateTest {
 public:
  SignedUpdateTest() : UpdateTest([this] { UsePublisherKey(); }) {}

  /// Reads no registry, so the server's thread may call it.
  std::string Published(std::string_view name) const {
    return files::ReadText(folder.Path("deploy/main/notset/inner/aos/" + std::string(name)));
  }
  /// Serves `text` in place of what the path names.
  void Serve(std::string suffix, std::string text) {
    On(std::move(suffix), [text = std::move(text)](auto&, ServedReply& reply) {
      reply.status = 200;
      reply.body = text;
    });
  }
  std::string CurrentVersion() const { return files::ReadText(Launcher::GetProductDataPath("cur_version")); }
  /// Publishes the installed package again as the application of base version 2, which version 3 requires, as
  /// release-app does: on the content server, without an address of its own.
  void PublishApplication() {
    files::Copy(Folders::Package(), Creater(2).GetAppFullPath());
    EditVersionFile([](PatchVersion& file) { file.minAppVersion = file.data[0].mToVersion = 2; });
    SignPublished();
  }
  /// Takes the forced application update as far as the store.
  void AcceptApplication() {
    ASSERT_EQ(Outcome(), "I18N_MsgContent_Update_App");
    Press(0);
    ASSERT_EQ(Outcome(), "I18N_MsgContent_Installing_App");
    EXPECT_EQ(CurrentVersion(), "1");
  }
};

/// The version installed when a home file is damaged, and the latest one announced after.
struct Installed {
  int version;
  int latest;
  const char* name;
  /// Whether the start that updates `version` is stopped while it installs, as by a kill, before the damage.
  bool stopped = false;
};

class HomeDamageTest : public SignedUpdateTest, public testing::WithParamInterface<Installed> {};

// Whatever a script or a crash does to the home's own files, the next start mends them from the installed package and
// the check list, and the game plays: the first release, whose server publishes no check list of it, an update from
// it, an update stopped while it installs, which the start resumes, and the version that the update installed.
TEST_P(HomeDamageTest, EachHomeFileThatIsMissingUnreadableOutOfRangeOrOfTheWrongKindIsMendedAtTheNextStart) {
  const int installed = GetParam().version, latest = GetParam().latest;
  const std::string home = files::Parent(PathTools::ProductDataPath());
  using Damage = std::function<void(const std::string&)>;
  const Damage missing = [](const std::string& path) {
    if (files::IsFolder(path)) files::RemoveFolder(path);
    files::Remove(path);
  };
  const auto writing = [missing](std::string text) {
    return [missing, text](const std::string& path) {
      missing(path);
      files::WriteText(path, text);
    };
  };
  const Damage folder = [missing](const std::string& path) {
    missing(path);
    files::CreateFolder(path + "/x");
  };
  const std::map<std::string, Damage> kFileDamages{{"missing", missing},
                                                   {"unreadable", writing("x!")},
                                                   {"out of range", writing("999")},
                                                   {"empty", writing(R"({"infos": []})")},
                                                   {"a folder", folder}};
  const std::map<std::string, Damage> kFolderDamages{{"missing", missing}, {"a file", writing("x!")}};
  // The files of the product data, with the check list kept for the installed version, and the download folder's
  // targets, which an earlier start may have left.
  const std::vector<std::string> kFiles = {"productdata/cur_version",
                                           "productdata/base_version",
                                           "productdata/package_id",
                                           "productdata/launcher_setting.json",
                                           "productdata/all_files_check_list_{}.txt",
                                           "productdata/installing_version",
                                           "productdata/installing_files",
                                           "productdata/verify_game_data",
                                           "productdata/hotinfo.json",
                                           "downloadtemp/tmp.json",
                                           "downloadtemp/tmp.json.download",
                                           "downloadtemp/tmp.json.sig",
                                           "downloadtemp/for_check_network_availability",
                                           "downloadtemp/all_files_check_list_3.txt",
                                           "downloadtemp/Patches/1_2.zip",
                                           "downloadtemp/Patches/1_2.zip.download"};
  const std::vector<std::string> kFolders = {"productdata",          "gamedata",
                                             "gamedata/script64",    "downloadtemp",
                                             "downloadtemp/Patches", "downloadtemp/patches/unpack"};
  const auto announce = [&](int version) {
    Announce(fmt::format("1.0.1.{}", version), fmt::format("1.0.1.{}", version), server.Url());
    Folders::DeliverExpansionFiles();
  };
  // "game" once every box that mends has been answered; else the box that held the start.
  const auto plays = [&] {
    for (int box = 0; box < 4; ++box) {
      const std::string outcome = Outcome();
      if (outcome != "I18N_MsgContent_Verify_Files_Fail_Will_Repair" && outcome != "I18N_MsgContent_Wifi_FetchObb") {
        return outcome;
      }
      Press(outcome == "I18N_MsgContent_Wifi_FetchObb" ? 1 : 0);
    }
    return std::string("boxes without end");
  };
  announce(installed);
  Start();
  ASSERT_EQ(plays(), "game");
  bool asInstalled = !GetParam().stopped;
  // Empty when the game plays the latest version; else what held it.
  const auto damageThenStart = [&](const std::string& where, const Damage& damage) -> std::string {
    try {
      if (!asInstalled) {
        // Installed afresh, after a failure or an update.
        view->HideBox();
        for (const char* inner : {"productdata", "gamedata", "downloadtemp"}) missing(files::Join(home, inner));
        // As a home that never had the update, which the floor of signed versions would otherwise refuse.
        for (const std::string& note : Launcher::SignedVersionNotes()) missing(note);
        announce(installed);
        StartAgain();
        if (const std::string outcome = plays(); outcome != "game") return "before the damage: " + outcome;
      }
      if (GetParam().stopped) {
        announce(latest);
        StartAgain();
        if (!Await([] { return files::IsFile(Launcher::GetProductDataPath("installing_version")); })) {
          return "no install began";
        }
        // The start ends here; the next one meets the damage.
        StartAgain();
      }
      asInstalled = false;
      damage(files::Join(home, fmt::format(fmt::runtime(where), installed)));
      announce(latest);
      const size_t before = log.Entries().size();
      StartAgain();
      if (const std::string outcome = plays(); outcome != "game") return outcome;
      // The terminal says in words what the start found; a raw failure would tell the player nothing.
      const std::vector<LogEntry> entries = log.Entries();
      for (size_t entry = before; entry < entries.size(); ++entry) {
        if (entries[entry].kind == LogKind::Exception) return "an exception: " + entries[entry].message;
      }
      if (Lua<int>("return version") != latest || !Holds(PathTools::GameDataPath(), latest)) return "another version";
      // Settings read before would let the game play on without them.
      const std::string settings = Launcher::GetProductDataPath("launcher_setting.json");
      const Ref<LauncherSetting> read = ProductConfig::ReadSettingsFile(settings);
      if (!read || !read->GetDirserverUrlBase()) return "the settings are not made again";
      asInstalled = installed == latest && !GetParam().stopped;
      return "";
    } catch (const std::exception& failure) {
      return failure.what();
    }
  };
  for (const std::string& file : kFiles) {
    for (const auto& [how, damage] : kFileDamages) EXPECT_EQ(damageThenStart(file, damage), "") << file << " " << how;
  }
  for (const std::string& where : kFolders) {
    for (const auto& [how, damage] : kFolderDamages) {
      EXPECT_EQ(damageThenStart(where, damage), "") << where << " " << how;
    }
  }
  // Files of the game data that the update writes, whose contents only a check of every file holds.
  for (const char* written : {"gamedata/0.txt", "gamedata/script64/main.zip"}) {
    EXPECT_EQ(damageThenStart(written, folder), "") << written << " a folder";
  }
}

INSTANTIATE_TEST_SUITE_P(Homes, HomeDamageTest,
                         testing::Values(Installed{1, 1, "AtTheFirstRelease"}, Installed{1, 3, "BeforeAnUpdate"},
                                         Installed{1, 3, "WhileAnUpdateInstalls", true},
                                         Installed{3, 3, "AfterAnUpdate"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list kept in the home stands in for the one that a first release does not publish, but it is the player's file:
// it names no version beyond those that updates may lead to, and it never raises the floor of signed versions.
TEST_F(SignedUpdateTest, AKeptListStandsInForAnUnpublishedOneOnlyWithinTheVersionsAndSignsNothing) {
  Announce("1.0.1.1", "1.0.1.1", server.Url());
  Start();
  ExpectGame(1);
  // A start that verified nothing has noted no signed version.
  ASSERT_EQ(Launcher::SignedVersion(), std::nullopt);
  const std::string kept = Launcher::GetProductDataPath("all_files_check_list_1.txt");
  files::WriteText(Launcher::GetProductDataPath("cur_version"), "x!");
  StartAgain();
  ExpectGame(1);
  EXPECT_EQ(Launcher::SignedVersion(), std::nullopt);
  EXPECT_EQ(Entries("UnpackState"), 1);

  // Kept as the list of a version that the directory server does not announce, it names no version of these files.
  files::Move(kept, Launcher::GetProductDataPath("all_files_check_list_2.txt"));
  files::WriteText(Launcher::GetProductDataPath("cur_version"), "x!");
  Folders::DeliverExpansionFiles();
  StartAgain();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ExpectGame(1);
  EXPECT_EQ(Launcher::SignedVersion(), std::nullopt);
  EXPECT_TRUE(files::IsFile(kept));
}

TEST_F(SignedUpdateTest, ASignedUpdateIsCheckedAndInstalled) {
  Start();
  ExpectGame(3);
  for (const char* signature : {"dirserver.json.sig", "version_3.json.sig", "all_files_check_list_3.txt.sig"}) {
    EXPECT_FALSE(Requests(signature).empty()) << signature;
  }
  EXPECT_FALSE(log.Contains("not checked for signatures"));
}

// The home's copy of the settings is the player's to change: the launcher reads its server, but the publisher's keys
// and the limits come from the package alone, and the copy is left as it was written.
TEST_F(SignedUpdateTest, AHomeThatSwapsTheKeyRaisesTheLimitsOrRedirectsTheServerTakesOnlyWhatThePackagesKeySigned) {
  Announce("1.0.1.2", "1.0.1.2", server.Url());
  Start();
  ExpectGame(2);
  // Serves the same deploy folder, without a single signature.
  auto asked = std::make_shared<std::atomic<int>>(0);
  LoopbackServer elsewhere([files = LoopbackServer::Files(folder.Path("deploy")), asked](const ServedRequest& request) {
    ++*asked;
    return request.path.ends_with(FileSignature::Suffix) ? ServedReply{.status = 404} : files(request);
  });
  const std::string home = Launcher::GetProductDataPath("launcher_setting.json");
  const std::string packaged = files::ReadText(home);
  const auto written = [&](const std::vector<std::string>& keys, bool redirected) {
    const Ref<UnitedJson> blocks = UnitedJson::Parse(packaged, home);
    std::erase_if(blocks->infos, [](const Ref<UnitedJson::Info>& info) { return info->type == "publisher"; });
    for (const std::string& key : keys) blocks->SetInfo("publisher", "public_key", key);
    blocks->SetInfo("script_limits", "max_call_seconds", "0");
    blocks->SetInfo("download_limits", "max_unsized_bytes", "99999999999");
    if (redirected) blocks->GetInfo("manifest_server")->SetValue("main", elsewhere.Url("/dirserver.json"));
    return JsonUtil::ToJson(*blocks);
  };
  const std::vector<std::string> publisher = secretKeys;
  release_signing::MakeKeyFiles(folder.Path("other.key"));
  const std::vector<std::string> other = release_signing::ReadSecretKeys(std::vector{folder.Path("other.key")});
  const std::string otherPublic = release_signing::ReadPublicKey(folder.Path("other.key.pub"));
  const std::tuple<const char*, std::vector<std::string>, bool> kHomes[] = {
      {"no key", {}, false}, {"another key", {otherPublic}, false}, {"another key and server", {otherPublic}, true}};
  for (const auto& [name, keys, redirected] : kHomes) {
    SCOPED_TRACE(name);
    files::WriteText(home, written(keys, redirected));
    // Everything is published again, signed by the other key alone.
    secretKeys = other;
    SignPublished();
    Announce("1.0.1.3", "1.0.1.3", server.Url());
    const int before = *asked;
    StartAgain();
    ASSERT_EQ(Outcome(), kUnsignedBox);
    EXPECT_EQ(CurrentVersion(), "2");
    EXPECT_EQ(*asked > before, redirected);
    EXPECT_EQ(files::ReadText(home), written(keys, redirected));
    EXPECT_EQ(ProductConfig::Instance().downLoadUrl,
              redirected ? elsewhere.Url("/dirserver.json") : server.Url("/dirserver.json"));
    EXPECT_EQ(ProductConfig::Instance().Limits().maxUnsizedBytes, DownloadLimits{}.maxUnsizedBytes);
    secretKeys = publisher;
    SignPublished();
    Announce("1.0.1.2", "1.0.1.2", server.Url());
    Press(1);
    // The redirected server sends no signature at all, so nothing it serves is taken.
    if (redirected) {
      ASSERT_EQ(Outcome(), kUnsignedBox);
      EXPECT_EQ(CurrentVersion(), "2");
      files::WriteText(home, written(keys, false));
      StartAgain();
    }
    ExpectGame(2);
    EXPECT_EQ(ScriptManager::Instance().limits.maxCallSeconds, ScriptLimits{}.maxCallSeconds);
  }
}

// Two games of two publishers in one home: each key has its floor, and a game that holds both keys has the higher.
TEST_F(UpdateTest, EachPublishersKeyKeepsAFloorOfItsOwnInAHomeThatGamesShare) {
  ProductConfig& config = ProductConfig::Instance();
  const auto holding = [&](std::vector<std::string> keys) {
    UnitedJson settings;
    settings.infos.clear();
    for (const std::string& key : keys) settings.SetInfo("publisher", "public_key", key);
    config.LoadPackageSettings(settings.ToText());
  };
  holding({"first"});
  EXPECT_EQ(Launcher::SignedVersion(), std::nullopt);
  Launcher::NoteSignedVersion(798717675);
  holding({"second"});
  EXPECT_EQ(Launcher::SignedVersion(), std::nullopt);
  Launcher::NoteSignedVersion(1);
  Launcher::NoteSignedVersion(2);
  EXPECT_EQ(Launcher::SignedVersion(), 2);
  holding({"first"});
  Launcher::NoteSignedVersion(3);
  EXPECT_EQ(Launcher::SignedVersion(), 798717675);
  holding({"second", "first"});
  EXPECT_EQ(Launcher::SignedVersion(), 798717675);
  holding({"second"});
  EXPECT_EQ(Launcher::SignedVersion(), 2);
}

// The scripts may write the rest of the home, but neither lower nor remove the floor that keeps replays out.
TEST_F(SignedUpdateTest, TheGamesScriptsMayReadTheFloorOfSignedVersionsButNeverChangeIt) {
  Start();
  ExpectGame(3);
  const std::string note = Launcher::SignedVersionNotes().at(0);
  EXPECT_EQ(Lua<std::string>(fmt::format(R"(
    local name, home = "{}", PathTools.ProductDataPath:match("^(.*)/[^/]*$")
    local file = assert(io.open(name, "r"))
    local floor = file:read("*a")
    file:close()
    local output, opened = pcall(io.output, name)
    assert(not io.open(name, "w") and not io.open(name, "a") and not (output and opened))
    assert(not os.remove(name) and not os.rename(name, "moved") and not os.rename("gamedata", name))
    assert(not FileUtil.SafeDelete(name) and not FileUtil.SafeOpenWrite(home .. "/" .. name))
    assert(not os.remove(home) and not os.rename(home, home .. "/gamedata/moved"))
    local kept = assert(io.open("productdata/my_value.txt", "w"))
    kept:write("mine")
    kept:close()
    return floor
  )",
                                         files::Name(note))),
            "3");
  EXPECT_EQ(files::ReadText(note), "3");
  EXPECT_EQ(log.TakeErrors("the launcher keeps it"), 10);
  EXPECT_EQ(files::ReadText(Launcher::GetProductDataPath("my_value.txt")), "mine");
}

TEST_F(SignedUpdateTest, APatchThatTheSignedVersionFileDoesNotCoverIsNeverInstalled) {
  const std::string versionFile = Creater(3).GetTargetPath() + "/version_3.json";
  release_signing::Sign(folder.Path("deploy"), versionFile, secretKeys);
  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Download_For_Network_Or_Diskspace_Error_Try_Again");
  EXPECT_TRUE(log.Contains("1_2.zip is not named by a signed version file"));
  Press(0);
  Step(5);
  EXPECT_TRUE(Engine::QuitRequested());
  ExpectVersion(1);
}

TEST_F(SignedUpdateTest, ASignedApplicationIsDownloadedWhereTheSignedServerListSays) {
  PublishApplication();
  Start();
  AcceptApplication();
  EXPECT_EQ(Requests("/app/quorvel_1.0.2.apk").size(), 1);

  // The reply's own address for the package takes the content server's place; its MD5 counts for nothing, since the
  // bytes must be those that the signed version file names.
  files::Copy(Folders::Package(), folder.Path("deploy/mirror/quorvel.apk"));
  const std::string reply = folder.Path("deploy/dirserver.json");
  files::WriteText(reply, text::Replace(files::ReadText(reply), R"("release")",
                                        fmt::format(R"("package_download": [{{"version": "2", "url": "{}", "md5": "{}",
                                                    "source": "default_download"}}], "release")",
                                                    server.Url("/mirror/quorvel.apk"), std::string(32, '0'))));
  release_signing::Sign(folder.Path("deploy"), reply, secretKeys);
  files::Remove(PathTools::DownloadTempPath() + "/Patches/quorvel_1.0.2.apk");
  StartAgain();
  AcceptApplication();
  EXPECT_EQ(Requests("/mirror/quorvel.apk").size(), 1);
  EXPECT_EQ(Requests("/app/quorvel_1.0.2.apk").size(), 1);
}

TEST_F(SignedUpdateTest, AKeyChangesThroughAnApplicationThatBothKeysSigned) {
  const std::string newKeyFile = folder.Path("new.key");
  release_signing::MakeKeyFiles(newKeyFile);
  const std::string oldKey = secretKeys.at(0), newKey = release_signing::ReadSecretKeys(std::vector{newKeyFile}).at(0);
  secretKeys = {oldKey, newKey};
  PublishApplication();
  Start();
  AcceptApplication();
  EXPECT_EQ(Requests("/app/quorvel_1.0.2.apk").size(), 1);

  // The store installs the new application, of base version 2, which holds the new key alone; the publisher now
  // signs with that one.
  folder.Write("source/product/cur_version", "2");
  folder.Write("source/scripts/Init.lua", "version = 2 Main = {}");
  folder.Write("source/files/0.txt", "2");
  test::InstallGame(folder, {.publicKey = newKeyFile + ".pub"});
  Folders::DeliverExpansionFiles();
  ProductConfig::Instance().LauncherSetting = nullptr;
  secretKeys = {newKey};
  SignPublished();
  StartAgain();
  ExpectGame(3);

  // What the old key alone signs is now refused.
  secretKeys = {oldKey};
  SignPublished();
  Lua("Game.Instance:TakeOverFromLauncher()");
  ReturnToLauncher("nil");
  ASSERT_EQ(Outcome(), kUnsignedBox);
  EXPECT_TRUE(log.Contains("dirserver.json is not signed by the publisher's key"));
  EXPECT_EQ(CurrentVersion(), "3");
}

/// What a hostile server sends in place of one published file, and the box that the player then sees.
struct Forgery {
  const char* name;
  const char* suffix;
  std::function<void(SignedUpdateTest&, ServedReply&)> forge;
  const char* box;
  int retry;
  /// Publishes what the forged file belongs to, before the game starts.
  void (*publish)(SignedUpdateTest&) = nullptr;
  /// What the launcher comes to once the server is right; "game" is the game at version 3.
  const char* outcome = "game";
};

std::ostream& operator<<(std::ostream& out, const Forgery& forgery) { return out << forgery.name; }

const auto FlipByte = [](SignedUpdateTest&, ServedReply& reply) { reply.body.at(reply.body.size() / 2) ^= 1; };
/// Would let the installed version play on, unpatched.
const auto LowerMinimum = [](SignedUpdateTest&, ServedReply& reply) {
  const std::string_view required = R"("min_version": "1.0.1.3")";
  reply.body.replace(reply.body.find(required), required.size(), R"("min_version": "1.0.1.1")");
};
const auto AddHostileRoot = [](SignedUpdateTest&, ServedReply& reply) {
  reply.body = text::Replace(reply.body, R"("cdns": [)", R"("cdns": ["http://127.0.0.1:9/hostile")");
};
constexpr const char* kDownloadBox = "I18N_MsgContent_Download_For_Network_Or_Diskspace_Error_Try_Again";
void PublishExpansionRoad(SignedUpdateTest& test) {
  files::WriteText(test.Creater(3).GetTargetPath() + "/main.3.com.quorvel.client.obb", "expansion");
  test.EditVersionFile([](PatchVersion& file) {
    file.data.clear();
    file.AddPatchPoint(PointType::Obb, -1, 3, 9, Md5::HexOf("expansion"), "", "main");
  });
  test.SignPublished();
}
class ForgeryTest : public SignedUpdateTest, public testing::WithParamInterface<Forgery> {};

TEST_P(ForgeryTest, IsRefusedAndTheInstalledGameStaysUntilTheServerIsRight) {
  const Forgery& forgery = GetParam();
  On(forgery.suffix, [&](auto&, ServedReply& reply) { forgery.forge(*this, reply); });
  if (forgery.publish) forgery.publish(*this);
  Start();
  if (Outcome() == "I18N_MsgContent_Update_App") Press(0);
  ASSERT_EQ(Outcome(), forgery.box);
  EXPECT_EQ(CurrentVersion(), "1");
  EXPECT_FALSE(Client::Instance().Inited());
  On(forgery.suffix, nullptr);
  Press(forgery.retry);
  if (forgery.outcome == std::string_view("game")) return ExpectGame(3);
  EXPECT_EQ(Outcome(), forgery.outcome);
  EXPECT_EQ(CurrentVersion(), "1");
}

INSTANTIATE_TEST_SUITE_P(
    , ForgeryTest,
    testing::Values(Forgery{"AChangedAnnouncement", "dirserver.json", LowerMinimum, kUnsignedBox, 1},
                    Forgery{"AChangedServerList", "dirserver.json", AddHostileRoot, kUnsignedBox, 1},
                    Forgery{"AChangedVersionFile", "version_3.json", FlipByte, kUnsignedBox, 1},
                    Forgery{"AChangedCheckList", "list_3.txt", FlipByte, kUnsignedBox, 0},
                    Forgery{"AChangedPatch", "2_3.zip", FlipByte, kDownloadBox, 1},
                    Forgery{"AChangedPackage", ".apk", FlipByte, kDownloadBox, 1,
                            [](SignedUpdateTest& test) { test.PublishApplication(); },
                            "I18N_MsgContent_Installing_App"},
                    // The road leads to an expansion file that leaves the version where it was,
                    // which is what the launcher says once it has taken it.
                    Forgery{"AChangedExpansionFile", ".obb", FlipByte, kDownloadBox, 1, &PublishExpansionRoad,
                            "I18N_MsgContent_Update_Data_Damaged"},
                    Forgery{"AFileWithoutItsSignature", "version_3.json.sig",
                            [](auto&, ServedReply& reply) { reply.status = 404; }, kUnsignedBox, 1},
                    Forgery{"AnUnsignedDeployFolder", ".sig", [](auto&, ServedReply& reply) { reply.status = 404; },
                            kUnsignedBox, 1},
                    Forgery{"TheSignatureOfAnotherFile", "version_3.json.sig",
                            [](SignedUpdateTest& test, ServedReply& reply) {
                              reply.body = test.Published("patches/2/version_2.json.sig");
                            },
                            kUnsignedBox, 1},
                    Forgery{"AFileSignedByAnotherKey", "dirserver.json.sig",
                            [](SignedUpdateTest& test, ServedReply& reply) {
                              const std::string forged = test.folder.Path("forged/dirserver.json");
                              files::Copy(test.folder.Path("deploy/dirserver.json"), forged);
                              FileSignature::Write(forged, "dirserver.json", {},
                                                   std::vector{Signing::MakeKeys().secretKey});
                              reply.body = files::ReadText(forged + ".sig");
                            },
                            kUnsignedBox, 1}),
    testing::PrintToStringParamName());

TEST_F(SignedUpdateTest, AnOlderSignedVersionIsNeverInstalled) {
  Announce("1.0.1.2", "1.0.1.2", server.Url());
  const std::string olderAnnouncement = files::ReadText(folder.Path("deploy/dirserver.json"));
  const std::string olderSignature = files::ReadText(folder.Path("deploy/dirserver.json.sig"));
  Start();
  ExpectGame(2);
  Announce("1.0.1.3", "1.0.1.3", server.Url());

  // The check list of the installed version, offered for the latest, would pass the installed files as that one.
  folder.Write("home/productdata/cur_version", "unknown");
  Serve("all_files_check_list_3.txt", Published("patches/2/all_files_check_list_2.txt"));
  Serve("all_files_check_list_3.txt.sig", Published("patches/2/all_files_check_list_2.txt.sig"));
  StartAgain();
  ASSERT_EQ(Outcome(), kUnsignedBox);
  EXPECT_EQ(CurrentVersion(), "unknown");
  On("all_files_check_list_3.txt", nullptr);
  On("all_files_check_list_3.txt.sig", nullptr);
  folder.Write("home/productdata/cur_version", "2");

  Serve("version_3.json", Published("patches/2/version_2.json"));
  Serve("version_3.json.sig", Published("patches/2/version_2.json.sig"));
  StartAgain();
  ASSERT_EQ(Outcome(), kUnsignedBox);
  EXPECT_EQ(CurrentVersion(), "2");
  On("version_3.json", nullptr);
  On("version_3.json.sig", nullptr);
  Press(1);
  ExpectGame(3);

  // The directory server's reply of the past, with the installed version's file kept back, would have the installed
  // files held against version 2 and then repaired down to it.
  for (const char* withheld : {"version_3.json", "version_3.json.sig"}) {
    SCOPED_TRACE(withheld);
    const size_t patchRequests = Requests(".zip").size();
    Serve("dirserver.json", olderAnnouncement);
    Serve("dirserver.json.sig", olderSignature);
    On(withheld, [](auto&, ServedReply& reply) { reply.status = 404; });
    Lua("Game.Instance:TakeOverFromLauncher()");
    ReturnToLauncher("nil");
    ASSERT_EQ(Outcome(), kOlderBox);
    EXPECT_EQ(log.TakeErrors("an older reply is refused"), 3);
    // Once for each launcher: how a game starts afresh that meets another's version in its home.
    EXPECT_EQ(std::ranges::count_if(log.Entries(),
                                    [](const LogEntry& entry) {
                                      return entry.kind == LogKind::Notice &&
                                             text::Contains(entry.message, "start it in a home of its own");
                                    }),
              std::string_view(withheld) == "version_3.json" ? 1 : 2);
    ExpectVersion(3);
    EXPECT_EQ(Requests(".zip").size(), patchRequests);
    for (const char* suffix : {"dirserver.json", "dirserver.json.sig", withheld}) On(suffix, nullptr);
    Press(1);
    ExpectGame(3);
  }

  // No on a refused start quits with a failing status: the game did not start.
  Serve("dirserver.json", olderAnnouncement);
  Serve("dirserver.json.sig", olderSignature);
  Lua("Game.Instance:TakeOverFromLauncher()");
  ReturnToLauncher("nil");
  ASSERT_EQ(Outcome(), kOlderBox);
  log.TakeErrors("an older reply is refused");
  Press(0);
  Step(5);
  EXPECT_TRUE(Engine::QuitRequested());
  EXPECT_EQ(Engine::ExitCode(), EXIT_FAILURE);
}

TEST_F(SignedUpdateTest, AFileSignedForAnotherBranchOrPlatformIsRefused) {
  // Another audience's file of the same name, signed by the same key, served in place of the one asked for.
  const auto standIn = [&](std::string_view audience, const std::string& published, std::string_view name) {
    const std::string other = folder.Path(fmt::format("deploy/{}/patches/3/{}", audience, name));
    files::Copy(published, other);
    release_signing::Sign(folder.Path("deploy"), other, secretKeys);
    Serve(fmt::format("/patches/3/{}", name), files::ReadText(other));
    Serve(fmt::format("/patches/3/{}.sig", name), files::ReadText(other + ".sig"));
    return std::function<void()>([this, name = std::string(name)] {
      On(fmt::format("/patches/3/{}", name), nullptr);
      On(fmt::format("/patches/3/{}.sig", name), nullptr);
    });
  };
  // Another branch's version file of 3, which leads to version 2.
  auto stop = standIn("beta/notset/inner/aos", Creater(2).GetTargetPath() + "/version_2.json", "version_3.json");
  Start();
  ASSERT_EQ(Outcome(), kUnsignedBox);
  EXPECT_EQ(CurrentVersion(), "1");
  stop();
  Press(1);
  ExpectGame(3);

  // Another platform's check list of 3, offered to installed files of unknown version.
  stop = standIn("main/notset/inner/ios", Creater(2).GetTargetPath() + "/all_files_check_list_2.txt",
                 "all_files_check_list_3.txt");
  folder.Write("home/productdata/cur_version", "unknown");
  Lua("Game.Instance:TakeOverFromLauncher()");
  ReturnToLauncher("nil");
  ASSERT_EQ(Outcome(), kUnsignedBox);
  EXPECT_EQ(CurrentVersion(), "unknown");
  stop();
  Press(0);
  ExpectGame(3);
}

TEST_F(SignedUpdateTest, AFileWhoseSignatureIsMissingIsNoAnswerThatTheFileIsNotThere) {
  Announce("1.0.1.2", "1.0.1.2", server.Url());
  Start();
  ExpectGame(2);
  Announce("1.0.1.3", "1.0.1.3", server.Url());
  const auto restart = [&] {
    Lua("Game.Instance:TakeOverFromLauncher()");
    ReturnToLauncher("nil");
  };
  const auto withhold = [&](std::string suffix) {
    On(std::move(suffix), [](auto&, ServedReply& reply) { reply.status = 404; });
  };

  // Damaged data are held against their own version's check list, which is there: they are not taken for a version
  // whose list is gone and held against the latest one, which they would fail.
  DamagedGameData::Report(PathTools::GameDataPath() + "/data64/data.zip", "a test");
  withhold("all_files_check_list_2.txt.sig");
  restart();
  ASSERT_EQ(Outcome(), kUnsignedBox);
  EXPECT_FALSE(log.Contains("There is no check list of 2"));
  On("all_files_check_list_2.txt.sig", nullptr);
  Press(0);
  ExpectGame(3);
  EXPECT_FALSE(DamagedGameData::Reported());

  // A version above the latest, installed before the game held the key, is published: its file is there.
  for (const std::string& note : Launcher::SignedVersionNotes()) files::Remove(note);
  Announce("1.0.1.2", "1.0.1.2", server.Url());
  withhold("version_3.json.sig");
  restart();
  ASSERT_EQ(Outcome(), kUnsignedBox);
  EXPECT_FALSE(log.Contains("No version file names the installed version"));
  EXPECT_EQ(CurrentVersion(), "3");
  On("version_3.json.sig", nullptr);
  Press(1);
  ExpectGame(3);
}

struct Login {
  const char* name;
  /// The latest and the minimum version that the login asks for, as the game hands them over.
  const char* versions;
  /// The version that the launcher refuses; none where the login is taken and the game plays on at 3.
  std::optional<int> refused;
};

std::ostream& operator<<(std::ostream& out, const Login& login) { return out << login.name; }

class LoginTest : public SignedUpdateTest, public testing::WithParamInterface<Login> {};

TEST_P(LoginTest, ALoginThatAsksForAVersionBelowTheSignedOneIsRefused) {
  const Login& login = GetParam();
  Start();
  ExpectGame(3);
  const int unpacked = Entries("UnpackState");
  Lua("Game.Instance:TakeOverFromLauncher()");
  ReturnToLauncher(login.versions);
  EXPECT_EQ(Entries("UnpackState"), unpacked);
  if (!login.refused) return ExpectGame(3);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Launcher_Error");
  EXPECT_TRUE(log.Contains(
      fmt::format("The login asks for version {}, below the signed version 3 that is installed", *login.refused)));
  ExpectVersion(3);
  Press(0);
  Step(5);
  EXPECT_TRUE(Engine::QuitRequested());
  EXPECT_EQ(Entries("UnpackState"), unpacked);
}

INSTANTIATE_TEST_SUITE_P(, LoginTest,
                         testing::Values(Login{"ALatestBelow", "{'1.0.1.2', '1.0.1.2'}", 2},
                                         Login{"AMinimumBelow", "{'1.0.1.3', '1.0.1.1'}", 1},
                                         Login{"AMinimumOfTheUnpackedVersion", "{'1.0.1.3', '1.0.1.0'}", 0},
                                         Login{"TheUnpackedVersion", "{'1.0.1.0', '1.0.1.0'}", 0},
                                         Login{"TheSignedVersion", "{'1.0.1.3', '1.0.1.3'}", std::nullopt}),
                         testing::PrintToStringParamName());

TEST_F(SignedUpdateTest, APatchIsHeldToTheVersionFileInstalledFromAlone) {
  const std::string path = Creater(3).GetTargetPath() + "/version_3.json";
  const std::string genuine = files::ReadText(path);
  // Read first: a version file that leads nowhere from 1, whose signature gives the patch to 3 as published.
  EditVersionFile([](PatchVersion& file) {
    std::erase_if(file.data, [](const PatchPoint& point) { return point.mFromVersion == 1; });
  });
  SignPublished();
  Serve("version_3.json", files::ReadText(path));
  Serve("version_3.json.sig", files::ReadText(path + ".sig"));
  // Installed from: a version file that names the patch to 3, which its signature leaves out.
  files::WriteText(path, genuine);
  const std::map<std::string, std::string> covers{
      {"1_2.zip", Signing::Sha256OfFile(Creater(2).GetTargetPath() + "/1_2.zip")}};
  release_signing::Sign(folder.Path("deploy"), path, secretKeys, covers);

  Start();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Update_Data_Damaged");
  On("version_3.json", nullptr);
  On("version_3.json.sig", nullptr);
  Press(1);
  ASSERT_EQ(Outcome(), kDownloadBox);
  EXPECT_TRUE(log.Contains("2_3.zip is not named by a signed version file"));
  EXPECT_FALSE(log.Contains("1_2.zip is not named by a signed version file"));
  EXPECT_NE(CurrentVersion(), "3");
}

TEST_F(SignedUpdateTest, AReplayedOlderReplyIsRefusedAfterEveryWipeOfTheInstalledData) {
  Announce("1.0.1.2", "1.0.1.2", server.Url());
  const std::string older = files::ReadText(folder.Path("deploy/dirserver.json"));
  const std::string olderSignature = files::ReadText(folder.Path("deploy/dirserver.json.sig"));
  Announce("1.0.1.3", "1.0.1.3", server.Url());
  Start();
  ExpectGame(3);
  // The reply of the past takes today's place once `passed` requests for it have had today's.
  const auto replay = [&](int passed) {
    for (const auto& [suffix, text] : {std::pair{"dirserver.json", older}, {"dirserver.json.sig", olderSignature}}) {
      On(suffix, [count = std::make_shared<std::atomic<int>>(0), passed, body = text](auto&, ServedReply& reply) {
        if ((*count)++ < passed) return;
        reply.status = 200;
        reply.body = body;
      });
    }
  };
  // A wipe fetches the expansion files again from the store, which has them at hand.
  const auto restart = [&] {
    Folders::DeliverExpansionFiles();
    Lua("Game.Instance:TakeOverFromLauncher()");
    ReturnToLauncher("nil");
  };
  // The wipe has unpacked the application's data afresh, and the older reply is refused all the same.
  const auto expectRefusedUntilTheServerIsRight = [&] {
    ASSERT_EQ(Outcome(), kOlderBox);
    EXPECT_EQ(log.TakeErrors("an older reply is refused"), 3);
    EXPECT_EQ(CurrentVersion(), "1");
    On("dirserver.json", nullptr);
    On("dirserver.json.sig", nullptr);
    Press(1);
    ExpectGame(3);
  };
  {
    SCOPED_TRACE("a repair");
    files::WriteText(PathTools::GameDataPath() + "/extra.txt", "x");
    folder.Write("home/productdata/cur_version", "unknown");
    restart();
    ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
    replay(0);
    Press(0);
    expectRefusedUntilTheServerIsRight();
  }
  {
    SCOPED_TRACE("an interrupted update that today's reply does not finish");
    folder.Write("home/productdata/installing_version", "4");
    replay(1);
    restart();
    expectRefusedUntilTheServerIsRight();
  }
}

/// Whether the file system could make the file unchangeable, or changeable again; not every one can.
bool MakeUnchangeable(const std::string& path, bool unchangeable) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  int flags = 0;
  bool made = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
  flags = unchangeable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  made = made && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
  close(descriptor);
  return made;
}

TEST_F(SignedUpdateTest, AVersionIsRecordedOnlyOnceTheSignedVersionIsNoted) {
  Announce("1.0.1.2", "1.0.1.2", server.Url());
  Start();
  ExpectGame(2);
  // A note that cannot be replaced stops the launcher where a kill might: between noting the signed version and
  // recording the installed one. Recorded first, 3 would stand above a note of 2, which lets a replayed reply of 2
  // have the files of 3 held against its check list and repaired down to it.
  const std::string note = Launcher::SignedVersionNotes().at(0);
  if (!MakeUnchangeable(note, true)) GTEST_SKIP() << "The file system cannot make a file unchangeable";
  const ScopeExit changeable([&] { MakeUnchangeable(note, false); });
  Announce("1.0.1.3", "1.0.1.3", server.Url());
  Lua("Game.Instance:TakeOverFromLauncher()");
  ReturnToLauncher("nil");
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Launcher_Error");
  EXPECT_EQ(CurrentVersion(), "2");
  EXPECT_EQ(files::ReadText(note), "2");

  ASSERT_TRUE(MakeUnchangeable(note, false));
  StartAgain();
  ExpectGame(3);
  EXPECT_EQ(files::ReadText(note), "3");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

/// The game reads a data file when it starts, or when it is asked, and its packs are found through the JSON mapping.
class DamagedDataTest : public UpdateTest {
 public:
  DamagedDataTest()
      : UpdateTest(
            [this] {
              folder.Write("source/data/data/value.lua", "return 7");
              folder.Write("source/files/FORCE_JSON_MAPPING.txt", "");
              folder.Write("source/assets/notes/first.txt", kFirstNote);
              folder.Write("source/assets/notes/second.txt", kSecondNote);
              folder.Write("source/languages/en.txt", "greeting = \"hello\"");
            },
            "Main = {} if readData then value = require('data.value') end") {}

  static constexpr std::string_view kFirstNote = "the first note, which deflating makes no shorter";
  static constexpr std::string_view kSecondNote = "the second note, which deflating makes no shorter";

  static void Flip(const std::string& path, int64_t offset) {
    Bytes bytes = files::Read(path);
    bytes.at(offset) ^= 0x20;
    files::Write(path, bytes);
  }
  static int64_t Find(const std::string& path, std::string_view text) {
    const Bytes bytes = files::Read(path);
    const ByteView wanted = AsBytes(text);
    const auto found = std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end());
    EXPECT_NE(found, bytes.end()) << text;
    return found - bytes.begin();
  }

  /// A data file through the script loader; a note through the bundles, at once or in later frames; a text of the
  /// language file.
  enum class Read { Data, FirstNote, SecondNote, Language };
  /// Whether the client reads what was packed.
  bool Reads(Read read) {
    switch (read) {
      case Read::Data:
        return Lua<bool>("local ok, value = pcall(require, 'data.value') return ok and value == 7");
      case Read::FirstNote:
        return Lua<std::string>(R"(local note = ResourceManager2.Instance:LoadResourceSync('notes/first.txt')
            if not note then return '' end
            local text = note.engineObj.Text note:Release() return text)") == kFirstNote;
      case Read::SecondNote:
        Lua(R"(note = nil ResourceManager2.Instance:LoadResourceCallback('notes/second.txt', function(request)
            local loaded = request:ToAnyAsset()
            note = loaded and loaded.engineObj and loaded.engineObj.Text or ''
            if loaded then loaded:Release() end end))");
        return Await([&] { return Lua<bool>("return note ~= nil"); }) && Lua<std::string>("return note") == kSecondNote;
      case Read::Language:
        return Lua<std::string>(R"(TextHelper.InitI18NLanguage('en')
            local code, text = TextHelper.GetI18NByKey('greeting') return text or '')") == "hello";
    }
    return false;
  }
};

TEST_F(DamagedDataTest, DamageThatAReadFindsIsMendedAtTheNextStartOrAtOnceWhenItStopsTheStart) {
  Start();
  ExpectGame(3);
  const std::string data = PathTools::GameDataPath();
  struct Damage {
    const char* file;
    /// A byte of the first entry's data, of the index's first hash, of the JSON's first brace, of a bundle's
    /// signature or of the language file's first table tag; with `within`, a byte of that text in the file.
    int64_t offset;
    /// The start stops on it, or the launcher finds it first: a mapping is held to its digest at every start.
    bool mendedAtOnce;
    Read read;
    std::string_view within = {};
  };
  const Damage kDamages[] = {{"script64/main.zip", 40, true, Read::Data},
                             {"data64/data.zip", 46, false, Read::Data},
                             {"data64/data.zip.index", 4, false, Read::Data},
                             {"data64/res_mapping.json", 0, true, Read::Data},
                             {"asset/notes.bundle", 0, false, Read::FirstNote},
                             {"asset/notes.bundle", 4, false, Read::SecondNote, kSecondNote},
                             {"data/en.lang", 16, false, Read::Language}};
  for (const Read read : {Read::Data, Read::FirstNote, Read::SecondNote, Read::Language}) EXPECT_TRUE(Reads(read));
  for (const auto& [file, offset, mendedAtOnce, read, within] : kDamages) {
    SCOPED_TRACE(file);
    const std::string path = data + "/" + file;
    Flip(path, offset + (within.empty() ? 0 : Find(path, within)));
    Folders::DeliverExpansionFiles();
    StartAgain();
    if (!mendedAtOnce) {
      ASSERT_EQ(Outcome(), "game");
      EXPECT_FALSE(Reads(read));
      EXPECT_TRUE(DamagedGameData::Reported());
      StartAgain();
    }
    ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
    Press(0);
    ExpectGame(3);
    EXPECT_TRUE(Reads(read));
    EXPECT_FALSE(DamagedGameData::Reported());
  }
  // Above the latest, the content server is asked for the installed version first, then for its check list.
  Announce("1.0.1.2", "1.0.1.2", server.Url());
  const size_t asked = Requests("version_3.json").size();
  Flip(data + "/data64/data.zip", 46);
  StartAgain();
  ASSERT_EQ(Outcome(), "game");
  EXPECT_FALSE(Reads(Read::Data));
  Folders::DeliverExpansionFiles();
  StartAgain();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  EXPECT_EQ(Requests("version_3.json").size(), asked + 2);
  Press(0);
  ExpectGame(2);
}

TEST_F(DamagedDataTest, DamageAtAVersionWhoseCheckListIsGoneIsHeldAgainstTheLatest) {
  Start();
  ExpectGame(3);
  Announce("1.0.1.2", "1.0.1.2", server.Url());
  Flip(PathTools::GameDataPath() + "/data64/data.zip", 46);
  StartAgain();
  ASSERT_EQ(Outcome(), "game");
  EXPECT_FALSE(Lua<bool>("return (pcall(require, 'data.value'))"));
  // A network that fails is asked about as before.
  On("list_3.txt", [](auto&, ServedReply& reply) { reply.status = 503; });
  Folders::DeliverExpansionFiles();
  StartAgain();
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Download_Check_List_Fail");
  // A server without the list sends the installed files to the latest one, which they fail, so they are repaired.
  On("list_3.txt", nullptr);
  files::Remove(files::Join(Creater(3).GetRootPath(), PatchVersion::GenCheckListFilePath(3)));
  Press(0);
  ASSERT_EQ(Outcome(), "I18N_MsgContent_Verify_Files_Fail_Will_Repair");
  Press(0);
  ExpectGame(2);
  EXPECT_EQ(Lua<int>("return require('data.value')"), 7);
  EXPECT_FALSE(DamagedGameData::Reported());
}

TEST_F(DamagedDataTest, DamageThatTheLauncherCannotMendSendsTheStartBackOnlyOnce) {
  Start();
  ExpectGame(3);
  // The check list agrees with the damage, so the verification passes and the start fails again.
  Flip(PathTools::GameDataPath() + "/script64/main.zip", 40);
  const std::string list = folder.Path("damaged_list.txt");
  CheckList::OfTree(PathTools::GameDataPath()).Save(list);
  On("list_3.txt", [list](auto&, ServedReply& reply) { reply.body = files::ReadText(list); });
  const int launchers = Entries("VeryBeginingState");
  const int entries = Entries("EnterGameState");
  const int verifications = Entries("VerifyAllResFilesState");
  StartAgain();
  ASSERT_TRUE(Await([&] { return Entries("EnterGameState") == entries + 2; }));
  Step(30);
  EXPECT_EQ(Entries("VeryBeginingState"), launchers + 2);
  EXPECT_EQ(Entries("VerifyAllResFilesState"), verifications + 1);
  EXPECT_FALSE(Client::Instance().Inited());
  EXPECT_TRUE(DamagedGameData::Reported());
}

}  // namespace
}  // namespace quorvel
