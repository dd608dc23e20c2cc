#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/lifetime/event.h"

namespace quorvel {

class CDN;

/// Knows the application's two expansion files. The application fills it from the launcher's downloader.
struct ExpansionFileService {
  Callback<std::string()> mainName, patchName;
  /// None while the expansion folder is unknown.
  Callback<std::optional<std::string>()> mainPath, patchPath;
};

/// Where the game's files live on each platform, and the rules for joining and tidying paths.
/// A folder is worked out once and then kept. Any thread may ask; on an unsupported platform every folder throws, but
/// the path rules still work, since the packing tools join paths with them on whatever host builds a patch.
class PathTools {
 public:
  static constexpr std::string_view GameDataDir = "gamedata";
  static constexpr std::string_view ProductDataDir = "productdata";
  static constexpr std::string_view DownloadTempDir = "downloadtemp";
  static constexpr std::string_view AudioBaseDirWhenLaunching = "launching_audio";
  static constexpr std::string_view BuildinDir = "simulator/ios/buildin/";

  /// "osx", "win", "ios" or "aos", as it was at the first use.
  static std::string Platform();
  static std::string GetCurrentPlatformString();
  /// The content-server record; scripts may replace it.
  static Ref<CDN>& cdn();

  /// The writable data.
  static std::string RootDataPath();
  static std::string GameDataPath();
  static std::string ProductDataPath();
  static std::string DownloadTempPath();
  static std::string AudioBasePathWhenLaunching();
  static std::string BuildConfigRoot();
  static std::string BuildStubRoot();
  /// "data64" or "data" in the game data, by the processor.
  static std::string GFXActionCfgPath();

  /// The shipped, read-only data.
  static std::string BuildinRoot();
  static std::string BuildinGameDataPath();
  static std::string BuildinProductDataPath();
  /// The installed package; on a player other than Android, an error text.
  static std::string ApkPath();

  /// The expansion files; none off Android and while the service does not know them. Main thread only.
  static std::optional<std::string> mainObbPath();
  static std::optional<std::string> subObbPath();
  /// Points both at the files of the same names in `root`; an empty `root`, or no service, changes nothing.
  static void ChangeObbRootPath(std::string_view root);
  /// The next read asks the service again.
  static void ClearObbRootPath();
  static void SetExpansionFileService(ExpansionFileService service);

  /// The developers' source trees.
  static std::string RootResPath();
  static std::string RootPrgPath();
  static std::string RootArtPath();

  /// An absolute `p2` stands alone, and an empty part gives the other. Without the flag the result is normalised.
  static std::string Combine(std::string_view p1, std::string_view p2) { return Combine(p1, p2, true); }
  template <std::same_as<bool> Flag>
  static std::string Combine(std::string_view p1, std::string_view p2, Flag normalizePath) {
    return normalizePath ? NormalizePath(files::Join(p1, p2)) : files::Join(p1, p2);
  }
  /// These always normalise.
  static std::string Combine(std::string_view p1, std::string_view p2, std::string_view p3, std::string_view p4 = {},
                             std::string_view p5 = {});
  /// Each pair of backslashes, and then each single one, becomes "/".
  static std::string NormalizePath(std::string_view path);
  /// Forward slashes only, none doubled, and no "./" or ".." step that can be resolved.
  static std::string TrimNormalizePath(std::string_view path);
  /// What stands before the last "/"; the whole text when there is none.
  static std::string GetFilePathWithoutFileName(std::string_view fullName);
  static std::string GetFileName(std::string_view fullName);
  /// What follows the last "/", or without one the last backslash.
  static std::string GetLastFolderName(std::string_view fullName);

  /// Makes the folder and those above it; throws when it cannot.
  static void MakeSureDirs(std::string_view name);
  /// None for a missing folder, and after a failure, which is logged.
  static std::optional<std::vector<std::string>> GetFiles(std::string_view path, std::string_view searchPattern,
                                                          files::Depth searchOption);

  /// Copies from the lowest index up, so moving towards the front of one array is safe.
  static void CharArrayCopy(std::span<const char16_t> src, int srcOffset, std::span<char16_t> dst, int dstOffset,
                            int count);
  /// Copies only as much as fits in both.
  static void CharArrayCopy_S(std::span<const char16_t> src, int srcOffset, std::span<char16_t> dst, int dstOffset,
                              int count);
};

/// Script-style joins and file queries. A query about a file that cannot be reached gives 0.
struct os {
  struct path {
    static std::string join(std::string_view path1, std::string_view path2);
    static std::string join(std::string_view path1, std::string_view path2, std::string_view path3);
    static int64_t getsize(std::string_view filename);
    /// Seconds since 1970.
    static int64_t getctime(std::string_view filename);
    static int64_t getmtime(std::string_view filename);
    static std::string normpath(std::string_view text);
  };
};

}  // namespace quorvel
