#include "app/sdk_wiring.h"

#include "launcher/download/http_download_utils.h"
#include "launcher/launcher.h"
#include "sdk/sdk_hooks.h"

namespace quorvel {

void ConnectSdk() {
  SdkHooks& hooks = SdkHooks::Instance();
  hooks.makeLauncher = [](const MainState::ApplicationData& data) -> Ref<IApplication> {
    return MakeRef<Launcher>(data);
  };
  hooks.downloadTexture = [](std::string url, SdkHooks::TextureCallback callback, int retryCount,
                             std::optional<std::string> param) {
    HttpDownLoadUtils::Instance().DownloadTexture(std::move(url), std::move(callback), retryCount, std::move(param));
  };
}

}  // namespace quorvel
