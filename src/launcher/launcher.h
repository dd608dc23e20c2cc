#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/application.h"
#include "launcher/versions/patch_version.h"

namespace quorvel {

class LauncherFSM;
struct CheckList;
struct DirServerInfo;

/// The first application of every start. It brings the installed data up to date, then hands over to the client.
/// Its states (docs/launcher.md) share what they learn through its public fields.
class Launcher final : public Object, public IApplication {
 public:
  using Text = std::optional<std::string>;

  /// The last two numbers of a dotted version text. One that cannot be read is logged and counts as 0.
  struct Version {
    Version() = default;
    explicit Version(std::string_view version);

    int32_t base_version = 0;
    int32_t res_version = 0;
    std::string whole_version;
  };

  /// In the product data folder: the resource version that is installed, and the one that was unpacked.
  static constexpr std::string_view CUR_VERSION_FILE_NAME = "cur_version";
  static constexpr std::string_view BASE_VERSION_FILE_NAME = "base_version";
  static constexpr std::string_view CUR_VERSION_FILE_NAME_STATIC = CUR_VERSION_FILE_NAME;
  static constexpr std::string_view APP_NEED_EXTERN_RES = "need_extern_res";
  /// In the product data of a package and its expansion files, as the packer writes it: a digest of what they hold,
  /// which tells a package apart from another of the same version.
  static constexpr std::string_view PACKAGE_ID_FILE_NAME = "package_id";

  /// The launcher of start-up.
  Launcher();
  /// After a login, `data` holds the latest and the minimum version that the login asks for.
  explicit Launcher(const MainState::ApplicationData& data);
  ~Launcher() override;

  bool IsLauncher() const override { return true; }
  bool Inited() const override { return _inited; }
  void Init() override;
  void Release() override;
  void Update() override;
  void LateUpdate() override {}
  void FixedUpdate() override {}
  void OnFocus(bool) override {}
  void OnPause(bool) override {}

  /// One of `LauncherStateType`.
  int StateType() const;

  /// These throw when the file is missing or holds no integer.
  int32_t GetlocalResVersion();
  int32_t GetLocalBaseVersion();
  void ModifyLocalResVersion(int32_t new_version);
  /// Notes on disk that the game data are between two versions, until `ModifyLocalResVersion`.
  static void BeginUpdate(int32_t version);
  /// The version of an update that has begun and was never verified, or none.
  std::optional<int32_t> UnfinishedUpdate();
  /// Notes on disk the game-data paths that an update is about to write or delete, until `ModifyLocalResVersion`.
  static void NoteUpdateWrites(const std::vector<std::string>& paths);
  /// The paths that updates have written or deleted since the installed version was verified.
  static std::vector<std::string> UpdateWrites();
  /// The highest resource version verified against a check list that the publisher's key signed, or none. It lies
  /// beside the product data folder, so that it outlives every wipe of that folder and a damaged `cur_version`, and a
  /// replayed reply of the directory server is known as one. Only the package's keys' notes count.
  static std::optional<int32_t> SignedVersion();
  /// The files that note the signed version, one for each of the package's keys.
  static std::vector<std::string> SignedVersionNotes();
  /// Raises the signed version to `version`; a lower one leaves it as it is.
  static void NoteSignedVersion(int32_t version);

  /// The check list of `version` as the installed files were last held to it, or none. The unpacked version's comes
  /// with the expansion file, and each verification keeps the list that the files passed.
  static std::optional<CheckList> InstalledCheckList(int32_t version);
  /// The check list kept with the installed files, of whichever version, and that version; none when none reads.
  static std::optional<std::pair<int32_t, CheckList>> KeptCheckList();
  /// Whether nothing stands in the place of the kept list of `version`, and the list of another version is kept.
  static bool KeepsCheckListOfAnotherVersion(int32_t version);
  /// Keeps `list` as the installed version's, in place of any other.
  static void KeepInstalledCheckList(const CheckList& list, int32_t version);

