#pragma once

#include <string>

#include "launcher/versions/patch_version.h"

namespace quorvel {

/// One product in a deploy folder. The first three names are those of its launcher settings.
struct DeployTarget {
  std::string deploy_root;
  std::string branch = "main";
  std::string channel = "notset";
  std::string purpose = "inner";
  /// "aos" or "ios".
  std::string platform = "aos";
  std::string app_version = "1.0";
};

/// Writes what a content server publishes for one resource version (docs/formats/patch.md).
/// The operations that answer a flag log their failure; the others throw.
class PatchVersionCreater {
 public:
  /// The folders and version file name of the layout with a folder for each application version.
  static constexpr std::string_view APP_DIR = "app";
  static constexpr std::string_view PATCH_DIR = "patches";
  static constexpr std::string_view PATCH_VERSION_FILENAME = "version_{0}.{1}.json";

  PatchVersionCreater(DeployTarget target, int32_t to_version);

  /// The base version of the application package; the target version unless it is set.
  void SetAppResVersion(int32_t version) { _app_res_version = version; }
  /// The folder of the resource trees.
  void SetResourceRoot(std::string res_root) { _resource_root = std::move(res_root); }

  /// The version file of a new application package, which must lie at `GetAppFullPath`.
  void CreateAppVersionFile(std::string_view bundleID) const;
  /// Starts the target's version file from an older one.
  bool InitPatchVersionDir(int32_t from_version) const;
  bool AddPatchFromVersion(int32_t from_version) const;
  void CreateFullFilesCheckList() const;
  /// Adds the two expansion files of the target version that lie in the folder `obbFilePath`.
  bool CreateObbVersion(std::string_view packageName, std::string_view obbFilePath) const;

  /// The layout with a folder for each application version: without a resource root an application's version file,
  /// with one a patch from `last_res_version`.
  static void DeplayPatch(const DeployTarget& target, int32_t res_version, std::string_view bundleID,
                          bool remove_jump_point, const std::string& resource_root, int32_t last_res_version);

  /// The folder that the content servers mirror, and the target's folder in it.
  const std::string& GetDeployRoot() const { return _target.deploy_root; }
  std::string GetRootPath() const;
  std::string GetPatchPath(int32_t version) const;
  std::string GetTargetPath() const { return GetPatchPath(_to_res_version); }
  std::string GetAppFullPath() const;
  /// In a version's folder: its version file, and the package that leads from `from_version` to the target.
  static std::string GetPatchVersionFileName(int32_t version);
  std::string GetPatchZipFileName(int32_t from_version) const;
  /// The application point of `app_pv` replaces the first one of `patch_pv`; nothing changes when either has none.
  static void MergePatchVersion(const PatchVersion& app_pv, PatchVersion& patch_pv);

 private:
  std::string VersionFile(int32_t version) const;
  /// The points of the application package and of those of its expansion files that exist; `deployLayout` also
  /// logs each expansion file found, as the second layout does.
  void AddAndroidPoints(PatchVersion& file, std::string_view bundleID, bool deployLayout = false) const;
  /// Saves `source`, as changed by `change`, as the target's version file.
  template <class Change>
  bool Rewrite(const std::string& source, std::string_view whenMissing, Change change) const;

  DeployTarget _target;
  int32_t _to_res_version;
  int32_t _app_res_version;
  std::string _resource_root;
};

}  // namespace quorvel
