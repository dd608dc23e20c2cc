#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/base/text/text.h"
#include "engine/scene/routine.h"
#include "foundation/finite_state_machine.h"
#include "launcher/launcher.h"
#include "launcher/launcher_view.h"
#include "launcher/versions/version_info.h"

namespace quorvel {

struct LauncherStateType : FiniteStateType {
  static constexpr int VeryBegining = 10;
  static constexpr int FetchObb = 100;
  static constexpr int PickCDN = 101;
  static constexpr int SelfObbCheckServerVersion = 110;
  static constexpr int Unpack = 200;
  static constexpr int UnpackPatchObb = 300;
  static constexpr int DownloadUpdateFiles = 1020;
  static constexpr int CheckServerResourceVersion = 1030;
  static constexpr int DownloadPatchVersion = 1040;
  static constexpr int InstallPatchFiles = 1050;
  static constexpr int VerifyAllResFiles = 1051;
  static constexpr int EnterGame = 1070;
};

/// The base of the launcher's states, and the machine's placeholder. A state does its work in `Process`, which ends
/// by setting `_nextState`. The work stops with the state; if it fails, the player is told and can only quit.
class LauncherState : public FiniteState<Weak<Launcher>> {
 public:
  LauncherState(Weak<Launcher> launcher, int type, int nextState)
      : FiniteState(launcher), _nextState(nextState), _type(type) {}
  ~LauncherState() override { _work.Stop(); }

  int GetStateType() const final { return _type; }
  void Enter(const Ref<FrameworkEvent>& e, int lastStateType) final;
  void Leave(const Ref<FrameworkEvent>& e, int nextStateType) final;

 protected:
  /// Reads a downloaded file; false counts as a failed download.
  using Reader = std::function<bool(const std::string& path)>;

  virtual Routine Process() { co_return; }
  /// Every tick.
  virtual void ShowProcess() {}
  /// What the tick answers.
  virtual int NextState() const { return _nextState; }
  virtual void CleanUp() {}

  void Log(std::string_view s) const;
  void ErrorLog(std::string_view s) const;
  static LauncherView& View() { return LauncherView::Current(); }
  template <class... Args>
  static std::string Text(std::string_view key, const Args&... args) {
    return sizeof...(args) == 0 ? View().Text(key) : text::Format(View().Text(key), args...);
  }
  /// Shows the progress bar, and tells the terminal at each tenth of the way.
  /// Shows the progress line and bar; the terminal hears of each tenth unless `tellTerminal` is false.
  void ShowBar(std::string_view text, float fraction, bool tellTerminal = true) const;

  static std::string GetGameDataPath();
  static std::string GetGameDataPath(std::string_view subpath);
  static std::string GetDownloadTempPath() { return GetDownloadTempPath(""); }
  static std::string GetDownloadTempPath(std::string_view subpath);
  /// The folders of the built-in data.
  static std::string GetBuildinPath(std::string_view subpath = "");
  static std::string GetBuildinGameDatePath(std::string_view subpath);
  static std::string GetBuildinProductDatePath(std::string_view subpath);
  /// The digest of the file's bytes, as 32 lower-case hexadecimal digits.
  static std::string GetRealFileMd5(const std::string& path);
  /// The items of a version file by their paths.
  static std::map<std::string, VersionInfo::FileItem> GetFileMapping(const VersionInfo& version_info);
  static std::string NullOrValue(const std::optional<std::string>& s) { return Launcher::NullOrValue(s); }
  /// Where a point's file is downloaded to.
  static std::string GetTargetPath(const PatchPoint& point);
  /// On the content server that has answered.
  std::string GetPatchUrlRoot() const;
  std::string GetPatchUrl(std::string_view file) const;
  /// Below the deploy folder's root, as the file's signature gives it: the same on every content server.
  static std::string GetPatchPath(std::string_view file);
  static bool IsCarrierDataNetwork();
  /// The publisher's channel, as the SDK state gives it.
  static std::string GetChannelId();
  /// Whether the player must restart the application after an update.
  bool IsRestartAsked() const;

  /// The one place where a start says what it found wrong with the home and how it mends it: in words, on the
  /// terminal and in the log, once for each finding.
  void TellRepair(std::string found) const;
  /// Gives the player back the use of the home's own folders and files that another mode kept from their owner; one
  /// that the player does not own is named, with what to do, in the box and on the terminal, and the run ends.
  Routine MendHomeAccess() const;

  void ClearAllUpdateFiles() const;
  void ClearAllUpdateData() const;
  /// Makes the next pass through the first state throw the installed data away.
  static void MarkDataAsStale();

