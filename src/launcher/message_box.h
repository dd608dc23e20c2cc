#pragma once

#include <cstdlib>
#include <memory>

#include "engine/scene/routine.h"
#include "launcher/launcher_view.h"

namespace quorvel {

/// Shows a box at once, and lets a routine wait for its first or second button.
class MsgBoxEnumerator {
 public:
  static constexpr int No = 1;
  static constexpr int Yes = 2;

  explicit MsgBoxEnumerator(LauncherBox box);

  /// Hides the box as it ends. The third button and the close button do not end it.
  Routine Run() const;
  bool IsSelectYes() const { return *_selectIndex == Yes; }

 private:
  /// Shared with the buttons, which may outlive the wait.
  std::shared_ptr<int> _selectIndex = std::make_shared<int>(-1);
};

/// The launcher's kinds of box. All texts are keys, and an empty one shows nothing; `argument` fills the message.
namespace boxes {

using Key = std::string_view;

Routine Tell(Key message, Key title, Key button, std::string argument = {});
/// With the buttons No and Yes.
Routine Ask(Key message, Key title, bool& yes, std::string argument = {});
/// Ends on Yes; No quits the application with `exitCode`: a failing one by default, since the box follows a failure
/// and the game did not start.
Routine AskOrQuit(Key message, Key title, std::string argument = {}, int exitCode = EXIT_FAILURE);
/// Never ends: its one button quits the application with `exitCode`.
Routine TellAndQuit(Key message, Key title, int exitCode, std::string argument = {});
/// That the disk is full, with the button Retry.
Routine TellDiskFull();
/// That an unpack failed, with the button Retry. The box names no cause, so a full disk is named in the log and on the
/// terminal, where the player learns to free room before the retry.
Routine TellUnpackError(Key title, bool diskFull);

}  // namespace boxes
}  // namespace quorvel
