#include "app/sdk_wiring.h"

#include "launcher/launcher.h"
#include "sdk/sdk_hooks.h"

namespace quorvel {

void ConnectSdk() {
  SdkHooks& hooks = SdkHooks::Instance();
  hooks.makeLauncher = [](const MainState::ApplicationData& data) -> Ref<IApplication> {
    return MakeRef<Launcher>(data);
  };
}

}  // namespace quorvel
