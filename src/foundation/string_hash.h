#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

/// The hash by which names are stored in files, so it must never change. It runs over UTF-16 units up to the first NUL.
int32_t StringHash(std::string_view name);

}  // namespace quorvel
