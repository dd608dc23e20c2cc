#pragma once

#include "core/application.h"
#include "engine/scene/component.h"

namespace quorvel {

struct ModifyTag {
  /// Whether the client's very slow tick also refreshes the crash-report context.
  static inline bool USE_NATIVE_ZOLBY_UPDATE_USER_DATA = true;
};

/// The start-up component, from which everything else is reached. It starts the core services and runs one application
/// at a time: first the launcher, then the client.
class Main final : public Component, public MainState {
 public:
  static constexpr std::string_view kObjectName = "Main";
  static constexpr std::string_view Msg_Not_Support_Device =
      "亲爱的玩家：\n您的机型暂时无法支持本次测试，为了保障流畅的游戏体验，开发GG在快马加鞭优化性能，"
      "下次测试很快会来临，届时将开放更多机型，感谢您的理解和支持，期待与您相见！";
  static constexpr std::string_view Btn_Yes = "确定";

  /// Registers the game's classes and puts a `Main` into the running engine's scene.
  static Handle<Main> Start();

  /// A device that is too weak gets a message, and nothing else runs.
  bool IsDeviceRefused() const { return not_support_device; }

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnFixedStep() override;
  void OnAppFocus(bool focused) override;
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;
  void OnDestroy() override;

  void TryStartLauncher();

  bool not_support_device = false;
  /// False where the player cannot write the home: the launcher's first step names it and ends the run, and until then
  /// nothing is written there.
  bool _homeUsable = true;
  bool _launcherCreated = false;
  bool _launcherIniting = false;
  bool _appQuiting = false;
};

}  // namespace quorvel
