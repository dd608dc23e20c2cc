/*
 * Marks which files of a version already come with a base version, and finds a file by its
 * address.
 */
#include "launcher/versions/version_info.h"

#include "engine/base/failure.h"

namespace quorvel {

void VersionInfo::SetBuildinBy(const VersionInfo& baseInfo) {
  buildin_version = baseInfo.version;
  std::map<std::string_view, std::string_view> digests;
  for (const FileItem& item : baseInfo.files) {
    if (!digests.emplace(item.path, item.md5).second) Fail<KeyFailure>("{} is listed twice", item.path);
  }
  // Flags are set anew, so earlier marks do not survive. The contains test comes first because
  // operator[] would insert an empty digest for an unknown path, and that would equal an empty
  // md5.
  for (FileItem& item : files) item.isbuildin = digests.contains(item.path) && digests[item.path] == item.md5;
}

const VersionInfo::FileItem* VersionInfo::GetFileItem(std::string_view url) const {
  const auto found = std::ranges::find(files, url, &FileItem::url);
  return found == files.end() ? nullptr : &*found;
}

}  // namespace quorvel
