#pragma once

#include <string>

#include "engine/platform/java_bridge.h"

namespace quorvel {

/// The native way to a publisher's Java main class. This build has no such class, and no account to answer for.
struct AndroidSdkUtil {
  using Text = std::string;

  static constexpr std::string_view kMainClassName = "";

  static Ref<JavaPeer> JavaMainClass() { return JavaBridge::Find(kMainClassName); }
  /// The Java side takes 32-bit numbers; a larger `money` or `roleId` throws.
  static void PayOrder(const Text& goodId, int32_t goodNum, int64_t money, int32_t serverId, int32_t areaId,
                       int64_t roleId, const Text& desc, const Text& uuidString);
  static Text GetDeviceCapability();

  static Text GetPassWord() { Fail("GetPassWord not found"); }
  static Text GetMsg() { Fail("GetMsg not found"); }
  static Text GetUserID() { return {}; }
  static Text GetChannelId() { return {}; }
  static Text GetToken() { return {}; }
  static Text GetAppID(int32_t /*platform*/) { return {}; }
  static Text GetAppKey() { return {}; }
  static Text GetSdkName() { return {}; }
  static Text GetOperatorInfo() { return {}; }
  static Text GetRegisterPlatform() { return {}; }
  static Text GetIMEIInfo() { return {}; }
  static int32_t GetChannelIdResult() { return 0; }
  static int32_t GetSDKType() { return 0; }
  static void SDKLogin(int32_t /*platform*/) {}
  static void Logout() {}
};

}  // namespace quorvel
