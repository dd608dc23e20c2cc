#include "sdk/sdk.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <thread>

#include "app/client.h"
#include "app/main.h"
#include "core/game_hooks.h"
#include "engine/base/files.h"
#include "engine/platform/device.h"
#include "engine/platform/java_bridge.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/messages.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "sdk/android/android_sdk_util.h"
#include "sdk/sdk_lua_tools.h"
#include "sdk/services/statistic_dots.h"
#include "sdk/services/zolby_agent.h"
#include "sdk/voice/voice_ai.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

constexpr const char* kRecordingScripts = R"(
  calls = {}
  function Recorder(name)
    return function(...)
      local parts = { name }
      for _, value in ipairs({ ... }) do table.insert(parts, type(value) == 'table' and 'self' or tostring(value)) end
      table.insert(calls, table.concat(parts, ','))
    end
  end
  local function Module(...)
    local module = {}
    for _, name in ipairs({ ... }) do module[name] = Recorder(name) end
    return module
  end
  Main = Module('OnSdkMsg', 'OnScreenShotMsg', 'OnShareWakeUpExtMsg')
  package.loaded['GamePlay.SDK.SDKManager'] = Module('testCallBack', 'sdk_logout')
  package.loaded['GamePlay.SDK.MorvatVltxUtil'] = Module('onQVLogin')
  package.loaded['GamePlay.HostSubSystem.Robot.Chamberlain'] = Module('requireZXMusicApp', 'openRelatedUI', 'playTTSforErrorCode')
)";

class SdkTest : public test::GameTest {
 public:
  explicit SdkTest(const ScreenOptions& screen = {}) : GameTest(screen) {
    Boot({{"scripts/Init.lua", kRecordingScripts}});
  }

  std::string TakeCalls() { return Lua<std::string>("local all = table.concat(calls, ' ') calls = {} return all"); }
  static void Send(std::string_view message, std::string text = {}) {
    EXPECT_EQ(SendMessage(*SceneObject::Find("SDK"), message, text), 1) << message;
  }
  void RecordJava(std::string_view className, std::string method) {
    JavaBridge::Define(className).DefineMethod(method, [this](const JavaArguments& given) {
      javaCalls.push_back(given);
      return JavaValue();
    });
  }

  std::vector<JavaArguments> javaCalls;
};

TEST_F(SdkTest, PlatformMessagesReachTheScripts) {
  Lua("SdkLuaTools.SdkUserID = 'ada' SdkLuaTools.ClickQVLogin = true");
  const std::array<const char*, 3> kCases[] = {{"SystemMessageHandler", "", "OnSdkMsg"},
                                               {"SystemScreenShotHandle", "/shot.png", "OnScreenShotMsg"},
                                               {"OnShareWakeUpNotify", "x", "OnShareWakeUpExtMsg"},
                                               {"OnQVLogin", "", "onQVLogin"},
                                               {"OnQVLogin", "", ""},
                                               {"CallBackJaveToEngine", "(SpLitKEy)testKey", "testCallBack,self"},
                                               {"CallBackObjCToEngine", "sdk_logout(SpLitKEy)data", "sdk_logout,self"},
                                               {"CallBackJaveToEngine", "finishedSurveys", ""},
                                               {"CallBackJaveToEngine", "", ""},
                                               {"onDnsNotify", "x", ""}};
  for (const auto& [message, text, calls] : kCases) {
    Send(message, text);
    EXPECT_EQ(TakeCalls(), calls) << message;
  }
  EXPECT_EQ(ZolbyAgent::Context().userId, "ada");
  EXPECT_EQ(Lua<std::string>("return SdkLuaTools.ShareScreenShotImgPath"), "/shot.png");

  Send("SetFetchObbProgress", "300;900;25.5");
  Send("SetFetchObbProgress", "many");
  EXPECT_EQ(std::tuple(SDK::FetchObbCurValue, SDK::FetchObbTotalValue, SDK::FetchObbProgress),
            std::tuple(0, 900, 25.5f));
}

