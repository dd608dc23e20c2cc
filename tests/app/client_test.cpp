/*
 * Runs the whole client on a small game laid out in a test folder and looks at the outcome through
 * the log, Lua, hooks and files. Most tests hand Boot an inline script and then step frames; those
 * about the start itself call Install and Main::Start and step on their own.
 * Main::ChangeApplication leaves the running client, with or without a successor, and the script's
 * Release entry runs on the way out. Much of the state read here lives in singletons, so it
 * outlasts a single start within a test.
 */
#include "app/client.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "app/main.h"
#include "app/splash.h"
#include "core/defines.h"
#include "core/game_hooks.h"
#include "core/logging/client_log_uploader.h"
#include "core/logging/log_file.h"
#include "core/scripting/script_manager.h"
#include "engine/assets/asset_file.h"
#include "engine/assets/bundle.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/device.h"
#include "engine/platform/loopback_server.h"
#include "engine/platform/preferences.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/canvas/canvas.h"
#include "foundation/file_util.h"
#include "foundation/path_tools.h"
#include "resources/pools/resource_pool_setting.h"
#include "stage/daytime/day_time_manager.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

using testing::HasSubstr;

class ClientTest : public test::GameTest {
 public:
  int CountLines(std::string_view ending) const {
    return std::ranges::count_if(log.Entries(), [&](const LogEntry& entry) { return entry.message.ends_with(ending); });
  }
};

constexpr char kTalkativeGame[] = R"(
  Main = {}
  function Main.Init() Console.Info("script init") end
  function Main.Release() Console.Info("script release") end)";

