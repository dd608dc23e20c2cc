/*
 * Checks the platform layer end to end on a real temporary folder instead of mocks. The fixture
 * points `Folders` at a content folder, which plays the installed game, and at a home folder,
 * which plays the player's writable data. Tests then go through the public static calls and look
 * at the disk, the captured log or the returned value. Much of the state behind those calls is
 * global, so it is released after a fixture test, and once in mid-test to force a fresh read from
 * disk.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/platform/device.h"
#include "engine/platform/folders.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/md5.h"
#include "engine/platform/preferences.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"

namespace quorvel {
namespace {

class PlatformTest : public testing::Test {
 protected:
  // Members are built before this body runs, so the temporary folder already exists when the paths
  // are configured.
  PlatformTest() { Use("content"); }
  // The body runs before the members are destroyed, so the globals go while the folder and the log
  // capture still exist.
  ~PlatformTest() override { ReleaseGlobals(); }

  // May be called again within a test: the content folder changes while the home stays the same,
  // as when two games share one home.
  void Use(std::string_view content) { Folders::Configure(folder.Path(content), folder.Path("home/")); }

  test::LogCapture log;
  test::TempFolder folder;
};

TEST_F(PlatformTest, TheHomeShowsTheBuiltInDataOfWhicheverGameRuns) {
  for (const std::string game : {"first", "second"}) {
    folder.Write(game + "/buildin/name", game);
    Use(game);
    EXPECT_EQ(files::ReadText(Folders::PersistentData() + "/buildin/name"), game);
    const std::string streaming = Folders::StreamingAssets();
    // Cuts 11 characters off the front and 8 off the back, 19 together, which leaves the bare path
    // of the package.
    EXPECT_EQ(streaming.substr(11, streaming.size() - 19), folder.Path(game + "/package.zip"));
  }
  // This content folder has no built-in data, so the entry left in the home by "second" has to go,
  // and removing it must not reach through to the files of "second" itself.
  Use("without data");
  EXPECT_FALSE(files::IsFolder(folder.Path("home/buildin")));
  EXPECT_TRUE(files::IsFile(folder.Path("second/buildin/name")));
}

TEST_F(PlatformTest, DeletingAnExpansionFileLeavesTheInstallationWhole) {
  const std::string original = folder.Write("content/main.1.obb", "data");
  // The path is put together from what the Java side answers, so the storage folder and the
  // package name must both agree with the place where the file shows up.
  const auto storage = JavaBridge::Open("android.os.Environment")->Call<Ref<JavaPeer>>("getExternalStorageDirectory");
  const auto activity = JavaBridge::Open(JavaBridge::kPlayerClass)->Field<Ref<JavaPeer>>("currentActivity");
  const std::string delivered = fmt::format("{}/Android/obb/{}/main.1.obb", storage->Call<std::string>("getPath"),
                                            activity->Call<std::string>("getPackageName"));
  EXPECT_EQ(files::ReadText(delivered), "data");
  EXPECT_TRUE(files::Remove(delivered));
  EXPECT_TRUE(files::IsFile(original));
}

TEST_F(PlatformTest, APathFromOutsideStaysInTheGameFoldersAndTheInstalledGameIsReadOnly) {
  folder.Write("content/buildin/shipped", "shipped");
  // The constructor configured the folders before `buildin` existed, so they are configured again
  // for the home to show it.
  Use("content");
  const std::string home = Folders::PersistentData(), content = Folders::Content();
  folder.Write("home/gamedata/a.txt", "a");
  const std::string victim = folder.Write("outside/victim", "victim");
  std::filesystem::create_symlink(folder.Path("outside"), home + "/out");
  // Writing through this link would create a file outside, although nothing is there yet to be
  // found. The last check of the test looks for that file.
  std::filesystem::create_symlink(folder.Path("outside/new"), home + "/dangling");
  // A relative target is resolved from the link's own folder, so this link leads to itself and
  // never ends.
  std::filesystem::create_symlink("loop", home + "/loop");
  std::filesystem::create_symlink("gamedata", home + "/inner");

  using enum PathUse;
  const std::string a = home + "/gamedata/a.txt";
  // `owned` is the path expected back, or nothing for a refusal. Dots and doubled slashes are
  // tidied away, but an inner link stays spelled as it was: `inner/a.txt` gives
  // `home/inner/a.txt`. The row with `home + "x/victim"` begins with the text of the home without
  // lying in it. The row of length 16 keeps the zero byte after the 14 characters of
  // `gamedata/a.txt`; without the length the string would end there and be a good path.
  const struct {
    std::string path;
    PathUse use;
    std::optional<std::string> owned;
  } kCases[] = {
      {"gamedata/a.txt", Read, a},
      {"gamedata/a.txt", Write, a},
      {"./gamedata//a.txt", Write, a},
      {home + "/gamedata/./x/../a.txt", Write, a},
      {"inner/a.txt", Write, home + "/inner/a.txt"},
      {"", Read, home},
      {"buildin/shipped", Read, home + "/buildin/shipped"},
      {content + "/buildin/shipped", Read, content + "/buildin/shipped"},
      {"buildin/shipped", Write, std::nullopt},
      {content + "/buildin/shipped", Write, std::nullopt},
      {victim, Read, std::nullopt},
      {home + "/../outside/victim", Read, std::nullopt},
      {"../outside/victim", Write, std::nullopt},
      {"gamedata/../../outside/victim", Write, std::nullopt},
      {"gamedata\\..\\..\\outside\\victim", Write, std::nullopt},
      {home + "x/victim", Read, std::nullopt},
      {"/", Read, std::nullopt},
      {std::string("gamedata/a.txt\0x", 16), Write, std::nullopt},
      {"out/victim", Read, std::nullopt},
      {"dangling", Write, std::nullopt},
      {"loop", Read, std::nullopt},
  };
  int refused = 0;
  for (const auto& [path, use, owned] : kCases) {
    EXPECT_EQ(Folders::OwnedPath(path, use), owned) << path << (use == Read ? " to read" : " to write");
    refused += !owned;
  }
  // 13 of the 21 rows expect a refusal, and the log must hold as many errors, so none is silent or
  // reported twice.
  EXPECT_EQ(log.TakeErrors("is refused"), refused);
  EXPECT_FALSE(files::IsFile(folder.Path("outside/new")));
}

TEST_F(PlatformTest, AFileThatTheLauncherKeepsMayBeReadButNeverWrittenNorAFolderThatHoldsIt) {
  const std::string home = Folders::PersistentData();
  const std::string note = folder.Write("home/notes/floor", "3");
  std::filesystem::create_symlink("notes", home + "/alias");
  Folders::KeepFromScripts(note);
  // Nothing exists at this path, yet it must be kept as well, or a script could create the file
  // first.
  Folders::KeepFromScripts(home + "/notes/not-yet");
  using enum PathUse;
  // Writing to `notes`, to the home or to the empty path, which means the home, is refused because
  // a kept file lies below. Neighbours such as `floor.tmp` stay writable, so the match is on whole
  // names and not on a prefix.
  const struct {
    std::string path;
    PathUse use;
    bool owned;
  } kCases[] = {
      {"notes/floor", Read, true},
      {"notes/floor", Write, false},
      {"./notes//floor", Write, false},
      {"alias/floor", Write, false},
      {"notes/x/../floor", Write, false},
      {"notes/not-yet", Write, false},
      {"notes", Write, false},
      {"", Write, false},
      {home, Write, false},
      {"notes/floor.tmp", Write, true},
      {"notes/other", Write, true},
      {"gamedata/a.txt", Write, true},
  };
  for (const auto& [path, use, owned] : kCases) {
    EXPECT_EQ(Folders::OwnedPath(path, use).has_value(), owned) << path << (use == Read ? " to read" : " to write");
  }
  EXPECT_EQ(log.TakeErrors("the launcher keeps it"), 8);
  // Configuring the folders again forgets what was kept.
  Use("content");
  EXPECT_TRUE(Folders::OwnedPath("notes/floor", Write));
}

TEST_F(PlatformTest, PreferencesSurviveAKill) {
  // Runs in a child process. SIGKILL cannot be caught, so no destructor or exit handler gets to
  // save anything: a value survives only if its write had reached the disk by then.
  const auto writeAndDie = [] {
    Preferences::WriteInt("quit", -3);
    Preferences::WriteFloat("volume", 1);
    Preferences::WriteText("name", "行\n\"");
    Preferences::WriteInt("gone", 1);
    Preferences::Remove("gone");
    std::raise(SIGKILL);
  };
  EXPECT_EXIT(writeAndDie(), testing::KilledBySignal(SIGKILL), "");
  // The child's memory is gone, so these values can come only from the file in the shared home.
  EXPECT_EQ(Preferences::ReadInt("quit"), -3);
  EXPECT_EQ(Preferences::ReadFloat("volume"), 1);
  // `volume` was written as a float, so reading it as an integer gives the fallback 9 and not 1.
  EXPECT_EQ(Preferences::ReadInt("volume", 9), 9);
  EXPECT_EQ(Preferences::ReadText("name"), "行\n\"");
  EXPECT_FALSE(Preferences::Contains("gone"));
}

TEST_F(PlatformTest, DamagedPreferencesStartAfresh) {
  folder.Write("home/preferences.json", "{\"quit\": {\"in");
  EXPECT_EQ(Preferences::ReadInt("quit", 1), 1);
  Preferences::WriteInt("quit", 0);
  // Drops what is held in memory, so the next read has to come from the file. Getting 0 and not
  // the fallback 1 shows that the damaged file was replaced by a readable one.
  ReleaseGlobals();
  EXPECT_EQ(Preferences::ReadInt("quit", 1), 0);
}

TEST_F(PlatformTest, TheJavaSideAnswersFromTheDeviceAndRefusesWhatItLacks) {
  EXPECT_GT(Device::Facts().memoryMegabytes, 0);
  EXPECT_GT(Device::Memory().resident, 0);
  const Ref<JavaPeer> info = JavaBridge::Open("com.common.SystemInfo");
  // Overwrites the machine's own figure so that the answer is known anywhere: 1843 megahertz
  // become 1,843,000, a factor of 1000.
  Device::Facts().processorMegahertz = 1843;
  EXPECT_EQ(info->Field<int32_t>("processorFrequency"), 1'843'000);
  JavaBridge::Open("com.common.CopyToClipboard")->Call("CopyTextToClipboard", {{}, std::string("copied")});
  EXPECT_EQ(Device::Clipboard(), "copied");

  // A member that exists but has another type is a cast failure, while an unknown member or class
  // is a key failure.
  EXPECT_THROW(info->Field<int32_t>("deviceModel"), CastFailure);
  EXPECT_THROW(info->Call("missing"), KeyFailure);
  EXPECT_THROW(JavaBridge::Open(""), KeyFailure);
  EXPECT_THROW(JavaBridge::New("com.common.SystemInfo"), KeyFailure);
}

TEST_F(PlatformTest, AFileOpensWithItsPathAsTheOpenersOneArgumentAndNoShell) {
  const std::string path = folder.Path("a b;touch c");
  // `touch` plays the opener because it creates the file named by its argument, which shows
  // exactly what argument arrived. A shell would break the path at the space and the semicolon and
  // run `touch c` as a second command.
  ASSERT_TRUE(Device::OpenWithDefaultProgram(path, "touch"));
  // The opener runs as a process of its own, so its file may appear after the call has returned.
  EXPECT_TRUE(test::WaitFor(
      "the file that the opener makes", [&] { return files::IsFile(path); }, std::chrono::minutes(1)));
  EXPECT_FALSE(files::IsFile(folder.Path("a b")));
  EXPECT_FALSE(files::IsFile("c"));
  EXPECT_FALSE(Device::OpenWithDefaultProgram(path, "quorvel-no-such-opener"));
  EXPECT_TRUE(log.Contains("quorvel-no-such-opener cannot open"));
}

TEST(DeviceLanguages, FollowTheLocale) {
  // Chinese needs the region as well as the language: CN gives the simplified script, HK the
  // traditional one. The encoding may be absent, and an unknown language gives "Unknown" instead
  // of failing.
  const std::pair<const char*, const char*> cases[] = {
      {"pt_BR.UTF-8", "Portuguese"}, {"zh_CN.UTF-8", "ChineseSimplified"}, {"zh_HK", "ChineseTraditional"},
      {"C.UTF-8", "English"},        {"sr_RS@latin", "SerboCroatian"},     {"xx_YY", "Unknown"}};
  for (const auto& [locale, language] : cases) EXPECT_EQ(NameOf(LanguageOfLocale(locale)), language);
}

TEST_F(PlatformTest, Md5GivesThePublishedDigests) {
  EXPECT_EQ(Md5::HexOf(""), "d41d8cd98f00b204e9800998ecf8427e");
  // Must equal the digest of "abc" in one piece, so where the input is split has no effect.
  EXPECT_EQ(Md5().Add("a").Add("bc").FinishHex(), "900150983cd24fb0d6963f7d28e17f72");
  // A million bytes are exactly 15,625 blocks of 64, so the padding needs a further block of its
  // own.
  EXPECT_EQ(Md5::HexOfFile(folder.Write("long", std::string(1'000'000, 'a'))), "7707d6ae4e027c70eea2a935c2296f21");
  EXPECT_THROW(Md5::HexOfFile(folder.Path("missing")), IoFailure);
}

}  // namespace
}  // namespace quorvel
