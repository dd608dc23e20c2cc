#include "launcher/states/launcher_state.h"

#include "core/console.h"
#include "core/file_util.h"
#include "core/routine_manager.h"
#include "engine/platform/device.h"
#include "foundation/path_tools.h"
#include "launcher/config/dir_server_info.h"
#include "launcher/config/product_config.h"
#include "launcher/message_box.h"
#include "launcher/probes.h"
#include "sdk/statistic_dots.h"

namespace quorvel {

void LauncherState::Enter(const Ref<FrameworkEvent>& e, int lastStateType) {
  Console::WriteLine("FSM Enter State[{0}], e={1}, lastStateType={2}", ClassName(), e->ToString(), lastStateType);
  StatisticDotManager::Instance().AddDot(DotTexts{"state"}, DotTexts{std::to_string(_type)},
                                         fmt::format("LauncherState_{0}", _type));
  TimeCounter::Record("FSM Enter State" + ClassName());
  _work = RoutineManager::CreateRoutine(Supervise());
}

void LauncherState::Leave(const Ref<FrameworkEvent>& e, int nextStateType) {
  Console::WriteLine("FSM Leave State[{0}], e={1}, nextStateType={2}", ClassName(), e->ToString(), nextStateType);
  TimeCounter::Record("FSM Leave State" + ClassName());
  CleanUp();
}

int LauncherState::OnTick(float) {
  // A text with a malformed placeholder must not hold the update up.
  Guarded([&] { ShowProcess(); });
  return _nextState;
}

Routine LauncherState::Supervise() {
  const bool ended = co_await Process();
  if (ended) co_return;
  ErrorLog("退出游戏:the update cannot go on");
  co_await boxes::TellAndQuit("I18N_MsgContent_Launcher_Error", "I18N_MsgTitle_Error");
}

std::string LauncherState::ClassName() const {
  const std::string name = DemangledName(typeid(*this));
  return name.substr(name.rfind(':') + 1);
}

void LauncherState::Log(std::string_view s) const { Console::WriteLine("LaucherLog:[{0}] {1}", ClassName(), s); }

void LauncherState::ErrorLog(std::string_view s) const {
  Console::Error::WriteLine("LaucherError:[{0}] {1}", ClassName(), s);
}

void LauncherState::ShowBar(std::string_view text, float fraction) const {
  content->shownProgress = fraction;
  View().ShowProgress(text, fraction);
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

bool LauncherState::IsCarrierDataNetwork() { return Device::Facts().reachability == Reachability::Carrier; }

bool LauncherState::IsRestartAsked() const {
  return content->IsFromLogin && ProductConfig::Instance().dirserverInfo->body.cli_ctrl.restart_after_update;
}

void LauncherState::MarkDataAsStale() {
  files::WriteText(Launcher::GetProductDataPath(Launcher::BASE_VERSION_FILE_NAME), "-1");
}

void LauncherState::ClearAllUpdateFiles() const {
  Log("***ClearAllUpdateFiles()");
  // First, so that a start after an interrupted wipe does not take the rest for an installation.
  MarkDataAsStale();
  files::RemoveFolder(PathTools::GameDataPath());
  files::RemoveFolder(PathTools::DownloadTempPath());
  files::RemoveFolder(PathTools::ProductDataPath());
}

void LauncherState::ClearAllUpdateData() const {
  Log("***ClearAllUpdateData()");
  content->Clear();
}

Routine LauncherState::CheckIsDiskFull() const {
  while (DiskSpaceChecker::IsDiskFull()) {
    Log("(DiskSpaceChecker.IsDiskFull ()");
    co_await boxes::Tell("I18N_MsgContent_Disk_Is_Full_Retry", "I18N_MsgTitle_Error", "I18N_Btn_Retry");
  }
}

}  // namespace quorvel
