#include "launcher/launcher.h"

#include "audio/audio_engine.h"
#include "core/game_hooks.h"
#include "engine/base/text/text.h"
#include "engine/platform/home_files.h"
#include "engine/platform/signing.h"
#include "engine/reflect/value.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "foundation/console.h"
#include "foundation/file_util.h"
#include "foundation/path_tools.h"
#include "launcher/download/download_manager.h"
#include "launcher/expansion_files.h"
#include "launcher/states/states.h"
#include "launcher/versions/check_list.h"
#include "sdk/config/dir_server_info.h"
#include "sdk/config/product_config.h"

namespace quorvel {

class LauncherFSM final : public FiniteStateMachine<Weak<Launcher>> {
 public:
  using FiniteStateMachine::FiniteStateMachine;

 private:
  Ref<State> CreateState(int stateType) override {
    return Make<VeryBeginingState, FetchObbState, PickCDNState, SelfObbCheckServerVersionState, UnpackState,
                UnpackPatchObbState, DownloadUpdateFilesState, CheckServerResourceVersionState,
                DownloadPatchVersionState, InstallPatchFilesState, VerifyAllResFilesState, EnterGameState>(stateType);
  }
  Ref<State> CreateDefaultState() override {
    return MakeRef<LauncherState>(content, LauncherStateType::Default, LauncherStateType::VeryBegining);
  }

