/*
 * Peels the prefixes off a location, then reads a plain path directly or an archive entry through
 * a ZipReader opened for that one call.
 */
#include "engine/platform/locations.h"

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/platform/zip_reader.h"

namespace quorvel {
namespace {

bool StripPrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::optional<Bytes> ReadLocation(std::string_view location) {
  const bool inArchive = StripPrefix(location, "jar:");
  StripPrefix(location, "file://");
  if (!inArchive) return files::TryRead(location);

  // The last "!/" splits, so the archive's path may hold one itself: "a!/b.zip!/c" is entry "c" of
  // "a!/b.zip".
  const size_t split = location.rfind("!/");
  if (split == std::string_view::npos) return std::nullopt;
  try {
    const ZipReader archive{std::string(location.substr(0, split))};
    const int32_t entry = archive.Find(location.substr(split + 2));
    return entry < 0 ? std::nullopt : std::optional(archive.Read(entry));
  } catch (const Failure&) {
    return std::nullopt;
  }
}

}  // namespace quorvel
