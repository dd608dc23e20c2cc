/*
 * Drives the whole run from one scene component: `OnCreate` starts the services in a fixed order,
 * and the engine's callbacks then pass frames, focus, pause and quit on to the current
 * application. An application gets those calls only once it reports that it is initialised.
 * `OnFrame` also decides which application runs: it serves a request to go back to the launcher,
 * and creates and initialises the first launcher. A refused device stops early in `OnCreate`, and
 * an unusable home switches off the steps guarded by `_homeUsable`. Quitting releases the
 * application before the core services.
 */
#include "app/main.h"

#include <cstdlib>

#include "app/device_gate.h"
#include "app/launch_audio.h"
#include "app/register.h"
#include "app/start_up_report.h"
#include "audio/audio_engine.h"
#include "camera/mate_x.h"
#include "core/core_main.h"
#include "core/diagnostics/father.h"
#include "core/logging/client_log_uploader.h"
#include "core/routine_manager.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/built_in_assets.h"
#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "foundation/path_tools.h"
#include "launcher/game_home.h"
#include "launcher/home_access.h"
#include "launcher/launcher.h"
#include "resources/pools/resource_pool_setting.h"
#include "sdk/android/system_infomation.h"
#include "sdk/config/product_config.h"
#include "sdk/config/united_json.h"
#include "sdk/sdk.h"
#include "sdk/sdk_lua_tools.h"
#include "sdk/services/statistic_dots.h"
#include "ui/core/windows.h"
#include "ui/localisation/game_i18n.h"
#include "ui/localisation/language_manager.h"

