#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/math/random.h"
#include "engine/platform/home_files.h"
#include "engine/platform/signing.h"
#include "foundation/console.h"
#include "foundation/file_util.h"
#include "foundation/path_tools.h"
#include "launcher/message_box.h"
#include "launcher/states/states.h"
#include "launcher/versions/check_list.h"
#include "launcher/versions/file_signature.h"
#include "resources/damaged_game_data.h"
#include "sdk/android/android_helper.h"
#include "sdk/config/dir_server_info.h"
#include "sdk/config/local_server.h"
#include "sdk/config/product_config.h"

namespace quorvel {
namespace {

constexpr int kAttempts = 3;
constexpr int kProbes = 10;
constexpr size_t kRandomPicks = 3;
/// Replies that say that the server has no such file.
constexpr int kNotFound = 404;
constexpr int kGone = 410;

/// What a download to `path` in the home holds, for the log: read as the start reads the home's files, within the
/// limit of a download of no given size, or why it is not.
std::string DownloadedText(const std::string& path) {
  const HomeFiles::Reading read = HomeFiles::Read(path, ProductConfig::Instance().Limits().maxUnsizedBytes);
  return read.bytes ? text::Decode(*read.bytes) : fmt::format("({} {})", path, read.why);
}

std::string FileNames(const std::vector<PatchPoint>& points) {
  std::string names;
  for (const PatchPoint& point : points) names += point.GetPatchFileName() + "\n";
  return names;
}

/// Whether the run has logged that the game holds no key.
struct ToldUnsigned {
  bool told = false;
};

/// The files that give the packs and bundles of resource names. They are small, and one that still parses after
/// damage loses names unnoticed, so they are held to their digests at every start.
bool IsMapping(std::string_view path) {
  const std::string name = files::Name(path);
  return !name.ends_with(".md5") && (text::Contains(name, "mapping") || text::Contains(name, "dependence"));
}

/// Where a query or fragment begins, or the end.
size_t PathEnd(std::string_view url) { return std::min(url.find('?'), url.find('#')); }

/// The signature lies beside the file that the address names.
std::string SignatureUrl(std::string_view url) {
  const size_t end = std::min(PathEnd(url), url.size());
  return fmt::format("{}{}{}", url.substr(0, end), FileSignature::Suffix, url.substr(end));
}

/// The path of `url`, without its query or fragment, scheme or host.
std::string_view AddressPath(std::string_view url) {
  std::string_view path = url.substr(0, std::min(PathEnd(url), url.size()));
  if (const size_t scheme = path.find("://"); scheme != std::string_view::npos) {
    path.remove_prefix(scheme + 3);
    path.remove_prefix(std::min(path.find('/'), path.size()));
  }
  while (path.starts_with('/')) path.remove_prefix(1);
  return path;
}

/// The installed version, or `otherwise` where no version file can be read.
int32_t InstalledVersion(Launcher& launcher, int32_t otherwise) {
  try {
    return launcher.GetlocalResVersion();
  } catch (const std::exception&) {
    return otherwise;
  }
}

/// Whether `url` names a file of the game's own deploy folder that is not there.
bool IsUnpublished(const std::string& url) {
  const std::optional<std::string> file = LocalDeployFile(url);
  return file && !files::IsFile(*file);
}

/// A game that is served from its own deploy folder has no answer there until it is published, which no retry changes:
/// the terminal says at once what is missing and what publishes the installed version.
void TellWhenUnpublished(const std::string& url, Launcher& launcher) {
  if (!IsUnpublished(url)) return;
  const std::string file = *LocalDeployFile(url);
  const std::string deploy = LocalDeployFolder();
  const int32_t version = InstalledVersion(launcher, 1);
  const std::string key = ProductConfig::Instance().PublicKeys().empty() ? "" : " --key PUBLISHER.key";
  const std::string found = files::IsFolder(deploy)
                                ? fmt::format("{} announces no version: it has no {}", deploy, files::Name(file))
                                : fmt::format("The game has no deploy folder {}", deploy);
  Console::Error::WriteLine(
      "{0}. Publish the installed version {1} there with `quorvel-pack release-app {2} {1} --package {3}{4}`, then "
      "`quorvel-pack announce {2} local://deploy/ 1.0.{1}.{1}{4}`",
      found, version, deploy, PathTools::ApkPath(), key);
}

}  // namespace

// What several states ask of the servers

void LauncherState::VerifyDamagedData() const {
  Log("The game data may be damaged, so the installed files are held against their version");
  content->verifyDamagedData = true;
  content->filesToVerify.reset();
}

void LauncherState::CheckInstalledFiles(int32_t version) const {
  const std::optional<CheckList> list = Launcher::InstalledCheckList(version);
  // A list kept for another version leaves the version file in doubt, not the list, which the version check settles.
  content->keptListUnreadable = !list && !Launcher::KeepsCheckListOfAnotherVersion(version);
  if (content->keptListUnreadable) {
    TellRepair(
        fmt::format("The check list kept with the installed version {} cannot be read, so every installed file is "
                    "verified and the list is kept again",
                    version));
  }
  if (!list) return;
  const std::string folder = GetGameDataPath();
  for (const auto& [path, digest] : list->digests) {
    const std::optional<std::string> file = files::OwnJoin(folder, path, files::Links::Refuse);
    std::string_view what;
    if (!file) {
      what = "lies behind a link";
    } else if (!files::IsFile(*file)) {
      what = "is missing";
    } else if (IsMapping(path) && GuardedOr(std::string(), [&] { return GetMD5(*file); }) != digest) {
      what = "differs from its digest";
    } else {
      continue;
    }
    // One note is enough: the verification that it leads to holds every file.
    DamagedGameData::ReportFromLauncher(files::SafeJoin(folder, path), what);
    return;
  }
}

bool LauncherState::HasAnswered(bool success) const {
  return success || _fileStatus == kNotFound || _fileStatus == kGone;
}

Routine LauncherState::DownloadAfresh(const std::string& url, const std::string& target, bool& success) {
  // No digest guards these files, and a partial one may come from another address.
  DownloadManager::Instance().Clear();
  FileUtil::SafeDelete(Downloader::MakeWay(target, Downloader::Kind::File));
  FileUtil::SafeDelete(Downloader::MakeWay(target + ".download", Downloader::Kind::File));
  Log::Info("url:{} target:{}", url, target);
  HttpEnumerator download(url, target);
  co_await download.Run();
  success = download.Success();
}

Routine LauncherState::DownloadSigned(const std::string& url, const std::string& target, bool& success,
                                      const std::optional<std::string>& signedPath) const {
  _lastDigests.clear();
  _refusal = Refusal::Network;
  co_await DownloadAfresh(url, target, success);
  _fileStatus = DownloadManager::Instance().LastStatus();
  const std::vector<std::string> keys = ProductConfig::Instance().PublicKeys();
  if (keys.empty()) {
    // The player can do nothing about it, so it is the log's, once a run; the publisher is told when publishing.
    if (!std::exchange(Global<ToldUnsigned>().told, true)) {
      Console::WriteLine("The game holds no publisher's key: updates are not checked for signatures");
    }
    co_return;
  }
  if (!success) co_return;
  const std::string signature = target + std::string(FileSignature::Suffix);
  co_await DownloadAfresh(SignatureUrl(url), signature, success);
  // A signature that the server has not is a refusal, as a wrong one is; one that did not come is the network's.
  const int signatureStatus = DownloadManager::Instance().LastStatus();
  if (success || signatureStatus == kNotFound || signatureStatus == kGone) _refusal = Refusal::Unsigned;
  std::optional<FileSignature> checked;
  if (success) {
    checked = GuardedOr(std::optional<FileSignature>(), [&] {
      const int64_t maxBytes = ProductConfig::Instance().Limits().maxUnsizedBytes;
      return signedPath ? FileSignature::Check(target, signature, *signedPath, keys, maxBytes)
                        : FileSignature::CheckEnding(target, signature, AddressPath(url), keys, maxBytes);
    });
  }
  FileUtil::SafeDelete(signature);
  success = checked.has_value();
  if (!checked) {
    // Never read: a file that the key did not sign is as good as damaged.
    FileUtil::SafeDelete(target);
    ErrorLog(url + " is not signed by the publisher's key");
    co_return;
  }
  _refusal = Refusal::Network;
  Log(fmt::format("{} is signed by the publisher's key: {}", checked->path, url));
  _lastDigests = std::move(checked->covers);
}

void LauncherState::InstallFromLastSigned() const { content->signedDigests = _lastDigests; }

bool LauncherState::IsSignedFile(const std::string& path) const {
  if (ProductConfig::Instance().PublicKeys().empty()) return true;
  const auto named = content->signedDigests.find(files::Name(path));
  if (named != content->signedDigests.end() &&
      GuardedOr(false, [&] { return Signing::Sha256OfFile(path) == named->second; })) {
    Log(named->first + " has the digest that the signed version file gives");
    return true;
  }
  ErrorLog(path + " is not named by a signed version file");
  return false;
}

std::optional<int32_t> LauncherState::SignedVersionAbove(int32_t latest) {
  if (ProductConfig::Instance().PublicKeys().empty()) return std::nullopt;
  const std::optional<int32_t> installed = Launcher::SignedVersion();
  // A latest that names no version at all lets the installed one play on, as it always has.
  if (!installed || latest <= 0 || latest >= *installed) return std::nullopt;
  return installed;
}

bool LauncherState::IsReplayed(const DirServerInfo& reply) const {
  // A directory server that lags behind a version that a login led the game to reads alike and is refused alike.
  const int32_t latest = Launcher::Version(reply.GetLatestVersion()).res_version;
  const std::optional<int32_t> installed = SignedVersionAbove(latest);
  if (!installed) return false;
  Console::Error::WriteLine(
      "The directory server names {} as the latest version, below the signed version {} that is installed: an older "
      "reply is refused",
      latest, *installed);
  _refusal = Refusal::Older;
  _offeredVersion = latest;
  if (!std::exchange(content->toldHowToStartAfresh, true)) {
    Log::Notice(
        "A home where another game has installed a higher version refuses this one as well: start it in a "
        "home of its own, with --home FOLDER");
  }
  return true;
}

Routine LauncherState::DownloadUntilRead(const std::string& url, const std::string& target, const Reader& read,
                                         bool checkDiskOnRetry) const {
  for (int attempt = 1;; ++attempt) {
    bool success = false;
    if (IsUnpublished(url)) {
      // Said once on the terminal already: the folder's server would only answer 404, and its download log that.
      _refusal = Refusal::Network;
    } else {
      co_await DownloadSigned(url, target, success, std::nullopt);
    }
    if (success && GuardedOr(false, [&] { return read(target); })) co_return;
    if (success) RefuseAsUnreadable();
    if (attempt % kAttempts != 0) continue;
    co_await AskToTryAgain();
    if (checkDiskOnRetry) co_await CheckIsDiskFull();
  }
}

void LauncherState::RefuseAsUnreadable() const {
  // An older reply has been read, and refused for its version.
  if (_refusal != Refusal::Older) _refusal = Refusal::Unreadable;
}

Routine LauncherState::AskToTryAgain() const {
  if (_refusal == Refusal::Older) {
    return boxes::AskOrQuit("I18N_MsgContent_Older_Version_Offered", "I18N_MsgTitle_Error",
                            std::to_string(_offeredVersion));
  }
  if (const std::string_view refused = RefusalText(); !refused.empty()) {
    return boxes::AskOrQuit(refused, "I18N_MsgTitle_Error");
  }
  return boxes::AskOrQuit("I18N_MsgContent_Network_check_version_fail_and_retry", "I18N_MsgTitle_Network_Error");
}

Routine LauncherState::TellCheckListFailed() const {
  // A list that came and was refused is no failed download, which the player would look for in the network; one that
  // the server says it has not is.
  const std::string_view refused = RefusalText();
  return boxes::Tell(refused.empty() ? "I18N_MsgContent_Download_Check_List_Fail" : refused, "", "I18N_Btn_Retry");
}

std::string_view LauncherState::RefusalText() const {
  switch (_refusal) {
    case Refusal::Unsigned:
      return "I18N_MsgContent_Update_Not_Signed";
    case Refusal::Unreadable:
      return "I18N_MsgContent_Update_Data_Damaged";
    case Refusal::Network:
    case Refusal::Older:
      break;
  }
  return {};
}

std::string LauncherState::GetDownloadDirserverUrl(const std::optional<std::string>& openid) {
  return ProductConfig::Instance().LauncherSetting->GetDirserverUrl(openid);
}

std::string LauncherState::GetTargetFilePath() { return GetDownloadTempPath("tmp.json"); }

Routine LauncherState::_CheckServerNewestVersion(bool checkDiskOnRetry) const {
  const std::string url = GetDownloadDirserverUrl(content->LatestVersionFromLogin());
  const std::string target = GetTargetFilePath();
  const Reader read = [this](const std::string& path) {
    Log("[获取hotinfo成功]: " + DownloadedText(path));
    ProductConfig& config = ProductConfig::Instance();
    config.LoadDirServerInfo(path);
    if (config.dirserverInfo && IsReplayed(*config.dirserverInfo)) config.dirserverInfo = nullptr;
    return static_cast<bool>(config.dirserverInfo);
  };
  Console::WriteLine("Session_start");
  TellWhenUnpublished(url, *content);
  const bool answered = co_await DownloadUntilRead(url, target, read, checkDiskOnRetry);
  if (!answered) Fail("The directory server was not asked");
}

Routine LauncherState::CheckServers() const {
  std::vector<std::string> candidates = ProductConfig::Instance().dirserverInfo->GetCDNList();
  const std::string mainRoot = candidates.front();
  const std::string target = PickCDNState::_GetLocalProductInfoPath();
  while (true) {
    content->ResetServerData();
    for (int budget = kProbes; budget > 0; --budget) {
      View().ShowProgressOnlyText(Text("I18N_ProgressTxt_Getting_resource_server"));
      Log(fmt::format("tmp CheckServers() i={}", budget));
      const std::string root = PickCDNState::PickOneCDN(candidates, content->cdnSelecteds, mainRoot);
      Log("tmp CheckServers() pick server = " + root);
      const std::string url = root.empty() ? "" : PickCDNState::_GetRemoteFilePath(root);
      bool answered = false;
      co_await DownloadAfresh(url, target, answered);
      if (!answered) continue;
      content->resourceServer = root;
      co_return;
    }
    co_await boxes::AskOrQuit("I18N_MsgContent_Network_all_resource_server_fail_and_retry", "");
  }
}

std::string PickCDNState::_GetLocalProductInfoPath() { return GetDownloadTempPath(TEST_FILE_NAME); }

std::string PickCDNState::_GetRemoteFilePath(std::string_view url) {
  return PathTools::Combine(url, TEST_FILE_NAME, true);
}

void LauncherState::ClearTempFiles() {
  DownloadManager::Instance().Clear();
  FileUtil::SafeDelete(GetDownloadTempPath(PickCDNState::TEST_FILE_NAME));
  View().HideProgress();
}

// The version check

Routine CheckServerResourceVersionState::Process() {
  View().HideSpeed();
  View().ShowProgressOnlyText(Text("I18N_ProgressTxt_CheckServerVersion"));
  co_await CheckIsDiskFull();
  const bool answered = co_await _CheckServerNewestVersion();
  if (!answered) Fail("There is no reply of the directory server");
  const DirServerInfo& reply = *ProductConfig::Instance().dirserverInfo;
  content->SetServerVersion(reply);
  Console::WriteLine("=================================is_ios_auth___:{0}", reply.body.cli_ctrl.is_ios_auth);
  CurrentBundleVersion::is_ios_auth_state = reply.body.cli_ctrl.is_ios_auth;
  if (content->IsFromLogin) {
    content->SetServerVersion(content->LatestVersionFromLogin(), content->MinVersionFromLogin());
    // The login's versions are signed by no one, so they never take the game below a version that the key signed:
    // neither its latest, which the game would be held to, nor its minimum, which would unpack the game afresh and
    // enter there. A login's version of 0 is the unpacked one, below every signed version, and is refused the same.
    const std::optional<int32_t> installed =
        ProductConfig::Instance().PublicKeys().empty() ? std::nullopt : Launcher::SignedVersion();
    for (const int32_t asked :
         {content->GetServerLatestResVersion().res_version, content->GetServerMinResVersion().res_version}) {
      if (installed && asked < *installed) {
        Fail("The login asks for version {}, below the signed version {} that is installed", asked, *installed);
      }
    }
  }
  _nextState = CheckAppVersion();
}

int CheckServerResourceVersionState::CheckAppVersion() const {
  const Launcher::Version& latest = content->GetServerLatestResVersion();
  const Launcher::Version& minimum = content->GetServerMinResVersion();
  // A version file that cannot be read is a finding of the start, which mends it, and no failure.
  const auto reads = [this](const auto& read) {
    try {
      read();
      return true;
    } catch (const std::exception& failure) {
      Log(failure.what());
      return false;
    }
  };
  if (!reads([&] { content->GetLocalBaseVersion(); })) {
    const std::string path = Launcher::GetProductDataPath(Launcher::BASE_VERSION_FILE_NAME);
    TellRepair(
        fmt::format("The unpacked version in {} cannot be read, so the installed data are unpacked afresh", path));
    HomeFiles::Told(path);
    MarkDataAsStale();
    return LauncherStateType::VeryBegining;
  }
  if (!reads([&] { content->GetlocalResVersion(); })) {
    const std::string path = Launcher::GetProductDataPath(Launcher::CUR_VERSION_FILE_NAME);
    TellRepair(fmt::format(
        "The installed version in {} cannot be read, so the installed files are held against the latest version",
        path));
    HomeFiles::Told(path);
    content->verifyUnknownVersion = true;
    content->filesToVerify.reset();
    return LauncherStateType::PickCDN;
  }
  const int32_t res = content->GetlocalResVersion();
  const int32_t base = content->GetLocalBaseVersion();
  Log(fmt::format("server_latest_version: {}, min:{}", latest.whole_version, minimum.whole_version));
  Log(fmt::format("本地资源版本: base:{} res:{}", base, res));
  if (content->IsFromLogin) Log("launcher源自login");
  // Updates only ever climb from the unpacked version, so a number below it names no version at all.
  if (res < base) {
    TellRepair(
        fmt::format("The installed version {} is below the unpacked one, so the installed files are held against the "
                    "latest version",
                    res));
    content->verifyUnknownVersion = true;
    content->filesToVerify.reset();
    return LauncherStateType::PickCDN;
  }
  // With a key, a login's minimum below the signed version has been refused already, so a fresh unpack here updates
  // to at least the signed version before the game enters.
  if (content->IsFromLogin && content->mayForceUnpack && minimum.res_version < res && latest.base_version >= base) {
    Log("请求的资源版本号较低，base版本号不小于本地base版本号，尝试引导到更低版本");
    content->mayForceUnpack = false;
    MarkDataAsStale();
    return LauncherStateType::VeryBegining;
  }
  if (content->UnfinishedUpdate()) {
    TellRepair(
        "An update that was stopped has left the game data between two versions, so the start finishes or redoes it");
    if (res < latest.res_version) return LauncherStateType::PickCDN;
    MarkDataAsStale();
    return LauncherStateType::VeryBegining;
  }
  CheckInstalledFiles(res);
  // The content server is asked whether it publishes a version above the latest, before its check list is wanted; a
  // reply that names no version at all has nothing to hold it against.
  const bool aboveLatest = latest.res_version > 0 && res > latest.res_version;
  if ((DamagedGameData::Reported() || content->keptListUnreadable) && !aboveLatest) {
    VerifyDamagedData();
    return LauncherStateType::PickCDN;
  }
  if (aboveLatest) {
    Log("The installed version is above the latest, so the content server is asked whether it publishes it");
    return LauncherStateType::PickCDN;
  }
  if (res < minimum.res_version) {
    Log("本地资源版本<服务器min资源版本，需要更新");
    return LauncherStateType::PickCDN;
  }
  if (base < latest.base_version) {
    Log("本地base版本<服务器最新的base版本，可能需要更新");
    return LauncherStateType::PickCDN;
  }
  Log("app是最新的，版本号>=min, 不需要更新");
  return LauncherStateType::EnterGame;
}

// The choice of a content server

std::string PickCDNState::PickOneCDN(std::vector<std::string>& cdnList, std::vector<std::string>& cdnSelecteds,
                                     const std::string& defaultCdnRoot) {
  if (cdnList.empty() || cdnSelecteds.size() >= kRandomPicks) return defaultCdnRoot;
  const auto picked = cdnList.begin() + RandomSource::Shared().Range(0, static_cast<int>(cdnList.size()));
  cdnSelecteds.push_back(*picked);
  cdnList.erase(picked);
  return cdnSelecteds.back();
}

Routine PickCDNState::Process() {
  const bool found = co_await CheckServers();
  if (!found) Fail("No content server was chosen");
  const bool verifyOnly = content->verifyUnknownVersion || content->verifyDamagedData;
  _nextState = verifyOnly ? LauncherStateType::VerifyAllResFiles : LauncherStateType::DownloadPatchVersion;
}

// Expansion files from the content servers

std::vector<PatchPoint> SelfObbCheckServerVersionState::GetObbVersionPointList(const std::vector<PatchPoint>& points) {
  std::vector<PatchPoint> kept;
  std::set<std::string> wanted{"main", "patch"};
  for (const PatchPoint& point : points) {
    if (point.GetPointType() == PointType::Obb && wanted.erase(point.obbName)) kept.push_back(point);
  }
  Console::WriteLine("需要下载{0}个obb，依次是：\n{1} ", kept.size(), FileNames(kept));
  return kept;
}

Routine SelfObbCheckServerVersionState::Process() {
  Console::WriteLine("[SelfObbCheckServerVersionState] SelfObbCheckServerVersionState OnEnter");
  View().ShowCenterText(Text("I18N_CenterTxt_FetchMainObb"));
  const Reader read = [this](const std::string& path) {
    Log("[获取obb version成功]: " + DownloadedText(path));
    const std::optional<PatchVersion> file =
        PatchVersion::SerilizeFromFile(path, ProductConfig::Instance().Limits().maxUnsizedBytes);
    if (!file) return false;
    content->patchesToDownload = GetObbVersionPointList(file->data);
    InstallFromLastSigned();
    return true;
  };
  // After three failed downloads of the version file, Yes starts the whole check over. The boxes of the directory
  // server and of the content servers are waited on, so that the version file is never asked of no server.
  while (true) {
    co_await CheckIsDiskFull();
    co_await _CheckServerNewestVersion(false);
    const bool found = co_await CheckServers();
    if (!found) Fail("No content server was chosen");
    const std::string file = PatchVersion::GenVersionFilePath(AndroidHelper::GetVersionCode());
    const std::string url = GetPatchUrl(file);
    const std::string target = GetDownloadTempPath("tmp_obb.json");
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      bool success = false;
      co_await DownloadSigned(url, target, success, GetPatchPath(file));
      if (!success) continue;
      if (!GuardedOr(false, [&] { return read(target); })) {
        RefuseAsUnreadable();
        continue;
      }
      _nextState = LauncherStateType::DownloadUpdateFiles;
      co_return;
    }
    co_await AskToTryAgain();
  }
}

