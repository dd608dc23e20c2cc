/*
 * Presents the client's login, device and screen state to scripts as the static class SdkLuaTools.
 * The values live in static fields, and getters fill or refresh them on demand: some keep their
 * first non-empty reading, others query the engine on every call. DescribeSdkLuaTools decides
 * which of them scripts may also write. Part of what scripts see comes from SDK's own fields,
 * which the platform's messages update, and IsLoginGateOpen combines both classes.
 */
#include "sdk/sdk_lua_tools.h"

#include <functional>

#include "engine/base/text/text.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/render/screen.h"
#include "foundation/console.h"
#include "sdk/absent_calls.h"
#include "sdk/config/product_config.h"
#include "sdk/sdk.h"

namespace quorvel {
namespace {

using Text = SdkLuaTools::Text;
using Tools = SdkLuaTools;

/// The kept text, read afresh while it is empty.
const std::string& Kept(Text& kept, const std::function<std::string()>& read) {
  // An empty reading is not final: the next call reads again, so a fact that becomes available
  // late is still picked up. The first non-empty text then stays until something else changes the
  // field, and the reader is not called again.
  if (!kept || kept->empty()) kept = read();
  return *kept;
}

// The field is a template argument, so each instance is a plain function that can be registered as
// a setter without a capture.
template <Text* kField>
void SetUnlessNone(Text value) {
  // None leaves the earlier value in place, while an empty text does replace it.
  if (value) *kField = std::move(value);
}

}  // namespace

// With SDKEnable off the gate is open whatever the pair holds. With it on, both halves must agree:
// the starting values "-99999" and false keep it closed, "1" with false is still closed, and "1"
// with true opens it.
bool SdkLuaTools::IsLoginGateOpen() { return !SDK::SDKEnable || (_MSG_PLATFORM_LOGIN == "1" && _RET); }

std::string SdkLuaTools::ChannelId() {
  // Turns none into an empty text, so callers and scripts get a text in every case.
  if (!_channelId) _channelId = "";
  return *_channelId;
}

int32_t SdkLuaTools::ChannelIdResult() {
  // The field starts at -1, so the first read stores 1 and returns it. Zero or a positive value
  // that is already there is returned untouched.
  if (_channelIdResult < 0) _channelIdResult = 1;
  return _channelIdResult;
}

std::string SdkLuaTools::NetInfo() {
  constexpr const char* kNames[] = {"no network", "mobile network", "wifi"};
  // The number of the reachability value is the index into the names, so 0 gives "no network" and
  // 2 gives "wifi"; the order of the names must follow that enumeration. The state is queried on
  // each call because the connection can change during a run.
  _network = At(kNames, static_cast<int>(Device::Facts().reachability));
  return *_network;
}

std::string SdkLuaTools::CPUHardWare() {
  const DeviceFacts& device = Device::Facts();
  // Scripts get one text with the parts in a fixed order and "&" between them: 8 processors at
  // 2400 MHz of type "ARM64" give "8&2400&ARM64".
  _cpuhardware = fmt::format("{}&{}&{}", device.processorCount, device.processorMegahertz, device.processorType);
  return *_cpuhardware;
}

std::string SdkLuaTools::Ostype() {
  // The default applies only while nothing has been set. Unlike the texts that go through Kept, an
  // empty one set by a script stays empty.
  if (!_ostype) _ostype = "1";
  return *_ostype;
}

void SdkLuaTools::SetOstype(Text value) {
  if (value) _ostype = std::move(value);
}

std::string SdkLuaTools::ClientVersion() {
  // The version is copied at the first read that finds one, so a later change of versionId does
  // not show here.
  return Kept(_clientVersion, [] { return CurrentBundleVersion::versionId; });
}

// Both sizes are queried on every call, so a resized screen is seen at once; the fields merely
// hold the last answer.
int32_t SdkLuaTools::ScreenWidth() { return _screenWidth = Screen::Width(); }
int32_t SdkLuaTools::ScreenHeight() { return _screenHeight = Screen::Height(); }

Text SdkLuaTools::GetNoticeInfo() {
  // The log needs a text and prints none as empty, but the caller still receives none and can tell
  // the two apart.
  Console::WriteLine("GetNoticeInfo_notice___:{0}", _notice.value_or(""));
  return _notice;
}

void SdkLuaTools::ResetLoginInfo() {
  Console::WriteLine("=============ResetLoginInfo===========");
  SDK::MSG_PLATFORM_LOGIN = "-99999";
  SDK::RET = false;
}

// "1 &lt; 2" becomes "1 < 2". Other entities are left as they are, so "&amp;lt;" comes out
// unchanged.
std::string SdkLuaTools::strToHtml(std::string_view str) {
  Console::WriteLine("strToHtml___:{0}", str);
  return text::Replace(text::Replace(str, "&lt;", "<"), "&gt;", ">");
}

// Defines the names that scripts use, many of which differ from the fields behind them, such as
// SdkUserID for _userId. Renaming an entry breaks the scripts that use it, while renaming a field
// does not.
void DescribeSdkLuaTools(reflect::Registry& types) {
  using sdk::kAbsent;
  auto tools = types.StaticClass("SdkLuaTools");
  for (const char* name : {"EnterUserCenter", "EnterAppBBS", "IosApplicationScore", "Logout"}) {
    tools.StaticMethod(name, kAbsent<0>);
  }
  // Bound by address, so a script works on the same variables as the native code: a ClickQVLogin
  // set there is the flag that SDK::OnQVLogin consumes. Properties go through a function instead,
  // and those given a getter alone offer scripts no way to write.
  tools.StaticField("SdkUserID", &Tools::_userId)
      .StaticField("SdkToken", &Tools::_token)
      .StaticField("UuidString", &Tools::_uuidString)
      .StaticField("ClickQVLogin", &Tools::ClickQVLogin)
      .StaticProperty("SdkAppId", [] { return Tools::_appId; })
      .StaticProperty("SdkType", [] { return Tools::_type; })
      .StaticProperty("SdkName", [] { return Tools::_name; })
      .StaticProperty("Idfa", [] { return Tools::_idfa; })
      .StaticProperty("RigisterPlatform", [] { return Tools::_registerplatform; })
      .StaticProperty("OperatorInfo", [] { return Tools::_teleCom; })
      .StaticProperty("GLRender", [] { return Tools::_glrender; })
      .StaticProperty("GLVersion", [] { return Tools::_glversion; })
      .StaticProperty("APPID", [] { return Tools::_appid; })
      .StaticProperty("Density", [] { return Tools::_density; })
      .StaticProperty("GetHasQv", [] { return Tools::_hasQv; })
      .StaticProperty("Ostype", &Tools::Ostype, &Tools::SetOstype)
      .StaticProperty(
          "ServerIp", [] { return Tools::_serverIp; }, &SetUnlessNone<&Tools::_serverIp>)
      .StaticProperty(
          "ServerPort", [] { return Tools::_serverPort; }, &SetUnlessNone<&Tools::_serverPort>)
      .StaticProperty("useSDK", [] { return SDK::SDKEnable; })
      .StaticProperty("ErrorCode", [] { return SDK::ERRORCODE; })
      .StaticProperty("SendCount", [] { return SDK::SENDCOUNT; })
      .StaticProperty("ShareScreenShotImgPath", [] { return SDK::ScreenShotImgPath; })
      .StaticProperty("MSG_PLATFORM_LOGIN", [] { return Tools::_MSG_PLATFORM_LOGIN; })
      .StaticProperty("RET", [] { return Tools::_RET; })
      .StaticProperty("Deviceuniqid",
                      [] { return Kept(Tools::_deviceuniqid, [] { return Device::Facts().identifier; }); })
      .StaticProperty("Devicemodel", [] { return Kept(Tools::_devicemodel, [] { return Device::Facts().model; }); })
      .StaticProperty("Devicesys",
                      [] { return Kept(Tools::_devicesys, [] { return Device::Facts().operatingSystem; }); })
      .StaticProperty(
          "Deviceram",
          [] { return Kept(Tools::_deviceram, [] { return std::to_string(Device::Facts().memoryMegabytes); }); })
      .StaticProperty("ClientVersion", &Tools::ClientVersion)
      .StaticProperty("NetInfo", &Tools::NetInfo)
      .StaticProperty("CPUHardWare", &Tools::CPUHardWare)
      .StaticProperty("ScreenWidth", &Tools::ScreenWidth)
      .StaticProperty("ScreenHeight", &Tools::ScreenHeight)
      .StaticProperty("ChannelId", &Tools::ChannelId)
      .StaticProperty("ChannelIdResult", &Tools::ChannelIdResult)
      .StaticProperty("DeviceCapability", kAbsent<0, std::string>)
      .StaticMethod("ResetLoginInfo", &Tools::ResetLoginInfo)
      .StaticMethod("GetCurrSDKType", [] { return 5; })
      .StaticMethod("PlatformIphoneOrAndroid", [] { return std::string("ENGINE_ANDROID"); })
      .StaticMethod("GetNoticeInfo", &Tools::GetNoticeInfo)
      .StaticMethod("PayOrder", kAbsent<8>)
      .StaticMethod("IOSSetGameInfoWithRoleId", kAbsent<4>)
      .StaticMethod("MailTo", kAbsent<8>)
      .StaticMethod("Login", kAbsent<1>)
      .StaticMethod("Facebook_URL", kAbsent<1>);
}

}  // namespace quorvel
