#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "foundation/download_limits.h"

// The files of a content server; docs/formats/patch.md describes them.

namespace quorvel {

struct PatchVersion;

enum class PointType { App, Patch, Obb };

/// One file that leads to a resource version.
struct PatchPoint {
  static constexpr int32_t kAnyVersion = -1;

  /// Any unknown `type` counts as an expansion file.
  PointType GetPointType() const;
  /// Below the patch root.
  std::string GetPatchFileName() const;
  void SetPatchVersion(const PatchVersion& pv);

  std::string type;
  int32_t mFromVersion = 0;
  int32_t mToVersion = 0;
  int64_t mSize = 0;
  std::string mMd5;
  std::string updateUrl;
  std::string obbName;
  /// Of the version file that lists the point; not stored.
  std::string appVersion;
};

/// The version file: the ways to reach one resource version.
struct PatchVersion {
  /// None for a text that does not parse or is longer than `maxBytes`; a missing file throws.
  static std::optional<PatchVersion> SerilizeFromFile(std::string_view path,
                                                      int64_t maxBytes = DownloadLimits{}.maxUnsizedBytes);
  void SaveTo(std::string_view path) const;

  /// Replaces the point of the same two versions, except for an expansion file.
  void AddPatchPoint(PointType type, int32_t from, int32_t to, int64_t size, std::string md5, std::string url = {},
                     std::string obbName = {});
  void Sort();
  /// Drops the patches that jump over a version that the file knows.
  void RemoveJumpPoints();
  /// The first one, or null.
  const PatchPoint* GetAppPoint() const;
  /// Replaces the first one, if there is one.
  void SetAppPoint(const PatchPoint& point);
  bool HasPatchPoint() const;
  bool IsMustUpdateApp() const { return resVersion == minAppVersion; }

  static std::string GenVersionFilePath(int32_t version);
  static std::string GenPatchFilePath(int32_t from, int32_t to);
  static std::string Gen_ALL_FILES_CHECK_LIST_FILE_NAME(int32_t version);
  static std::string GenCheckListFilePath(int32_t to);
  static std::string GenAppFilePath(std::string_view appVersion, int32_t to);
  static std::string GenObbFilePath(std::string_view obbName, int32_t to, std::string_view packageName);

  std::string appVersion;
  int32_t resVersion = 0;
  /// An application whose base version is lower must be replaced.
  int32_t minAppVersion = 0;
  std::vector<PatchPoint> data;
};

/// The list of operations inside a patch package.
struct PatchInfo {
  static constexpr std::string_view FileName = "patch_info.json";

  struct Item {
    /// "add" or "delete"; anything else is passed over.
    std::string operation;
    /// The entry that holds the added file.
    std::string name;
    std::string md5;
    /// Below the game data folder.
    std::string path;
  };

  /// None when the text does not parse; a missing file throws.
  static std::optional<PatchInfo> CreateFromFile(std::string_view path,
                                                 int64_t maxBytes = DownloadLimits{}.maxUnsizedBytes);
  void SaveToFile(std::string_view path) const;

  int32_t fromeVersion = 0;
  int32_t toVersion = 0;
  std::vector<Item> data;
};

/// Does nothing the second time.
void DescribePatchFiles(reflect::Registry& types);

}  // namespace quorvel
