#include "launcher/versions/file_signature.h"

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/signing.h"

namespace quorvel {
namespace {

/// The first line of every signed statement, so that a signature made for anything else never reads as one.
constexpr std::string_view kHeader = "quorvel signed file 2\n";
constexpr std::string_view kSignatureLine = "ed25519 ";
/// A publisher signs with one key, two while the key changes; each line costs a check on the main thread, so a
/// server that repeats one a hundred thousand times would hold the launcher up for seconds.
constexpr size_t kMostSignatures = 8;

bool IsPlainName(std::string_view name) {
  return !name.empty() && name.find_first_of(" \r\n") == std::string_view::npos;
}

/// Relative, with no empty, "." or ".." step, so that one path is written one way only.
bool IsPlainPath(std::string_view path) {
  if (!IsPlainName(path) || path.find('\\') != std::string_view::npos) return false;
  const std::vector<std::string> steps = text::Split(path, '/');
  return std::ranges::none_of(steps,
                              [](const std::string& step) { return step.empty() || step == "." || step == ".."; });
}

bool IsDigest(std::string_view text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

/// The statement's lines after the header, or none when one does not read.
std::optional<FileSignature> ParseStatement(std::string_view statement) {
  if (!statement.starts_with(kHeader) || !statement.ends_with('\n')) return std::nullopt;
  FileSignature read;
  for (const std::string& line : text::Lines(statement.substr(kHeader.size()))) {
    const std::vector<std::string> words = text::Split(line, " ");
    if (words.size() == 2 && words[0] == "path" && read.path.empty() && IsPlainPath(words[1])) {
      read.path = words[1];
    } else if (words.size() == 2 && words[0] == "sha256" && read.sha256.empty() && IsDigest(words[1])) {
      read.sha256 = words[1];
    } else if (words.size() == 3 && words[0] == "covers" && IsPlainName(words[1]) && IsDigest(words[2])) {
      if (!read.covers.emplace(words[1], words[2]).second) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (read.path.empty() || read.sha256.empty()) return std::nullopt;
  return read;
}

/// The signature of `file`, when `signature` is well formed, gives a path that `isPath` takes, holds the SHA-256 of
/// `file`, and one of its signatures is made by one of `publicKeys`.
template <class IsPath>
std::optional<FileSignature> Read(const std::string& file, const std::string& signature,
                                  std::span<const std::string> publicKeys, int64_t maxBytes, IsPath isPath) {
  if (!files::IsFile(file) || !files::IsFile(signature)) return std::nullopt;
  const std::optional<std::string> whole = ReadLimitedText(signature, maxBytes);
  if (!whole) return std::nullopt;
  const size_t end = whole->find(std::string("\n") + std::string(kSignatureLine));
  if (end == std::string::npos) return std::nullopt;
  const std::string_view statement = std::string_view(*whole).substr(0, end + 1);
  std::optional<FileSignature> read = ParseStatement(statement);
  if (!read || !isPath(std::string_view(read->path))) return std::nullopt;

  bool signedByKey = false;
  const std::vector<std::string> signatures = text::Lines(std::string_view(*whole).substr(end + 1));
  if (signatures.size() > kMostSignatures) return std::nullopt;
  for (const std::string& line : signatures) {
    if (!line.starts_with(kSignatureLine)) return std::nullopt;
    const std::string_view made = std::string_view(line).substr(kSignatureLine.size());
    for (const std::string& key : publicKeys)
      signedByKey = signedByKey || Signing::Verify(AsBytes(statement), made, key);
  }
  // The digest last: it reads the whole file, which a forged signature should not cost.
  if (!signedByKey || Signing::Sha256OfFile(file) != read->sha256) return std::nullopt;
  return read;
}

}  // namespace

void FileSignature::Write(const std::string& file, std::string_view path,
                          const std::map<std::string, std::string>& covers, std::span<const std::string> secretKeys) {
  if (!IsPlainPath(path)) Fail<FormatFailure>("{}: a signed path is relative and holds no space or dot step", path);
  if (secretKeys.size() > kMostSignatures)
    Fail<FormatFailure>("A file is signed with {} keys at most", kMostSignatures);
  std::string statement = fmt::format("{}path {}\nsha256 {}\n", kHeader, path, Signing::Sha256OfFile(file));
  for (const auto& [covered, digest] : covers) {
    if (!IsPlainName(covered)) Fail<FormatFailure>("{}: a signed name may hold no space", covered);
    statement += fmt::format("covers {} {}\n", covered, digest);
  }
  std::string signatures;
  for (const std::string& key : secretKeys) {
    signatures += fmt::format("{}{}\n", kSignatureLine, Signing::Sign(AsBytes(statement), key));
  }
  files::WriteText(file + std::string(Suffix), statement + signatures);
}

std::optional<FileSignature> FileSignature::Check(const std::string& file, const std::string& signature,
                                                  std::string_view path, std::span<const std::string> publicKeys,
                                                  int64_t maxBytes) {
  return Read(file, signature, publicKeys, maxBytes, [&](std::string_view given) { return given == path; });
}

std::optional<FileSignature> FileSignature::CheckEnding(const std::string& file, const std::string& signature,
                                                        std::string_view addressPath,
                                                        std::span<const std::string> publicKeys, int64_t maxBytes) {
  return Read(file, signature, publicKeys, maxBytes, [&](std::string_view given) {
    return addressPath == given ||
           (addressPath.ends_with(given) && addressPath[addressPath.size() - given.size() - 1] == '/');
  });
}

}  // namespace quorvel
