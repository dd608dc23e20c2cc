#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "resources/packages/package_file.h"

namespace quorvel {

/// Writes package files from files on disk. A source file that cannot be read ends a build with its failure.
class PackageFileBuilder {
 public:
  struct NameAndPath {
    /// Turns backslashes into slashes.
    NameAndPath(std::string_view name, std::string_view fullPath);

    /// The path inside the package.
    std::string name;
    std::string fullPath;
  };

  struct FolderSize {
    std::string path;
    /// The bytes of every file below the folder, at any depth.
    int64_t size = 0;
    std::vector<FolderSize> childFolders;
  };

  /// What a package holds, by name.
  struct OutInfo {
    static constexpr std::string_view OUT_INFO = "outInfo";

    /// The JSON file in a folder that `Build2` wrote.
    static std::string PathIn(std::string_view packageFolder);

    std::vector<std::string> packageNames;
    std::vector<std::string> resNames;
    std::vector<PackageFileInfo> infos;
  };

  /// The source files of each data file, by the data file's path in the source tree.
  using Groups = StringMap<std::vector<std::string>>;

  /// Packs a list, with data files for each folder of names; of two items with one name the later stays. A folder's
  /// count n in `pathPackageCount` spreads it by hash, and so by sign too, over up to 2n - 1 data files.
  static void Build(std::string_view packageFileName, std::vector<NameAndPath> nameAndPathList,
                    const std::string& outPath, const StringMap<int32_t>& pathPackageCount = {},
                    bool saveTextInfo = false);
  /// Packs a folder tree into data files of about `packageSize` bytes. Names start with the folder's own.
  static void Build2(std::string_view basePath, std::string_view outPath, int64_t packageSize);

  /// None when there is no such folder.
  static std::optional<FolderSize> GetFolderSize(const std::string& path);
  static void GetPackageFiles(Groups& allPackage, const FolderSize& folderSize, int64_t packSize);
  /// Makes the folders of a path; one with a dot anywhere is taken to end in a file name. A failure is logged.
  static void MakeFolder(std::string_view path);
};

void DescribePackageFileBuilder(reflect::Registry& types);

}  // namespace quorvel
