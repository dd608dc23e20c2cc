/*
 * Unpacks the game's expansion archives into its data folders as launcher states driven by
 * coroutines. Both states share one unpack routine, which first runs a worker thread and polls it,
 * then falls back to an enumerator on the main thread for listed devices or certain errors. The
 * main archive's state hands over to the patch state when a patch archive exists. Whichever state
 * comes last records the base version, reloads the product configuration and moves on to the
 * server version check.
 */
#include "foundation/console.h"
#include "foundation/file_util.h"
#include "foundation/path_tools.h"
#include "launcher/expansion_files.h"
#include "launcher/message_box.h"
#include "launcher/states/states.h"
#include "sdk/android/system_infomation.h"
#include "sdk/config/product_config.h"

namespace quorvel {
namespace {

constexpr int kWorkerCount = 4;
// Entries must be lower case, because they are searched for in the lowercased model name.
constexpr std::string_view kSlowForMain[] = {"morvant", "oppo a59s"};
constexpr std::string_view kSlowForPatch[] = {"morvant"};

UnpackPrefixes DataPrefixes(bool withProductData) {
  UnpackPrefixes prefixes{{fmt::format("assets/{}/", PathTools::GameDataDir), PathTools::GameDataPath() + "/"}};
  if (withProductData) {
    prefixes.push_back({fmt::format("assets/{}/", PathTools::ProductDataDir), PathTools::ProductDataPath() + "/"});
  }
  return prefixes;
}

}  // namespace

// A std::jthread joins when it is destroyed, so the unpacker is cancelled first; otherwise leaving
// in the middle of a run would wait for all of it.
ExpansionUnpackState::~ExpansionUnpackState() {
  if (_unpacker) _unpacker->Cancel();
}

bool ExpansionUnpackState::IsErrorNeedToSwitchToMainThread(std::string_view error) {
  return text::Contains(error, "997") || text::Contains(error, Unpacker::kAccessDenied);
}

// Matches by substring, so "oppo a59s" also covers a longer model name that contains it.
bool ExpansionUnpackState::IsListedDevice(std::span<const std::string_view> models) const {
  const std::string model = text::ToLower(SystemInfomation::Instance().deviceModel);
  Log(fmt::format("当前设备的型号, this_device=[{}]", model));
  for (const std::string_view listed : models) {
    if (!text::Contains(model, listed)) continue;
    Log(fmt::format("切换到主线程解压： 因为本设备是指定的型号, special_device=[{}] this_device=[{}]", listed, model));
    return true;
  }
  return false;
}

Routine ExpansionUnpackState::Unpack(const std::string& archive, const UnpackPrefixes& prefixes,
                                     std::span<const std::string_view> slowDevices) {
  Log("enter Unpack();");
  View().ShowCenterText(Text("I18N_CenterTxt_Unpacking"));
  co_await CheckIsDiskFull();
  // Opened here, after the disk check, rather than with the state, so that an archive that cannot be opened asks
  // for a retry instead of ending the launcher; a fresh unpacker also starts from the first entry.
  while (!Guarded([&] { _unpacker.emplace(archive); })) co_await boxes::TellUnpackError("", false);
  for (const UnpackPrefix& prefix : prefixes) PathTools::MakeSureDirs(prefix.output);

  bool switch_to_main_thread = IsListedDevice(slowDevices);
  // A listed device skips this loop. Otherwise a run ends in one of three ways: no error finishes
  // the routine, an error that calls for the main thread leaves the loop, and any other is shown
  // to the player before the same unpacker runs again.
  while (!switch_to_main_thread) {
    co_await UnpackInThread(prefixes);
    const std::string error = _unpacker->Error();
    if (error.empty()) co_return;
    switch_to_main_thread = IsErrorNeedToSwitchToMainThread(error);
    if (switch_to_main_thread) {
      Log("发生错误：为需要自动尝试的错误， 切换到主线程继续解压" + error);
    } else {
      Log(error);
      // The terminal is told what was found, in words; the entry and the worker are the log's.
      Console::Error::WriteLine("The game's data cannot be unpacked from {} into {}: {}", archive,
                                files::Parent(PathTools::GameDataPath()), _unpacker->ErrorDetail());
      // Retry resumes where the run stopped, a full disk's as any other.
      co_await boxes::TellUnpackError("", _unpacker->WasDiskFull());
    }
  }
  // Once this exists, ShowProcess takes its counts from here instead of from the worker's
  // unpacker.
  _unpackerEnumerator.emplace(archive, prefixes);
  const bool opened = co_await _unpackerEnumerator->Run();
  if (!opened) Fail<IoFailure>("{} cannot be opened any more", archive);
}

Routine ExpansionUnpackState::UnpackInThread(const UnpackPrefixes& prefixes) {
  // Set before the thread starts, so that a worker slow to begin is not mistaken for one that has
  // ended.
  _unpacker->IsUnpacking = true;
  // Holds its own copy of the prefixes. An exception must not escape, since one leaving a thread's
  // function terminates the process.
  const auto run = [this, prefixes] {
    try {
      _unpacker->UnpackWithMultiThreads("", prefixes, kWorkerCount);
    } catch (const std::exception& failure) {
      Console::Error::WriteLine(failure.what());
    }
  };
  try {
    // On a retry, this assignment joins the previous thread before replacing it.
    _thread = std::jthread(run);
  } catch (const std::system_error&) {
    // Without a thread the work runs right here, and the window stands still until it returns.
    run();
  }
  // Waits without holding the frame, so the window goes on drawing the progress.
  do co_await WaitRealSeconds{0.1f};
  while (_unpacker->IsUnpacking);
}

// Runs once per unpack, after the last archive, so the base version is copied from the version
// file as the patch left it.
void ExpansionUnpackState::FinishUnpacking() {
  FileUtil::SafeCopy(
      Launcher::GetProductDataPath(Launcher::CUR_VERSION_FILE_NAME),
      HomeFiles::MakeWay(Launcher::GetProductDataPath(Launcher::BASE_VERSION_FILE_NAME), HomeFiles::Way::File));
  ProductConfig::Instance().Reload();
}

void ExpansionUnpackState::ShowProcess() {
  // Once the unpack has ended the window belongs to what follows it: the copy text, then the next state.
  if (!_unpacker || hideUnpackProgress || _nextState != GetStateType()) return;
  const int count = _unpackerEnumerator ? _unpackerEnumerator->ProcessFileCount() : _unpacker->HandledCount.load();
  const int total = _unpackerEnumerator ? _unpackerEnumerator->TotalFileCount() : _unpacker->TotalCount();
  // Avoids dividing by zero. With 30 of 120 files done, the bar stands at 0.25 and the text gets
  // 25.
  if (total == 0) return;
  const float fraction = static_cast<float>(count) / total;
  ShowBar(Text("I18N_ProgressTxt_Unpacking", fraction * 100), fraction);
}

void ExpansionUnpackState::CleanUp() {
  View().HideCenterText();
  View().HideProgress();
}

Routine UnpackState::Process() {
  const std::string archive = PathTools::mainObbPath().value_or("");
  const UnpackPrefixes prefixes = DataPrefixes(true);
  const bool unpacked = co_await Unpack(archive, prefixes, kSlowForMain);
  if (!unpacked) Fail("The main expansion file was not unpacked");
  // The version copy is left to the patch state, and the main archive stays on disk until then.
  if (GooglePlayDownloader::CheckPatchOBBIsExist()) {
    _nextState = LauncherStateType::UnpackPatchObb;
    co_return;
  }
  FinishUnpacking();
  _nextState = LauncherStateType::CheckServerResourceVersion;
}

Routine UnpackPatchObbState::Process() {
  hideUnpackProgress = false;
  const std::string archive = PathTools::subObbPath().value_or("");
  const UnpackPrefixes prefixes = DataPrefixes(false);
  const bool unpacked = co_await Unpack(archive, prefixes, kSlowForPatch);
  if (!unpacked) Fail("The patch expansion file was not unpacked");
  View().HideCenterText();
  View().ShowProgressOnlyText(Text("I18N_ProgressTxt_CopyObb"));
  hideUnpackProgress = true;
  FinishUnpacking();
  _nextState = LauncherStateType::CheckServerResourceVersion;
  // Both archives go last, so a stop during the steps above still leaves them to unpack from.
  FileUtil::SafeDelete(PathTools::mainObbPath().value_or(""));
  FileUtil::SafeDelete(archive);
}

// Moves a tree: subfolders first, by recursion, then the folder's own files, and finally the
// emptied source is removed. A missing source is only reported.
Routine UnpackPatchObbState::DirCopy(std::string sourceFolderName, std::string destFolderName) {
  if (!files::IsFolder(sourceFolderName)) {
    Console::WriteLine("该文件不存在");
    co_return;
  }
  // Swaps the leading source folder for the destination: with "a/src" and "b/dst", "a/src/x.txt"
  // becomes "b/dst/x.txt". Listed paths must therefore begin with the source name exactly as
  // given.
  const auto targetOf = [&](const std::string& path) { return destFolderName + path.substr(sourceFolderName.size()); };
  for (const std::string& folder : files::ListFolders(sourceFolderName)) {
    files::CreateFolder(targetOf(folder));
    co_await DirCopy(folder, targetOf(folder));
  }
  const std::vector<std::string> contents = files::ListFiles(sourceFolderName);
  for (const std::string& file : contents) FileUtil::SafeCopy(file, targetOf(file));
  // Gives up a frame after each folder that held files, so a large tree does not freeze the window
  // throughout.
  if (!contents.empty()) co_await NextFrame{};
  files::RemoveFolder(sourceFolderName);
}

}  // namespace quorvel
