#include "sdk/sdk_lua_tools.h"

#include "core/console.h"
#include "engine/base/text.h"
#include "engine/platform/device.h"
#include "engine/reflect/registry.h"
#include "engine/render/screen.h"
#include "launcher/config/product_config.h"
#include "sdk/absent_calls.h"
#include "sdk/sdk.h"

namespace quorvel {
namespace {

using Text = SdkLuaTools::Text;
using sdk::kAbsent;

struct Settable {
  Text ostype = "1", serverIp, serverPort;
};

template <Text Settable::*kField>
Text Get() {
  return Global<Settable>().*kField;
}

template <Text Settable::*kField>
void SetUnlessNone(Text value) {
  if (value) Global<Settable>().*kField = std::move(value);
}

/// What only a publisher's SDK could tell.
constexpr const char* kUnknownTexts[] = {"SdkAppId",     "SdkName",  "Idfa",      "RigisterPlatform",
                                         "OperatorInfo", "GLRender", "GLVersion", "APPID"};

Text GetNoticeInfo() {
  Console::WriteLine("GetNoticeInfo_notice___:");
  return std::nullopt;
}

}  // namespace

bool SdkLuaTools::IsLoginGateOpen() { return !SDK::SDKEnable || (MSG_PLATFORM_LOGIN == "1" && RET); }

std::string SdkLuaTools::NetInfo() {
  constexpr const char* kNames[] = {"no network", "mobile network", "wifi"};
  return At(kNames, static_cast<int>(Device::Facts().reachability));
}

std::string SdkLuaTools::CPUHardWare() {
  const DeviceFacts& device = Device::Facts();
  return fmt::format("{}&{}&{}", device.processorCount, device.processorMegahertz, device.processorType);
}

void SdkLuaTools::ResetLoginInfo() {
  Console::WriteLine("=============ResetLoginInfo===========");
  SDK::MSG_PLATFORM_LOGIN = "-99999";
  SDK::RET = false;
}

std::string SdkLuaTools::strToHtml(std::string_view str) {
  Console::WriteLine("strToHtml___:{0}", str);
  return text::Replace(text::Replace(str, "&lt;", "<"), "&gt;", ">");
}

void DescribeSdkLuaTools(reflect::Registry& types) {
  auto tools = types.StaticClass("SdkLuaTools");
  for (const char* name : kUnknownTexts) tools.StaticProperty(name, kAbsent<0, Text>);
  for (const char* name : {"EnterUserCenter", "EnterAppBBS", "IosApplicationScore", "Logout"}) {
    tools.StaticMethod(name, kAbsent<0>);
  }
  tools.StaticField("SdkUserID", &SdkLuaTools::SdkUserID)
      .StaticField("SdkToken", &SdkLuaTools::SdkToken)
      .StaticField("UuidString", &SdkLuaTools::UuidString)
      .StaticField("ClickQVLogin", &SdkLuaTools::ClickQVLogin)
      .StaticProperty("Ostype", &Get<&Settable::ostype>, &SetUnlessNone<&Settable::ostype>)
      .StaticProperty("ServerIp", &Get<&Settable::serverIp>, &SetUnlessNone<&Settable::serverIp>)
      .StaticProperty("ServerPort", &Get<&Settable::serverPort>, &SetUnlessNone<&Settable::serverPort>)
      .StaticProperty("useSDK", [] { return SDK::SDKEnable; })
      .StaticProperty("ErrorCode", [] { return SDK::ERRORCODE; })
      .StaticProperty("SendCount", [] { return SDK::SENDCOUNT; })
      .StaticProperty("ShareScreenShotImgPath", [] { return SDK::ScreenShotImgPath; })
      .StaticProperty("MSG_PLATFORM_LOGIN", [] { return SdkLuaTools::MSG_PLATFORM_LOGIN; })
      .StaticProperty("RET", [] { return SdkLuaTools::RET; })
      .StaticProperty("Deviceuniqid", [] { return Device::Facts().identifier; })
      .StaticProperty("Devicemodel", [] { return Device::Facts().model; })
      .StaticProperty("Devicesys", [] { return Device::Facts().operatingSystem; })
      .StaticProperty("Deviceram", [] { return std::to_string(Device::Facts().memoryMegabytes); })
      .StaticProperty("ClientVersion", [] { return CurrentBundleVersion::versionId; })
      .StaticProperty("NetInfo", &SdkLuaTools::NetInfo)
      .StaticProperty("CPUHardWare", &SdkLuaTools::CPUHardWare)
      .StaticProperty("ScreenWidth", &Screen::Width)
      .StaticProperty("ScreenHeight", &Screen::Height)
      .StaticProperty("ChannelId", &SdkLuaTools::ChannelId)
      .StaticProperty("DeviceCapability", kAbsent<0, std::string>)
      .Constant("SdkType", 0)
      .Constant("Density", 0.0f)
      .Constant("GetHasQv", true)
      .Constant("ChannelIdResult", 1)
      .StaticMethod("ResetLoginInfo", &SdkLuaTools::ResetLoginInfo)
      .StaticMethod("GetCurrSDKType", [] { return 5; })
      .StaticMethod("PlatformIphoneOrAndroid", [] { return std::string("ENGINE_ANDROID"); })
      .StaticMethod("GetNoticeInfo", &GetNoticeInfo)
      .StaticMethod("PayOrder", kAbsent<8>)
      .StaticMethod("IOSSetGameInfoWithRoleId", kAbsent<4>)
      .StaticMethod("MailTo", kAbsent<8>)
      .StaticMethod("Login", kAbsent<1>)
      .StaticMethod("Facebook_URL", kAbsent<1>);
}

}  // namespace quorvel
