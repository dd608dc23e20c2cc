#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

/// The names and places of the application's two expansion files.
class GooglePlayDownloader {
 public:
  static constexpr std::string_view Environment_MEDIA_MOUNTED = "mounted";

  static std::string GetMainOBBFileName() { return FileName("main"); }
  static std::string GetPatchOBBFileName() { return FileName("patch"); }
  /// None without mounted external storage.
  static std::optional<std::string> GetMainOBBPath() { return Path("main"); }
  static std::optional<std::string> GetPatchOBBPath() { return Path("patch"); }
  /// These look where `PathTools` points, which may be at downloaded copies.
  static bool CheckMainOBBIsExist();
  static bool CheckPatchOBBIsExist();
  /// Fetching is the platform's own work; it reports to the `SDK` component.
  static void FetchOBB() {}

 private:
  static std::string FileName(std::string_view kind);
  static std::optional<std::string> Path(std::string_view kind);
};

/// A record for the dot of an expansion-file download; nothing sends it.
struct DownloadObbDotValue {
  std::string target;
};

}  // namespace quorvel