  /// None for an absent or empty text.
  static std::optional<Version> ParseVersion(const Text& version);
  void SetServerVersion(const DirServerInfo& info);
  /// An absent text gives the empty version (both numbers 0), never the one that was there before.
  void SetServerVersion(const Text& lastest, const Text& min);
  /// The whole latest version text of the directory server's last reply; a login's versions do not replace it.
  const std::string& AppVersion() const { return _appVersion; }
  const Version& GetServerLatestResVersion() const { return _serverLatestVersion; }
  const Version& GetServerMinResVersion() const { return _serverMinVersion; }
  const Text& LatestVersionFromLogin() const { return _latestVersionFromLogin; }
  const Text& MinVersionFromLogin() const { return _minVersionFromLogin; }

  void ResetServerData();
  std::string GetResourceUrl(std::string_view file) const;
  /// Forgets the local resource version and the chosen downloads.
  void Clear();

  static std::string GetProductDataPath(std::string_view sub_path);
  /// Below the game data folder's name, not its full path.
  static std::string GetGameDatePath(std::string_view sub_path);
  /// The root picked at random last; fails when none has been picked.
  const std::string& GetResourceCDN() const;
  bool IsAOS() const { return true; }
  bool IsIOS() const { return is_debuging_ios; }
  static void QuitApplication();
  static std::string NullOrValue(const Text& s) { return s.value_or("null"); }
  static std::vector<PatchPoint> GetPatchDownloadList() { return {}; }
  static void CopyAudioFiles(std::string_view from_dir, std::string_view to_dir,
                             std::span<const std::string_view> file_list);
  /// From the launch audio folder or from the game data; a game without that package starts in silence.
  static void PlayLoadingMusic(bool isWhenLaunching);

  const bool IsFromLogin;
  /// The platform branches of the launcher; the iOS ones are off.
  bool is_debuging_ios = false;
  bool is_debuging_aos = false;
  /// Whether the optional application update may still be offered.
  bool IsFirstAlertAppUpdata = true;
  /// Whether a login that asks for an older version may still throw the installed data away.
  bool mayForceUnpack = true;
  /// The installed resource version cannot be read, so the installed tree is held against the latest check list.
  bool verifyUnknownVersion = false;
  /// A read of the installed game data has failed its check, so the tree is held against its version's check list.
  bool verifyDamagedData = false;
  /// The check list kept beside the installed version cannot be read, so the start's check of the installed files
  /// waits for a verification of every file, which keeps the list again.
  bool keptListUnreadable = false;
  /// The content-server roots picked at random so far, and the root that has answered.
  std::vector<std::string> cdnSelecteds;
  std::string resourceServer;
  std::vector<PatchPoint> patchesToDownload;
  /// The local versions from which a road with an expansion file has been taken.
  std::set<int32_t> expansionRoadsTaken;
  /// What the installed patches have written. None verifies every file of the check list.
  std::optional<std::vector<std::string>> filesToVerify;
  /// The SHA-256 of each file that the signed version file installed from names, by file name, as its signature gives
  /// them.
  std::map<std::string, std::string> signedDigests;
  /// Whether something in the way below the game data (a link, or a file or folder of the wrong kind) has been
  /// removed, which leaves the tree equal to no version until every file is verified.
  bool removedInTheWay = false;
  /// Whether this launcher has said how a game starts afresh in a home where another game is installed.
  bool toldHowToStartAfresh = false;
  /// What this launcher has told the terminal that it found and mended.
  std::set<std::string> toldRepairs;
  /// How far the progress bar stood when it was last shown.
  float shownProgress = 0;

 private:
  Ref<LauncherFSM> _fsm;
  bool _inited = false;
  Text _latestVersionFromLogin, _minVersionFromLogin;
  int32_t LocalResVersion = -1;
  int32_t LocalBaseVersion = -1;
  Version _serverMinVersion, _serverLatestVersion;
  std::string _appVersion;
};

}  // namespace quorvel
