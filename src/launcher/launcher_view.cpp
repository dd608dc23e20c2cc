#include "launcher/launcher_view.h"

#include "engine/base/lifetime/global.h"
#include "ui/core/windows.h"
#include "ui/localisation/language_manager.h"

namespace quorvel {
namespace {

class BuiltInWindows final : public LauncherView {
 public:
  std::string Text(std::string_view key) override { return LanguageManager::Instance().GetI18NText(std::string(key)); }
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
  void ShowBox(const LauncherBox& box) override {
    const auto& [first, second, third] = box.buttons;
    UIMassageBox::Instance()->Show(box.onInterrupt, box.message, box.title, first.text, first.action, second.text,
                                   second.action, third.text, third.action, box.onClose);
  }
  void HideBox() override {
    if (const Ref<UIMassageBox> box = UIMassageBox::Instance()) box->SetVisible(false);
  }
};

struct Installed {
  Ref<LauncherView> view = MakeRef<BuiltInWindows>();
};

}  // namespace

LauncherView& LauncherView::Current() { return *Global<Installed>().view; }
void LauncherView::Install(Ref<LauncherView> view) { Global<Installed>().view = std::move(view); }

}  // namespace quorvel
