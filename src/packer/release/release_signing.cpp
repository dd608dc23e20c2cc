/*
 * Makes and reads the publisher's keys, which are stored as hexadecimal text, and keeps the
 * signature beside a published file in step with that file. SignVersionFile gathers the digests of
 * the files that a version file names and hands them to Sign, which ties the signature to the path
 * below the deploy root. Both work on finished files, so a later change to one of them calls for
 * signing again.
 */
#include "packer/release/release_signing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/signing.h"
#include "launcher/versions/file_signature.h"
#include "packer/release/patch_version_creater.h"

namespace quorvel::release_signing {
namespace {

constexpr size_t kSecretDigits = 128;

// Checks the form alone: the exact length, and lower-case hexadecimal digits only, so an "A" is
// refused.
bool IsKey(std::string_view text, size_t digits) {
  return text.size() == digits && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Trimming lets the line end that MakeKeyFiles writes pass. The length tells the two kinds apart:
// a secret key of 128 digits given where a public key of 64 is wanted fails here.
std::string ReadKey(const std::string& file, size_t digits) {
  if (!files::IsFile(file)) Fail<IoFailure>("There is no key file {}", file);
  const std::string key(text::Trim(files::ReadText(file)));
  if (!IsKey(key, digits)) Fail<FormatFailure>("{} holds no key of this kind", file);
  return key;
}

/// Written only when the file is new, and readable by its owner alone from the start.
void WriteSecret(const std::string& path, const std::string& text) {
  if (const std::string folder = files::Parent(path); !folder.empty()) files::CreateFolder(folder);
  // O_CREAT with O_EXCL tests for the file and makes it in one step, so of two runs at once only
  // one can succeed. A separate test beforehand would leave a gap.
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor < 0 && errno == EEXIST) Fail<IoFailure>("{} exists, and a key file is never replaced", path);
  if (descriptor < 0) Fail<IoFailure>("Cannot make the key file {}: {}", path, std::strerror(errno));
  const bool written = write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The close stands first in the condition, so the descriptor is released even after a short
  // write.
  if (close(descriptor) != 0 || !written) Fail<IoFailure>("Cannot write the key file {}", path);
}

/// The path of `file` below `root`, with slashes, as every content server and mirror serves it.
std::string PathBelow(const std::string& root, const std::string& file) {
  // Works on the text of the path and does not resolve symbolic links. A trailing slash leaves an
  // empty file name, which is cut off, so "/srv/deploy/" and "/srv/deploy" compare as equal.
  const auto normal = [](const std::string& path) {
    std::filesystem::path whole = std::filesystem::absolute(path).lexically_normal();
    return whole.has_filename() ? whole : whole.parent_path();
  };
  const std::string below = normal(file).lexically_relative(normal(root)).generic_string();
  // With root "/srv/deploy", "/srv/deploy/a/../b/v" gives "b/v", while "/srv/other/v" gives
  // "../other/v" and is refused. Testing for "../" rather than ".." still allows a file whose name
  // merely starts with two dots.
  if (below.empty() || below == "." || below == ".." || below.starts_with("../")) {
    Fail<IoFailure>("{} is not in the deploy folder {}", file, root);
  }
  return below;
}

}  // namespace

void MakeKeyFiles(const std::string& secretFile) {
  const SigningKeys keys = Signing::MakeKeys();
  // The secret key goes first because this step fails on an existing file; in the other order, a
  // refused call would already have replaced the public key of the old pair.
  WriteSecret(secretFile, keys.secretKey + "\n");
  files::WriteText(secretFile + ".pub", keys.publicKey + "\n");
}

bool HoldsSecretKey(const std::string& file) {
  // Room for the digits and a few line ends, so that no large file is read for this.
  constexpr int64_t kMostBytes = kSecretDigits + 8;
  // The tests run from cheap to costly, and the size is checked before the file is read. A file
  // from MakeKeyFiles has 129 bytes, within the limit of 136.
  return files::IsFile(file) && files::Size(file) <= kMostBytes &&
         IsKey(text::Trim(files::ReadText(file)), kSecretDigits);
}

std::string ReadPublicKey(const std::string& file) { return ReadKey(file, 64); }

std::vector<std::string> ReadSecretKeys(std::span<const std::string> files) {
  std::vector<std::string> keys;
  for (const std::string& file : files) keys.push_back(ReadKey(file, kSecretDigits));
  return keys;
}

void Sign(const std::string& deployRoot, const std::string& file, std::span<const std::string> secretKeys,
          const std::map<std::string, std::string>& covers) {
  if (secretKeys.empty()) {
    files::Remove(file + std::string(FileSignature::Suffix));
    return;
  }
  FileSignature::Write(file, PathBelow(deployRoot, file), covers, secretKeys);
}

void SignVersionFile(const PatchVersionCreater& creater, int32_t version, std::span<const std::string> secretKeys,
                     std::string_view packageName) {
  const std::string path = files::Join(creater.GetRootPath(), PatchVersion::GenVersionFilePath(version));
  std::map<std::string, std::string> covers;
  // Without keys the version file is neither read nor its files hashed; the call to Sign below
  // then just removes the old signature.
  if (!secretKeys.empty()) {
    const std::optional<PatchVersion> file = PatchVersion::SerilizeFromFile(path);
    if (!file) Fail<FormatFailure>("{} is no version file", path);
    for (const PatchPoint& point : file->data) {
      // A point without a digest (the placeholder package of other platforms) names no file to download.
      if (point.mMd5.empty()) continue;
      // Expansion file names are built from `packageName`, so it must be the one under which those
      // files were published.
      const std::string name = point.GetPointType() == PointType::Obb
                                   ? PatchVersion::GenObbFilePath(point.obbName, point.mToVersion, packageName)
                                   : point.GetPatchFileName();
      const std::string named = files::Join(creater.GetRootPath(), name);
      if (!files::IsFile(named)) {
        Fail<IoFailure>("{} names {}, which is not in the deploy folder, so its signature cannot cover it", path,
                        named);
      }
      // The digest is taken from the file on disk, not from the point. The key is the bare file
      // name, so points that name the same file share one entry.
      covers.insert_or_assign(files::Name(named), Signing::Sha256OfFile(named));
    }
  }
  Sign(creater.GetDeployRoot(), path, secretKeys, covers);
}

}  // namespace quorvel::release_signing
