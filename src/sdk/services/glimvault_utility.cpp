/*
 * Signs text for a partner service and sends its downloads. An info request runs as a routine that
 * waits through the retries and then calls back once, while an icon request goes to a hook that
 * the scripts install. Encoding is separate from both: the caller puts the encoded text into its
 * request itself.
 */
#include "sdk/services/glimvault_utility.h"

#include "core/routine_manager.h"
#include "engine/base/text/text.h"
#include "engine/platform/md5.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "sdk/config/product_config.h"
#include "sdk/sdk_hooks.h"
#include "sdk/services/http_fetch.h"

namespace quorvel {
namespace {

// The request is taken by value so that it lives in the routine's frame; the fetch only holds
// references to it and to the response across frames.
Routine CoDownloadTxtForFlashInfo(HttpRequest request, GlimvaultUtility::InfoCallback callback, int retryCount) {
  HttpResponse response;
  co_await FetchWithRetries(request, retryCount, response);
  if (callback) callback(response.Succeeded(), response.Succeeded() ? response.body : response.error);
}

}  // namespace

std::string GlimvaultUtility::SECRET() { return ProductConfig::Instance().ServiceSetting("partner_salt"); }

std::string GlimvaultUtility::Encode(std::string_view jsonString) {
  std::string body = text::ToBase64(AsBytes(jsonString));
  std::ranges::replace(body, '+', '-');
  std::ranges::replace(body, '/', '_');
  std::erase(body, '=');
  // The digest covers the converted text, after the alphabet change and the removal of padding, so
  // those steps must come first. "{}" becomes "e30=", then "e30", and the result is those 3
  // characters plus characters 8 to 23 of the digest.
  return body + Md5::HexOf(body + SECRET()).substr(8, 16);
}

void GlimvaultUtility::DownloadFlashInfo(std::string url, std::string postData, InfoCallback callback, int retryCount) {
  HttpRequest request{.url = std::move(url), .headers = {{"Content-Type", "application/json"}}, .body = postData};
  RoutineManager::CreateRoutine(CoDownloadTxtForFlashInfo(std::move(request), std::move(callback), retryCount));
}

void GlimvaultUtility::DownloadFlashIcon(std::string url, SdkHooks::TextureCallback callback, int retryCount,
                                         std::optional<std::string> param) {
  // Without the hook the callback gets the failure at once, inside this call.
  if (const auto& download = SdkHooks::Instance().downloadTexture) {
    download(std::move(url), std::move(callback), retryCount, std::move(param));
  } else if (callback) {
    callback(false, nullptr, std::nullopt);
  }
}

void DescribeGlimvaultUtility(reflect::Registry& types) {
  types.StaticClass("GlimvaultUtility")
      .StaticMethod("Encode", &GlimvaultUtility::Encode)
      .StaticMethod("DownloadFlashInfo", &GlimvaultUtility::DownloadFlashInfo)
      .StaticMethod("DownloadFlashIcon", &GlimvaultUtility::DownloadFlashIcon);
}

}  // namespace quorvel
