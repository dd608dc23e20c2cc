/*
 * Receives the platform's named messages on a scene object and turns them into stored state or
 * calls into other services. DescribeSdk binds each message name to a handler, so both that
 * description and the object from Create are needed before a message can arrive. The handlers are
 * static and keep what they learn in static fields, which SdkLuaTools partly exposes to scripts.
 * Other messages go on to ScriptManager, a Lua module, ZolbyAgent or DistributionManager.
 */
#include "sdk/sdk.h"

#include "core/application.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "foundation/console.h"
#include "sdk/script_calls.h"
#include "sdk/sdk_lua_tools.h"
#include "sdk/services/distribution_manager.h"
#include "sdk/services/zolby_agent.h"

namespace quorvel {
namespace {

/// The platform sends these too, and each must find its receiver.
constexpr const char* kIgnoredMessages[] = {"onMorvatPayCallBack",
                                            "OnPelorLaunchNetMarketingNotify",
                                            "OnVltxNeedLoginNotify",
                                            "OnVltxQueryQVGroupStatusNotify",
                                            "OnVltxQueryGroupInfoNotify",
                                            "OnVltxQueryGroupInfoV2Notify",
                                            "OnVltxGetGroupCodeV2Notify",
                                            "OnVltxGetGroupListV2Notify",
                                            "OnVltxBindExistGroupV2Notify",
                                            "OnVltxCreateGroupNotify",
                                            "OnVltxJoinGroupNotify",
                                            "OnVltxUnbindGroupNotify",
                                            "OnVltxGroupErrorCodeNotify",
                                            "OnVltxPullOutNotify",
                                            "ApplicationDidBecomeActive",
                                            "SavePhotoToMobileAlbumNotify",
                                            "OnVltxShareNotify",
                                            "UpdateUserToken",
                                            "OnConfigurationChanged",
                                            "onDnsNotify"};

// Shared by the Java and Objective-C entries: the callback's name affects only the log line, while
// the message goes on unchanged for its key to be looked up.
void PassToDistribution(std::string_view callback, std::string_view message) {
  Console::WriteLine("{0}:{1}", callback, message);
  DistributionManager::Instance().CallBackSDKToEngine(message);
}

}  // namespace

Handle<SDK> SDK::Create() {
  const Handle<SceneObject> object = SceneObject::Create(kObjectName);
  // The platform addresses this object by name at any time, so it has to outlive the scene in
  // which it was made; otherwise later messages would find no receiver.
  object->SurviveSceneLoads();
  return object->AddComponent<SDK>();
}

void SDK::InitLuaTable() { [[maybe_unused]] const MainState::ApplicationState state = MainState::applicationState; }

void SDK::SystemScreenShotHandle(std::string_view text) {
  // Stored before the scripts are told, because the notification carries no path and they read it
  // back through ShareScreenShotImgPath.
  ScreenShotImgPath = text;
  ScriptManager::Instance().OnScreenShotMsg();
}

// The text reaches the log only; ScriptManager is told that a wake-up happened, not what it said.
void SDK::OnShareWakeUpNotify(std::string_view text) {
  Console::WriteLine("OnShareWakeUpNotify___:{0}", text);
  ScriptManager::Instance().OnShareWakeUpExtMsg();
}

void SDK::SystemMessageHandler() {
  // A user who has not been set becomes an empty text here. The id goes to ZolbyAgent before the
  // scripts hear of the message, so whatever they do in response already runs under that id.
  const std::string user = SdkLuaTools::_userId.value_or("");
  ZolbyAgent::SetUserId(user);
  Console::WriteLine("zolby setuserid{0}", user);
  ScriptManager::Instance().OnSdkMsg();
}

void SDK::OnUpdaterVersionChenged(const std::string& updater_version) {
  ZolbyAgent::OnReportVersionChange(updater_version);
}

void SDK::OnQVLogin() {
  // The request is good for one login: the exchange reads the flag and clears it in one step, so a
  // second login without a new request ends here. Clearing comes before the script call, so a
  // script that sets the flag again inside onQVLogin keeps its new request.
  if (!std::exchange(SdkLuaTools::ClickQVLogin, false)) return;
  sdk::CallModule(sdk::RequireModule("GamePlay.SDK.MorvatVltxUtil"), "onQVLogin");
}

// Marks the download as neither running nor finished. The byte counts and the percentage keep the
// last values reported.
void SDK::FetchObbFail() {
  HasFetchObbFail = true;
  HasFetchObb = StartFetchObb = false;
}

// For example, "1048576;4194304;25" stores 1048576 bytes so far, 4194304 in all and 25 percent.
// With "x;200" the current value becomes 0 and the total 200, while the percentage stays as it
// was.
void SDK::SetFetchObbProgress(std::string_view paramStr) {
  // Set before the text is parsed, so even a report without usable numbers counts as a started
  // download.
  StartFetchObb = true;
  const std::vector<std::string> parts = text::Split(paramStr, ';');
  FetchObbCurValue = text::TryParse<int64_t>(parts[0]).value_or(0);
  if (parts.size() > 1) FetchObbTotalValue = text::TryParse<int64_t>(parts[1]).value_or(0);
  if (parts.size() > 2) FetchObbProgress = text::TryParse<float>(parts[2]).value_or(0);
}

// Each entry is a thin lambda that takes the component because messages are delivered to an
// instance, then calls the static handler. A handler added to the class stays unreachable by name
// until it is listed here too.
void DescribeSdk(reflect::Registry& types) {
  using Text = const std::string&;
  // Described so that the platform's messages find their receivers; it stays among the classes given to scripts.
  auto sdk = types.Class<SDK, Component>("SDK");
  // Empty receivers: the message is accepted and its text, if there is one, is dropped.
  for (const char* name : kIgnoredMessages) sdk.Method(name, [](SDK&) {});
  sdk.Method("OnVltxWebviewNotify",
             [](SDK&, Text flag) { Console::WriteLine("OnVltxWebviewNotify__flag__:{0}", flag); })
      .Method("SystemScreenShotHandle", [](SDK&, Text text) { SDK::SystemScreenShotHandle(text); })
      .Method("OnShareWakeUpNotify", [](SDK&, Text text) { SDK::OnShareWakeUpNotify(text); })
      .Method("SystemMessageHandler", [](SDK&) { SDK::SystemMessageHandler(); })
      .Method("OnUpdaterVersionChenged", [](SDK&, Text version) { SDK::OnUpdaterVersionChenged(version); })
      .Method("OnQVLogin", [](SDK&) { SDK::OnQVLogin(); })
      .Method("FetchObbFinish", [](SDK&) { SDK::HasFetchObb = true; })
      .Method("FetchObbFail", [](SDK&) { SDK::FetchObbFail(); })
      .Method("SetFetchObbProgress", [](SDK&, Text text) { SDK::SetFetchObbProgress(text); })
      .Method("DebugAddDot", [](SDK&, Text text) { Console::WriteLine("AddDotKey:{0}", text); })
      .Method("CallBackJaveToEngine", [](SDK&, Text text) { PassToDistribution("CallBackJaveToEngine", text); })
      .Method("CallBackObjCToEngine", [](SDK&, Text text) { PassToDistribution("CallBackObjCToEngine", text); })
      .Method("EngineConsoleLog",
              [](SDK&, Text text) { Console::WriteLine("********************java print : {0}", text); });
}

}  // namespace quorvel
