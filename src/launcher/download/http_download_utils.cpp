#include "launcher/download/http_download_utils.h"

#include "core/routine_manager.h"
#include "engine/base/bytes.h"
#include "engine/platform/http.h"
#include "engine/platform/md5.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "foundation/console.h"
#include "launcher/download/downloaders.h"
#include "sdk/config/product_config.h"
#include "sdk/services/http_fetch.h"

namespace quorvel {
namespace {

using Utils = HttpDownLoadUtils;

constexpr const char* kDestinationService = "signintasks";
constexpr const char* kSourceService = "vtokarel";

/// What the settings let a reply of unknown size take.
HttpRequest Limited(HttpRequest request) {
  const DownloadLimits limits = ProductConfig::Instance().Limits();
  request.maxBytes = limits.maxUnsizedBytes;
  request.lowSpeedBytesPerSecond = limits.lowSpeedBytesPerSecond;
  request.lowSpeedWindow = limits.lowSpeedWindow;
  return request;
}

Routine CoDownloadTxt(std::string url, Utils::TextCallback callback, int retryCount) {
  Utils::Text content;
  do {
    HTTP_HTTPSStreamDownloader downloader(url, ProductConfig::Instance().Limits());
    downloader.BeginDownload();
    do co_await NextFrame{};
    while (!downloader.CanStartDownload());
    downloader.SafeDownload();
    if (downloader.IsDone()) content = downloader.Content();
  } while (!content && retryCount-- > 0);
  if (callback) callback(content && !content->empty(), content);
}

Ref<ImageTexture> DecodeTexture(const HttpResponse& response) try {
  if (response.status != 200 || !response.Succeeded()) return nullptr;
  const auto texture = MakeRef<ImageTexture>(Bitmap::Decode(AsBytes(response.body)));
  texture->SetFilter(TextureFilter::Point);
  texture->SetWrapMode(TextureWrap::Clamp);
  return texture;
} catch (const Failure& failure) {
  Console::Warning::WriteLine("A downloaded picture cannot be decoded: {0}", failure.what());
  return nullptr;
}

Routine CoDownloadTexture(HttpRequest request, Utils::TextureCallback callback, int retryCount, Utils::Text param) {
  HttpResponse response;
  // Only a reply of 200 carries the picture; any other is tried again, as a failure is.
  do co_await FetchWithRetries(request, 0, response);
  while (response.status != 200 && retryCount-- > 0);
  const Ref<ImageTexture> texture = DecodeTexture(response);
  // Bytes that are no picture are reported as a failure, not as a success without a texture.
  if (callback) callback(static_cast<bool>(texture), texture, texture ? param : std::nullopt);
}

Routine CoDownloadTxtForDataMore(HttpRequest request, Utils::SignedCallback callback, int retryCount) {
  HttpResponse response;
  co_await FetchWithRetries(request, retryCount, response);
  if (callback) callback(response.Succeeded(), response.Succeeded() ? response.body : response.error, request.url);
}

}  // namespace

Routine HttpDownLoadUtils::CoDownloadTxt2(std::string url, TextCallback callback, int retryCount) {
  const auto transfer = MakeRef<HttpTransfer>(Limited({.url = url}));
  do co_await NextFrame{};
  while (!transfer->IsDone());
  const HttpResponse& response = transfer->Response();
  if (response.status == 200 && response.Succeeded()) {
    if (callback) callback(true, response.body);
  } else if (retryCount < 1) {
    if (callback) callback(false, std::nullopt);
  } else {
    co_await CoDownloadTxt(std::move(url), std::move(callback), retryCount - 1);
  }
}

void HttpDownLoadUtils::DownloadTxt(std::string url, TextCallback callback, int retryCount) {
  RoutineManager::CreateRoutine(CoDownloadTxt(std::move(url), std::move(callback), retryCount));
}

void HttpDownLoadUtils::DownloadTexture(std::string url, TextureCallback callback, int retryCount, Text param) {
  RoutineManager::CreateRoutine(
      CoDownloadTexture(Limited({.url = url}), std::move(callback), retryCount, std::move(param)));
}

void HttpDownLoadUtils::DownloadDataMore(std::string url, SignedCallback callback, int retryCount,
                                         std::string timeStamp) {
  const ProductConfig& config = ProductConfig::Instance();
  const std::string nonce = config.ServiceSetting("nonce");
  const std::string signature = GetMd5(fmt::format("{0},{1},{2},{3},{4}", kDestinationService, kSourceService,
                                                   timeStamp, nonce, config.ServiceSetting("signing_secret")));
  HttpRequest request{.url = std::move(url),
                      .headers = {{"X-Qmx-Destination-Service", kDestinationService},
                                  {"X-Qmx-Source-Service", kSourceService},
                                  {"X-Qmx-Timestamp", timeStamp},
                                  {"X-Qmx-Nonce", nonce},
                                  {"X-Qmx-Signature", signature}}};
  RoutineManager::CreateRoutine(CoDownloadTxtForDataMore(Limited(std::move(request)), std::move(callback), retryCount));
}

std::string HttpDownLoadUtils::GetMd5(std::string_view str) { return Md5::HexOf(str); }

void DescribeHttpDownLoadUtils(reflect::Registry& types) {
  types.Class<Utils>("HttpDownLoadUtils")
      .StaticProperty("Instance", &Utils::Instance)
      .Method("DownloadTxt", &Utils::DownloadTxt)
      .Method("DownloadTexture", &Utils::DownloadTexture)
      .Method("DownloadDataMore", &Utils::DownloadDataMore);
}

}  // namespace quorvel
