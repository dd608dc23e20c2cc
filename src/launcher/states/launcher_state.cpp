/*
 * Gives the launcher's states their common life: `Enter` starts a routine that awaits the state's
 * `Process`, `OnTick` draws progress and answers with `NextState`, and `Leave` runs `CleanUp`. By
 * default the work and the tick meet in `_nextState`, which the one sets and the other reports. If
 * `Process` fails, `Supervise` shows an error box that ends in quitting. The remaining methods are
 * helpers for derived states: patch paths and addresses, wiping installed data, mending access to
 * the home, and boxes to await. What must outlast a state, such as the repairs already told, lives
 * on the launcher behind `content`.
 */
#include "launcher/states/launcher_state.h"

#include <cstdlib>

#include "core/routine_manager.h"
#include "engine/base/math/numeric.h"
#include "engine/platform/device.h"
#include "engine/platform/folders.h"
#include "engine/platform/home_files.h"
#include "engine/scene/engine.h"
#include "foundation/console.h"
#include "foundation/file_util.h"
#include "foundation/md5_digest.h"
#include "foundation/path_tools.h"
#include "launcher/home_access.h"
#include "launcher/message_box.h"
#include "launcher/probes.h"
#include "sdk/config/dir_server_info.h"
#include "sdk/config/product_config.h"
#include "sdk/sdk_lua_tools.h"
#include "sdk/services/statistic_dots.h"

