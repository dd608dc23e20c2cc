/*
 * Runs HTTP requests through libcurl. `Fetch` builds an `Exchange` on the calling thread: its
 * constructor sets every option, then `Run` drives the transfer in a polling loop while `OnBytes`
 * takes the body. The reply's head is noted before its first byte is passed on, or at the end
 * where no body came. Failures thrown on the way become the response's `error`. `HttpTransfer`
 * runs the same `Fetch` on its own thread and tells of the end through an atomic flag.
 */
#include "engine/platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/base/bytes.h"
#include "engine/base/text/text.h"

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;

// The longest sleep between two looks at the abort flag and the silence clock.
constexpr int kPollMilliseconds = 20;
constexpr long kMaxRedirects = 20;
constexpr const char* kProtocols = "http,https";

constexpr std::pair<int, std::string_view> kStatusPhrases[] = {
    {400, "Bad Request"},        {401, "Unauthorized"},
    {403, "Forbidden"},          {404, "Not Found"},
    {405, "Method Not Allowed"}, {408, "Request Timeout"},
    {413, "Content Too Large"},  {416, "Range Not Satisfiable"},
    {429, "Too Many Requests"},  {500, "Internal Server Error"},
    {502, "Bad Gateway"},        {503, "Service Unavailable"},
    {504, "Gateway Timeout"}};

// Never empty, which is what makes `Succeeded` answer false for such a reply. A code outside the
// table gives the number alone: 418 is "HTTP 418".
std::string StatusError(int status) {
  for (const auto& [code, phrase] : kStatusPhrases) {
    if (code == status) return fmt::format("HTTP {} {}", code, phrase);
  }
  return fmt::format("HTTP {}", status);
}

/// What all transfers share. The library is never shut down, since an aborted transfer may outlive the engine.
struct Shared {
  Shared() { curl_global_init(CURL_GLOBAL_DEFAULT); }

  // The static is initialised by one thread while others wait, so the library is set up once,
  // before any handle exists. It refers to a heap object, so no destructor takes the mutex from a
  // thread that still runs at exit.
  static Shared& Get() {
    static Shared& shared = *new Shared;
    return shared;
  }

  std::mutex mutex;
  std::string certificates;
};

// The deleter is a type that converts to the function pointer, so the owner stores nothing but the
// handle; a null handle is not freed.
template <class T, auto kFree>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(kFree), kFree>>;

