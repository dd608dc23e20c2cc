#pragma once

#include <string>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

/// Receives the platform's messages, which `SendMessage` delivers by name with at most one text, and keeps what they
/// have said. `DescribeSdk` lists them.
class SDK final : public Component {
 public:
  /// The scene object that the platform addresses.
  static constexpr std::string_view kObjectName = "SDK";

  static Handle<SDK> Create();
  /// Reads the shell's application state; the scripts' table needs nothing from it yet.
  void InitLuaTable();

  static void SystemScreenShotHandle(std::string_view text);
  static void OnShareWakeUpNotify(std::string_view text);
  static void SystemMessageHandler();
  static void OnUpdaterVersionChenged(const std::string& updater_version);
  static void OnQVLogin();
  static void FetchObbFail();
  /// "bytes so far;bytes in all;percent". A part that is no number counts as 0, and a missing one changes nothing.
  static void SetFetchObbProgress(std::string_view paramStr);

  static inline std::string MSG_PLATFORM_LOGIN = "-99999";
  static inline bool RET = false;
  static inline std::string ERRORCODE;
  static inline int32_t SENDCOUNT = 1;
  static inline bool HasFetchObb = false;
  static inline bool HasFetchObbFail = false;
  static inline int64_t FetchObbCurValue = 0;
  static inline int64_t FetchObbTotalValue = 0;
  /// In percent.
  static inline float FetchObbProgress = 0;
  /// Whether progress has been reported.
  static inline bool StartFetchObb = false;
  /// Whether a publisher's SDK is in use, whose login the launcher then waits for.
  static inline bool SDKEnable = false;
  static inline std::string ScreenShotImgPath;
};

void DescribeSdk(reflect::Registry& types);

}  // namespace quorvel
