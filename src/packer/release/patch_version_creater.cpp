/*
 * Publishes a resource version: builds patch packages and check lists, and records packages as
 * points in a version file. In the first of two layouts, `InitPatchVersionDir` makes the target's
 * version file, and `AddPatchFromVersion` and `CreateObbVersion` then read it, add points and save
 * it again through `Rewrite`. In the second, the static `DeplayPatch` does such work in one call.
 * Packages are written and measured before the version file is saved, so a failure among them
 * leaves that file as it was.
 */
#include "packer/release/patch_version_creater.h"

#include "engine/base/failure.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "foundation/md5_digest.h"
#include "foundation/path_tools.h"
#include "launcher/versions/check_list.h"
#include "packer/release/patch_creater.h"

namespace quorvel {
namespace {

constexpr int32_t kAny = PatchPoint::kAnyVersion;
// Each kind is both a part of an expansion file's name and the name stored with its point.
constexpr const char* kObbKinds[] = {"main", "patch"};

PatchVersion Read(const std::string& path) {
  std::optional<PatchVersion> file = PatchVersion::SerilizeFromFile(path);
  if (!file) Fail<FormatFailure>("{} is no version file", path);
  return *std::move(file);
}

void Save(const PatchVersion& file, const std::string& path) {
  file.SaveTo(path);
  Log::Info("执行完成：{}", path);
}

void AddFile(PatchVersion& file, PointType type, int32_t from, int32_t to, const std::string& path,
             const char* obbName = "") {
  // Said here in words a publisher reads, before the digest's own complaint.
  if (!files::IsFile(path)) Fail<IoFailure>("There is no file {} to publish", path);
  file.AddPatchPoint(type, from, to, files::Size(path), Md5Calulator::FromFileByStream(path), "", obbName);
}

void AddPatch(PatchVersion& file, const std::string& trees, int32_t from, int32_t to, const std::string& package) {
  // The package must be finished before `AddFile`, which reads its size and digest from the disk.
  PatchCreater(trees, files::Parent(package)).CreatePatchFile(from, to, files::Name(package));
  AddFile(file, PointType::Patch, from, to, package);
}

}  // namespace

PatchVersionCreater::PatchVersionCreater(DeployTarget target, int32_t to_version)
    : _target(std::move(target)), _to_res_version(to_version), _app_res_version(to_version) {
  // `Read` and `Save` are reached only once an instance exists, in `DeplayPatch` too, so this call
  // precedes both.
  DescribePatchFiles(reflect::Types());
}

std::string PatchVersionCreater::GetRootPath() const {
  return PathTools::Combine(_target.deploy_root, _target.branch, _target.channel, _target.purpose, _target.platform);
}

std::string PatchVersionCreater::GetPatchPath(int32_t version) const { return files::Parent(VersionFile(version)); }

std::string PatchVersionCreater::VersionFile(int32_t version) const {
  return files::Join(GetRootPath(), PatchVersion::GenVersionFilePath(version));
}

std::string PatchVersionCreater::GetAppFullPath() const {
  return files::Join(GetRootPath(), PatchVersion::GenAppFilePath(_target.app_version, _app_res_version));
}

std::string PatchVersionCreater::GetPatchVersionFileName(int32_t version) {
  return fmt::format("version_{0}.json", version);
}

std::string PatchVersionCreater::GetPatchZipFileName(int32_t from_version) const {
  // From 3 to a target of 5 this is "3_5.zip".
  return fmt::format("{0}_{1}.zip", from_version, _to_res_version);
}

void PatchVersionCreater::MergePatchVersion(const PatchVersion& app_pv, PatchVersion& patch_pv) {
  if (const PatchPoint* app = app_pv.GetAppPoint(); app && patch_pv.GetAppPoint()) patch_pv.SetAppPoint(*app);
}

void PatchVersionCreater::AddAndroidPoints(PatchVersion& file, std::string_view bundleID, bool deployLayout) const {
  // The application package must exist, or `AddFile` throws; a missing expansion file is merely
  // passed over below.
  AddFile(file, PointType::App, kAny, _app_res_version, GetAppFullPath());
  for (const char* kind : kObbKinds) {
    const std::string path = files::Join(GetRootPath(), PatchVersion::GenObbFilePath(kind, _app_res_version, bundleID));
    Log::Info("TryGetObbFileInfo:{}", path);
    if (!files::IsFile(path)) continue;
    if (deployLayout) Log::Info("obb file info:{}", path);
    AddFile(file, PointType::Obb, kAny, _app_res_version, path, kind);
    Log::Info("添加obb信息：{}", path);
  }
}

void PatchVersionCreater::CreateAppVersionFile(std::string_view bundleID) const {
  PatchVersion file{_target.app_version, _app_res_version, _app_res_version, {}};
  if (_target.platform == "aos") {
    AddAndroidPoints(file, bundleID);
  } else {
    file.AddPatchPoint(PointType::App, kAny, _app_res_version, 0, "");
  }
  // The folder follows the target version, the file name the application's: with 5 and 3, the name
  // made for 3 lies in the folder of 5.
  Save(file, files::Join(GetTargetPath(), files::Name(VersionFile(_app_res_version))));
}

// Failures end here: a missing source, or anything that `change` throws, is logged and answered
// with false before `Save` is reached. The result goes to the target's file, whichever file it was
// read from.
template <class Change>
bool PatchVersionCreater::Rewrite(const std::string& source, std::string_view whenMissing, Change change) const try {
  if (!files::IsFile(source)) {
    Log::Error("{}{} (the version file {} is missing, so nothing was written)", whenMissing, source, source);
    return false;
  }
  PatchVersion file = Read(source);
  file.appVersion = _target.app_version;
  file.resVersion = _to_res_version;
  change(file);
  Save(file, VersionFile(_to_res_version));
  return true;
} catch (const std::exception& failure) {
  Log::Error("Exception:{} (the version file {} was not rewritten)", failure.what(), source);
  return false;
}

bool PatchVersionCreater::InitPatchVersionDir(int32_t from_version) const {
  return Rewrite(VersionFile(from_version), "初始化patch目录必须有基础版本， 基础版本不存在： ",
                 [&](PatchVersion& file) {
                   file.RemoveJumpPoints();
                   if (!files::IsFile(VersionFile(_to_res_version))) return;
                   // The target's file may already hold the point of its own application package.
                   // Saving the older file's points over it would lose that one, so it is carried
                   // over first.
                   MergePatchVersion(Read(VersionFile(_to_res_version)), file);
                 });
}

bool PatchVersionCreater::AddPatchFromVersion(int32_t from_version) const {
  const std::string package = files::Join(GetRootPath(), PatchVersion::GenPatchFilePath(from_version, _to_res_version));
  // A patch from 3 to 5 compares the folders "3" and "5" of `_resource_root`, so `SetResourceRoot`
  // must be called first.
  return Rewrite(VersionFile(_to_res_version), "增加版本跳转补丁包，目标目录必须有version文件， 文件不存在： ",
                 [&](PatchVersion& file) { AddPatch(file, _resource_root, from_version, _to_res_version, package); });
}

void PatchVersionCreater::CreateFullFilesCheckList() const {
  const std::string path = files::Join(GetRootPath(), PatchVersion::GenCheckListFilePath(_to_res_version));
  CheckList::OfTree(files::Join(_resource_root, std::to_string(_to_res_version))).Save(path);
  Log::Info("创建校验列表：{}", path);
}

bool PatchVersionCreater::CreateObbVersion(std::string_view packageName, std::string_view obbFilePath) const {
  const int32_t version = _to_res_version;
  return Rewrite(VersionFile(version), "创建全资源obb，目标目录必须有version文件， 文件不存在： ",
                 [&](PatchVersion& file) {
                   for (const char* kind : kObbKinds) {
                     const std::string name = files::Name(PatchVersion::GenObbFilePath(kind, version, packageName));
                     // Unlike in `AddAndroidPoints`, both files must exist: if one is missing,
                     // `AddFile` throws and neither point is saved. The points start at the target
                     // version itself, not at any version.
                     AddFile(file, PointType::Obb, version, version, files::Join(obbFilePath, name), kind);
                   }
                 });
}

void PatchVersionCreater::DeplayPatch(const DeployTarget& target, int32_t res_version, std::string_view bundleID,
                                      bool remove_jump_point, const std::string& resource_root,
                                      int32_t last_res_version) {
  const PatchVersionCreater creater(target, res_version);
  const auto fileOf = [&](int32_t version) {
    // Application "1.0" and version 5 give "patches/1.0/5/version_1.0.5.json" below the root path.
    return fmt::format("{0}/{1}/{2}/{3}/{4}", creater.GetRootPath(), PATCH_DIR, target.app_version, version,
                       fmt::format(fmt::runtime(PATCH_VERSION_FILENAME), target.app_version, version));
  };
  const std::string path = fileOf(res_version);
  PatchVersion file;
  if (!resource_root.empty()) {
    // A file that this version already has is extended; failing that, the older version's file is
    // the base, and without either an empty one.
    const std::string extended = files::IsFile(path) ? path : fileOf(last_res_version);
    if (files::IsFile(extended)) file = Read(extended);
    const std::string name = fmt::format("{0}.{1}_{2}.zip", target.app_version, last_res_version, res_version);
    AddPatch(file, resource_root, last_res_version, res_version, files::Join(files::Parent(path), name));
    if (remove_jump_point) file.RemoveJumpPoints();
  } else if (target.platform == "aos") {
    // An application's file starts empty, so saving it drops the points of an earlier file at
    // `path`. The creater's application version is `res_version` here, as its constructor set it.
    creater.AddAndroidPoints(file, bundleID, true);
  } else if (target.platform == "ios") {
    file.AddPatchPoint(PointType::App, kAny, res_version, 0, "", fmt::format("https://example.com/#{}", res_version));
  } else {
    // Without a resource root, any other platform gets no version file.
    return;
  }
  file.appVersion = target.app_version;
  file.resVersion = res_version;
  Save(file, path);
}

}  // namespace quorvel
