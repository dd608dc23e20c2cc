/*
 * Lets the platform bridges create a launcher, take a photo and download a texture without
 * including the launcher or the UI. The singletons behind the hooks are looked up at each call.
 */
#include "app/sdk_wiring.h"

#include "launcher/download/http_download_utils.h"
#include "launcher/launcher.h"
#include "sdk/sdk_hooks.h"
#include "ui/core/ui_manager.h"

namespace quorvel {

void ConnectSdk() {
  SdkHooks& hooks = SdkHooks::Instance();
  // Only makes the launcher; installing it as the running application is left to the caller.
  hooks.makeLauncher = [](const MainState::ApplicationData& data) -> Ref<IApplication> {
    return MakeRef<Launcher>(data);
  };
  hooks.takePhoto = [](int screenW, int screenH, int texW, int texH, int type, const SdkHooks::PhotoCallback& callback,
                       const std::string& name, bool isSelRect, int relativeW, int relativeH) {
    UIManager::Instance().GetPhoto(screenW, screenH, texW, texH, type, callback, name, isSelRect, relativeW, relativeH);
  };
  // Address, callback and parameter arrive by value and are moved on, which spares a second copy.
  hooks.downloadTexture = [](std::string url, SdkHooks::TextureCallback callback, int retryCount,
                             std::optional<std::string> param) {
    HttpDownLoadUtils::Instance().DownloadTexture(std::move(url), std::move(callback), retryCount, std::move(param));
  };
}

}  // namespace quorvel