  /// Ends once the disk has room.
  Routine CheckIsDiskFull() const;
  /// One box with the button Yes, which runs `action`; titled as an error when `is_error`.
  static Routine ShowSingleMsgBox(std::string_view message, bool is_error, Callback<void()> action);
  /// One error box whose button quits the application.
  static Routine ShowQuitErrorMsgBox(std::string message);
  /// Downloads a small file afresh into the temporary folder.
  static Routine DownloadAfresh(const std::string& url, const std::string& target, bool& success);
  /// `DownloadAfresh`, and with the publisher's key installed also the file's signature: a file that the key did not
  /// sign as the file at `signedPath` below the deploy folder fails like a failed download. Without `signedPath`, for
  /// an address whose server root is not known, the signed path must end the address's path. The digests that the
  /// signature gives for other files are kept until the next `DownloadSigned`.
  Routine DownloadSigned(const std::string& url, const std::string& target, bool& success,
                         const std::optional<std::string>& signedPath) const;
  /// Whether the server answered the `DownloadSigned` that has just ended: with the file (`success`), or with a reply
  /// that it has none. A failed network, a server that failed, and a file whose signature is missing or wrong are no
  /// answer.
  bool HasAnswered(bool success) const;
  /// Whether the version file that the launcher installs from named this file with these bytes; always true without a
  /// key.
  bool IsSignedFile(const std::string& path) const;
  /// Makes the version file of the last `DownloadSigned` the one that the launcher installs from: the files that
  /// `IsSignedFile` passes are those that its signature gives, and no other version file's.
  void InstallFromLastSigned() const;
  /// With the publisher's key, the signed version installed when `latest` names a version below it, or none.
  static std::optional<int32_t> SignedVersionAbove(int32_t latest);
  /// With the publisher's key, whether `reply` names a latest version below the signed one installed: a signed reply
  /// of the past, replayed so that the game would go back to an older version.
  bool IsReplayed(const DirServerInfo& reply) const;
  /// Counts what the last `DownloadSigned` brought as a file that cannot be read.
  void RefuseAsUnreadable() const;
  /// Asks the player whether to try again after the last failure of a `DownloadSigned` or of reading what it brought,
  /// in words that name that failure; No quits with a failing status. "Network error" is for a download that failed,
  /// a server's answer that it has no such file included.
  Routine AskToTryAgain() const;
  /// Tells, with the one button Retry, that the check list did not come, in the words that name the last failure of a
  /// `DownloadSigned` or of reading what it brought, as `AskToTryAgain` does.
  Routine TellCheckListFailed() const;
  /// Ends once `read` has accepted the signed file. After every third failure the player may try on or quit, and the
  /// next three attempts wait for room on the disk first when `checkDiskOnRetry`.
  Routine DownloadUntilRead(const std::string& url, const std::string& target, const Reader& read,
                            bool checkDiskOnRetry = true) const;
  /// The directory server's address for a login's latest version, and where its reply is downloaded to.
  static std::string GetDownloadDirserverUrl(const std::optional<std::string>& openid);
  static std::string GetTargetFilePath();
  /// Ends once the product configuration holds a fresh reply of the directory server.
  Routine _CheckServerNewestVersion(bool checkDiskOnRetry = true) const;
  /// Ends once one of the reply's content servers has answered; when none does, the player may try again or quit.
  Routine CheckServers() const;
  static void ClearTempFiles();
  /// Sets the launcher to hold every installed file against the check list of the installed version.
  void VerifyDamagedData() const;
  /// Notes the game data as damaged when a file that the check list kept for `version` names is missing or lies
  /// behind a link, or is a mapping that differs from its digest: the client would play the built-in file in place of
  /// a missing one, and a mapping that still parses would lose the names that it no longer gives. A kept list that
  /// cannot be read (missing, damaged, too large, a folder) sets `keptListUnreadable`: without it nothing would check
  /// the installed files again.
  void CheckInstalledFiles(int32_t version) const;
  /// `path` below the game data, to be written or deleted. A link on the way is removed, and noted as damage: what
  /// only the link held is gone, so the tree equals no version until every file is verified.
  std::optional<std::string> OwnGameDataPath(std::string_view path) const;
  /// `OwnGameDataPath` for a file to be written: a file where a folder on the way belongs, or a folder where the
  /// installed version has the file, is removed and noted as damage, as a link is, so that an update resumed on a
  /// damaged tree installs; a file that the installed version has stays.
  std::optional<std::string> GameDataPathForFile(std::string_view path) const;

  int _nextState;
  /// Whether the box about a full disk is up.
  mutable bool _is_error_msgbox_show = false;

 private:
  int OnTick(float deltaTime) final;
  Routine Supervise();
  std::string ClassName() const;
  /// The text of the box that names the last refusal of a file that came, or empty for a download that failed or an
  /// older version offered.
  std::string_view RefusalText() const;

  const int _type;
  Routine _work;
  /// The tenth of the progress that the terminal was last told of.
  mutable int _shownTenth = -1;
  /// The status of the reply with the file itself at the last `DownloadSigned`, never that of its signature.
  mutable int _fileStatus = 0;
  /// Why the last attempt failed. A server that says that it has no such file has failed the download, as a network
  /// that fails has.
  enum class Refusal { Network, Unsigned, Unreadable, Older };
  mutable Refusal _refusal = Refusal::Network;
  /// With `Refusal::Older`: the latest version that the directory server named.
  mutable int32_t _offeredVersion = 0;
  /// The SHA-256 of each file that the signature of the last `DownloadSigned` names, by file name.
  mutable std::map<std::string, std::string> _lastDigests;
};

}  // namespace quorvel
