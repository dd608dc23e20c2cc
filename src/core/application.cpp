/*
 * Keeps the one running application in a global record and swaps it by releasing the old one
 * before the new one is installed.
 */
#include "core/application.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/value.h"
#include "foundation/console.h"

namespace quorvel {
namespace {

struct Running {
  Ref<IApplication> application;
  MainState::ApplicationData dataToChange;
};

std::string TypeNameOf(const IApplication& application) {
  const std::string name = DemangledName(typeid(application));
  // Cuts the namespace off: "quorvel::Client" gives "Client". Without a colon, npos + 1 wraps to 0
  // and the whole name remains.
  return name.substr(name.rfind(':') + 1);
}

}  // namespace

MainState::ApplicationData& MainState::ApplicationDataToChange() { return Global<Running>().dataToChange; }
Ref<IApplication> MainState::application() { return Global<Running>().application; }
void MainState::Install(Ref<IApplication> app) { Global<Running>().application = std::move(app); }

void MainState::ChangeApplication(Ref<IApplication> app) {
  if (const Ref<IApplication> old = application()) {
    Console::WriteLine("ChangeApplication:  from_application = {0}", TypeNameOf(*old));
    // The old application is still installed here, so application() answers it during its own
    // release.
    old->Release();
    Install(nullptr);
  }
  if (!app) return;
  // Installed before Init, so that code called from there already finds it.
  Install(app);
  if (app->IsLauncher()) applicationState = ApplicationState::Launcher;
  app->Init();
  Console::WriteLine("ChangeApplication:  to_application = {0}", TypeNameOf(*app));
}

}  // namespace quorvel