/// One request, from setting it up to its response.
class Exchange {
 public:
  // Keeps references to all three arguments, which must outlive the exchange. Where an option
  // fails here, the members already made are freed as the exception leaves.
  Exchange(const HttpRequest& request, const HttpReceiver& receiver, HttpResponse& response)
      : _request(request), _receiver(receiver), _response(response) {
    if (!_easy || !_multi) Fail<IoFailure>("The HTTP client cannot start");
    SetAddress();
    SetTrust();
    SetHeaders();
    SetBody();
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_BUFFERSIZE, _request.receiveBufferBytes);
    // libcurl keeps this pointer and the `this` given below, so the exchange must stay where it is
    // while the handle lives.
    Set(CURLOPT_ERRORBUFFER, _errorText);
    Set(CURLOPT_WRITEFUNCTION, &Exchange::OnBytes);
    Set(CURLOPT_WRITEDATA, this);
    if (_request.lowSpeedBytesPerSecond > 0 && _request.lowSpeedWindow.count() > 0) {
      Set(CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(_request.lowSpeedBytesPerSecond));
      Set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(_request.lowSpeedWindow.count()));
    }
  }

  void Run(const std::atomic<bool>* abort) {
    curl_multi_add_handle(_multi.get(), _easy.get());
    // A handle must leave the multi handle before it is cleaned up, also when `Drive` throws.
    const ScopeExit remove([&] { curl_multi_remove_handle(_multi.get(), _easy.get()); });
    const CURLcode result = Drive(abort);
    // libcurl reports only a write error for a failure in `OnBytes`; the exception kept there says
    // what really happened, so it goes first.
    if (_failure) std::rethrow_exception(_failure);
    // A reply without a body never reached `OnBytes`, so its head is noted here.
    if (result == CURLE_OK) return NoteReply();
    _response.truncated = result == CURLE_PARTIAL_FILE;
    if (_response.truncated) NoteReply();
    // An error that the status gave is kept: a 500 reply cut short is `truncated` but still says
    // "HTTP 500 Internal Server Error".
    if (_response.Succeeded()) _response.error = _errorText[0] ? _errorText : curl_easy_strerror(result);
  }

 private:
  // `curl_easy_setopt` is variadic and converts nothing, so `T` must be exactly what the option
  // reads: a `long`, a `curl_off_t` or a pointer. Hence the `1L` and the casts at the calls.
  template <class T>
  void Set(CURLoption option, T value) {
    const CURLcode result = curl_easy_setopt(_easy.get(), option, value);
    if (result != CURLE_OK) Fail<IoFailure>("{}", curl_easy_strerror(result));
  }

  template <class T>
  T Info(CURLINFO what) const {
    T value{};
    curl_easy_getinfo(_easy.get(), what, &value);
    return value;
  }

  void SetAddress() {
    Set(CURLOPT_URL, _request.url.c_str());
    Set(CURLOPT_PROTOCOLS_STR, kProtocols);
    Set(CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, kMaxRedirects);
    Set(CURLOPT_HTTP_VERSION, long{_request.useHttp10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1});
    // The user's proxy cannot reach a server on this machine.
    if (text::Contains(_request.url, "://127.0.0.1:")) Set(CURLOPT_NOPROXY, "127.0.0.1");
  }

  void SetTrust() {
    // Held until libcurl has made its own copy of the text (`CURL_BLOB_COPY`); a later `TrustOnly`
    // then changes only requests set up after it.
    const std::scoped_lock lock(_shared.mutex);
    if (_shared.certificates.empty()) return;
    curl_blob certificates{_shared.certificates.data(), _shared.certificates.size(), CURL_BLOB_COPY};
    Set(CURLOPT_CAINFO_BLOB, &certificates);
    // Otherwise a folder of roots that libcurl was built to use would still be trusted beside
    // these.
    Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  }

  void AddHeader(const std::string& line) {
    // A line break would end this header and begin another.
    if (line.find_first_of("\r\n") != line.npos) Fail<FormatFailure>("A request header holds a line break");
    _headers.reset(curl_slist_append(_headers.release(), line.c_str()));
  }

  void SetHeaders() {
    // Otherwise a large body waits for a go-ahead that not every server sends.
    AddHeader("Expect:");
    // libcurl takes "Name:" as an order to leave a header out, and "Name;" as one to send it
    // empty.
    for (const auto& [name, value] : _request.headers) AddHeader(value.empty() ? name + ";" : name + ": " + value);
    if (!_request.userAgent.empty()) AddHeader("User-Agent: " + _request.userAgent);
    if (_request.rangeStart) AddHeader(fmt::format("Range: bytes={}-", *_request.rangeStart));
    // The list is not copied; `_headers` owns it until the handle is gone.
    Set(CURLOPT_HTTPHEADER, _headers.get());
  }

  void SetBody() {
    // An empty body that is present still makes a POST. The bytes are not copied, and their size
    // is given, so zeros among them are sent too.
    if (_request.body) {
      Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_request.body->size()));
      Set(CURLOPT_POSTFIELDS, _request.body->data());
    }
    if (_request.form.empty()) return;
    _form.reset(curl_mime_init(_easy.get()));
    for (const HttpFormPart& part : _request.form) {
      curl_mimepart* added = curl_mime_addpart(_form.get());
      curl_mime_name(added, part.name.c_str());
      curl_mime_data(added, part.content.data(), part.content.size());
      if (!part.fileName.empty()) curl_mime_filename(added, part.fileName.c_str());
      if (!part.contentType.empty()) curl_mime_type(added, part.contentType.c_str());
    }
    Set(CURLOPT_MIMEPOST, _form.get());
  }

  CURLcode Drive(const std::atomic<bool>* abort) {
    curl_off_t moved = 0;
    Clock::time_point lastMove = Clock::now();
    for (int running = 1;;) {
      if (abort && *abort) Fail<IoFailure>("The request was aborted");
      if (curl_multi_perform(_multi.get(), &running) != CURLM_OK) Fail<IoFailure>("The HTTP client failed");
      // With one handle, none running means that its result is waiting. `running` is reused to
      // take the count of messages left.
      if (!running) return Require(curl_multi_info_read(_multi.get(), &running)).data.result;
      const auto total = Info<curl_off_t>(CURLINFO_SIZE_DOWNLOAD_T) + Info<curl_off_t>(CURLINFO_SIZE_UPLOAD_T);
      // Any change restarts the clock. If the sum goes from 0 to 4096 it restarts; if the next
      // pass finds 4096 again, the silence goes on. The timeout thus limits silence, connecting
      // included, and not the whole transfer.
      if (std::exchange(moved, total) != total) lastMove = Clock::now();
      if (Clock::now() - lastMove > _request.timeout) Fail<IoFailure>("The request timed out");
      curl_multi_poll(_multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
    }
  }

  /// Fills in the final reply's head, once.
  void NoteReply() {
    // The status doubles as the mark that the head has been noted, since `OnBytes` calls this for
    // each piece.
    if (_response.status != 0) return;
    _response.status = static_cast<int>(Info<long>(CURLINFO_RESPONSE_CODE));
    const auto length = Info<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
    // libcurl answers -1 where the server stated no length.
    if (length >= 0) _response.contentLength = length;
    if (_request.maxBytes && length > *_request.maxBytes) TooLong();
    // -1 picks the last request, so headers of the redirects before it stay out.
    for (curl_header* header = nullptr; (header = curl_easy_nextheader(_easy.get(), CURLH_HEADER, -1, header));) {
      _response.headers.emplace_back(header->name, header->value);
    }
    // A reply outside 2xx is not shown to the receiver; the error set here also sends its bytes to
    // `body`.
    if (_response.status < 200 || _response.status >= 300) {
      _response.error = StatusError(_response.status);
    } else if (_receiver.onReply) {
      _receiver.onReply(_response);
    }
  }

  [[noreturn]] void TooLong() const { Fail<IoFailure>("The reply is longer than {} bytes", *_request.maxBytes); }

  // No exception may pass through libcurl's C code, so it is kept for `Run`, and the error value
  // returned ends the transfer.
  static size_t OnBytes(char* data, size_t, size_t count, void* context) {
    Exchange& self = *static_cast<Exchange*>(context);
    try {
      self.NoteReply();
      self._received += static_cast<int64_t>(count);
      // Checked before the piece is handed on: with a limit of 100, a first piece of 60 passes and
      // a second of 60 fails undelivered.
      if (self._request.maxBytes && self._received > *self._request.maxBytes) self.TooLong();
      if (self._receiver.onBytes && self._response.Succeeded()) {
        self._receiver.onBytes(AsBytes({data, count}));
      } else {
        self._response.body.append(data, count);
      }
      return count;
    } catch (const std::exception&) {
      self._failure = std::current_exception();
      return CURL_WRITEFUNC_ERROR;
    }
  }

  const HttpRequest& _request;
  const HttpReceiver& _receiver;
  HttpResponse& _response;
  Shared& _shared = Shared::Get();
  char _errorText[CURL_ERROR_SIZE] = {};
  std::exception_ptr _failure;
  int64_t _received = 0;
  // The handles go before the lists that they point to.
  Owned<curl_slist, &curl_slist_free_all> _headers;
  Owned<curl_mime, &curl_mime_free> _form;
  Owned<CURLM, &curl_multi_cleanup> _multi{curl_multi_init()};
  Owned<CURL, &curl_easy_cleanup> _easy{curl_easy_init()};
};

}  // namespace

