#pragma once

#include <string>

#include "engine/platform/java_bridge.h"

namespace quorvel {

/// The native way to a publisher's Java main class. This build has no such class, and no account to answer for.
struct AndroidSdkUtil {
  using Text = std::string;

  static constexpr std::string_view kMainClassName = "";

  /// Opened once, when the class exists.
  static Ref<JavaPeer> JavaMainClass() {
    if (!_javaClassMain) _javaClassMain = JavaBridge::Find(kMainClassName);
    return _javaClassMain;
  }
  static void Dispose() { _javaClassMain = _appinfoAdapterClass = _platformLoginAdapterClass = nullptr; }
  /// The Java side takes 32-bit numbers; a larger `money` or `roleId` throws.
  static void PayOrder(const Text& goodId, int32_t goodNum, int64_t money, int32_t serverId, int32_t areaId,
                       int64_t roleId, const Text& desc, const Text& uuidString);
  static Text GetDeviceCapability();

  static Text GetPassWord() { Fail("GetPassWord not found"); }
  static Text GetMsg() { Fail("GetMsg not found"); }
  /// Without the publisher's class, these answer empty texts and 0, and `SDKLogin` and `Logout` do nothing.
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

 private:
  static inline Ref<JavaPeer> _javaClassMain, _appinfoAdapterClass, _platformLoginAdapterClass;
};

/// Another publisher's manager; nothing calls it.
class SDKManager {
 public:
  static SDKManager& Instance() {
    static SDKManager instance;
    return instance;
  }
  std::string GetCurrentAndroidPacakgeName() const { return {}; }
};

/// A third publisher's utilities, of which this build has none.
struct AndroidKesmoSDKUtils {};

}  // namespace quorvel