TEST_F(ClientTest, AScriptErrorIsLoggedWithItsTraceAndTheNextFrameRuns) {
  Boot({{"scripts/Init.lua", R"(
    frames, Main = 0, {}
    local function Stumble() error("stumbled") end
    function Main.Update()
      frames = frames + 1
      if frames == 2 then Stumble() end
    end
    function Main.Release() Console.Info("released after " .. frames) end)"}});
  // The second of the four frames fails; the count of 4 at release shows that the third and fourth
  // still ran.
  Step(4);
  EXPECT_EQ(log.TakeErrors("Init.lua:3: stumbled"), 1);
  EXPECT_EQ(log.TakeErrors("Init.lua:6"), 1);

  // The path is taken while the engine runs and the file read after it has stopped, so the last
  // lines of the shut-down are in it. The pattern fixes their order as well.
  const std::string logPath = LogFile::LOG_PATH();
  StopEngine();
  EXPECT_EQ(CountLines("released after 4"), 1);
  EXPECT_TRUE(Main::IsQuiting());
  EXPECT_THAT(files::ReadText(logPath),
              testing::ContainsRegex("CoreMain.Init.*SystemInfo:.*stumbled.*released after 4.*CoreMain.Released"));
}

TEST_F(ClientTest, TheTerminalSummaryShowsWhatFailedAndWhereButNoTraceOfItsOwn) {
  Boot({{"scripts/Init.lua", R"(
    Main = {}
    function Main.Update() error("stumbled") end)"}});
  const Log::Echo before = Log::SetEcho(Log::Echo::Summary);
  testing::internal::CaptureStderr();
  Step();
  Console::Exception::WriteLine(Failure("thrown"));
  const std::string terminal = testing::internal::GetCapturedStderr();
  Log::SetEcho(before);
  EXPECT_THAT(text::Lines(terminal),
              testing::ElementsAre(testing::MatchesRegex(R"(error: [^[]*Init\.lua:3: stumbled)"),
                                   testing::MatchesRegex(R"(error: \[exception\]ex=quorvel::Failure: thrown.*)"),
                                   "exception: thrown"));
  // The traces are still logged.
  EXPECT_EQ(log.TakeErrors("stack traceback:"), 1);
  EXPECT_EQ(log.TakeErrors(), 4) << "the script's line, the exception's two lines and its entry";
}

TEST_F(ClientTest, AFailingReleaseEntryDoesNotCutTheShutDownShort) {
  Boot({{"scripts/Init.lua", "Main = { Release = function() error('no leaving') end }"}});
  // The release entry raises an error, but Lua is closed and the application cleared all the same.
  Main::ChangeApplication(nullptr);
  EXPECT_EQ(log.TakeErrors(), 2);
  EXPECT_FALSE(ScriptManager::Instance().Lua());
  EXPECT_FALSE(Main::application());
}

TEST_F(ClientTest, AReturnToTheLauncherReleasesTheClientAndStartsItAgain) {
  Boot({{"scripts/Init.lua", kTalkativeGame}});
  EXPECT_EQ(Main::applicationState, Main::ApplicationState::ClientStage);
  Lua("leftOver = true");
  // This is a request that the next frame serves and then resets to -1; within that same frame the
  // client is released.
  Main::ApplicationTypeToChange = 0;
  Step();
  EXPECT_EQ(Main::ApplicationTypeToChange, -1);
  EXPECT_EQ(CountLines("script release"), 1);
  ASSERT_FALSE(Client::Instance().Inited());

  ASSERT_TRUE(StepUntil([] { return Client::Instance().Inited(); }));
  // One line comes from the first boot and one from the restart. The global set before is gone,
  // since the restart has a Lua state of its own.
  EXPECT_EQ(CountLines("script init"), 2);
  EXPECT_FALSE(Lua<bool>("return leftOver"));
}

TEST_F(ClientTest, TheGameAnswersTheSceneQuestionsOnlyWhileItRuns) {
  // Reports which of six hooks hold a function, so the test compares them together before, during
  // and after the game.
  const auto filled = [] {
    const GameFunction& heights = GameFunction::Instance();
    const GameAdapter& adapter = GameAdapter::Instance();
    return std::array<bool, 6>{
        static_cast<bool>(heights.funGetCellHeight),          static_cast<bool>(heights.funGetTerrainHeight),
        static_cast<bool>(heights.funGetTerrainHeightSmooth), static_cast<bool>(adapter.funBurnGrassFire),
        static_cast<bool>(adapter.funGetCurDayTime),          static_cast<bool>(adapter.funGetSunRot)};
  };
  constexpr std::array<bool, 6> kAll{true, true, true, true, true, true}, kNone{};
  EXPECT_EQ(filled(), kNone);
  // Filled from start-up on, they answer whether or not there is a host or a stage.
  EXPECT_TRUE(GameQuery::Instance().funGetHostPlayer);
  EXPECT_FALSE(GameQuery::HostPlayer());
  EXPECT_EQ(GameQuery::StageID(), -1);
  Boot({{"scripts/Init.lua", kTalkativeGame}});
  EXPECT_EQ(filled(), kAll);
  EXPECT_EQ(GameAdapter::Instance().funGetSceneHeight(3, 4), 0) << "no stage is loaded";
  EXPECT_EQ(GameAdapter::Instance().funGetCurDayTime(), DayTimeManager::Instance().GetProgress());
  Main::ChangeApplication(nullptr);
  EXPECT_EQ(filled(), kNone);
  EXPECT_FALSE(GameAdapter::Instance().funGetSceneHeight);
}

TEST_F(ClientTest, TheShadersLoadInTheFrameAfterInitAndTheGameStartsOnceTheyHave) {
  Install();
  Main::Start();
  ASSERT_TRUE(StepUntil(
      [&] { return CountLines(fmt::format("AndroidCPUArchType = {}", Client::Instance().AndroidCPUArchType)) > 0; }));
  // The line waited for is logged during start-up, when the game itself does not yet run; one more
  // frame is what separates the two.
  EXPECT_FALSE(Client::Instance().Inited());
  Step();
  // The test game's shaders load at once, so the game starts in the frame after the client's.
  EXPECT_TRUE(Client::Instance().Inited());
}

TEST_F(ClientTest, AFailingStartLeavesTheClientWithoutCalls) {
  // Init fails on a module that does not exist. Update and Release are the bare error function, so
  // a call to either in the 60 frames would add errors to the log.
  Install(
      {{"scripts/Init.lua", "Main = { Init = function() require 'No.Such' end, Update = error, Release = error }"}});
  Main::Start();
  Step(60);
  EXPECT_FALSE(Client::Instance().Inited());
  EXPECT_EQ(
      log.TakeErrors("no file 'No/Such.lua' in '" + PathTools::GameDataPath() + "/script64/sub_res_mapping.json'"), 1);
}

TEST_F(ClientTest, WeakDevicesAreRefusedOrGetNoPools) {
  Install();
  // This model is refused outright; the second one below starts, but with a pool size of 0.
  Device::Facts().model = "IPHONE5,3";
  const Handle<Main> refused = Main::Start();
  Step(20);
  EXPECT_TRUE(refused->IsDeviceRefused());
  EXPECT_FALSE(Main::application());
  // The first frame's audio and logo start on a refused device too.
  EXPECT_EQ(CountLines("AudioEngine.Init"), 1);
  DestroyNow(refused->GetSceneObject());

  Device::Facts().model = "iPhone7,2";
  StartClient();
  EXPECT_EQ(ResourcePoolSetting::PoolProxy_MaxCacheSize, 0);
}

TEST_F(ClientTest, LaunchAudioComesFromThePackageUntilItsOwnDataAreInstalled) {
  Install({{"package/gamedata/audio/logo.pck", "shipped"}, {"product/cur_version", "7"}});
  const std::string prepared = files::Join(PathTools::AudioBasePathWhenLaunching(), "logo.pck");
  // Main is destroyed without a single step, so the sounds must be ready by the time Start
  // returns.
  DestroyNow(Main::Start()->GetSceneObject());
  EXPECT_EQ(files::ReadText(prepared), "shipped");

  // The data that an earlier build installed, before it had a logo: the launcher replaces them later in the start.
  folder.Write("home/productdata/cur_version", "2");
  // The package is at 7 and the installed base at 6, so the installed data count as outdated and
  // the package's logo is used.
  folder.Write("home/productdata/base_version", "6");
  folder.Write("home/gamedata/audio/loding_music.pck", "old");
  // The prepared file is deleted first, so that the copy from the previous start cannot pass for a
  // new one.
  FileUtil::SafeDelete(prepared);
  DestroyNow(Main::Start()->GetSceneObject());
  EXPECT_EQ(files::ReadText(prepared), "shipped");

  // Nothing that an earlier start prepared is left behind.
  const std::string stale = files::Join(PathTools::AudioBasePathWhenLaunching(), "loding_music.pck");
  // With the base at 7 as well, the installed data are used, old music included; going back to 6
  // must then clear that file away.
  folder.Write("home/productdata/base_version", "7");
  DestroyNow(Main::Start()->GetSceneObject());
  EXPECT_EQ(files::ReadText(stale), "old");
  folder.Write("home/productdata/base_version", "6");
  DestroyNow(Main::Start()->GetSceneObject());
  EXPECT_FALSE(files::IsFile(stale)) << "the package has no loading music";

  folder.Write("home/productdata/base_version", "7");
  // The base is 7 again, but now the installed data have a logo too, which goes before the
  // package's.
  folder.Write("home/gamedata/audio/logo.pck", "downloaded");
  Main::Start();
  EXPECT_EQ(files::ReadText(prepared), "downloaded");
}

// The log server files the run's logs under the installed product, whatever the home's copy of its settings says.
TEST_F(ClientTest, TheLogsOfARunAreFiledUnderTheProductThatThePackageNames) {
  const auto settings = [](std::string_view name, std::string_view channel) {
    // Doubled braces are fmt's way to write one brace, so the result is plain JSON with product,
    // channel and version.
    return fmt::format(R"({{"infos": [{{"type": "product_info", "kvs": [{{"k": "product_name", "v": "{}"}},
        {{"k": "channel", "v": "{}"}}, {{"k": "product_version", "v": "v7"}}]}}]}})",
                       name, channel);
  };
  Install({{"product/launcher_setting.json", settings("Isle", "oversea")}, {"product/cur_version", "7"}});
  for (const bool homeCopy : {false, true}) {
    SCOPED_TRACE(homeCopy);
    // The second round adds a home copy that names another product and channel, and expects the
    // same answers.
    if (homeCopy) folder.Write("home/productdata/launcher_setting.json", settings("Other", "notset"));
    DestroyNow(Main::Start()->GetSceneObject());
    const ClientLogUploader& upload = ClientLogUploader::Instance();
    EXPECT_EQ(upload.GetCatalogPrefix(), "Isle_aos_oversea");
    EXPECT_FALSE(upload.IsInland());
    EXPECT_EQ(upload.GetProductionVersion(), "v7");
  }
}

