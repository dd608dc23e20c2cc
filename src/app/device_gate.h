#pragma once

#include <string_view>

namespace quorvel {

/// Whether the game cannot run on this device model. Letter case does not count, here and below.
bool IsRefusedDevice(std::string_view model);
/// Whether the model has so little memory that the pools must keep nothing idle.
bool NeedsSmallPools(std::string_view model);

}  // namespace quorvel
