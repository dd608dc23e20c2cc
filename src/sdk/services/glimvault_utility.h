#pragma once

#include <optional>
#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class ImageTexture;

/// Requests to the partner information service.
struct GlimvaultUtility {
  /// Takes the reply or the error.
  using InfoCallback = Callback<void(bool, std::string)>;

  /// Unpadded base64url, then 16 digits of a digest of that and the setting "partner_salt".
  static std::string Encode(std::string_view jsonString);
  /// The salt shared with the service: the setting "partner_salt".
  static std::string SECRET();
  /// Posts JSON, up to `retryCount` + 1 times.
  static void DownloadFlashInfo(std::string url, std::string postData, InfoCallback callback, int retryCount);
  /// The callback and the parameter are those of the scripts' texture download (`SdkHooks::downloadTexture`).
  static void DownloadFlashIcon(std::string url,
                                Callback<void(bool, Ref<ImageTexture>, std::optional<std::string>)> callback,
                                int retryCount, std::optional<std::string> param);
};

void DescribeGlimvaultUtility(reflect::Registry& types);

}  // namespace quorvel