TEST_F(ClientTest, AGameWithoutALauncherHasTheLaunchAudioOfItsFilesAtItsStart) {
  Install({{"files/audio/logo.pck", "its own"}});
  DestroyNow(Main::Start()->GetSceneObject());
  EXPECT_EQ(files::ReadText(files::Join(PathTools::AudioBasePathWhenLaunching(), "logo.pck")), "its own");
}

// Whatever stands where the launch audio's folder belongs, a FIFO or a link that leads nowhere included, makes way for
// it, with a word to the terminal, and the start prepares the sounds there.
TEST_F(ClientTest, WhatStandsWhereTheLaunchAudioFolderBelongsMakesWayForIt) {
  Install({{"package/gamedata/audio/logo.pck", "shipped"}});
  const std::string destination = PathTools::AudioBasePathWhenLaunching();
  namespace fs = std::filesystem;
  // Each entry leaves a different obstacle. The last link points to the folder that contains it,
  // so a check that follows links would take it for a proper folder.
  const std::pair<const char*, std::function<void()>> kDamages[] = {
      {"a file", [&] { files::WriteText(destination, "a stray file"); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(destination.c_str(), 0644), 0); }},
      {"a link to itself", [&] { fs::create_symlink(files::Name(destination), destination); }},
      {"a link that leads nowhere", [&] { fs::create_symlink("gone", destination); }},
      {"a link to its folder", [&] { fs::create_symlink(".", destination); }},
  };
  for (const auto& [kind, damage] : kDamages) {
    SCOPED_TRACE(kind);
    fs::remove_all(destination);
    files::CreateFolder(files::Parent(destination));
    damage();
    const size_t before = log.Entries().size();
    DestroyNow(Main::Start()->GetSceneObject());
    // symlink_status does not follow links, so a link that leads to a folder would fail here.
    EXPECT_EQ(fs::symlink_status(destination).type(), fs::file_type::directory);
    EXPECT_EQ(files::ReadText(files::Join(destination, "logo.pck")), "shipped");
    const std::vector<LogEntry> entries = log.Entries();
    for (size_t entry = before; entry < entries.size(); ++entry) {
      EXPECT_NE(entries[entry].kind, LogKind::Exception) << entries[entry].message;
    }
    EXPECT_EQ(std::count_if(entries.begin() + static_cast<ptrdiff_t>(before), entries.end(),
                            [&](const LogEntry& entry) {
                              return entry.message == files::Absolute(destination) +
                                                          " is of the wrong kind for the launcher, so it is removed";
                            }),
              1);
  }
}