namespace quorvel {
namespace {

constexpr int kTargetFrameRate = 30;
constexpr int kNeverSleep = -1;

/// The running application once it takes calls. The reference keeps it while it replaces itself.
Ref<IApplication> ReadyApplication() {
  // Null both when no application is installed and while one is still initialising, so the
  // callbacks below need a single test.
  Ref<IApplication> running = Main::application();
  return running && running->Inited() ? running : nullptr;
}

/// An edition replaces or adds built-in assets, such as its settings and its logo, with files in "builtin".
void StartBuiltInUI() {
  // The folder goes in before the language and the message box start, so that they already find an
  // edition's replacements.
  BuiltInAssets::AddFolder(files::Join(PathTools::BuildinGameDataPath(), "builtin"));
  LanguageManager::Instance().InitWithDefaultLanguage();
  UIMassageBox::Init();
}

void ShowDownloadWindow() {
  // `Init` makes the window that `Instance()` is then asked for, so it has to come first.
  UIDownload::Init();
  UIDownload::Instance()->SetVisible(true);
  UIDownload::Instance()->HideProgress();
}

void RefuseDevice() {
  // Logged as well, for a run that has no screen to show the box on.
  Log::Write(LogKind::Warning, Main::Msg_Not_Support_Device);
  ShowDownloadWindow();
  // The box has one button, and pressing it ends the process with a failure code.
  UIMassageBox::Instance()->Show(nullptr, Main::Msg_Not_Support_Device, "", Main::Btn_Yes, [] {
    UIMassageBox::Instance()->SetVisible(false);
    Engine::Quit(EXIT_FAILURE);
  });
}

/// The product that the log server files this run's logs under. What names it guards the game, so it is read from the
/// installed package alone, as the launcher reads it later in the start; a package without settings keeps the
/// configuration's.
ProductInfo LoggedProduct() {
  const std::optional<std::string> packaged = PackagedLauncherSettings(Folders::Package());
  // A package without settings and settings that do not parse both end as null here, and both fall
  // back to the configuration's product.
  const Ref<UnitedJson> blocks = packaged ? UnitedJson::Parse(*packaged, LauncherSetting::PathInZip) : nullptr;
  if (!blocks) return ProductConfig::Instance().ProductInfo;
  const LauncherSetting settings(blocks);
  return {settings.GetProductName(), settings.GetChannelType(), settings.GetProductPurpose(),
          settings.GetProductVersion()};
}

void StartCoreServices() {
  const ProductInfo product = LoggedProduct();
  ClientLogUploader& upload = ClientLogUploader::Instance();
  // The uploader gets its product before `CoreMain::Init` is handed the values it works out. Names
  // that are absent become empty strings.
  upload.product = {product.ProductName.value_or(""), product.ChannelType.value_or(""),
                    product.ProductVersion.value_or("")};
  CoreMain::Init(RoutineManager::Instance(), upload.GetUploadUrlRoot(), upload.IsInland(), upload.GetCatalogPrefix(),
                 upload.GetProductionVersion(), upload.SavePath());
}

void ConfigureEngine() {
  Engine::SetTargetFrameRate(kTargetFrameRate);
  Engine::SetRunsInBackground(true);
  Device::Facts().sleepTimeout = kNeverSleep;
}

// Serves a request left in `MainState`. The data go to the new launcher before they are cleared,
// and the type is set to -1 so that the next frame does not serve the same request again.
void ReturnToLauncherIfAsked() {
  if (Main::ApplicationTypeToChange != static_cast<int>(Main::ApplicationState::Launcher)) return;
  Main::ChangeApplication(MakeRef<Launcher>(Main::ApplicationDataToChange()));
  Main::ApplicationTypeToChange = -1;
  Main::ApplicationDataToChange().clear();
}

}  // namespace

// The classes are described and the hooks filled before the component is made, because `OnCreate`
// already uses what they provide.
Handle<Main> Main::Start() {
  RegisterGame(reflect::Types());
  return SceneObject::Create(kObjectName)->AddComponent<Main>();
}

void Main::OnCreate() {
  not_support_device = IsRefusedDevice(Device::Facts().model);
  StartBuiltInUI();
  // The built-in UI has to be up by now, since the refusal is shown through it. Nothing below runs
  // on such a device, and `OnFrame` returns at once for it as well.
  if (not_support_device) return RefuseDevice();
  if (NeedsSmallPools(Device::Facts().model)) ResourcePoolSetting::SetPoolMaxCacheSizeByScale(0);
  SystemInfomation::Instance().Init();
  // Before anything writes the home; the launcher tells of it, and names what the player cannot use.
  _homeUsable = !HomeAccess::MendHome().refused;
  // It clears and refills a folder, so it has to wait for the verdict on the home.
  if (_homeUsable) PrepareLaunchAudio();
  ShowDownloadWindow();
  StatisticDotManager::Instance().SetImpl(MakeRef<NativeStatisticDotManager>());
  SDK::Create();
  StartCoreServices();
  GameI18N::Instance().Init();
  Father::SaveUs();
  LogVersions();
  ConfigureEngine();
  LogBanner();
  // Without this the first scene load would destroy the object, and the run would get no more
  // callbacks.
  GetSceneObject()->SurviveSceneLoads();
  if (_homeUsable) LogUploader::OnAwake();
  LogSystemInfo();
}

void Main::OnFirstFrame() {
  AudioEngine::Init();
  GameI18N::Instance().PlayLogo();
}

// While the logo plays, neither the application nor the core services tick. A requested change
// comes before the update, so the application that is being replaced gets no further update in
// that frame.
void Main::OnFrame() {
  if (not_support_device || GameI18N::Instance().IsPlayingLogo()) return;
  ReturnToLauncherIfAsked();
  TryStartLauncher();
  if (const auto running = ReadyApplication()) running->Update();
  CoreMain::Tick(Time::Delta());
  MateX::Instance().Update();
}

// The first launcher is created in one frame and initialised in the next.
void Main::TryStartLauncher() {
  // Read once, before any install: a launcher created in this call cannot also reach the second
  // branch. `_launcherIniting` matters when initialising takes several frames, since `Inited()`
  // stays false meanwhile and `Init` would otherwise be called again in each of them.
  const Ref<IApplication> running = application();
  if (!_launcherCreated && !running && SdkLuaTools::IsLoginGateOpen()) {
    AssetStore::UnloadUnusedAssets();
    Install(MakeRef<Launcher>());
    _launcherCreated = true;
    applicationState = ApplicationState::Launcher;
  } else if (running && !running->Inited() && !_launcherIniting) {
    running->Init();
    _launcherIniting = true;
  }
}

void Main::OnLateFrame() {
  Environment = CallEnvironment::LateFrame;
  if (GameI18N::Instance().IsPlayingLogo()) return;
  if (const auto running = ReadyApplication()) running->LateUpdate();
}

void Main::OnFixedStep() {
  Environment = CallEnvironment::FixedStep;
  if (const auto running = ReadyApplication()) running->FixedUpdate();
}

void Main::OnAppFocus(bool focused) {
  Environment = CallEnvironment::Focus;
  if (_homeUsable) LogUploader::MarkFocused();
  if (const auto running = ReadyApplication()) running->OnFocus(focused);
}

void Main::OnAppPause(bool paused) {
  Environment = CallEnvironment::Pause;
  if (_homeUsable) LogUploader::MarkPaused();
  if (const auto running = ReadyApplication()) running->OnPause(paused);
}

// Runs when the engine quits and again from `OnDestroy`. `_appQuiting` is set before `Release`, so
// the application is released once even if releasing leads back here. An application that was
// never initialised is not released.
void Main::OnAppQuit() {
  Environment = CallEnvironment::Quit;
  if (_homeUsable) LogUploader::MarkQuit();
  Father::Thanks();
  if (const auto running = ReadyApplication(); running && !_appQuiting) {
    _appQuiting = true;
    running->Release();
    Install(nullptr);
  }
  CoreMain::Release();
}

void Main::OnDestroy() {
  Environment = CallEnvironment::Destroy;
  // Covers a `Main` that is destroyed without a quit before it.
  OnAppQuit();
  if (Engine::IsEditor()) LogUnreturnedLists();
}

}  // namespace quorvel