void SelfObbCheckServerVersionState::CleanUp() {
  Console::WriteLine("[SelfObbCheckServerVersionState] SelfObbCheckServerVersionState OnLeave");
  ClearTempFiles();
}

// The choice of an update

std::optional<std::vector<PatchPoint>> DownloadPatchVersionState::GetVersionUpdateRoad(
    const std::vector<PatchPoint>& points, int32_t localRes, int32_t target) {
  std::vector<PatchPoint> road;
  int32_t current = localRes;
  while (current != target) {
    const auto step = std::find_if(points.rbegin(), points.rend(), [&](const PatchPoint& point) {
      return point.GetPointType() != PointType::App && point.mToVersion > current &&
             (point.mFromVersion == current || point.mFromVersion == PatchPoint::kAnyVersion);
    });
    if (step == points.rend()) break;
    current = road.emplace_back(*step).mToVersion;
  }
  Console::WriteLine("需要下载{0}个patch，依次是：\n{1} ", road.size(), FileNames(road));
  return current == target ? std::optional(road) : std::nullopt;
}

Routine DownloadPatchVersionState::Process() {
  View().ShowProgressOnlyText(Text("I18N_ProgressTxt_DownloadPatchVersion"));
  const int32_t latest = content->GetServerLatestResVersion().res_version;
  const std::string file = PatchVersion::GenVersionFilePath(latest);
  const std::string url = GetPatchUrl(file);
  const std::string target = GetTargetFilePath();
  for (int attempt = 0;; ++attempt) {
    if (attempt > 0 && attempt % kAttempts == 0) co_await AskToTryAgain();
    if (attempt % kAttempts == 0) co_await CheckIsDiskFull();
    bool success = false;
    co_await DownloadSigned(url, target, success, GetPatchPath(file));
    if (!success) continue;
    Log("[获取patch version成功]: " + DownloadedText(target));
    const std::optional<PatchVersion> file =
        PatchVersion::SerilizeFromFile(target, ProductConfig::Instance().Limits().maxUnsizedBytes);
    if (!file) {
      RefuseAsUnreadable();
      continue;
    }
    // Whatever version files are read after this one, its digests are those that what it names is held to.
    InstallFromLastSigned();

    bool update_app = false;
    const bool offered = co_await OfferAppUpdate(*file, update_app);
    if (!offered) Fail("The application update could not be offered");
    if (update_app) {
      Log("用户选择现在更新app");
      SetUpdateContentAsApp(*file);
    } else if (content->GetlocalResVersion() >= file->resVersion) {
      // A file that describes an older version than its name says would let outdated data into the game.
      const bool behind = content->GetlocalResVersion() < content->GetServerMinResVersion().res_version;
      if (!behind && !content->UnfinishedUpdate()) {
        bool published = true;
        if (content->GetlocalResVersion() > file->resVersion)
          co_await IsPublished(content->GetlocalResVersion(), published);
        if (published && (DamagedGameData::Reported() || content->keptListUnreadable)) VerifyDamagedData();
        if (published) {
          _nextState = content->verifyDamagedData ? LauncherStateType::VerifyAllResFiles : LauncherStateType::EnterGame;
          co_return;
        }
        TellRepair(fmt::format(
            "No version file names the installed version {}, so the installed files are held against the latest "
            "version",
            content->GetlocalResVersion()));
        VerifyUnknownVersion();
        co_return;
      }
      co_await TellDamaged(*file);
      co_return;
    } else if (!SetUpdateContentAsPatch(*file)) {
      // Updates climb from the unpacked version along the roads, so one above it that no road leaves is none that an
      // update installed. The unpacked version itself without a road is the version file's fault.
      if (content->GetlocalResVersion() > content->GetLocalBaseVersion() &&
          !LeavesOnARoad(file->data, content->GetlocalResVersion())) {
        TellRepair(fmt::format(
            "No road leaves the installed version {}, so the installed files are held against the latest version",
            content->GetlocalResVersion()));
        VerifyUnknownVersion();
        co_return;
      }
      co_await TellDamaged(*file);
      co_return;
    }
    _nextState = LauncherStateType::DownloadUpdateFiles;
    co_return;
  }
}