TEST_F(ClientTest, TheFirstLineOfTheMarkerDecidesOnBinaryTexts) {
  Boot();
  EXPECT_FALSE(Defines::using_binary_i18n);
  // An empty marker means on. The equals sign and the capitals do not keep a word from meaning
  // off, and of the two-line text just the first line, on, counts.
  for (const auto& [content, on] :
       {std::pair{"", true}, {"= Disabled", false}, {"on\r\noff", true}, {"FALSE", false}}) {
    folder.Write("home/gamedata/data/using_binary_i18n", content);
    Main::ChangeApplication(&Client::Instance());
    ASSERT_TRUE(StepUntil([] { return Client::Instance().Inited(); }));
    EXPECT_EQ(Defines::using_binary_i18n, on) << content;
  }
  // A damaged marker, larger than any marker, is not read whole, and says nothing against the switch.
  const std::string marker = folder.Path("home/gamedata/data/using_binary_i18n");
  files::WriteText(marker, "off");
  // The file still starts with off and is then stretched to 2 GiB, yet the switch comes out on.
  // The 64-bit operand is needed because 2 shifted by 30 overflows a 32-bit int.
  std::filesystem::resize_file(marker, int64_t{2} << 30);
  Main::ChangeApplication(&Client::Instance());
  ASSERT_TRUE(StepUntil([] { return Client::Instance().Inited(); }));
  EXPECT_TRUE(Defines::using_binary_i18n);
}

