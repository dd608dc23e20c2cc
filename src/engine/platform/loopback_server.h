#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/http.h"

namespace quorvel {

struct ServedRequest {
  std::string method;
  /// "HTTP/1.0" or "HTTP/1.1".
  std::string version;
  /// As it was sent, with its query.
  std::string target;
  /// Decoded, without the query.
  std::string path;
  /// Decoded once.
  std::map<std::string, std::string> query;
  HttpHeaders headers;
  std::string body;
  std::vector<HttpFormPart> form;
};

/// A reply. With status 200 the server answers a range request by itself, with 206 or 416.
struct ServedReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/octet-stream";
  HttpHeaders headers;

  // Ways for a server to misbehave, for testing clients.
  bool ignoreRange = false;
  bool omitLength = false;
  /// Sends the body in chunks, which state no length.
  bool chunked = false;
  /// Drops the connection after this many bytes of the body.
  std::optional<size_t> cutAfter;
  /// Sends its pieces in place of the body, without a stated length, until it answers none or the client has gone.
  std::function<std::optional<std::string>()> stream;
};

/// A small web server on 127.0.0.1, serving from construction to destruction.
class LoopbackServer {
 public:
  /// Runs on the server's threads, several at a time. A failure answers 500.
  using Handler = std::function<ServedReply(const ServedRequest&)>;

  struct Options {
    /// 0 picks a free port.
    int port = 0;
    /// Speaks HTTPS with a fresh self-signed certificate.
    bool secure = false;
  };

  /// Throws when the port is taken.
  LoopbackServer(Handler handler, Options options);
  explicit LoopbackServer(Handler handler) : LoopbackServer(std::move(handler), Options{}) {}
  ~LoopbackServer();

  /// A handler that serves the files below `folder`, and 404 for anything else.
  static Handler Files(std::string folder);

  int Port() const;
  /// The address of `path`, which starts with a slash.
  std::string Url(std::string_view path = {}) const;
  /// The certificate as PEM, for `http::TrustOnly`.
  const std::string& Certificate() const;

 private:
  struct State;
  std::unique_ptr<State> _state;
};

}  // namespace quorvel
