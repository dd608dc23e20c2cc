#pragma once

#include <string>

#include "launcher/download/http_download_utils.h"

namespace quorvel {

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
  static void DownloadFlashIcon(std::string url, HttpDownLoadUtils::TextureCallback callback, int retryCount,
                                HttpDownLoadUtils::Text param);
};

void DescribeGlimvaultUtility(reflect::Registry& types);

}  // namespace quorvel