TEST_F(ClientTest, FocusAndPauseReachTheScriptsAndSetTheQuitMark) {
  Boot({{"scripts/Init.lua", R"(
    heard = {}
    local function Hear(what) return function(on) table.insert(heard, what .. " " .. tostring(on)) end end
    Main = { OnFocus = Hear("focus"), OnPause = Hear("pause") })"}});
  // Pausing takes the focus first and then pauses, and resuming reverses this; the list kept by
  // the script shows that order.
  Engine::SetPaused(true);
  EXPECT_EQ(Preferences::ReadInt("NORMAL_QUIT"), 1);
  Engine::SetPaused(false);
  // The default of -1 tells a stored 0 from a missing entry.
  EXPECT_EQ(Preferences::ReadInt("NORMAL_QUIT", -1), 0);
  EXPECT_EQ(Lua<std::string>("return table.concat(heard, ', ')"), "focus false, pause true, pause false, focus true");
}

TEST_F(ClientTest, AKilledRunIsNoticedAndItsLogReachesTheServer) {
  // The other run has the same folders, since it is this process after a fork.
  const auto runUntilKilled = [&] {
    Boot({{"scripts/Init.lua", "Main = { Update = function() Console.Info('last words') end }"}});
    Step();
    std::raise(SIGKILL);
  };
  // The statement runs in a child process that kills itself, so nothing of its memory reaches this
  // one; what it wrote to the shared folders does.
  ASSERT_EXIT(runUntilKilled(), testing::KilledBySignal(SIGKILL), "");
  const std::string killedLog = files::ReadText(LogFile::LOG_PATH());
  EXPECT_THAT(killedLog, HasSubstr("last words"));

  // The server may answer on a thread of its own, so the list of requests is guarded by a lock.
  std::mutex mutex;
  std::vector<ServedRequest> requests;
  const LoopbackServer server([&](const ServedRequest& request) {
    const std::scoped_lock lock(mutex);
    requests.push_back(request);
    return ServedReply{};
  });
  StartClient();
  EXPECT_FALSE(LogUploader::IsLastNormalQuit());
  LogUploader::Init({server.Url("/upload")}, true, ClientLogUploader::Instance().GetCatalogPrefix(), "p1");
  Lua("ClientLogUploader.Instance:UploadLastLogCrash()");
  ASSERT_TRUE(StepUntil(
      [] {
        // The upload runs in real time while frames pass at once, so each poll sleeps 1 ms; 20,000
        // polls allow at least 20 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !ClientLogUploader::Instance().IsLoading();
      },
      20'000));

  const std::scoped_lock lock(mutex);
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].query["islast"], "last");
  EXPECT_EQ(requests[0].query["dir"], "quendrasil_aos_notset_crash");
  EXPECT_EQ(requests[0].form.at(0).content, killedLog);
}

TEST_F(ClientTest, ATemplateThatAScriptLoadsAndReleasesLeavesNoAssetOrBundle) {
  {
    // Template, material and texture refer to one another in a chain, which accounts for the three
    // extra bundles counted below.
    folder.Write("source/assets/textures/wood.png", Bitmap(4, 4).EncodePng());
    const auto material = Material::WithShader("Quorvel/Lit");
    material->SetMainTexture(AssetAt<ImageTexture>("textures/wood.png"));
    SaveAsset(*material, AssetFolder(), "materials/wood.mat");
    const Handle<SceneObject> crate = SceneObject::CreateDormant("Crate");
    crate->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    SaveTemplate(*crate, AssetFolder(), "prefab/crate.prefab");
    DestroyNow(crate);
  }
  Boot();
  const size_t bundlesAtRest = Bundle::AllOpen().size();
  Lua(R"(ResourceManager2.Instance:LoadResourceCallback("prefab/crate.prefab", function(request)
           asset = request:ToAnyAsset()
           crate = asset:SpawnInstance()
         end))");
  ASSERT_TRUE(StepUntil([&] { return Lua<bool>("return crate ~= nil"); }));
  const auto crate = Lua<Handle<SceneObject>>("return crate");
  // A weak reference, so the test itself does not keep the texture alive.
  const Weak<Texture> texture = crate->GetComponent<MeshRenderer>()->SharedMaterial()->MainTexture();
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_EQ(Bundle::AllOpen().size(), bundlesAtRest + 3);

  // The instance goes back first and the asset after it; with both given up, the bundles close.
  Lua("asset:Recycle(crate) asset:Release()");
  EXPECT_TRUE(StepUntil([&] { return Bundle::AllOpen().size() == bundlesAtRest; }));
  Step();
  EXPECT_FALSE(crate);
  EXPECT_FALSE(texture);
}

TEST_F(ClientTest, TheSplashShowsBothLogosAndGoesWhenTheClientStarts) {
  const Handle<SceneObject> splash = SceneObject::CreateDormant("Logos");
  const auto logos = splash->AddComponent<MBPlayGameLogo>();
  const Handle<SceneObject> first = logos->GlaivenLogo = SceneObject::Create("first", splash->GetTransform());
  const Handle<SceneObject> second = logos->MorvantLogo = SceneObject::Create("second", splash->GetTransform());
  logos->scaler = splash->AddComponent<CanvasScaler>();
  logos->texture = MakeRef<ImageTexture>(Bitmap(8, 1));
  // The object is dormant until here, so its logos, scaler and picture are set before it wakes.
  splash->Wake();
  // The checks fall at 2.7 seconds with the first logo, at 7.2 with the second, and at 7.5, when
  // the whole splash is gone.
  StepSeconds(2.7f);
  EXPECT_TRUE(first->ActiveSelf() && !second->ActiveSelf());
  EXPECT_EQ(logos->scaler->matchHeight, 1);
  StepSeconds(4.5f);
  EXPECT_TRUE(!first->ActiveSelf() && second->ActiveSelf());
  StepSeconds(0.3f);
  EXPECT_FALSE(splash);

  const auto unloader = SceneObject::Create("Splash")->AddComponent<UnloadSplashResources>();
  unloader->unloadObjects = {MakeRef<TextAsset>()};
  // The list has the sole strong reference, so a dead weak one shows that the list was let go.
  const Weak<Asset> picture = unloader->unloadObjects[0];
  Boot();
  EXPECT_FALSE(picture);
  EXPECT_FALSE(unloader);
}

}  // namespace
}  // namespace quorvel