TEST_F(SdkTest, AbsentSdksAnswerTheScripts) {
  Lua(R"(
    SdkLuaTools.Ostype = nil
    assert(SdkLuaTools.Ostype == '1' and SdkLuaTools.Idfa == nil and SdkLuaTools.NetInfo == 'wifi')
    assert(SdkLuaTools.ChannelId == '' and SdkLuaTools.ChannelIdResult == 1 and SdkLuaTools.GetHasQv)
    assert(SdkLuaTools.SdkType == 0 and SdkLuaTools.Density == 0 and SdkLuaTools.GetNoticeInfo() == nil)
    SdkLuaTools.ServerIp = '127.0.0.1'
    SdkLuaTools.ServerIp = nil
    assert(SdkLuaTools.ServerIp == '127.0.0.1' and SdkLuaTools.Devicemodel == SdkLuaTools.Devicemodel)
    assert(VLTXLuaTools.PayMorvantForIos('z', 'v', 'p', 'id', true, 1, nil) == false)
    VLTXLuaTools.QueryBindGuildV2('guild', 7)
    VLTXLuaTools.BigPictureShareKPSendToPelgraSession('a', 'b', 'c', 'url', false, 1, 1, 1, 1, 1, 'name', false, 0, 0)
    assert(VoiceManager.Instance:SetMode(VoiceConstant.VoiceMode.RealTime) == 3)
    local opened, state = VoiceManager.Instance:OpenMic()
    assert(not opened and state == 27)
    assert(VoiceAI.Instance:StartTalk() == -1 and DroviaAPMLuaContainer.InitContext('id') == 0))");
  EXPECT_TRUE(log.Contains("QueryBindGuildV2 guild,7"));
}

TEST_F(SdkTest, TheBatteryIsReportedWhenItChanges) {
  Device::Facts().batteryLevel = 0.5f;
  Device::Facts().batteryState = BatteryState::Charging;
  JavaBridge::Define("com.common.SystemInfo")
      .DefineConstant("processorFrequency", 1'843'200)
      .DefineConstant("SimCard2Sigual", 3);
  Lua(R"(SystemInfomation.Init() SystemInfomation.OnBatteryUpdate = Recorder('battery')
         assert(SystemInfomation.processorFrequency == 1843)
         assert(select(2, SystemInfomation.GetSimCardSigualLevel(nil, nil, true)) == 3))");
  StepSeconds(4);
  EXPECT_EQ(TakeCalls(), "");
  StepSeconds(8);
  EXPECT_EQ(TakeCalls(), "battery,0.5,1");
}