  template <class First, class... Rest>
  Ref<State> Make(int stateType) {
    if (stateType == First::kType) return MakeRef<First>(content, stateType, stateType);
    if constexpr (sizeof...(Rest) > 0) return Make<Rest...>(stateType);
    return CreateDefaultState();
  }
};

namespace {

constexpr std::string_view kUpdateMarker = "installing_version";
constexpr std::string_view kUpdateWrites = "installing_files";
constexpr std::string_view kSignedVersion = "signed_version";
/// Longer than any decimal int32, so that a damaged file is never read whole.
constexpr int64_t kMaxVersionFileSize = 64;
/// Far more than the paths of any update, so that a damaged note is never read whole.
constexpr int64_t kMaxNoteSize = int64_t{64} << 20;

int32_t CachedVersion(int32_t& cache, std::string_view file) {
  if (cache != -1) return cache;
  const std::string path = Launcher::GetProductDataPath(file);
  const HomeFiles::Reading reading = HomeFiles::Read(path, kMaxVersionFileSize);
  if (!reading.bytes) Fail<FormatFailure>("{} {}", path, reading.why);
  const std::optional<int32_t> version = text::TryParse<int32_t>(AsText(*reading.bytes));
  if (!version) Fail<FormatFailure>("{} holds no version", path);
  cache = *version;
  return cache;
}

/// Beside the product data folder rather than in it: every repair and every fresh unpack wipes that folder, and the
/// note must outlive them, or a replayed reply of the past would be taken after the next wipe. Each of the publisher's
/// keys has its own, so that games of other publishers in one home never raise each other's floor, and a game whose
/// next application drops a key keeps the floor that the key it keeps has seen.
std::string SignedVersionPath(std::string_view key) {
  return files::Join(files::Parent(PathTools::ProductDataPath()),
                     fmt::format("{}.{}", kSignedVersion, Signing::Sha256(AsBytes(key)).substr(0, 16)));
}

Launcher::Text TextAt(const MainState::ApplicationData& data, size_t index) {
  if (index >= data.size() || data[index].IsNone()) return std::nullopt;
  return data[index].ToString();
}

}  // namespace

Launcher::Version::Version(std::string_view version) : whole_version(version) {
  try {
    const std::vector<std::string> parts = text::Split(version, '.');
    res_version = text::Parse<int32_t>(parts.back());
    base_version = text::Parse<int32_t>(At(parts, std::ssize(parts) - 2));
  } catch (const Failure& failure) {
    Console::Error::WriteLine("{0}:::version={1}", failure.what(), version);
  }
}

Launcher::Launcher() : Launcher(MainState::ApplicationData{}) {}

// A return to the launcher without any data is a plain start, not a login with no versions to read.
Launcher::Launcher(const MainState::ApplicationData& data)
    : IsFromLogin(!data.empty()), _latestVersionFromLogin(TextAt(data, 0)), _minVersionFromLogin(TextAt(data, 1)) {
  if (!IsFromLogin) return;
  Console::WriteLine("new Launcher() _latestVersionFromLogin={0} _minVersionFromLogin={1}",
                     NullOrValue(_latestVersionFromLogin), NullOrValue(_minVersionFromLogin));
}

Launcher::~Launcher() = default;

void Launcher::Init() {
  PlayLoadingMusic(true);
  DownloadManager::Instance().Init();
  _fsm = MakeRef<LauncherFSM>(this);
  _fsm->Reset();
  _inited = true;
}

// The last state is not left, so the windows stay up until the game takes over.
void Launcher::Release() {
  _fsm = nullptr;
  DownloadManager::Instance().Release();
}

void Launcher::Update() {
  const Ref self(this);
  _fsm->Tick(Time::Delta());
  if (StateType() != LauncherStateType::EnterGame) return;
  MainState::applicationState = MainState::ApplicationState::ClientStage;
  MainState::ChangeApplication(GameQuery::GameClient());
}

int Launcher::StateType() const { return _fsm ? _fsm->GetStateType() : LauncherStateType::Default; }

int32_t Launcher::GetlocalResVersion() { return CachedVersion(LocalResVersion, CUR_VERSION_FILE_NAME); }
int32_t Launcher::GetLocalBaseVersion() { return CachedVersion(LocalBaseVersion, BASE_VERSION_FILE_NAME); }

void Launcher::ModifyLocalResVersion(int32_t new_version) {
  const std::string path = HomeFiles::MakeWay(GetProductDataPath(CUR_VERSION_FILE_NAME), HomeFiles::Way::File);
  files::WriteText(path, std::to_string(new_version));
  LocalResVersion = new_version;
  FileUtil::SafeDelete(GetProductDataPath(kUpdateMarker));
  FileUtil::SafeDelete(GetProductDataPath(kUpdateWrites));
}

std::vector<std::string> Launcher::SignedVersionNotes() {
  std::vector<std::string> notes;
  for (const std::string& key : ProductConfig::Instance().PublicKeys()) notes.push_back(SignedVersionPath(key));
  return notes;
}

std::optional<int32_t> Launcher::SignedVersion() {
  std::optional<int32_t> highest;
  for (const std::string& path : SignedVersionNotes()) {
    const std::optional<std::string> text = HomeFiles::ReadText(path, kMaxVersionFileSize);
    const std::optional<int32_t> noted = text ? text::TryParse<int32_t>(*text) : std::nullopt;
    if (noted && (!highest || *noted > *highest)) highest = noted;
  }
  return highest;
}

void Launcher::NoteSignedVersion(int32_t version) {
  // Only ever raised: a version below it is never installed with the key, so a lower one is never verified.
  if (SignedVersion().value_or(version) > version) return;
  for (const std::string& path : SignedVersionNotes()) {
    files::WriteText(HomeFiles::MakeWay(path, HomeFiles::Way::File), std::to_string(version));
  }
}

void Launcher::NoteUpdateWrites(const std::vector<std::string>& paths) {
  std::string lines;
  for (const std::string& path : paths) {
    if (path.find_first_of("\r\n") == std::string::npos) lines += path + "\n";
  }
  files::Append(HomeFiles::MakeWay(GetProductDataPath(kUpdateWrites), HomeFiles::Way::File), AsBytes(lines));
}

std::vector<std::string> Launcher::UpdateWrites() {
  const std::optional<std::string> noted = HomeFiles::ReadText(GetProductDataPath(kUpdateWrites), kMaxNoteSize);
  if (!noted) return {};
  std::vector<std::string> paths = text::Lines(*noted);
  std::erase(paths, "");
  std::ranges::sort(paths);
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

void Launcher::BeginUpdate(int32_t version) {
  files::WriteText(HomeFiles::MakeWay(GetProductDataPath(kUpdateMarker), HomeFiles::Way::File),
                   std::to_string(version));
}

std::optional<int32_t> Launcher::UnfinishedUpdate() {
  const HomeFiles::Reading marker = HomeFiles::Read(GetProductDataPath(kUpdateMarker), kMaxVersionFileSize);
  if (marker.Missing()) return std::nullopt;
  // A marker that cannot be read still marks an update that did not finish.
  const int32_t version = marker.bytes ? text::TryParse<int32_t>(AsText(*marker.bytes)).value_or(-1) : -1;
  return version == GetlocalResVersion() ? std::nullopt : std::optional(version);
}

std::optional<CheckList> Launcher::InstalledCheckList(int32_t version) {
  const std::string path = GetProductDataPath(PatchVersion::Gen_ALL_FILES_CHECK_LIST_FILE_NAME(version));
  return HomeFiles::Reached(path) == HomeFiles::Kind::File ? CheckList::Read(path) : std::nullopt;
}

namespace {

/// The kept lists of every version.
std::vector<std::string> KeptCheckLists(std::string_view kept) {
  const std::string others = std::string(kept.substr(0, kept.find_first_of("-0123456789"))) + "*";
  return files::ListFiles(PathTools::ProductDataPath(), files::Depth::Top, others);
}

}  // namespace

std::optional<std::pair<int32_t, CheckList>> Launcher::KeptCheckList() {
  const std::string any = PatchVersion::Gen_ALL_FILES_CHECK_LIST_FILE_NAME(0);
  const std::string_view prefix = std::string_view(any).substr(0, any.find('0'));
  const std::string_view suffix = std::string_view(any).substr(any.find('0') + 1);
  for (const std::string& file : KeptCheckLists(any)) {
    const std::string name = files::Name(file);
    if (!name.ends_with(suffix)) continue;
    const std::optional<int32_t> version = text::TryParse<int32_t>(
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
    // Only the name that the version gives is that version's list.
    if (!version || name != PatchVersion::Gen_ALL_FILES_CHECK_LIST_FILE_NAME(*version)) continue;
    if (std::optional<CheckList> list = InstalledCheckList(*version)) return std::pair(*version, std::move(*list));
  }
  return std::nullopt;
}

bool Launcher::KeepsCheckListOfAnotherVersion(int32_t version) {
  const std::string kept = PatchVersion::Gen_ALL_FILES_CHECK_LIST_FILE_NAME(version);
  const std::string path = GetProductDataPath(kept);
  return !HomeFiles::Exists(path) && !KeptCheckLists(kept).empty();
}

void Launcher::KeepInstalledCheckList(const CheckList& list, int32_t version) {
  const std::string kept = PatchVersion::Gen_ALL_FILES_CHECK_LIST_FILE_NAME(version);
  files::WriteText(HomeFiles::MakeWay(GetProductDataPath(kept), HomeFiles::Way::File), list.Text());
  for (const std::string& file : KeptCheckLists(kept)) {
    if (files::Name(file) != kept) FileUtil::SafeDelete(file);
  }
}

std::optional<Launcher::Version> Launcher::ParseVersion(const Text& version) {
  if (!version || version->empty()) return std::nullopt;
  return Version(*version);
}

void Launcher::SetServerVersion(const DirServerInfo& info) {
  SetServerVersion(info.GetLatestVersion(), info.GetMinVersion());
  _appVersion = info.GetLatestVersion();
}

void Launcher::SetServerVersion(const Text& lastest, const Text& min) {
  // A reply without a version gives none, never the one of an earlier reply.
  _serverLatestVersion = ParseVersion(lastest).value_or(Version());
  _serverMinVersion = ParseVersion(min).value_or(Version());
}

void Launcher::ResetServerData() {
  resourceServer.clear();
  cdnSelecteds.clear();
}

std::string Launcher::GetResourceUrl(std::string_view file) const {
  return PathTools::Combine(resourceServer, file, true);
}

void Launcher::Clear() {
  LocalResVersion = -1;
  verifyUnknownVersion = false;
  verifyDamagedData = false;
  keptListUnreadable = false;
  removedInTheWay = false;
  patchesToDownload.clear();
  cdnSelecteds.clear();
}

std::string Launcher::GetProductDataPath(std::string_view sub_path) {
  return files::Join(PathTools::ProductDataPath(), sub_path);
}

std::string Launcher::GetGameDatePath(std::string_view sub_path) {
  return files::Join(PathTools::GameDataDir, sub_path);
}

const std::string& Launcher::GetResourceCDN() const {
  if (cdnSelecteds.empty()) Fail("No content server has been picked");
  return cdnSelecteds.back();
}

void Launcher::QuitApplication() {
  Log::Error("QuitApplication!");
  Engine::Quit();
}

void Launcher::CopyAudioFiles(std::string_view from_dir, std::string_view to_dir,
                              std::span<const std::string_view> file_list) {
  PathTools::MakeSureDirs(to_dir);
  for (const std::string_view name : file_list) {
    FileUtil::SafeCopy(files::Join(from_dir, name), files::Join(to_dir, name));
  }
}

void Launcher::PlayLoadingMusic(bool isWhenLaunching) {
  constexpr std::string_view kPackage = "loding_music.pck";
  AudioEngine::ResetBasePath(isWhenLaunching);
  const std::string folder = isWhenLaunching ? AudioEngine::BasePathWhenLaunching() : AudioEngine::BasePath();
  // Loading music is optional game data: a game that ships none starts in silence, not with a failed load at each
  // start.
  if (!files::IsFile(files::Join(folder, kPackage))) return;
  AudioEngine::LoadFilePackage(kPackage);
  AudioEngine::LoadBank("loding_music.bnk");
  AudioEngine::PlayBGM("Play_Loding_music");
}

}  // namespace quorvel
