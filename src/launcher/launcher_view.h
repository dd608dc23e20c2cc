#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/base/lifetime/event.h"

namespace quorvel {

/// A message with up to three buttons. A button without an action is not shown, and none hides the box.
struct LauncherBox {
  struct Button {
    std::string text;
    Callback<void()> action;
  };

  std::string message;
  std::string title;
  std::array<Button, 3> buttons;
  Callback<void()> onClose;
  /// Runs when another box takes this one's place.
  Callback<void()> onInterrupt;
};

/// What the launcher shows the player. It is the two built-in windows unless a test or a tool installs its own.
class LauncherView : public Object {
 public:
  static LauncherView& Current();
  static void Install(Ref<LauncherView> view);

  /// The wording behind a text key.
  virtual std::string Text(std::string_view key) = 0;
  /// Makes the windows that do not exist yet.
  virtual void Open() = 0;
  virtual void ShowVersion(std::string_view version) = 0;
  virtual void ShowCenterText(std::string_view text) = 0;
  virtual void HideCenterText() = 0;
  virtual void ShowProgress(std::string_view text, float fraction) = 0;
  virtual void ShowProgressOnlyText(std::string_view text) = 0;
  virtual void HideProgress() = 0;
  virtual void HideSpeed() = 0;
  virtual void StartRotate() = 0;
  virtual void ShowBox(const LauncherBox& box) = 0;
  virtual void HideBox() = 0;
};

}  // namespace quorvel
