/*
 * Runs a cpp-httplib server on a thread of its own and lets one handler function answer its
 * requests. Setup goes in order: the server object is made, its routes and limits are set, the
 * port is bound, and only then does the thread listen. A GET or POST is copied into a
 * ServedRequest, answered by the handler, perhaps cut down to one range, and passed back to the
 * library as a content provider that writes the body. The thread and the owner share the State on
 * the heap, which outlives the thread because the destructor joins it first.
 */
#include "engine/platform/loopback_server.h"

// The shared library was built with these, and its classes differ without them.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <csignal>

#include "engine/base/files.h"

namespace quorvel {
namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr size_t kThreadCount = 4;
constexpr long kCertificateSeconds = 7 * 24 * 3600;

template <class T, auto kFree>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(kFree), kFree>>;

// Subject and issuer are the same name, and the key signs its own certificate. The signature
// covers the other fields, so they must all be set before X509_sign.
Owned<X509, &X509_free> SelfSign(EVP_PKEY* key) {
  Owned<X509, &X509_free> certificate(X509_new());
  X509* made = &Require(certificate);
  X509_set_version(made, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(made), 1);
  // The term runs from a week ago to a week ahead, so a client whose clock is a few days off still
  // finds it valid.
  X509_gmtime_adj(X509_getm_notBefore(made), -kCertificateSeconds);
  X509_gmtime_adj(X509_getm_notAfter(made), kCertificateSeconds);
  X509_set_pubkey(made, key);
  X509_NAME* name = X509_get_subject_name(made);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const uint8_t*>(kHost), -1, -1, 0);
  X509_set_issuer_name(made, name);
  // Clients that check the host match an IP address against the alternative names, so the common
  // name alone would not do.
  const Owned<X509_EXTENSION, &X509_EXTENSION_free> address(
      X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, fmt::format("IP:{}", kHost).c_str()));
  X509_add_ext(made, address.get(), -1);
  if (!X509_sign(made, key, EVP_sha256())) Fail("Cannot make a certificate");
  return certificate;
}

std::string ToPem(X509* certificate) {
  const Owned<BIO, &BIO_free> memory(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(memory.get(), certificate);
  char* text = nullptr;
  // The text belongs to the BIO, so it is copied before the BIO is freed.
  const long size = BIO_get_mem_data(memory.get(), &text);
  return {text, static_cast<size_t>(size)};
}

ServedRequest Convert(const httplib::Request& request) {
  // The query becomes a map, so a repeated name keeps its first value: "a=1&a=2" gives "1".
  ServedRequest served{.method = request.method,
                       .version = request.version,
                       .target = request.target,
                       .path = request.path,
                       .query = {request.params.begin(), request.params.end()},
                       .headers = {request.headers.begin(), request.headers.end()},
                       .body = request.body};
  for (const auto& [name, part] : request.files) {
    served.form.push_back({name, part.content, part.filename, part.content_type});
  }
  return served;
}

/// Cuts the reply down to one range of bytes, or refuses a range that lies beyond it.
void ApplyRange(const httplib::Range& range, ServedReply& reply) {
  const auto size = static_cast<ssize_t>(reply.body.size());
  // The library gives -1 for a missing bound. Of 10 bytes, "2-5" takes 2 to 5, "8-" takes 8 to 9,
  // "2-99" is clamped to 2 to 9, and "-3" takes 7 to 9. "10-" is refused, since 10 lies beyond the
  // last byte, 9. An empty body refuses every range, as its last is -1.
  const bool isSuffix = range.first < 0;
  const ssize_t first = isSuffix ? std::max<ssize_t>(0, size - range.second) : range.first;
  const ssize_t last = isSuffix || range.second < 0 ? size - 1 : std::min(range.second, size - 1);
  if (first > last) {
    reply = {.status = 416, .headers = {{"Content-Range", fmt::format("bytes */{}", size)}}};
    return;
  }
  reply.status = 206;
  reply.headers.emplace_back("Content-Range", fmt::format("bytes {}-{}/{}", first, last, size));
  reply.body = reply.body.substr(first, last - first + 1);
}

void Send(ServedReply reply, httplib::Response& response) {
  response.status = reply.status;
  response.headers.insert(reply.headers.begin(), reply.headers.end());
  if (reply.stream) {
    response.set_content_provider(reply.contentType,
                                  [stream = std::move(reply.stream)](size_t, httplib::DataSink& sink) {
                                    if (!sink.is_writable()) return false;
                                    const std::optional<std::string> piece = stream();
                                    if (!piece) sink.done();
                                    return !piece || sink.write(piece->data(), piece->size());
                                  });
    return;
  }
  const size_t size = reply.body.size();
  if (size == 0) return;
  // The full size is kept apart from the cut body. With 100 bytes and cutAfter 40, the length
  // stated is 100, 40 bytes go out, and the mismatch makes `write` answer false. A cutAfter beyond
  // the size cuts nothing.
  reply.body.resize(std::min(size, reply.cutAfter.value_or(size)));
  // Answering false drops the connection, which also is what ends a body without a length.
  auto write = [body = std::move(reply.body), size](httplib::DataSink& sink) {
    return sink.write(body.data(), body.size()) && body.size() == size;
  };
  // Chunked wins when omitLength is set too. A cut body returns before done(), so its closing
  // chunk is never sent.
  if (reply.chunked) {
    response.set_chunked_content_provider(reply.contentType,
                                          [write = std::move(write)](size_t, httplib::DataSink& sink) {
                                            if (!write(sink)) return false;
                                            sink.done();
                                            return true;
                                          });
  } else if (reply.omitLength) {
    response.set_content_provider(reply.contentType, [write = std::move(write)](size_t, httplib::DataSink& sink) {
      if (!write(sink)) return false;
      sink.done();
      return true;
    });
  } else {
    // Offset and length can be ignored: the body goes out in one call, and Serve has emptied the
    // ranges, so the library starts at 0.
    response.set_content_provider(
        size, reply.contentType,
        [write = std::move(write)](size_t, size_t, httplib::DataSink& sink) { return write(sink); });
  }
}

void Serve(const LoopbackServer::Handler& handler, const httplib::Request& request, httplib::Response& response) {
  // Taken out of the request, because the library's own handling never answers 416 and cannot be switched off.
  const httplib::Ranges ranges = std::exchange(const_cast<httplib::Request&>(request).ranges, {});
  ServedReply reply = handler(Convert(request));
  // A request for several ranges gets the whole body with 200, and a handler that chose another
  // status keeps its reply as it is.
  if (reply.status == 200 && ranges.size() == 1 && !reply.ignoreRange) ApplyRange(ranges.front(), reply);
  Send(std::move(reply), response);
}

}  // namespace

