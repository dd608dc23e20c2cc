#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "launcher/download/download_limits.h"

namespace quorvel {

/// What a publisher signs of one file of a deploy folder: the file's name and SHA-256, and the SHA-256 of each file
/// that it names by MD5. It lies beside the file, under the file's name followed by `Suffix`
/// (docs/formats/patch.md).
struct FileSignature {
  static constexpr std::string_view Suffix = ".sig";

  /// Signs `file` with each of `secretKeys`; the name signed is the file's own, without its folders. Throws when the
  /// file cannot be read, a key is malformed, or a name of `covers` holds a space or a line break.
  static void Write(const std::string& file, const std::map<std::string, std::string>& covers,
                    std::span<const std::string> secretKeys);
  /// None unless `signature` is well formed, names `name`, holds the SHA-256 of `file`, and one of its signatures is
  /// made by one of `publicKeys`. A signature file longer than `maxBytes` is not read.
  static std::optional<FileSignature> Check(const std::string& file, const std::string& signature,
                                            std::string_view name, std::span<const std::string> publicKeys,
                                            int64_t maxBytes = DownloadLimits{}.maxUnsizedBytes);

  std::string name;
  std::string sha256;
  /// By file name.
  std::map<std::string, std::string> covers;
};

}  // namespace quorvel
