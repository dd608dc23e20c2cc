#pragma once

#include <memory>
#include <thread>

#include "launcher/download/download_manager.h"
#include "launcher/states/launcher_state.h"
#include "launcher/unpack/unpacker_enumerator.h"

// The launcher's states; docs/launcher.md draws the roads between them.

namespace quorvel {

/// Decides whether the unpacked data belong to the installed application.
class VeryBeginingState final : public LauncherState {
 public:
  static constexpr int kType = LauncherStateType::VeryBegining;
  using LauncherState::LauncherState;

 private:
  Routine Process() override;
  void CleanUp() override;
  /// Whether the installed package has launcher settings, which is what makes a game updatable.
  bool IsUpdatable();
  void LoadSettings();
  int Decide();
  bool HasInitedResource() const;
  bool IsAppChanged();
  /// Whether the installed data came from another package than this one, though of the same version.
  bool IsAnotherPackage();
  Unpacker& GetUnpacker();
  void SetLogUploader();
  void OnUploadDone(bool success, const std::string& fileName);

  std::optional<Unpacker> _unpacker;
  Ref<Object> onShowUploadMsgBoxCallback;
  Ref<Object> onShowUploadDoneMsgBoxCallback;
  /// Whether this pass has sent the player to the store's fetch.
  bool needAddDotDownloadObb = false;
};

/// Waits while the platform fetches the expansion files.
class FetchObbState final : public LauncherState {
 public:
  static constexpr int kType = LauncherStateType::FetchObb;
  using LauncherState::LauncherState;

 private:
  Routine Process() override;
  void ShowProcess() override;
  /// 10 on the first tick that finds the fetch finished.
  int NextState() const override;
  void CleanUp() override;
  /// Exit quits with `exitCode`: a failing one after a failed fetch, since the game did not start.
  static void Offer(std::string_view message, std::string_view button, int exitCode);
  static void _DoExitGame(int exitCode);
  static void _DoFetch();
};

/// Unpacks one expansion file, on four threads or else on the main thread.
class ExpansionUnpackState : public LauncherState {
 public:
  using LauncherState::LauncherState;
  ~ExpansionUnpackState() override;

  static bool IsErrorNeedToSwitchToMainThread(std::string_view error);

 protected:
  /// Ends once all of it is unpacked. Devices whose model contains one of `slowDevices` use no threads.
  Routine Unpack(const std::string& archive, const UnpackPrefixes& prefixes,
                 std::span<const std::string_view> slowDevices);
  /// Records that the unpacked data belong to the installed application.
  static void FinishUnpacking();

 private:
  void ShowProcess() override;
  void CleanUp() override;
  bool IsListedDevice(std::span<const std::string_view> models) const;
  Routine UnpackInThread(const UnpackPrefixes& prefixes);

 protected:
  /// Once set, the tick shows no unpacking progress any more.
  bool hideUnpackProgress = false;

 private:
  std::optional<Unpacker> _unpacker;
  std::optional<UnpackerEnumerator> _unpackerEnumerator;
  std::jthread _thread;
};

class UnpackState final : public ExpansionUnpackState {
 public:
  static constexpr int kType = LauncherStateType::Unpack;
  using ExpansionUnpackState::ExpansionUnpackState;

 private:
  Routine Process() override;
};

class UnpackPatchObbState final : public ExpansionUnpackState {
 public:
  static constexpr int kType = LauncherStateType::UnpackPatchObb;
  using ExpansionUnpackState::ExpansionUnpackState;

  /// Moves a folder's tree over another, a frame for each folder that holds files. Nothing uses it.
  static Routine DirCopy(std::string sourceFolderName, std::string destFolderName);

 private:
  Routine Process() override;
};

/// Holds the local versions against those that the directory server or the login asks for.
class CheckServerResourceVersionState final : public LauncherState {
 public:
  static constexpr int kType = LauncherStateType::CheckServerResourceVersion;
  using LauncherState::LauncherState;

 private:
  Routine Process() override;
  void CleanUp() override { ClearTempFiles(); }
  int CheckAppVersion() const;
};

/// Finds a content server that answers.
class PickCDNState final : public LauncherState {
 public:
  static constexpr int kType = LauncherStateType::PickCDN;
  static constexpr std::string_view TEST_FILE_NAME = "for_check_network_availability";
  static constexpr int32_t CHECK_CND_COUNT_COUNTS = 3;
  using LauncherState::LauncherState;

  /// The probe file's place in the temporary folder, and on a root.
  static std::string _GetLocalProductInfoPath();
  static std::string _GetRemoteFilePath(std::string_view url);

  /// Moves a random root from `cdnList` to `cdnSelecteds`; after three, or with none left, gives the default.
  static std::string PickOneCDN(std::vector<std::string>& cdnList, std::vector<std::string>& cdnSelecteds,
                                const std::string& defaultCdnRoot);

 private:
  Routine Process() override;
  void CleanUp() override { ClearTempFiles(); }
};

/// Chooses the expansion files on the game's own content servers. No other state leads here.
class SelfObbCheckServerVersionState final : public LauncherState {
 public:
  static constexpr int kType = LauncherStateType::SelfObbCheckServerVersion;
  using LauncherState::LauncherState;

  /// The first "main" and the first "patch" expansion file, in the order met.
  static std::vector<PatchPoint> GetObbVersionPointList(const std::vector<PatchPoint>& points);

