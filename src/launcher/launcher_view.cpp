/*
 * Shows the launcher's messages in two windows, `UIDownload` for the version, progress and centre
 * text and `UIMassageBox` for boxes, behind a view that can be exchanged. Callers reach the view
 * through `LauncherView::Current`, which reads one global holder; it starts with the built-in
 * windows, and `Install` replaces them. `Open` has to run before the other window calls, because
 * they use the window instances unchecked, `HideBox` excepted. `Text` needs no window.
 */
#include "launcher/launcher_view.h"

#include <algorithm>
#include <utility>

#include "engine/base/lifetime/global.h"
#include "ui/core/windows.h"
#include "ui/localisation/language_manager.h"

namespace quorvel {
namespace {

/// The wording of the boxes that are the launcher's own, their titles and buttons included, for a game whose settings
/// were written before them or leave them out, or cannot be read, as in a home that another user owns: a bare key would
/// tell the player nothing. Every other key's wording is the settings' and the language data's alone.
constexpr std::pair<std::string_view, std::string_view> kOwnTexts[] = {
    {"I18N_MsgContent_Update_Data_Damaged", "The update on the server is damaged. Try again?"},
    {"I18N_MsgContent_Update_Not_Signed",
     "The update server sent files that the game's publisher did not sign. Try again?"},
    {"I18N_MsgContent_Older_Version_Offered",
     "The update server offers version {0}, older than the version installed in this folder, which another game may "
     "have left there. Start the game in a folder of its own, or try again later. Try again now?"},
    {"I18N_MsgContent_Launcher_Error", "The game cannot start. Please install it again."},
    {"I18N_MsgContent_Home_Not_Usable",
     "The game cannot use {0}, which another user owns. Give the game's folder back to your user, then start the game "
     "again."},
    {"I18N_MsgTitle_Error", "Error"},
    {"I18N_MsgTitle_Network_Error", "Network error"},
    {"I18N_MsgTitle_Download_Error", "Download error"},
    {"I18N_Btn_Yes", "Yes"},
    {"I18N_Btn_No", "No"},
    {"I18N_Btn_Exit", "Exit"},
    {"I18N_Btn_Retry", "Retry"},
};

class BuiltInWindows final : public LauncherView {
 public:
  // An answer equal to the key counts as no wording, and the table above is tried next:
  // `I18N_Btn_No` then gives "No". A key that the table lacks as well comes back unchanged.
  std::string Text(std::string_view key) override {
    std::string text = LanguageManager::Instance().GetI18NText(std::string(key));
    if (text != key) return text;
    const auto own = std::ranges::find(kOwnTexts, key, &std::pair<std::string_view, std::string_view>::first);
    return own == std::end(kOwnTexts) ? text : std::string(own->second);
  }
  void Open() override {
    UIDownload::Init();
    UIDownload::Instance()->SetVisible(true);
    UIMassageBox::Init();
  }
  void ShowVersion(std::string_view version) override { UIDownload::Instance()->ShowVersion(version); }
  void ShowCenterText(std::string_view text) override { UIDownload::Instance()->ShowCenterText(text); }
  void HideCenterText() override { UIDownload::Instance()->HideCenterText(); }
  void ShowProgress(std::string_view text, float fraction) override {
    UIDownload::Instance()->ShowProgress(text, fraction);
  }
  void ShowProgressOnlyText(std::string_view text) override { UIDownload::Instance()->ShowProgressOnlyText(text); }
  void HideProgress() override { UIDownload::Instance()->HideProgress(); }
  void HideSpeed() override { UIDownload::Instance()->HideSpeed(); }
  void StartRotate() override { UIDownload::Instance()->StartRotate(); }
  // `Show` takes the buttons flattened into pairs of text and action, between the interrupt
  // callback and the close callback. All the callbacks share one type, so a swapped pair would
  // still compile and run the wrong action.
  void ShowBox(const LauncherBox& box) override {
    const auto& [first, second, third] = box.buttons;
    UIMassageBox::Instance()->Show(box.onInterrupt, box.message, box.title, first.text, first.action, second.text,
                                   second.action, third.text, third.action, box.onClose);
  }
  void HideBox() override {
    // Hiding is allowed while no window exists, so a missing instance is passed over.
    if (const Ref<UIMassageBox> box = UIMassageBox::Instance()) box->SetVisible(false);
  }
};

struct Installed {
  Ref<LauncherView> view = MakeRef<BuiltInWindows>();
};

}  // namespace

// The holder is dereferenced unchecked, so `Install` must not be given an empty `Ref`. The result
// owns nothing: fetch it anew for each use rather than keep it across an `Install`.
LauncherView& LauncherView::Current() { return *Global<Installed>().view; }
void LauncherView::Install(Ref<LauncherView> view) { Global<Installed>().view = std::move(view); }

}  // namespace quorvel
