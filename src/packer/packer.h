#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

struct PackOptions {
  /// The game's sources (docs/packing.md).
  std::string source;
  /// Where the installed game goes: the folder that `quorvel --content` takes.
  std::string output;
  /// Makes the game read scripts and data from package files in place of the zip packs.
  bool packageFiles = false;
  /// A file of the publisher's public key, which goes into the launcher settings; the game then takes only updates
  /// that the key signed. Empty leaves the settings as they are.
  std::string publicKey;
  /// The resource version to pack in place of the one in the source's `product/cur_version`; none keeps that.
  std::optional<int32_t> version;
  /// Told of each step as it starts; `step` counts from 1.
  std::function<void(int step, int stepCount, std::string_view title)> onStep;
};

/// Turns a source folder into an installed game; the same sources give the same bytes. A failure names the file at
/// fault and leaves `output` as it was. An engine should be running, so that the importers of all formats are known.
void PackGame(const PackOptions& options);

}  // namespace quorvel