bool DownloadPatchVersionState::LeavesOnARoad(const std::vector<PatchPoint>& points, int32_t version) {
  return std::ranges::any_of(points, [&](const PatchPoint& point) {
    return point.GetPointType() != PointType::App && point.mToVersion > version &&
           (point.mFromVersion == version || point.mFromVersion == PatchPoint::kAnyVersion);
  });
}

void DownloadPatchVersionState::VerifyUnknownVersion() {
  content->verifyUnknownVersion = true;
  content->filesToVerify.reset();
  _nextState = LauncherStateType::VerifyAllResFiles;
}

Routine DownloadPatchVersionState::IsPublished(int32_t version, bool& published) const {
  const std::string file = PatchVersion::GenVersionFilePath(version);
  const std::string url = GetPatchUrl(file);
  const std::string target = GetTargetFilePath();
  // Only the server's answer counts: a file that names the version, or none at all. A download that failed otherwise
  // is no answer, and is tried again like any other, with the player asked after every third failure.
  for (int attempt = 1;; ++attempt) {
    bool success = false;
    co_await DownloadSigned(url, target, success, GetPatchPath(file));
    const std::optional<PatchVersion> read =
        success ? PatchVersion::SerilizeFromFile(target, ProductConfig::Instance().Limits().maxUnsizedBytes)
                : std::nullopt;
    published = read && read->resVersion == version;
    if (HasAnswered(success)) co_return;
    if (attempt % kAttempts == 0) co_await AskToTryAgain();
  }
}

