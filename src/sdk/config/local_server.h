#pragma once

#include <string>
#include <string_view>

namespace quorvel {

/// An address below "local://deploy" stands for the folder "deploy" of the installed game, so that a game in
/// development needs no server. Its first use serves that folder on a free loopback port until shut-down.
/// Any other address is answered as it is. Main thread only.
std::string ResolveLocalUrl(std::string_view url);

}  // namespace quorvel
