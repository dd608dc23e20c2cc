#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

/// What a download may take from a server. The launcher settings' block "download_limits" can change each value. It
/// stands here because the product's settings (sdk) fill it and the launcher's downloads and version files obey it.
struct DownloadLimits {
  /// The most bytes of a file whose size nothing states beforehand: replies, version files, lists, scripts' texts.
  /// A file that the launcher reads is refused above it too.
  int64_t maxUnsizedBytes = int64_t{16} << 20;
  /// A transfer that moves fewer bytes a second than this, on average over `lowSpeedWindow`, fails.
  int64_t lowSpeedBytesPerSecond = 1024;
  std::chrono::seconds lowSpeedWindow{60};
};

/// The whole text of a file that the launcher reads, or none, with an error line, when it is no file or is longer than
/// `maxBytes`. Nothing larger is read.
std::optional<std::string> ReadLimitedText(std::string_view path, int64_t maxBytes = DownloadLimits{}.maxUnsizedBytes);

}  // namespace quorvel
