#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

/// An address below "local://deploy" stands for the folder "deploy" of the installed game, so that a game in
/// development needs no server. Its first use serves that folder on a free loopback port until shut-down.
/// Any other address is answered as it is. Main thread only.
std::string ResolveLocalUrl(std::string_view url);

/// The installed game's folder "deploy", which "local://deploy" stands for.
std::string LocalDeployFolder();
/// The file of that folder that `url` names, whether it exists or not; none for an address elsewhere.
std::optional<std::string> LocalDeployFile(std::string_view url);
/// The same, for the game whose deploy folder is `deploy`.
std::optional<std::string> LocalDeployFile(std::string_view url, std::string_view deploy);

}  // namespace quorvel