struct LoopbackServer::State {
  void MakeServer(bool secure) {
    if (!secure) {
      server = std::make_unique<httplib::Server>();
      return;
    }
    const Owned<EVP_PKEY, &EVP_PKEY_free> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    const auto signedKey = SelfSign(&Require(key));
    certificate = ToPem(signedKey.get());
    server = std::make_unique<httplib::SSLServer>(signedKey.get(), key.get());
  }

  void Bind(int wanted) {
    // The library's default would let a second server share the port.
    server->set_socket_options([](socket_t socket) {
      const int on = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    });
    // Both ways of binding come down to a port number, or -1 for failure.
    port = wanted == 0 ? server->bind_to_any_port(kHost) : server->bind_to_port(kHost, wanted) ? wanted : -1;
    if (port < 0) Fail<IoFailure>("Cannot listen on {}:{}", kHost, wanted);
  }

  std::unique_ptr<httplib::Server> server;
  // Empty for plain HTTP, which is how Url picks the scheme.
  std::string certificate;
  int port = 0;
  std::thread thread;
  // Set once listening returns, so the constructor's wait also ends when listening fails at once.
  std::atomic<bool> ended = false;
};

LoopbackServer::LoopbackServer(Handler handler, Options options) : _state(std::make_unique<State>()) {
  // A client that hangs up in mid-reply must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  _state->MakeServer(options.secure);
  httplib::Server& server = *_state->server;
  // Each route holds its own copy of the handler, so state that GET and POST must share has to be
  // captured by pointer or reference.
  const auto serve = std::bind_front(&Serve, std::move(handler));
  server.Get(".*", httplib::Server::Handler(serve)).Post(".*", httplib::Server::Handler(serve));
  // A connection occupies a pool thread until it closes, so with one request each, idle clients do
  // not hold on to the few threads.
  server.set_keep_alive_max_count(1).set_tcp_nodelay(true);
  server.new_task_queue = [] { return new httplib::ThreadPool(kThreadCount); };
  // Binding comes before the thread starts, so a taken port throws while there is no running
  // thread to join.
  _state->Bind(options.port);
  _state->thread = std::thread([state = _state.get()] {
    state->server->listen_after_bind();
    state->ended = true;
  });
  // Until it runs, it cannot be told to stop.
  while (!server.is_running() && !_state->ended) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
  // Stopping makes the listening call return; the join then waits for requests still being served,
  // so a handler must return for this to finish.
  _state->server->stop();
  _state->thread.join();
}

LoopbackServer::Handler LoopbackServer::Files(std::string folder) {
  return [folder = std::move(folder)](const ServedRequest& request) -> ServedReply {
    // "//a/b.txt" becomes "a/b.txt". A path of slashes alone finds no other character, and the
    // minimum turns that into an empty rest.
    const size_t start = std::min(request.path.find_first_not_of('/'), request.path.size());
    const std::optional<std::string> path = files::TrySafeJoin(folder, std::string_view(request.path).substr(start));
    if (!path || !files::IsFile(*path)) return {.status = 404};
    return {.body = std::string(AsText(files::Read(*path)))};
  };
}

int LoopbackServer::Port() const { return _state->port; }

std::string LoopbackServer::Url(std::string_view path) const {
  return fmt::format("{}://{}:{}{}", Certificate().empty() ? "http" : "https", kHost, Port(), path);
}

const std::string& LoopbackServer::Certificate() const { return _state->certificate; }

}  // namespace quorvel
