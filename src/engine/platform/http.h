#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

/// The value of the first header of this name, in any letter case.
std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name);

/// One part of a multipart form; a file when it has a file name.
struct HttpFormPart {
  std::string name;
  std::string content;
  std::string fileName;
  std::string contentType;
};

/// A GET, or a POST when it has a body or a form. Only http and https are spoken, in redirects too, and
/// certificates are always verified.
struct HttpRequest {
  std::string url;
  HttpHeaders headers;
  std::optional<std::string> body;
  std::vector<HttpFormPart> form;
  std::string userAgent;
  /// Asks for the bytes from here to the end.
  std::optional<int64_t> rangeStart;
  /// How long the transfer may go without sending or receiving a byte.
  std::chrono::milliseconds timeout{300'000};
  /// The most bytes of a reply's body, error replies included. A reply that states more fails before its body, one
  /// that sends more fails as it does.
  std::optional<int64_t> maxBytes;
  /// A transfer that moves fewer than `lowSpeedBytesPerSecond` on average over `lowSpeedWindow` fails. 0 is no limit.
  int64_t lowSpeedBytesPerSecond = 0;
  std::chrono::seconds lowSpeedWindow{0};
  bool useHttp10 = false;
  /// The most bytes of the reply's body that one read takes.
  long receiveBufferBytes = 256 * 1024;
};

struct HttpResponse {
  /// 0 when no reply came.
  int status = 0;
  HttpHeaders headers;
  std::optional<int64_t> contentLength;
  std::string body;
  /// Empty on success. A status outside 2xx gives its code and standard phrase: "HTTP 416 Range Not Satisfiable".
  std::string error;
  /// The connection ended before the stated length had arrived; `error` says so too.
  bool truncated = false;

  bool Succeeded() const { return error.empty(); }
};

/// Takes a successful reply as it arrives, in place of `HttpResponse::body`. A failure that it throws ends the
/// transfer and becomes the response's error.
struct HttpReceiver {
  /// Called once, before any bytes, with the status, headers and length of the final reply.
  std::function<void(const HttpResponse&)> onReply;
  std::function<void(std::span<const uint8_t>)> onBytes;
};

namespace http {

/// Runs a request on the calling thread; never throws. Setting `abort` ends it within a few hundredths of a second.
HttpResponse Fetch(const HttpRequest& request, const HttpReceiver& receiver = {},
                   const std::atomic<bool>* abort = nullptr);

/// Trusts these PEM certificates in place of the system's roots; an empty text brings those back.
void TrustOnly(std::string certificates);

/// Percent-encodes all but letters, digits and "-._~".
std::string Escape(std::string_view text);

}  // namespace http

/// A request that runs on a thread of its own from construction on, and is polled. Dropping it aborts it.
class HttpTransfer : public Object {
 public:
  explicit HttpTransfer(HttpRequest request);
  ~HttpTransfer() override;

  const std::string& Url() const { return _request.url; }
  bool IsDone() const { return _done.load(); }
  /// Throws until `IsDone`.
  const HttpResponse& Response() const;
  void Abort() { _abort = true; }

 private:
  HttpRequest _request;
  HttpResponse _response;
  std::atomic<bool> _abort = false;
  std::atomic<bool> _done = false;
  std::thread _thread;
};

}  // namespace quorvel