Routine DownloadPatchVersionState::TellDamaged(const PatchVersion& pv) {
  ErrorLog(fmt::format("The version file of {} leads nowhere from {}", pv.resVersion, content->GetlocalResVersion()));
  // Retrying the same file would only repeat this; the directory server may name another version by now.
  co_await boxes::AskOrQuit("I18N_MsgContent_Update_Data_Damaged", "I18N_MsgTitle_Error");
  _nextState = LauncherStateType::CheckServerResourceVersion;
}

Routine DownloadPatchVersionState::OfferAppUpdate(const PatchVersion& pv, bool& update_app) const {
  const PatchPoint* app = pv.GetAppPoint();
  const int32_t base = content->GetLocalBaseVersion();
  if (!app || base >= app->mToVersion) co_return;
  const std::string size = DownloadManager::FormatM(app->mSize);
  if (base < pv.minAppVersion) {
    co_await boxes::Tell("I18N_MsgContent_Update_App", "", "I18N_Btn_Yes", size);
    update_app = true;
  } else if (std::exchange(content->IsFirstAlertAppUpdata, false)) {
    co_await boxes::Ask("I18N_MsgContent_Update_App", "", update_app, size);
    if (!update_app) Log("用户选择现在不更新app");
  }
}

void DownloadPatchVersionState::SetUpdateContentAsApp(const PatchVersion& pv) const {
  const PatchPoint* app = pv.GetAppPoint();
  if (!app) Fail("The version file has no application package");
  content->patchesToDownload.assign(1, *app);
}

bool DownloadPatchVersionState::SetUpdateContentAsPatch(const PatchVersion& pv) const {
  Log("开始更新资源");
  const int32_t local = content->GetlocalResVersion();
  const auto road = GetVersionUpdateRoad(pv.data, local, content->GetServerLatestResVersion().res_version);
  if (!road || road->empty()) return false;
  // A road with an expansion file that has left the version where it was would repeat for ever.
  const bool hasExpansionFile = std::ranges::count(*road, PointType::Obb, &PatchPoint::GetPointType) > 0;
  if (hasExpansionFile && !content->expansionRoadsTaken.insert(local).second) return false;
  content->patchesToDownload = *road;
  return true;
}

}  // namespace quorvel
