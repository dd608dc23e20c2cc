#include <filesystem>

#include "foundation/console.h"
#include "foundation/file_util.h"
#include "foundation/md5_digest.h"
#include "foundation/path_tools.h"
#include "launcher/android_launcher_util.h"
#include "launcher/message_box.h"
#include "launcher/states/states.h"
#include "launcher/versions/check_list.h"
#include "resources/damaged_game_data.h"
#include "sdk/config/dir_server_info.h"
#include "sdk/config/local_server.h"
#include "sdk/config/product_config.h"
#include "sdk/sdk.h"

namespace quorvel {
namespace {

constexpr int kDownloadAttempts = 4;
constexpr float kRetrySeconds = 5;
constexpr int kFilesPerFrame = 10;

/// Empty for a file that cannot be read.
std::string DigestOf(const std::string& file) {
  return files::IsFile(file) ? GuardedOr("", [&] { return Md5Calulator::FromFileByStream(file); }) : "";
}

bool HasDigest(const std::string& file, const std::string& md5) { return !md5.empty() && DigestOf(file) == md5; }

/// The sizes come from the server, so a sum of them must not overflow.
int64_t SizeOf(const PatchPoint& point) { return std::clamp<int64_t>(point.mSize, 0, int64_t{1} << 40); }

float Percent(int part, int whole) { return whole == 0 ? 0 : 100.0f * part / whole; }

Routine AskForRestart() { return boxes::TellAndQuit("I18N_MsgContent_update_success_please_restart", "", 0); }

}  // namespace

// Downloading

Routine DownloadUpdateFilesState::Process() {
  ChooseAppPackage();
  _filesToDownload = content->patchesToDownload;
  for (const PatchPoint& point : _filesToDownload) _totalSize += SizeOf(point);
  const bool hasExpansionFile = std::ranges::count(_filesToDownload, PointType::Obb, &PatchPoint::GetPointType) > 0;

  Console::WriteLine("当前网络是4g吗？：{0}", IsCarrierDataNetwork());
  if (IsCarrierDataNetwork()) {
    const std::string size = DownloadManager::FormatM(_totalSize);
    // A question, not a failure: the player who declines has chosen to quit.
    co_await boxes::AskOrQuit("I18N_MsgContent_Network_do_you_want_to_download_without_wifi", "", size, EXIT_SUCCESS);
  }
  co_await SkipPresentFiles();
  _isDownloading = true;
  for (const PatchPoint& point : _filesToDownload) {
    const bool downloaded = co_await Download(point);
    if (!downloaded) Fail("{} was not downloaded", point.GetPatchFileName());
  }

  PathTools::ClearObbRootPath();
  if (hasExpansionFile) PathTools::ChangeObbRootPath(GetDownloadTempPath(_tmpDir));
  _nextState = hasExpansionFile ? LauncherStateType::VeryBegining : LauncherStateType::InstallPatchFiles;
}

void DownloadUpdateFilesState::ChooseAppPackage() const {
  std::vector<PatchPoint>& points = content->patchesToDownload;
  if (points.empty() || points[0].GetPointType() != PointType::App) return;
  points.resize(1);
  const DirServerInfo& reply = *ProductConfig::Instance().dirserverInfo;
  const auto* package = reply.GetPackageDownload(std::to_string(points[0].mToVersion), GetChannelId());
  if (!package) return;
  points[0].updateUrl = package->url;
  // The directory server names its package by MD5 alone; with a key, the bytes must be those of the signed version
  // file, which gives their MD5 and SHA-256.
  if (ProductConfig::Instance().PublicKeys().empty()) points[0].mMd5 = package->md5;
}

Routine DownloadUpdateFilesState::SkipPresentFiles() {
  const auto isPresent = [](const PatchPoint& point) { return files::IsFile(GetTargetPath(point)); };
  _verifie_total_count = std::ranges::count_if(_filesToDownload, isPresent);
  int checked = 0;
  for (size_t index = 0; index < _filesToDownload.size(); ++index) {
    if (!isPresent(_filesToDownload[index])) continue;
    _verified_count = checked++;
    co_await NextFrame{};
    co_await NextFrame{};
    if (!Verify(_filesToDownload[index])) continue;
    _finishSize += SizeOf(_filesToDownload[index]);
    _filesToDownload.erase(_filesToDownload.begin() + index--);
  }
}

Routine DownloadUpdateFilesState::WaitForRoom(const PatchPoint& point) const {
  while (true) {
    const std::string partial = GetTargetPath(point) + ".download";
    const int64_t present = files::IsFile(partial) ? files::Size(partial) : 0;
    std::error_code failed;
    const std::filesystem::space_info space = std::filesystem::space(GetDownloadTempPath(), failed);
    const auto needed = static_cast<uintmax_t>(std::max<int64_t>(0, SizeOf(point) - present));
    if (failed || space.available >= needed) co_return;
    Log(fmt::format("{} needs {} bytes, and the disk has {}", point.GetPatchFileName(), needed, space.available));
    co_await boxes::TellDiskFull();
  }
}

Routine DownloadUpdateFilesState::Download(const PatchPoint& point) {
  const std::string url = GetUrl(point);
  _curSize = SizeOf(point);
  // A size that the version file does not state leaves the settings' ceiling.
  const std::optional<int64_t> expectedSize = point.mSize > 0 ? std::optional(_curSize) : std::nullopt;
  for (int attempt = 1;; ++attempt) {
    co_await WaitForRoom(point);
    _curRequest.emplace(url, GetTargetPath(point), expectedSize);
    co_await _curRequest->Run();
    if (_curRequest->Success() && Verify(point)) break;
    _curRequest.reset();
    ErrorLog(fmt::format("下载文件校验失败：{0}！= md5 of {1}", point.mMd5, GetTargetPath(point)));
    if (attempt % kDownloadAttempts != 0) {
      co_await WaitSeconds{kRetrySeconds};
    } else {
      co_await boxes::AskOrQuit("I18N_MsgContent_Download_For_Network_Or_Diskspace_Error_Try_Again",
                                "I18N_MsgTitle_Download_Error");
    }
  }
  _finishSize += _curSize;
}

std::string DownloadUpdateFilesState::GetUrl(const PatchPoint& point) const {
  // The release tools leave the address of a package empty and put the package on the content server, under its name.
  const bool ownAddress = point.GetPointType() == PointType::App && !point.updateUrl.empty();
  return ownAddress ? point.updateUrl : GetPatchUrl(point.GetPatchFileName());
}

std::string InstallPatchFilesState::GetAbsPath(std::string_view path) { return files::Join(GetGameDataPath(), path); }

bool DownloadUpdateFilesState::Verify(const PatchPoint& point) const {
  return HasDigest(GetTargetPath(point), point.mMd5) && IsSignedFile(GetTargetPath(point));
}

void DownloadUpdateFilesState::ShowProcess() {
  if (!_isDownloading) {
    return ShowBar(Text("I18N_ProgressTxt_Verifying_Downloaded_Files", _verified_count, _verifie_total_count), 0);
  }
  if (!_curRequest) return;
  const auto current = static_cast<int64_t>(std::min(1.0f, _curRequest->GetSizeProcess()) * _curSize);
  const int64_t done = std::min(_totalSize, _finishSize + current);
  const float fraction = static_cast<float>(done) / std::max<int64_t>(1, _totalSize);
  // The line gives megabytes to two places: a download too small to show there ("0.00M of 0.00M") would tell the
  // terminal that nothing downloads, so only the window shows it.
  const std::string total = DownloadManager::FormatM(_totalSize);
  ShowBar(Text("I18N_ProgressTxt_Downloading", DownloadManager::FormatM(done), total, fraction * 100), fraction,
          total != DownloadManager::FormatM(0));
}

// Installing

Routine InstallPatchFilesState::Process() {
  View().ShowCenterText(Text("I18N_CenterTxt_Patching"));
  if (!content->filesToVerify) content->filesToVerify.emplace();
  co_await CheckIsDiskFull();
  const int32_t latest = content->GetServerLatestResVersion().res_version;
  // An interrupted update to another version may have changed files that these patches do not write.
  const bool verifyAll = content->UnfinishedUpdate().value_or(latest) != latest;
  for (const PatchPoint& point : content->patchesToDownload) {
    ++_cur_pack_index;
    const std::string file = GetTargetPath(point);
    if (point.GetPointType() != PointType::Patch) {
      co_await InstallApp(file);
      Fail("The application package was not installed");
    }
    if (!verifyAll) Launcher::BeginUpdate(latest);
    for (bool installed = false; !installed;) {
      co_await UnpackOnePatch(file, installed);
      _moving_files_count = -1;
      if (installed) break;
      Log("Install patch error.");
      co_await boxes::Tell("I18N_MsgContent_Install_Patch_Error", "I18N_MsgTitle_Error", "I18N_Btn_Retry");
    }
  }
  if (verifyAll || content->removedInTheWay) content->filesToVerify.reset();
  content->mayForceUnpack = false;
  if (IsRestartAsked()) co_await AskForRestart();
  _nextState = LauncherStateType::VerifyAllResFiles;
}

Routine InstallPatchFilesState::UnpackOnePatch(const std::string& zip, bool& installed) {
  // What an earlier package has left must not stand in for an entry that this one lacks.
  files::RemoveFolder(GetUnpackPath());
  _patch_unpacker.emplace(zip, UnpackPrefixes{{"", GetUnpackPath() + "/"}});
  const bool unpacked = co_await _patch_unpacker->Run();
  if (!unpacked) {
    ErrorLog("unpack all files in this patch:" + zip);
    co_return;
  }
  const std::optional<PatchInfo> list = PatchInfo::CreateFromFile(files::Join(GetUnpackPath(), PatchInfo::FileName),
                                                                  ProductConfig::Instance().Limits().maxUnsizedBytes);
  if (!list) co_return;
  // Before anything is written, so that a later repair knows what to take back.
  std::vector<std::string> written;
  for (const PatchInfo::Item& item : list->data) {
    const bool changes = item.operation == "add" || item.operation == "delete";
    if (changes && files::TrySafeJoin(GetGameDataPath(), item.path)) written.push_back(item.path);
  }
  Launcher::NoteUpdateWrites(written);
  for (_moving_files_count = 0; _moving_files_count < std::ssize(list->data); ++_moving_files_count) {
    if (_moving_files_count % kFilesPerFrame == 0) co_await NextFrame{};
    const PatchInfo::Item& item = list->data[_moving_files_count];
    if (item.operation == "add" && !ProcessAdd(item)) co_return;
    if (item.operation == "delete") ProcessDelete(item);
  }
  Log(fmt::format("[解压补丁包成功]：{}", list->toVersion));
  installed = true;
}

std::optional<std::string> LauncherState::OwnGameDataPath(std::string_view path) const {
  const std::string folder = GetGameDataPath();
  const std::optional<std::string> joined = files::TrySafeJoin(folder, path);
  if (joined && !files::OwnJoin(folder, path, files::Links::Refuse)) {
    DamagedGameData::ReportFromLauncher(*joined, "lay behind a link, which is removed");
    content->removedInTheWay = true;
  }
  return joined ? files::OwnJoin(folder, path, files::Links::Remove) : std::nullopt;
}

std::optional<std::string> LauncherState::GameDataPathForFile(std::string_view path) const {
  const std::optional<std::string> target = OwnGameDataPath(path);
  if (!target) return target;
  const std::string folder = GetGameDataPath();
  // The first step that stands in the way: a file where a folder on the way belongs, or a folder in the file's place.
  std::optional<std::string> inTheWay;
  for (size_t slash = target->find('/', folder.size() + 1); slash != std::string::npos && !inTheWay;
       slash = target->find('/', slash + 1)) {
    const std::string step = target->substr(0, slash);
    if (files::IsFolder(step)) continue;
    // Below a step that is missing, nothing stands in the way.
    if (!HomeFiles::Exists(step)) return target;
    inTheWay = step;
  }
  if (!inTheWay && files::IsFolder(*target)) inTheWay = *target;
  if (!inTheWay) return target;
  // A file of the installed version stays, and the item that would need its place fails: the package is wrong, not
  // the tree. A folder goes only where the installed version has a file, which marks it as damage; any other fails the
  // package, which may be tried again.
  const bool isFolder = files::IsFolder(*inTheWay);
  const std::optional<std::pair<int32_t, CheckList>> kept = Launcher::KeptCheckList();
  if (isFolder != (kept && kept->second.digests.contains(inTheWay->substr(folder.size() + 1)))) return target;
  DamagedGameData::ReportFromLauncher(*inTheWay, isFolder ? "is a folder where a file belongs, which is removed"
                                                          : "is a file where a folder belongs, which is removed");
  content->removedInTheWay = true;
  if (isFolder) {
    files::RemoveFolder(*inTheWay);
  } else {
    files::Remove(*inTheWay);
  }
  return target;
}

bool InstallPatchFilesState::ProcessAdd(const PatchInfo::Item& item) {
  const std::optional<std::string> target = GameDataPathForFile(item.path);
  const std::optional<std::string> entry = files::OwnJoin(GetUnpackPath(), item.name, files::Links::Refuse);
  // Listed before anything can fail, so that the check after the install holds even a refused path against the version.
  if (_filesToVerify.emplace(target.value_or(item.path), item.path).second) {
    content->filesToVerify->push_back(item.path);
  }
  if (!target || !entry) {
    Log(fmt::format("Error: an item leaves its folder: path:{} name:{}", item.path, item.name));
    return false;
  }
  const auto fail = [&](const std::string& digested) {
    Log(fmt::format("Error: check md5 fail: {} realfilemd5:{}  needtobe:{}", *target, DigestOf(digested), item.md5));
    return false;
  };
  // A missing or damaged entry must not displace the installed file.
  if (!HasDigest(*entry, item.md5)) return fail(*entry);
  const bool moved = Guarded([&] {
    if (files::IsFile(*target)) files::Remove(*target);
    files::CreateFolder(files::Parent(*target));
    files::Move(*entry, *target);
  });
  return moved && HasDigest(*target, item.md5) ? true : fail(*target);
}

void InstallPatchFilesState::ProcessDelete(const PatchInfo::Item& item) {
  const std::optional<std::string> target = OwnGameDataPath(item.path);
  if (!target) return;
  FileUtil::SafeDelete(*target);
  // A file that a later package deletes is no longer installed: checking it would fail every such update for good.
  if (const auto listed = _filesToVerify.extract(*target)) std::erase(*content->filesToVerify, listed.mapped());
}

Routine InstallPatchFilesState::InstallApp(const std::string& file) const {
  Log("[安装app]");
  while (true) {
    Log("InstallAPK() path:" + file);
    AndroidLauncherUtil::InstallApkFromGoogleplay();
    co_await boxes::Tell("I18N_MsgContent_Installing_App", "", "I18N_Btn_Retry");
  }
}

void InstallPatchFilesState::ShowProcess() {
  if (content->patchesToDownload.empty()) return View().HideProgress();
  // Before the first package opens, and for an application package, the unpacking line stands at 0.
  const int total = _patch_unpacker ? _patch_unpacker->TotalFileCount() : 0;
  const bool isUnpacking = _moving_files_count < 0;
  const int done = !_patch_unpacker ? 0 : isUnpacking ? _patch_unpacker->ProcessFileCount() : _moving_files_count;
  View().ShowProgressOnlyText(
      Text(isUnpacking ? "I18N_ProgressTxt_Patching_Upacking" : "I18N_ProgressTxt_Patching_Moving", _cur_pack_index,
           content->patchesToDownload.size(), Percent(done, total)));
}

// Verifying

Routine VerifyAllResFilesState::Process() {
  co_await CheckIsDiskFull();
  // Damaged data are held against the version that is installed, an update against the one it leads to.
  const int32_t latest = content->GetServerLatestResVersion().res_version;
  int32_t version = content->verifyDamagedData ? content->GetlocalResVersion() : latest;
  std::optional<CheckList> list;
  // Whether the files are held against their kept list rather than one that the server sent.
  bool keptForUnknownVersion = false;
  while (true) {
    const std::string file = PatchVersion::GenCheckListFilePath(version);
    const std::string url = GetPatchUrl(file);
    const std::string target = GetDownloadTempPath(PatchVersion::Gen_ALL_FILES_CHECK_LIST_FILE_NAME(version));
    bool success = false;
    co_await DownloadSigned(url, target, success, GetPatchPath(file));
    if (success) list = CheckList::Read(target, ProductConfig::Instance().Limits().maxUnsizedBytes);
    if (list) break;
    if (success) RefuseAsUnreadable();
    if (content->verifyUnknownVersion && !success && HasAnswered(success)) {
      // The server has no list of its latest version (its first release publishes none), so the files are held against
      // the list that they passed last, or that came with the expansion file, as that version's; else they are
      // repaired. Updates climb from the unpacked version to the latest, so a list kept for another is no list of
      // theirs.
      const std::optional<std::pair<int32_t, CheckList>> kept = Launcher::KeptCheckList();
      const int32_t unpacked = GuardedOr(latest + 1, [&] { return content->GetLocalBaseVersion(); });
      if (kept && kept->first >= unpacked && kept->first <= latest) {
        Log(
            fmt::format("There is no check list of {} on the server, so the installed files are held against the one "
                        "kept with them, of {}",
                        version, kept->first));
        version = kept->first;
        list = kept->second;
        keptForUnknownVersion = true;
        break;
      }
      Log(fmt::format("There is no check list of {} and none of the installed files, so they are repaired", version));
      if (!co_await Repair()) FailRepair();
      co_return;
    }
    if (content->verifyDamagedData && HasAnswered(success)) {
      // The server has no list of the installed version (any more, or ever: the unpacked version's may never have
      // been published), so the files are held against the one that they passed last, or that came with the
      // expansion file.
      if ((list = Launcher::InstalledCheckList(version))) {
        Log(
            fmt::format("There is no check list of {} on the server, so the installed files are held against the "
                        "one kept with them",
                        version));
        break;
      }
      // Nothing lists the files of the version any more, so they are unpacked afresh, which brings its list again.
      if (version == latest) {
        Log(fmt::format("There is no check list of {} anywhere, so the installed files are repaired", version));
        if (!co_await Repair()) FailRepair();
        co_return;
      }
      // Without it, against the latest one as those of an unknown version: they pass and that version is recorded,
      // or they are repaired.
      Log(fmt::format("There is no check list of {}, so the installed files are held against {}", version, latest));
      content->verifyDamagedData = false;
      content->verifyUnknownVersion = true;
      content->filesToVerify.reset();
      version = latest;
      continue;
    }
    co_await TellCheckListFailed();
  }

  View().ShowCenterText(Text("I18N_CenterTxt_Verifying"));
  const bool everyFile = !content->filesToVerify;
  bool check_pass = false;
  co_await CheckFiles(list->digests, check_pass);
  if (check_pass && content->verifyUnknownVersion) check_pass = HoldsOnlyListedFiles(list->digests);
  if (check_pass) {
    // Every file has passed, whatever link was removed before; one that taking back removes waits for the next check.
    if (everyFile) content->removedInTheWay = false;
    TakeBackUnlisted(list->digests);
    if (everyFile && !content->removedInTheWay) DamagedGameData::Clear();
    // Before the version, so that a stop between the two leaves no list of an older version to a newer tree.
    Launcher::KeepInstalledCheckList(*list, version);
    content->keptListUnreadable = false;
    if (!content->verifyDamagedData) RecordVersion(version, !keptForUnknownVersion);
    if (IsRestartAsked()) co_await AskForRestart();
    _nextState = LauncherStateType::CheckServerResourceVersion;
  } else {
    if (!co_await Repair()) FailRepair();
  }
}

// A repair that cannot throw the data away ends the start, which would otherwise wait in this state for ever.
void VerifyAllResFilesState::FailRepair() { Fail("The installed data could not be thrown away for the repair"); }

Routine VerifyAllResFilesState::Repair() {
  co_await boxes::Tell("I18N_MsgContent_Verify_Files_Fail_Will_Repair", "", "I18N_Btn_Yes");
  ClearAllUpdateFiles();
  ClearAllUpdateData();
  _nextState = LauncherStateType::VeryBegining;
}

Routine VerifyAllResFilesState::CheckFiles(const std::map<std::string, std::string>& digests, bool& check_pass) {
  if (!content->filesToVerify) {
    content->filesToVerify.emplace();
    for (const auto& listed : digests) content->filesToVerify->push_back(listed.first);
  }
  std::vector<std::string> paths = *content->filesToVerify;
  // What an earlier, rejected update wrote is checked too, wherever the version has that file.
  const std::set<std::string> listed(paths.begin(), paths.end());
  for (const std::string& written : Launcher::UpdateWrites()) {
    if (digests.contains(written) && !listed.contains(written)) paths.push_back(written);
  }
  _totalFilecount = std::ssize(paths);
  Log(fmt::format("需要校验的文件个数：{}", _totalFilecount));
  for (int index = 0; index < _totalFilecount; ++index) {
    _curentFileIndex = index;
    const auto listed = digests.find(paths[index]);
    const std::string expected = listed == digests.end() ? "Error: cant get md5 in all_file_md5" : listed->second;
    if (!CheckFile(paths[index], expected)) co_return;
    if (index % kFilesPerFrame == 0) co_await NextFrame{};
  }
  check_pass = true;
}

bool VerifyAllResFilesState::CheckFile(const std::string& path, const std::string& expected) const {
  const std::optional<std::string> joined = files::TrySafeJoin(GetGameDataPath(), path);
  const std::string file = joined.value_or(path);
  std::string reason = "not exist";
  if (!joined) {
    reason = "outside the game data";
  } else if (!files::OwnJoin(GetGameDataPath(), path, files::Links::Refuse)) {
    // A link is no file of the version, whatever it leads to; the repair that follows removes it.
    reason = "a link on the way";
  } else if (files::IsFile(file)) {
    const std::string actual = GetMD5(file);
    if (actual == expected) return true;
    reason = fmt::format("realmd5:{}  needbe:{}", actual, expected);
  }
  Log(fmt::format("安装完更新后文件校验失败：{} reason:{}", file, reason));
  return false;
}

bool VerifyAllResFilesState::HoldsOnlyListedFiles(const std::map<std::string, std::string>& digests) const {
  const std::string folder = GetGameDataPath();
  for (const std::string& file : files::ListFiles(folder, files::Depth::All)) {
    const std::string path(text::TrimStart(std::string_view(file).substr(folder.size()), "/"));
    if (digests.contains(path)) continue;
    Log("安装完更新后文件校验失败：" + file + " reason:not in the check list");
    return false;
  }
  return true;
}

void VerifyAllResFilesState::TakeBackUnlisted(const std::map<std::string, std::string>& digests) const {
  for (const std::string& written : Launcher::UpdateWrites()) {
    if (digests.contains(written)) continue;
    const std::optional<std::string> file = OwnGameDataPath(written);
    if (!file || !files::IsFile(*file)) continue;
    Log("The version has no " + written + ", which an earlier update wrote");
    FileUtil::SafeDelete(*file);
  }
}

void VerifyAllResFilesState::RecordVersion(int32_t version, bool signedList) const {
  // The note first: a stop between the two must never leave the version recorded above its note, where a replayed
  // reply of the version below would be taken. A list kept in the home is nobody's signature.
  if (signedList && !ProductConfig::Instance().PublicKeys().empty()) Launcher::NoteSignedVersion(version);
  content->ModifyLocalResVersion(version);
  Log(fmt::format("[安装补丁包成功]：{}", version));
  // The files that the game plays are no longer those it was packed with, which whoever packed it must hear of.
  if (!content->verifyUnknownVersion) {
    const std::string from =
        LocalDeployFile(content->resourceServer) ? "the deploy folder " + LocalDeployFolder() : content->resourceServer;
    Log::Notice("Installed version {} from {}; the game was packed as version {}", version, from,
                GuardedOr(0, [&] { return content->GetLocalBaseVersion(); }));
  }
  CurrentBundleVersion::updateres_version = std::to_string(version);
  SDK::OnUpdaterVersionChenged(fmt::format("{0}-{1}", CurrentBundleVersion::baseversion, version));
  Log("删除缓存区补丁包文件");
  files::RemoveFolder(GetDownloadTempPath("patches"));
  files::RemoveFolder(GetDownloadTempPath("Patches"));
}

void VerifyAllResFilesState::ShowProcess() {
  const float percent = _totalFilecount == 0 ? 100 : Percent(_curentFileIndex + 1, _totalFilecount);
  View().ShowProgressOnlyText(Text("I18N_ProgressTxt_Verifying_All_Files", percent));
}

void VerifyAllResFilesState::CleanUp() {
  View().HideCenterText();
  content->filesToVerify.reset();
  content->verifyUnknownVersion = false;
  content->verifyDamagedData = false;
}

}  // namespace quorvel
