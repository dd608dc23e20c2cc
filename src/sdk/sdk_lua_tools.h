#pragma once

#include <optional>
#include <string>

#include "engine/reflect/forward.h"

namespace quorvel {

/// The client's SDK state as the scripts see it. What only they read is in `DescribeSdkLuaTools`.
struct SdkLuaTools {
  using Text = std::optional<std::string>;

  /// Whether the launcher may start: no publisher's SDK is in use, or its login has succeeded.
  static bool IsLoginGateOpen();
  /// The publisher's channel; this build has none.
  static std::string ChannelId() { return {}; }
  static std::string NetInfo();
  static std::string CPUHardWare();
  static void ResetLoginInfo();
  /// Decodes "&lt;" and "&gt;".
  static std::string strToHtml(std::string_view str);

  static inline Text SdkUserID, SdkToken, UuidString;
  /// The pair that a login back end writes to open the gate.
  static inline std::string MSG_PLATFORM_LOGIN = "-99999";
  static inline bool RET = false;
  /// Set by the scripts, to be told of the next messenger login.
  static inline bool ClickQVLogin = false;
};

void DescribeSdkLuaTools(reflect::Registry& types);

}  // namespace quorvel
