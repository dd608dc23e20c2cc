#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class PatchVersionCreater;

/// The publisher's keys, and the signatures beside the files of a deploy folder (docs/formats/patch.md).
namespace release_signing {

/// Makes a key pair: the secret key into `secretFile`, which only its owner may read, and the public key into the same
/// name with ".pub". Throws when `secretFile` exists, so that no key is ever lost to a slip.
void MakeKeyFiles(const std::string& secretFile);
/// The public key that a ".pub" file holds; throws for a file that holds none.
std::string ReadPublicKey(const std::string& file);
/// The secret key that each file holds; throws for a file that holds none.
std::vector<std::string> ReadSecretKeys(std::span<const std::string> files);

/// Whether `file` holds a secret key as `MakeKeyFiles` writes one.
bool HoldsSecretKey(const std::string& file);

/// Signs `file`, as the file at its path below `deployRoot`, with each of `secretKeys`; with none, removes a signature
/// that would no longer match it. Throws when `file` is not in `deployRoot`.
void Sign(const std::string& deployRoot, const std::string& file, std::span<const std::string> secretKeys,
          const std::map<std::string, std::string>& covers = {});
/// Signs the version file of `version`, covering each file that a point of it names, which must lie in the deploy
/// folder; expansion files are named for `packageName`.
void SignVersionFile(const PatchVersionCreater& creater, int32_t version, std::span<const std::string> secretKeys,
                     std::string_view packageName);

}  // namespace release_signing
}  // namespace quorvel