TEST_F(SdkTest, OnlyKeyAndValueDotsReachJavaAndACacheIsReplayedOnce) {
  RecordJava(NativeStatisticDotManager::JavaClassName, "AddDot");
  Lua("local dots = StatisticDotManager.Instance dots:AddDot(1) dots:AddDot({'k'}, {'v'}, 'n') dots:AddDot('k', 'v')");
  EXPECT_THAT(javaCalls, testing::ElementsAre(JavaArguments{std::string("k"), std::string("v")}));

  struct Counting : Object, IStatisticDotManager {
    using IStatisticDotManager::AddDot;
    void AddDot(const DotTexts& keys, const DotTexts&) override { seen += keys.at(0); }
    std::string seen;
  };
  const auto counting = MakeRef<Counting>();
  StatisticDotManager::Instance().SetImpl(counting);
  const ScopeExit back([before = std::filesystem::current_path()] { std::filesystem::current_path(before); });
  std::filesystem::current_path(folder.Path());
  CacheDotFileUtil::WriteAttributionDotCacheFile({{{"a"}, {"1"}}, {{"b"}, {"2"}}});
  CacheDotFileUtil::WriteAttributionDotCacheFile({});
  CacheDotFileUtil::CheckAttributionSend();
  CacheDotFileUtil::CheckAttributionSend();
  EXPECT_EQ(counting->seen, "ab");

  // The attribution service keeps the pairs of its last named dot, and has no other form.
  AttributionStatisticDotManager attribution;
  attribution.AddDot({"a", "b", "c"}, {"1", "2"}, "buy");
  EXPECT_EQ(attribution.purchaseEvent, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  EXPECT_THROW(attribution.AddDot(1), Failure);
  EXPECT_THROW(attribution.AddDot("name"), Failure);
  EXPECT_THROW(attribution.AddDot(DotTexts{"k"}, DotTexts{"v"}), Failure);
  EXPECT_EQ(attribution.purchaseEvent, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  attribution.AddDot("k", "v");
}

TEST_F(SdkTest, TheAssistantsAnswersAndCommandsAreDispatched) {
  VoiceAI& assistant = VoiceAI::Instance();
  Lua("VoiceAI.Instance:SetCallbacks(nil, Recorder('speech'), nil, nil)");
  assistant.Queue(VoiceAI::SpeechParams{VoiceAI::SpeechState::ASR, "hello"});
  assistant.Queue(VoiceAI::SpeechParams{VoiceAI::SpeechState::TIMEOUT, "late"});
  assistant.Queue(VoiceAI::TTSParams{VoiceAI::TTSState::START, "unheard"});
  EXPECT_TRUE(assistant.HasPendingAnswers());
  assistant.CallSpeechCallBack();
  assistant.CallSpeechCallBack();
  assistant.CallTTSCallBack();
  EXPECT_FALSE(assistant.HasPendingAnswers());
  assistant.TestCallChamberlain(5);
  // Any other test order replays the last one.
  assistant.TestCallChamberlain(3);
  assistant.QueueVoiceOrder({VoiceAI::VoiceOrder::ZXMUSIC_UPDATE, ""});
  assistant.CallChamberlain();
  EXPECT_FALSE(assistant.HasPendingAnswers());
  EXPECT_EQ(TakeCalls(),
            "speech,0,hello speech,1,late requireZXMusicApp,true requireZXMusicApp,true requireZXMusicApp,false");

  // The answers are the main thread's to deliver.
  std::thread([&] { EXPECT_THROW(assistant.CallMusicCallBack(), Failure); }).join();

  const std::pair<const char*, const char*> kReplies[] = {
      {R"({"desc": "d", "url": "u", "command": [{"type": "OPEN_UI", "param": [{"value": "bag"}]}]})",
       "openRelatedUI,4,bag,u,d"},
      {R"({"url": "u"})", ""},
      {R"({"command": []})", "playTTSforErrorCode,-2"},
      {"broken", "playTTSforErrorCode,-1"}};
  for (const auto& [instruction, calls] : kReplies) {
    assistant.QueueVoiceOrder(
        {VoiceAI::VoiceOrder::DEAL_OPEN, fmt::format(R"({{"response": {{"instruction": {}}}}})", instruction)});
    assistant.CallChamberlain();
    if (assistant.IsErrorDisplayPending()) assistant.CallErrorDisplay();
    EXPECT_EQ(TakeCalls(), calls);
  }
  EXPECT_GT(log.TakeErrors(), 0);
}

TEST_F(SdkTest, CrashReportsCarryTheNewestActionsAndThePlace) {
  Lua("ZolbyAgent.SubmitActionString('a;b|c;;d;e', {'new', 'old'}, 4, ';|') ZolbyAgent.UpdateReservedMemoryFreq = 0");
  const Handle<Transform> host = SceneObject::Create("Host")->GetTransform();
  host->SetPosition({1.5f, 2, -3.25f});
  GameQuery::Instance().funGetHostPlayer = [host] { return host; };
  GameQuery::Instance().funGetStageID = [] { return 12; };
  for (int tick = 0; tick < 5; ++tick) ZolbyAgent::TickVerySlow();
  Lua("ZolbyAgent.SubmitActionString('f', {'new'}, 0, ';')");
  EXPECT_EQ(ZolbyAgent::Context().sceneData,
            (std::map<std::string, std::string>{
                {"new", "e,d,"}, {"old", "c,b"}, {"SceneDungeonAndPosition", "12,[1.50,2.00,-3.25]"}}));
  // The next report is written over this one, in the same storage.
  const std::string& place = ZolbyAgent::Context().sceneData.at("SceneDungeonAndPosition");
  const char* const storage = place.data();
  ZolbyAgent::UpdateSceneDungeonAndPosition(3, {-10.5f, 0, 7});
  EXPECT_EQ(place, "3,[-10.50,0.00,7.00]");
  EXPECT_EQ(place.data(), storage);
  // A host with no stage around it leaves the last place, even on a tick that refreshes it.
  GameQuery::Instance().funGetStageID = [] { return -1; };
  ZolbyAgent::TickVerySlow();
  EXPECT_EQ(place, "3,[-10.50,0.00,7.00]");
}

TEST_F(SdkTest, AnAmountThatJavaCannotHoldIsNotPaid) {
  RecordJava(AndroidSdkUtil::kMainClassName, "PayOrder");
  EXPECT_THROW(AndroidSdkUtil::PayOrder("gem", 1, int64_t{1} << 32, 1, 1, 1, "", ""), RangeFailure);
  AndroidSdkUtil::PayOrder("gem", 1, 600, 1, 1, 1, "", "");
  ASSERT_EQ(javaCalls.size(), 1);
  EXPECT_EQ(JavaCast<int32_t>(javaCalls[0][2]), 600);
}

struct ShareTest : SdkTest {
  ShareTest() : SdkTest({ScreenDevice::OffScreen, 32, 32}) {}
};

TEST_F(ShareTest, APictureIsSavedSharedAndLoadedAgain) {
  SceneObject::Create("UICamera")->AddComponent<Camera>();
  RecordJava("com.brennix.distribution.DistributionTools", "CallInterface");
  Lua("SDKShareManager.Instance:SDKShare('', '', '', 1, 1002, 32, 32, 8, 4)");
  Step(2);
  ASSERT_EQ(javaCalls.size(), 1);
  EXPECT_EQ(JavaCast<std::string>(javaCalls[0][1]), R"({"shareTarget":"instgram","shareType":"snapshot"})");
  EXPECT_EQ(JavaCast<Bytes>(javaCalls[0][2]), files::Read(folder.Path("home/Screenshot.png")));
  Lua(R"(SDKShareManager.GetPhoto(32, 32, 8, 4, 1, '/own.png', false, 0, 0)
         assert(SDKShareManager.shareTexBytesToString:sub(1, 8) == '89-50-4E')
         assert(SDKShareManager.LoadTextureByIO(PathTools.RootDataPath .. '/own.png').Width == 8))");

  // A picture's name from a script cannot lead out of the game's folders, and the share still goes.
  Lua(R"(SDKShareManager.GetPhoto(32, 32, 8, 4, 1, '/../outside.png', false, 0, 0)
         SDKShareManager.Instance:SDKShare('../outside.png', '', '', 1, 1001, 32, 32, 8, 4))");
  Step(2);
  EXPECT_FALSE(files::IsFile(folder.Path("outside.png")));
  EXPECT_EQ(javaCalls.size(), 2);
  EXPECT_EQ(log.TakeErrors("is refused"), 2);
}

using LoginGateTest = test::GameTest;

TEST_F(LoginGateTest, APublishersSdkHoldsTheLauncherUntilItsLogin) {
  SDK::SDKEnable = true;
  Install();
  Main::Start();
  Step(10);
  EXPECT_FALSE(Main::application());
  SdkLuaTools::_MSG_PLATFORM_LOGIN = "1";
  SdkLuaTools::_RET = true;
  EXPECT_TRUE(StepUntil([] { return Client::Instance().Inited(); }));
}

}  // namespace
}  // namespace quorvel
