#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The records of the file-by-file download scheme, which patch packages have replaced.

namespace quorvel {

struct VersionInfo {
  static constexpr std::string_view FileName = "version_info.json";
  static constexpr std::string_view PathInAPK = "assets/gamedata/version_info.json";

  struct FileItem {
    std::string url, md5, path;
    int64_t size = 0;
    bool isbuildin = false;
  };

  static VersionInfo Empty() { return {"0", "0", {}}; }
  /// Marks the files that `baseInfo` has with the same digest. Throws when it lists a path twice.
  void SetBuildinBy(const VersionInfo& baseInfo);
  const FileItem* GetFileItem(std::string_view url) const;

  std::string version, buildin_version;
  std::vector<FileItem> files;
};

struct DownloadedFileList {
  static constexpr std::string_view FileName = "downloaded_file_list.json";

  std::string to_version, buildin_version;
  std::vector<std::string> downloaded;
};

/// Kept for the file format's tools; nothing uses it.
struct FileNameMapper {};

}  // namespace quorvel
