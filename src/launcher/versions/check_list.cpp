#include "launcher/versions/check_list.h"

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/home_files.h"
#include "foundation/md5_digest.h"

namespace quorvel {

namespace {

/// The longest side file that is read: a digest in hexadecimal, with room for a line's end.
constexpr int64_t kMostSideFileBytes = 4096;

/// The digest of the file at `path` by the side-file rule, or none where a side file stands at its name that cannot
/// stand for a digest (a link, or a regular file that cannot be read or is too long to hold one); `why` then says so,
/// after the side file's path.
std::optional<std::string> DigestOrDamage(const std::string& path, std::string& why) {
  if (!files::IsFile(path)) Fail<IoFailure>("<{0}>, 不存在", path);
  const std::string sideFile = path + ".md5";
  // Only a regular file is a side file, read without waiting on what stands at its name. A link is never read
  // through: the check would show whatever file it leads to as the side file's text.
  const HomeFiles::Reading side = HomeFiles::Read(sideFile, kMostSideFileBytes, HomeFiles::LinkAtEnd::Refuse);
  if (side.bytes) return text::Decode(*side.bytes);
  const HomeFiles::Kind kind = HomeFiles::At(sideFile);
  if (kind == HomeFiles::Kind::Link) {
    why = "is a link, which is not read";
    return std::nullopt;
  }
  // Anything else at its name but a regular file is no side file.
  if (side.tooLong || (side.error != 0 && kind == HomeFiles::Kind::File)) {
    why = side.why;
    return std::nullopt;
  }
  return Md5Calulator::FromFileByStream(path);
}

}  // namespace

std::string GetMD5(const std::string& path) {
  std::string why;
  if (std::optional<std::string> digest = DigestOrDamage(path, why)) return std::move(*digest);
  // Damage in the home, which no digest matches: the check fails and the file is mended, where a failure would end the
  // start.
  return fmt::format("({}.md5 {})", path, why);
}

CheckList CheckList::OfTree(const std::string& folder) {
  if (!files::IsFolder(folder)) Fail<IoFailure>("There is no resource tree {}", folder);
  CheckList list;
  for (const std::string& file : files::ListFiles(folder, files::Depth::All)) {
    std::string why;
    std::optional<std::string> digest = DigestOrDamage(file, why);
    // A list that named the damage in a digest's place would fail that file on every client for good.
    if (!digest) Fail<IoFailure>("The side file {}.md5 {}, so no check list can hold its text", file, why);
    list.digests.emplace(text::TrimStart(std::string_view(file).substr(folder.size()), "/"), std::move(*digest));
  }
  return list;
}

std::optional<CheckList> CheckList::Read(std::string_view path, int64_t maxBytes) {
  const std::optional<std::string> whole = ReadLimitedText(path, maxBytes);
  if (!whole) return std::nullopt;
  const std::vector<std::string> lines = text::Lines(*whole);
  const int64_t count = lines.empty() ? -1 : text::TryParse<int32_t>(lines[0]).value_or(-1);
  if (count < 0 || 2 * count >= std::ssize(lines)) return std::nullopt;
  CheckList list;
  for (int64_t line = 1; line < 2 * count; line += 2) {
    if (!files::TrySafeJoin(".", lines[line])) return std::nullopt;
    if (!list.digests.emplace(lines[line], lines[line + 1]).second) return std::nullopt;
  }
  return list;
}

std::string CheckList::Text() const {
  std::string lines = fmt::format("{}\n", digests.size());
  for (const auto& [name, digest] : digests) {
    // It would shift every later pair, and no client could use the list.
    if ((name + digest).find_first_of("\r\n") != std::string::npos) {
      Fail<FormatFailure>("{}: its name or its side file holds a line break", name);
    }
    lines += fmt::format("{}\n{}\n", name, digest);
  }
  return lines;
}

void CheckList::Save(std::string_view path) const { files::WriteText(path, Text()); }

}  // namespace quorvel
