#pragma once

#include <optional>
#include <string>

#include "engine/reflect/forward.h"

namespace quorvel {

/// The client's SDK state as the scripts see it. What only they read is in `DescribeSdkLuaTools`; the facts of the
/// device are read once and kept.
struct SdkLuaTools {
  using Text = std::optional<std::string>;

  /// Whether the launcher may start: no publisher's SDK is in use, or its login has succeeded.
  static bool IsLoginGateOpen();
  /// The publisher's channel; this build has none, so it is empty.
  static std::string ChannelId();
  static int32_t ChannelIdResult();
  static std::string NetInfo();
  static std::string CPUHardWare();
  static std::string Ostype();
  static void SetOstype(Text value);
  static std::string ClientVersion();
  static int32_t ScreenWidth();
  static int32_t ScreenHeight();
  static Text GetNoticeInfo();
  static void ResetLoginInfo();
  /// Decodes "&lt;" and "&gt;".
  static std::string strToHtml(std::string_view str);

  static inline Text _userId, _token, _appId;
  static inline int32_t _type = 0;
  static inline Text _name, _uuidString;
  /// The pair that a login back end writes to open the gate.
  static inline std::string _MSG_PLATFORM_LOGIN = "-99999";
  static inline Text _deviceuniqid, _devicemodel, _devicesys, _deviceram, _idfa, _ostype;
  static inline bool _RET = false;
  static inline Text _registerplatform, _teleCom, _clientVersion;
  static inline int32_t _screenWidth = 0, _screenHeight = 0;
  static inline float _density = 0;
  static inline Text _cpuhardware, _glrender, _glversion, _appid, _network, _notice;
  static inline bool _hasQv = true;
  static inline Text _serverIp, _serverPort, _channelId;
  static inline int32_t _channelIdResult = -1;
  /// Set by the scripts, to be told of the next messenger login.
  static inline bool ClickQVLogin = false;
};

void DescribeSdkLuaTools(reflect::Registry& types);

}  // namespace quorvel