std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (text::EqualsIgnoreCase(key, name)) return value;
  }
  return std::nullopt;
}

HttpResponse http::Fetch(const HttpRequest& request, const HttpReceiver& receiver, const std::atomic<bool>* abort) {
  HttpResponse response;
  try {
    Exchange(request, receiver, response).Run(abort);
  } catch (const std::exception& failure) {
    // What came before the failure stays: a timeout within a body may leave status 200 beside the
    // error, so callers must ask `Succeeded`.
    response.error = failure.what();
  }
  return response;
}

void http::TrustOnly(std::string certificates) {
  Shared& shared = Shared::Get();
  const std::scoped_lock lock(shared.mutex);
  shared.certificates = std::move(certificates);
}

std::string http::Escape(std::string_view text) {
  // `curl_easy_escape` takes a length of 0 as a request to measure the text up to a zero byte,
  // which a view need not have. "a b/c" gives "a%20b%2Fc".
  if (text.empty()) return {};
  const Owned<char, &curl_free> escaped(curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())));
  return &Require(escaped);
}

HttpTransfer::HttpTransfer(HttpRequest request) : _request(std::move(request)) {
  // Started once every member exists, since the thread uses them through `this`.
  _thread = std::thread([this] {
    _response = http::Fetch(_request, {}, &_abort);
    // Set after the response is complete; a reader that sees it may read `_response` without a
    // lock.
    _done = true;
  });
}

HttpTransfer::~HttpTransfer() {
  Abort();
  // The thread uses this object's members until it ends, so they may not go before it.
  _thread.join();
}

const HttpResponse& HttpTransfer::Response() const {
  if (!IsDone()) Fail("The request has not ended yet");
  return _response;
}

}  // namespace quorvel
