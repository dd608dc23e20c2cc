#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/download_limits.h"

namespace quorvel {

/// The digest under which a data file is checked: the exact text of its ".md5" side file, or else the MD5 of its
/// bytes. Anything else but a regular file or a link at a side file's name is no side file; a link there, which is
/// never followed, and a side file that cannot be read or is too long to hold a digest, answer why, in words that no
/// digest matches. A missing file throws.
std::string GetMD5(const std::string& path);

/// The expected digest of every file of a resource version, by its path below the game data folder.
struct CheckList {
  /// The digest of every file below `folder` by the side-file rule. A side file that is a link, cannot be read or is
  /// too long to hold a digest throws.
  static CheckList OfTree(const std::string& folder);
  /// None when the file cannot be read, is longer than `maxBytes` or is malformed, or when a path is listed twice or
  /// leaves the folder.
  static std::optional<CheckList> Read(std::string_view path, int64_t maxBytes = DownloadLimits{}.maxUnsizedBytes);
  /// The file's text: the count, then each path and its digest, a line each.
  std::string Text() const;
  void Save(std::string_view path) const;

  std::map<std::string, std::string> digests;
};

}  // namespace quorvel
