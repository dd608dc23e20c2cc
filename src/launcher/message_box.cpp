/*
 * Turns message boxes into routines that a launcher state can await. `MakeBox` resolves the text
 * keys through the current view, `MsgBoxEnumerator` wraps the actions so that a press leaves its
 * number in a shared integer, and `Run` polls that integer once a frame. The functions in `boxes`
 * combine these.
 */
#include "launcher/message_box.h"

#include "engine/base/text/text.h"
#include "engine/scene/engine.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

using boxes::Key;

std::string TextOf(Key key) { return key.empty() ? "" : LauncherView::Current().Text(key); }

LauncherBox MakeBox(Key message, Key title, Key first, Key second, const std::string& argument) {
  LauncherBox box{.message = TextOf(message), .title = TextOf(title)};
  // Without an argument the text is not formatted at all, so a placeholder such as {0} would stay
  // visible.
  if (!argument.empty()) box.message = text::Format(box.message, argument);
  // The empty lambda does nothing, but a button without an action would not be shown.
  box.buttons[0] = {TextOf(first), [] {}};
  if (!second.empty()) box.buttons[1] = {TextOf(second), [] {}};
  return box;
}

Routine Quit(int exitCode) {
  Engine::Quit(exitCode);
  while (true) co_await NextFrame{};
}

}  // namespace

MsgBoxEnumerator::MsgBoxEnumerator(LauncherBox box) {
  // An empty action stays empty, which keeps its button hidden. The lambda copies the shared
  // pointer and not `this`, so a late press still writes to a living integer.
  const auto record = [this](Callback<void()>& action, int index) {
    if (!action) return;
    action = [selectIndex = _selectIndex, index, given = action] {
      *selectIndex = index;
      given();
    };
  };
  record(box.onClose, 0);
  // The index advances for hidden buttons too, so position decides the answer: first 1 (`No`),
  // second 2 (`Yes`), third 3, which `Run` ignores.
  for (int index = 1; LauncherBox::Button & button : box.buttons) record(button.action, index++);
  LauncherView::Current().ShowBox(box);
}

Routine MsgBoxEnumerator::Run() const {
  while (*_selectIndex != No && *_selectIndex != Yes) co_await NextFrame{};
  LauncherView::Current().HideBox();
}

Routine boxes::Tell(Key message, Key title, Key button, std::string argument) {
  const MsgBoxEnumerator box(MakeBox(message, title, button, "", argument));
  co_await box.Run();
}

// `yes` is written after the wait, so the caller must keep it alive until the routine ends.
Routine boxes::Ask(Key message, Key title, bool& yes, std::string argument) {
  const MsgBoxEnumerator box(MakeBox(message, title, "I18N_Btn_No", "I18N_Btn_Yes", argument));
  co_await box.Run();
  yes = box.IsSelectYes();
}

Routine boxes::AskOrQuit(Key message, Key title, std::string argument, int exitCode) {
  bool yes = false;
  co_await Ask(message, title, yes, argument);
  if (!yes) co_await Quit(exitCode);
}

Routine boxes::TellDiskFull() {
  return Tell("I18N_MsgContent_Disk_Is_Full_Retry", "I18N_MsgTitle_Error", "I18N_Btn_Retry");
}

Routine boxes::TellUnpackError(Key title, bool diskFull) {
  if (diskFull)
    Console::Error::WriteLine(
        "The disk is full, so the game's data could not be unpacked: free some space, then retry");
  return Tell("I18N_MsgContent_Unpack_Error", title, "I18N_Btn_Retry");
}

Routine boxes::TellAndQuit(Key message, Key title, int exitCode, std::string argument) {
  co_await Tell(message, title, "I18N_Btn_Yes", std::move(argument));
  co_await Quit(exitCode);
}

}  // namespace quorvel