namespace quorvel {

void LauncherState::Enter(const Ref<FrameworkEvent>& e, int lastStateType) {
  Console::WriteLine("FSM Enter State[{0}], e={1}, lastStateType={2}", ClassName(), e->ToString(), lastStateType);
  StatisticDotManager::Instance().AddDot(DotTexts{"state"}, DotTexts{std::to_string(_type)},
                                         fmt::format("LauncherState_{0}", _type));
  // The name is the key of the record, so entering the same state again overwrites its earlier
  // time.
  TimeCounter::Record("FSM Enter State" + ClassName());
  _work = RoutineManager::CreateRoutine(Supervise());
}

// The routine is not stopped here; the destructor does that.
void LauncherState::Leave(const Ref<FrameworkEvent>& e, int nextStateType) {
  Console::WriteLine("FSM Leave State[{0}], e={1}, nextStateType={2}", ClassName(), e->ToString(), nextStateType);
  TimeCounter::Record("FSM Leave State" + ClassName());
  CleanUp();
}

int LauncherState::OnTick(float) {
  // A text with a malformed placeholder must not hold the update up.
  Guarded([&] { ShowProcess(); });
  return NextState();
}

Routine LauncherState::Supervise() {
  // False means that `Process` failed rather than ran to its end. Without this check the state
  // would keep ticking with no work behind it and the player would see no reason.
  const bool ended = co_await Process();
  if (ended) co_return;
  ErrorLog("退出游戏:the update cannot go on");
  co_await boxes::TellAndQuit("I18N_MsgContent_Launcher_Error", "I18N_MsgTitle_Error", EXIT_FAILURE);
}

std::string LauncherState::ClassName() const {
  const std::string name = DemangledName(typeid(*this));
  // Keeps what follows the last colon: "quorvel::LauncherState" becomes "LauncherState". For a
  // name without a colon `rfind` gives `npos`, and adding 1 wraps to 0, which keeps the whole
  // name.
  return name.substr(name.rfind(':') + 1);
}

void LauncherState::Log(std::string_view s) const { Console::WriteLine("LaucherLog:[{0}] {1}", ClassName(), s); }

void LauncherState::ErrorLog(std::string_view s) const {
  Console::Error::WriteLine("LaucherError:[{0}] {1}", ClassName(), s);
}

void LauncherState::ShowBar(std::string_view text, float fraction, bool tellTerminal) const {
  content->shownProgress = fraction;
  View().ShowProgress(text, fraction);
  // The terminal hears of each tenth, not of every frame.
  const int tenth = std::clamp(FloorToInt(fraction * 10), 0, 10);
  // A fraction of 0.37 is tenth 3, told once until the tenth changes; the initial -1 makes the
  // first call count as a change. The exchange stands first so that the tenth is stored even when
  // the terminal is not to be told.
  if (std::exchange(_shownTenth, tenth) != tenth && tellTerminal) Log::Notice("{}", text);
}

std::string LauncherState::GetGameDataPath() { return PathTools::GameDataPath(); }

std::string LauncherState::GetDownloadTempPath(std::string_view subpath) {
  return files::Join(PathTools::DownloadTempPath(), subpath);
}

std::string LauncherState::GetTargetPath(const PatchPoint& point) {
  return GetDownloadTempPath("Patches/" + files::Name(PathTools::NormalizePath(point.GetPatchFileName())));
}

std::string LauncherState::GetPatchUrlRoot() const {
  return content->GetResourceUrl(files::Join(ProductConfig::Instance().LauncherSetting->GetPactchPath(), "aos"));
}

std::string LauncherState::GetPatchUrl(std::string_view file) const {
  return PathTools::Combine(GetPatchUrlRoot(), file, true);
}

// Builds the same folder as `GetPatchUrlRoot`, without the server's root. Change the two together,
// or signed paths no longer match the downloaded addresses.
std::string LauncherState::GetPatchPath(std::string_view file) {
  return PathTools::Combine(files::Join(ProductConfig::Instance().LauncherSetting->GetPactchPath(), "aos"), file, true);
}

bool LauncherState::IsCarrierDataNetwork() { return Device::Facts().reachability == Reachability::Carrier; }

std::string LauncherState::GetChannelId() { return SdkLuaTools::ChannelId(); }

bool LauncherState::IsRestartAsked() const {
  // `IsFromLogin` is tested first, so a launcher of start-up never touches `dirserverInfo` here.
  return content->IsFromLogin && ProductConfig::Instance().dirserverInfo->body.cli_ctrl.restart_after_update;
}

void LauncherState::MarkDataAsStale() {
  files::WriteText(
      HomeFiles::MakeWay(Launcher::GetProductDataPath(Launcher::BASE_VERSION_FILE_NAME), HomeFiles::Way::File), "-1");
}

void LauncherState::TellRepair(std::string found) const {
  // `insert` reports false for a finding already in the set. The set belongs to the launcher, so a
  // finding told by one state is not repeated by the next.
  if (!content->toldRepairs.insert(found).second) return;
  Log::Notice("{}", found);
}

Routine LauncherState::MendHomeAccess() const {
  const HomeAccess::Result access = HomeAccess::TakeMendedHome();
  if (access.mended > 0) {
    // `mended` includes the first path, which is named in full: 3 mended gives "and 2 more", while
    // 1 adds nothing and selects "its".
    const std::string more =
        access.mended > 1 ? fmt::format(" and {} more of the home's files and folders", access.mended - 1) : "";
    TellRepair(fmt::format("{}{} kept {} owner out, so the start gave the owner back reading and writing",
                           access.firstMended, more, access.mended > 1 ? "their" : "its"));
  }
  // Repairs are told before this point, so they are reported even when another path was refused
  // and the run ends.
  if (!access.refused) co_return;
  Console::Error::WriteLine("{}", HomeAccess::Refusal(*access.refused, files::Absolute(Folders::PersistentData())));
  co_await boxes::TellAndQuit("I18N_MsgContent_Home_Not_Usable", "I18N_MsgTitle_Error", EXIT_FAILURE, *access.refused);
}

void LauncherState::ClearAllUpdateFiles() const {
  Log("***ClearAllUpdateFiles()");
  // First, so that a start after an interrupted wipe does not take the rest for an installation.
  MarkDataAsStale();
  files::RemoveFolder(PathTools::GameDataPath());
  files::RemoveFolder(PathTools::DownloadTempPath());
  // The product data folder goes last because the mark just written lies in it: until then, an
  // interrupted wipe leaves the -1 behind for the next start.
  files::RemoveFolder(PathTools::ProductDataPath());
}

void LauncherState::ClearAllUpdateData() const {
  Log("***ClearAllUpdateData()");
  content->Clear();
}

Routine LauncherState::CheckIsDiskFull() const {
  // Each press of Retry leads to a new probe, and the box returns until one succeeds. The flag is
  // set before the wait so that code running on the ticks meanwhile can see that the box is up.
  while (DiskSpaceChecker::IsDiskFull()) {
    Log("(DiskSpaceChecker.IsDiskFull ()");
    _is_error_msgbox_show = true;
    co_await boxes::TellDiskFull();
  }
  _is_error_msgbox_show = false;
}

Routine LauncherState::ShowSingleMsgBox(std::string_view message, bool is_error, Callback<void()> action) {
  LauncherBox box{.message = View().Text(message), .title = is_error ? View().Text("I18N_MsgTitle_Error") : ""};
  // The wrapper is never empty, so the button appears and ends the wait even when `action` is
  // empty.
  box.buttons[0] = {View().Text("I18N_Btn_Yes"), [action] {
                      if (action) action();
                    }};
  const MsgBoxEnumerator wait(std::move(box));
  co_await wait.Run();
}

// `message` serves both as the text key of the box and as the reason in the log. The endless wait
// after the box keeps the awaiting state from going on while the application quits.
Routine LauncherState::ShowQuitErrorMsgBox(std::string message) {
  const auto quit = [message] {
    Console::Error::WriteLine("退出游戏:{0}", message);
    Engine::Quit();
  };
  co_await ShowSingleMsgBox(message, true, quit);
  while (true) co_await NextFrame{};
}

std::string LauncherState::GetGameDataPath(std::string_view subpath) { return files::Join(GetGameDataPath(), subpath); }

std::string LauncherState::GetBuildinPath(std::string_view subpath) {
  return subpath.empty() ? PathTools::BuildinRoot() : files::Join(PathTools::BuildinRoot(), subpath);
}

std::string LauncherState::GetBuildinGameDatePath(std::string_view subpath) {
  return files::Join(PathTools::BuildinGameDataPath(), subpath);
}

std::string LauncherState::GetBuildinProductDatePath(std::string_view subpath) {
  return files::Join(PathTools::BuildinProductDataPath(), subpath);
}

std::string LauncherState::GetRealFileMd5(const std::string& path) { return Md5Calulator::FromFileByStream(path); }

std::map<std::string, VersionInfo::FileItem> LauncherState::GetFileMapping(const VersionInfo& version_info) {
  std::map<std::string, VersionInfo::FileItem> mapping;
  // When two items share a path, the later one in the file wins.
  for (const VersionInfo::FileItem& item : version_info.files) mapping.insert_or_assign(item.path, item);
  return mapping;
}

}  // namespace quorvel