 private:
  Routine Process() override;
  void CleanUp() override;
};

/// Reads the latest version file, and chooses a new application or a chain of patches.
class DownloadPatchVersionState final : public LauncherState {
 public:
  static constexpr int kType = LauncherStateType::DownloadPatchVersion;
  using LauncherState::LauncherState;

  /// The chain of the farthest steps from `localRes` to `target`, or none.
  static std::optional<std::vector<PatchPoint>> GetVersionUpdateRoad(const std::vector<PatchPoint>& points,
                                                                     int32_t localRes, int32_t target);

 private:
  Routine Process() override;
  void CleanUp() override { ClearTempFiles(); }
  Routine OfferAppUpdate(const PatchVersion& pv, bool& update_app) const;
  /// Whether the content server has a version file of `version`.
  Routine IsPublished(int32_t version, bool& published) const;
  /// Whether a step of a patch road starts at `version`.
  static bool LeavesOnARoad(const std::vector<PatchPoint>& points, int32_t version);
  /// Holds the installed files against the latest check list, as those of a version that the server does not know.
  void VerifyUnknownVersion();
  /// The box about a version file that leads nowhere; then the version check starts over.
  Routine TellDamaged(const PatchVersion& pv);
  /// False when the road is broken.
  bool SetUpdateContentAsPatch(const PatchVersion& pv) const;
  void SetUpdateContentAsApp(const PatchVersion& pv) const;
};

/// Downloads the chosen points until each has its digest.
class DownloadUpdateFilesState final : public LauncherState {
 public:
  static constexpr int kType = LauncherStateType::DownloadUpdateFiles;
  using LauncherState::LauncherState;

 private:
  Routine Process() override;
  void ShowProcess() override;
  void CleanUp() override { View().HideProgress(); }
  void ChooseAppPackage() const;
  Routine SkipPresentFiles();
  /// Ends once the disk can take what is left of the point's file.
  Routine WaitForRoom(const PatchPoint& point) const;
  Routine Download(const PatchPoint& point);
  bool Verify(const PatchPoint& point) const;
  /// A package's own address when it has one; else the point's file on the content server.
  std::string GetUrl(const PatchPoint& point) const;

  /// The folder of the temporary folder that receives the files.
  static constexpr std::string_view _tmpDir = "Patches";

  std::vector<PatchPoint> _filesToDownload;
  int64_t _finishSize = 0, _totalSize = 0, _curSize = 0;
  bool _isDownloading = false;
  int _verified_count = 0, _verifie_total_count = 0;
  std::optional<HttpEnumerator> _curRequest;
};

/// Applies the downloaded patch packages, or sends the player to the store.
class InstallPatchFilesState final : public LauncherState {
 public:
  static constexpr int kType = LauncherStateType::InstallPatchFiles;
  using LauncherState::LauncherState;

 private:
  Routine Process() override;
  void ShowProcess() override;
  void CleanUp() override { View().HideCenterText(); }
  Routine UnpackOnePatch(const std::string& zip, bool& installed);
  Routine InstallApp(const std::string& file) const;
  bool ProcessAdd(const PatchInfo::Item& item);
  void ProcessDelete(const PatchInfo::Item& item);
  /// With no link on the way, so that clearing it or unpacking into it stays inside the download folder.
  static std::string GetUnpackPath() {
    return Downloader::MakeWay(GetDownloadTempPath("patches/unpack"), Downloader::Kind::Folder);
  }
  /// In the game data folder.
  static std::string GetAbsPath(std::string_view path);

  std::optional<UnpackerEnumerator> _patch_unpacker;
  int _cur_pack_index = 0;
  /// -1 while unpacking.
  int _moving_files_count = -1;
  /// The launcher's list once more: each path as it was written, by the file that it names.
  std::map<std::string, std::string> _filesToVerify;
};

/// Checks the installed files, and only then records the new version.
class VerifyAllResFilesState final : public LauncherState {
 public:
  static constexpr int kType = LauncherStateType::VerifyAllResFiles;
  using LauncherState::LauncherState;

 private:
  Routine Process() override;
  void ShowProcess() override;
  void CleanUp() override;
  Routine CheckFiles(const std::map<std::string, std::string>& digests, bool& check_pass);
  bool CheckFile(const std::string& path, const std::string& expected) const;
  /// Whether the game data hold no file that the check list lacks.
  bool HoldsOnlyListedFiles(const std::map<std::string, std::string>& digests) const;
  /// Deletes the files that updates wrote and the verified version does not have.
  void TakeBackUnlisted(const std::map<std::string, std::string>& digests) const;
  /// `signedList` says whether the files passed a list that the server sent, which the publisher's key signed.
  void RecordVersion(int32_t version, bool signedList) const;
  /// Says that files are damaged, throws the update data away and starts over, to unpack and update afresh.
  Routine Repair();
  [[noreturn]] static void FailRepair();

  int _curentFileIndex = 0;
  int _totalFilecount = 1;
};

/// The launcher hands over in the frame in which it enters this state.
class EnterGameState final : public LauncherState {
 public:
  static constexpr int kType = LauncherStateType::EnterGame;
  using LauncherState::LauncherState;

 private:
  Routine Process() override;
};

}  // namespace quorvel
