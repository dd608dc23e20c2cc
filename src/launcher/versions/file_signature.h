#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/download_limits.h"

namespace quorvel {

/// What a publisher signs of one file of a deploy folder: the file's path below the folder's root, which is the same
/// on every content server and mirror, its SHA-256, and the SHA-256 of each file that it names by MD5. It lies beside
/// the file, under the file's name followed by `Suffix` (docs/formats/patch.md). It binds the file to its path, not to
/// a moment: a file that was published earlier under the same path still checks.
struct FileSignature {
  static constexpr std::string_view Suffix = ".sig";

  /// Signs `file`, which lies at `path` below the deploy folder's root, with each of `secretKeys`. Throws when the
  /// file cannot be read, a key is malformed, there are more than eight keys, `path` is no plain relative path, or a
  /// name of `covers` holds a space or a line break.
  static void Write(const std::string& file, std::string_view path, const std::map<std::string, std::string>& covers,
                    std::span<const std::string> secretKeys);
  /// None unless `signature` is well formed, gives `path`, holds the SHA-256 of `file`, and one of its signatures, of
  /// which there are eight at most, is made by one of `publicKeys`. A signature file longer than `maxBytes` is not
  /// read.
  static std::optional<FileSignature> Check(const std::string& file, const std::string& signature,
                                            std::string_view path, std::span<const std::string> publicKeys,
                                            int64_t maxBytes = DownloadLimits{}.maxUnsizedBytes);
  /// `Check` for a file whose server root is not known, so that its signed path must be the whole of `addressPath`
  /// or its end after a slash.
  static std::optional<FileSignature> CheckEnding(const std::string& file, const std::string& signature,
                                                  std::string_view addressPath, std::span<const std::string> publicKeys,
                                                  int64_t maxBytes = DownloadLimits{}.maxUnsizedBytes);

  std::string path;
  std::string sha256;
  /// By file name.
  std::map<std::string, std::string> covers;
};

}  // namespace quorvel
