#pragma once

#include <optional>
#include <string_view>

#include "engine/base/bytes.h"

namespace quorvel {

/// The bytes at a path, at a "file://" address, or inside an archive at "jar:file://ARCHIVE!/ENTRY", which is where
/// `Folders::StreamingAssets` points. None when there is no such file or it cannot be read.
std::optional<Bytes> ReadLocation(std::string_view location);

}  // namespace quorvel
