#pragma once

#include <optional>
#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/scene/routine.h"
#include "foundation/singleton.h"

namespace quorvel {

class ImageTexture;

/// Small downloads for scripts. Each makes up to `retryCount` + 1 attempts and calls back once, on the main thread.
class HttpDownLoadUtils : public Singleton<HttpDownLoadUtils> {
 public:
  using Text = std::optional<std::string>;
  using TextCallback = Callback<void(bool, Text)>;
  /// Takes the texture and the caller's `param`; after a failure, neither.
  using TextureCallback = Callback<void(bool, Ref<ImageTexture>, Text)>;
  /// Takes the reply or the error, and the address.
  using SignedCallback = Callback<void(bool, std::string, std::string)>;

  /// An empty text is no success.
  void DownloadTxt(std::string url, TextCallback callback, int retryCount);
  void DownloadTexture(std::string url, TextureCallback callback, int retryCount, Text param);
  /// Signed for the sign-in-task service with the settings "nonce" and "signing_secret".
  void DownloadDataMore(std::string url, SignedCallback callback, int retryCount, std::string timeStamp);
  static std::string GetMd5(std::string_view str);
  /// One plain attempt, where a reply of 200 is a success however short; its retries are those of `DownloadTxt`, with
  /// one fewer. Nothing starts it.
  static Routine CoDownloadTxt2(std::string url, TextCallback callback, int retryCount);
  /// Whether a file's first byte is that of a JPEG or PNG picture. Nothing calls it.
  static bool isPicValid(uint8_t firstByte) { return firstByte == 255 || firstByte == 137; }
};

void DescribeHttpDownLoadUtils(reflect::Registry& types);

}  // namespace quorvel
