#include <algorithm>
#include <cstdlib>

#include "core/logging/client_log_uploader.h"
#include "engine/assets/asset_store.h"
#include "engine/base/log.h"
#include "engine/platform/folders.h"
#include "engine/platform/home_files.h"
#include "engine/platform/java_classes.h"
#include "engine/scene/engine.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "launcher/expansion_files.h"
#include "launcher/states/states.h"
#include "sdk/android/android_helper.h"
#include "sdk/config/product_config.h"
#include "sdk/config/united_json.h"
#include "sdk/sdk.h"

namespace quorvel {
namespace {

constexpr int64_t kMegabyte = 1 << 20;
/// Longer than any version text, so that a damaged file is never read whole.
constexpr int64_t kMaxVersionFileSize = 64;
constexpr int64_t kMaxIdSize = 256;

bool AskBeforeUpload(const LogUploader::Context& log) {
  const auto stopWaiting = [] { ClientLogUploader::Instance().IsWaitingAgree = false; };
  const auto close = [stopWaiting] {
    LauncherView::Current().HideBox();
    stopWaiting();
  };
  const auto upload = [log, close] {
    LogUploader::UploadLog(log.last, log.issue, log.userid, log.rolename, log.bugDescribe, true, true);
    close();
  };
  LauncherView::Current().ShowBox(
      // Whole kilobytes, as the box has always shown them.
      {.message = text::Format("upload last crash log? size={0:F2}KB", static_cast<double>(log.logSize / 1024)),
       .title = "Bug Report",
       .buttons = {{{"ok", upload}, {"cancel", close}}},
       .onInterrupt = stopWaiting});
  // Set after the box shows: showing it first runs the interrupt of a box it replaces, which clears the flag.
  ClientLogUploader::Instance().IsWaitingAgree = true;
  return false;
}

/// Whether `path` holds launcher settings that say what the launcher needs of them, where the package's say it: the
/// directory server's address and the patch folder. Without them the start would blame the servers for the damage.
bool ReadsAsLaunchersSettings(const std::string& path, const std::string& packaged) {
  const Ref<LauncherSetting> home = ProductConfig::ReadSettingsFile(path);
  const Ref<UnitedJson> package = UnitedJson::Parse(packaged, LauncherSetting::PathInZip);
  if (!home || !package) return home != nullptr;
  constexpr std::pair<std::string_view, std::string_view> kNeeded[] = {{"manifest_server", "main"},
                                                                       {"product_info", "product_branch"},
                                                                       {"product_info", "channel"},
                                                                       {"product_info", "product_purpose"}};
  const LauncherSetting inPackage(package);
  return std::ranges::none_of(kNeeded, [&](const auto& needed) {
    return inPackage.Find(needed.first, needed.second) && !home->Find(needed.first, needed.second);
  });
}

}  // namespace

Routine VeryBeginingState::Process() {
  Log("enter VeryBeginingState();");
  needAddDotDownloadObb = false;
  View().Open();
  View().HideCenterText();
  co_await MendHomeAccess();
  if (!IsUpdatable()) {
    // What another game has unpacked into this home would hide the built-in data.
    if (HasInitedResource()) ClearAllUpdateFiles();
    _nextState = LauncherStateType::EnterGame;
    co_return;
  }
  // The box about a full disk needs the settings' texts, but a full disk may keep them from being written.
  Guarded([&] { LoadSettings(); });
  co_await CheckIsDiskFull();
  const ProductConfig& config = ProductConfig::Instance();
  if (!config.LauncherSetting || !config.HasPackageSettings()) LoadSettings();
  if (!config.LauncherSetting || !config.HasPackageSettings()) {
    Fail("The installed package's launcher settings cannot be read");
  }
  // The floor of signed versions is what keeps a replayed reply of the past out; the scripts, which may write the
  // rest of the home, may not lower it.
  for (const std::string& note : Launcher::SignedVersionNotes()) Folders::KeepFromScripts(note);
  Log("enter CheckIsDiskFull();");
  View().ShowVersion("");
  const int next = Decide();
  SetLogUploader();
  _nextState = next;
}

void VeryBeginingState::CleanUp() {
  needAddDotDownloadObb = false;
  ClientLogUploader::Instance().RemoveOnShowUploadMsgBox(std::exchange(onShowUploadMsgBoxCallback, nullptr));
  ClientLogUploader::Instance().RemoveOnShowUploadDoneMsgBox(std::exchange(onShowUploadDoneMsgBoxCallback, nullptr));
  Log("Leave veryBeginingState();");
}

bool VeryBeginingState::IsUpdatable() {
  if (!files::IsFile(PathTools::ApkPath()) && !HasInitedResource()) return false;
  return GetUnpacker().HasEntry(LauncherSetting::PathInZip);
}

// Logs "Init();" without the numbered step markers that used to follow it; no reader of the log looks for them.
void VeryBeginingState::LoadSettings() {
  Log("Init();");
  // A file where one of the launcher's folders belongs would keep it from writing there for good.
  for (const std::string& folder :
       {PathTools::ProductDataPath(), PathTools::DownloadTempPath(), PathTools::GameDataPath()}) {
    Downloader::MakeWay(folder, Downloader::Kind::Folder);
  }
  PathTools::MakeSureDirs(PathTools::DownloadTempPath());
  ProductConfig& config = ProductConfig::Instance();
  const std::optional<std::string> packaged = GetUnpacker().GetTextInFile(LauncherSetting::PathInZip);
  if (packaged) config.LoadPackageSettings(*packaged);
  const std::string path = Launcher::GetProductDataPath(LauncherSetting::FileName);
  // The home's copy is the player's once made: only one that cannot be read, or lacks what the launcher needs of it,
  // is made again.
  if (packaged && !ReadsAsLaunchersSettings(path, *packaged)) {
    // Anything but a file in their place, a link included, the making of the way removes and tells of.
    if (HomeFiles::At(path) == HomeFiles::Kind::File) {
      TellRepair(fmt::format(
          "The home's launcher settings in {} cannot be read, or lack the directory server's address or the patch "
          "folder's names, so they are made again from the package's",
          path));
    }
    files::WriteText(HomeFiles::MakeWay(path, HomeFiles::Way::File), *packaged);
  }
  config.Reload();
}

int VeryBeginingState::Decide() {
  if (HasInitedResource()) {
    if (!IsAppChanged()) return LauncherStateType::CheckServerResourceVersion;
    Log("发现app版本已更新，需要清空所有文件和状态数据");
    ClearAllUpdateFiles();
    ClearAllUpdateData();
  }
  if (GooglePlayDownloader::CheckMainOBBIsExist() && GooglePlayDownloader::CheckPatchOBBIsExist()) {
    return LauncherStateType::Unpack;
  }
  SDK::HasFetchObb = false;
  needAddDotDownloadObb = true;
  // The platform fetches into its own folder, whatever an earlier download has pointed the paths at.
  PathTools::ClearObbRootPath();
  return LauncherStateType::FetchObb;
}

// Anything in the file's place counts, so that a damaged one is cleared away with the rest.
bool VeryBeginingState::HasInitedResource() const {
  Log("HasInitedResource();");
  return HomeFiles::Exists(Launcher::GetProductDataPath(Launcher::BASE_VERSION_FILE_NAME));
}

bool VeryBeginingState::IsAppChanged() {
  Log("IsAppChanged();");
  const std::string entry = PathTools::Combine("assets", PathTools::ProductDataDir, Launcher::CUR_VERSION_FILE_NAME);
  const std::string path = Launcher::GetProductDataPath(Launcher::BASE_VERSION_FILE_NAME);
  const HomeFiles::Reading unpacked = HomeFiles::Read(path, kMaxVersionFileSize);
  const bool damaged = !unpacked.bytes || !text::TryParse<int32_t>(AsText(*unpacked.bytes));
  if (damaged) {
    TellRepair(
        fmt::format("The unpacked version in {} cannot be read, so the installed data are unpacked afresh", path));
    HomeFiles::Told(path);
  }
  return damaged || GetUnpacker().GetTextInFile(entry) != AsText(*unpacked.bytes) || IsAnotherPackage();
}

// A package without an identity is told apart by its version alone, as it always was.
bool VeryBeginingState::IsAnotherPackage() {
  const std::string entry = PathTools::Combine("assets", PathTools::ProductDataDir, Launcher::PACKAGE_ID_FILE_NAME);
  const std::optional<std::string> packed = GetUnpacker().GetTextInFile(entry);
  if (!packed) return false;
  const HomeFiles::Reading unpacked =
      HomeFiles::Read(Launcher::GetProductDataPath(Launcher::PACKAGE_ID_FILE_NAME), kMaxIdSize);
  if (unpacked.bytes && AsText(*unpacked.bytes) == *packed) return false;
  Log::Notice("The game in {} was unpacked from another package than {}: it is unpacked afresh from this one",
              files::Parent(PathTools::GameDataPath()), PathTools::ApkPath());
  return true;
}

Unpacker& VeryBeginingState::GetUnpacker() {
  Log("GetUnpacker();");
  if (!_unpacker) _unpacker.emplace(PathTools::ApkPath());
  _unpacker->Reset();
  return *_unpacker;
}

void VeryBeginingState::SetLogUploader() {
  Log("enter SetLogUploader();");
  onShowUploadMsgBoxCallback = ClientLogUploader::Instance().AddOnShowUploadMsgBox(&AskBeforeUpload);
  onShowUploadDoneMsgBoxCallback =
      ClientLogUploader::Instance().AddOnShowUploadDoneMsgBox({this, &VeryBeginingState::OnUploadDone});
}

// The state does not wait for an upload, so its end changes nothing here.
void VeryBeginingState::OnUploadDone(bool /*success*/, const std::string& /*fileName*/) {}

Routine FetchObbState::Process() {
  SDK::HasFetchObbFail = false;
  View().HideCenterText();
  Offer(IsCarrierDataNetwork() ? "I18N_MsgContent_Not_Wifi_FetchObb" : "I18N_MsgContent_Wifi_FetchObb", "I18N_Btn_Yes",
        EXIT_SUCCESS);
  while (!SDK::HasFetchObb) {
    if (SDK::HasFetchObbFail) Offer("I18N_MsgContent_FetchObb_Fail", "I18N_Btn_Retry", EXIT_FAILURE);
    co_await NextFrame{};
  }
  _nextState = LauncherStateType::VeryBegining;
}

int FetchObbState::NextState() const { return SDK::HasFetchObb ? LauncherStateType::VeryBegining : _nextState; }

// The state may leave before its routine sees the fetch finished, and a question still up would outlive it.
void FetchObbState::CleanUp() { View().HideBox(); }

void FetchObbState::Offer(std::string_view message, std::string_view button, int exitCode) {
  const auto fetch = [] {
    SDK::HasFetchObbFail = false;
    _DoFetch();
  };
  View().ShowBox(
      {.message = Text(message),
       .buttons = {{{Text("I18N_Btn_Exit"), [exitCode] { _DoExitGame(exitCode); }}, {Text(button), fetch}}}});
}

void FetchObbState::_DoExitGame(int exitCode) {
  View().HideBox();
  Engine::Quit(exitCode);
}

void FetchObbState::_DoFetch() {
  GooglePlayDownloader::FetchOBB();
  View().HideBox();
  // The store's downloader lives on the platform's side, which is told here to start.
  AndroidHelper::CallClassStatic(kExpansionFetcherClass, "Fetch", {});
}

void FetchObbState::ShowProcess() {
  if (SDK::HasFetchObb || SDK::HasFetchObbFail) return;
  if (!SDK::StartFetchObb) return View().ShowProgressOnlyText(Text("I18N_ProgressTxt_Getting_resource_server"));
  const std::string done = text::Format("{0:0.##}MB", static_cast<float>(SDK::FetchObbCurValue) / kMegabyte);
  const std::string total = text::Format("{0}MB", SDK::FetchObbTotalValue / kMegabyte);
  ShowBar(Text("I18N_ProgressTxt_FetchObb", done, total), SDK::FetchObbProgress / 100);
}

Routine EnterGameState::Process() {
  View().ShowProgressOnlyText(Text("I18N_ProgressTxt_GameWarmup"));
  // A game with no package to update from has no version files; its build record keeps the version it was built with.
  if (HomeFiles::Reached(Launcher::GetProductDataPath(Launcher::BASE_VERSION_FILE_NAME)) == HomeFiles::Kind::File) {
    CurrentBundleVersion::updateres_version = std::to_string(content->GetlocalResVersion());
  }
  Console::WriteLine("app_version=============================CurrentBundleVersion.baseversion：{0}",
                     CurrentBundleVersion::baseversion);
  Console::WriteLine("app_resource_version=============================CurrentBundleVersion.updateres_version：{0}",
                     CurrentBundleVersion::updateres_version);
  View().HideSpeed();
  View().StartRotate();
  AssetStore::UnloadUnusedAssets();
  Launcher::PlayLoadingMusic(false);
  co_return;
}

}  // namespace quorvel
