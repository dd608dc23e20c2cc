#pragma once

#include <functional>

#include <string>

#include "launcher/versions/patch_version.h"

namespace quorvel {

class ZipWriter;

/// Writes the patch package between two resource trees. Every failure throws.
class PatchCreater {
 public:
  /// `source_path` holds one folder of game data for each resource version, named by its number.
  PatchCreater(std::string source_path, std::string target_dir)
      : _source(std::move(source_path)), _target(std::move(target_dir)) {}

  /// Answers `patch_file_name`, under which the package now lies in the target folder.
  std::string CreatePatchFile(int32_t from, int32_t to, const std::string& patch_file_name) const;

  /// An "add" item for each file of `dir2` that is new or has another digest. It never deletes.
  static PatchInfo CreateFromDirDiff(const std::string& dir1, const std::string& dir2, int32_t from_version,
                                     int32_t to_version);

  /// Between these two calls each file is digested only once.
  static void BeginMd5Accelerator();
  static void EndMd5Accelerator();
  static std::string GetMd5(const std::string& path);

  /// Takes a file by its full path, its path below the zipped folder and its entry name.
  using FileChecker = std::function<bool(const std::string&, const std::string&, const std::string&)>;
  using FolderChecker = std::function<bool(const std::string&)>;
  /// Zips a folder's tree; entries are named by their paths below it.
  static void SimpleZipFiles(const std::string& sourceFolder, const std::string& outZip);
  /// Adds a folder's files, then those of its folders; names lose their first `folderOffset` characters.
  static void _CompressFolder(const std::string& folderName, ZipWriter& zipStream, size_t folderOffset,
                              const FolderChecker& folderChecker, const FileChecker& fileChecker);

 private:
  std::string _source;
  std::string _target;
};

}  // namespace quorvel
