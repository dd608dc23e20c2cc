/*
 * Runs the HTTP client against loopback servers started inside the tests, whose handlers decide
 * what goes wrong. The tests fetch and compare status, body, length and error text, covering
 * ranges, cut replies, forms, redirects, certificates, time-outs and aborts. Trouble during a
 * fetch is expected in the response's error rather than as an exception. A server lives as long as
 * its variable, so it has to stay in scope until its fetch is over.
 */
#include <gmock/gmock.h>

#include <future>

#include "engine/platform/loopback_server.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

constexpr const char* kDigits = "0123456789";

// The handler holds its own copy of the reply, so it can outlive the argument.
LoopbackServer::Handler Always(ServedReply reply) {
  return [reply](const ServedRequest&) { return reply; };
}

TEST(Http, RangesAndServersThatMisbehave) {
  struct Case {
    ServedReply reply;
    std::optional<int64_t> rangeStart;
    int status;
    std::string body;
    std::optional<int64_t> length;
    std::string error;
  };
  // A range from 4 leaves six of the ten digits, while one from 10 starts just past the last and
  // gets 416. A server that ignores the range answers 200 with everything, so callers must go by
  // the status. A cut reply keeps the three bytes that came beside the announced length of 10. For
  // the 404 the length of its 16-byte body is known, but those bytes are not handed over.
  const Case cases[] = {
      {{.body = kDigits}, {}, 200, kDigits, 10, ""},
      {{.body = ""}, {}, 200, "", 0, ""},
      {{.body = kDigits}, 4, 206, "456789", 6, ""},
      {{.body = kDigits, .ignoreRange = true}, 4, 200, kDigits, 10, ""},
      {{.body = kDigits}, 10, 416, "", 0, "Range Not Satisfiable"},
      {{.body = kDigits, .omitLength = true}, {}, 200, kDigits, {}, ""},
      {{.body = kDigits, .cutAfter = 3}, {}, 200, "012", 10, "remaining"},
      {{.status = 404, .body = "not for the file"}, {}, 404, "", 16, "404"},
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(&expected - cases);
    const LoopbackServer server(Always(expected.reply));
    int replies = 0;
    std::string body;
    const HttpResponse response =
        http::Fetch({.url = server.Url("/file"), .rangeStart = expected.rangeStart},
                    {[&](const HttpResponse&) { ++replies; }, [&](ByteView bytes) { body += AsText(bytes); }});
    EXPECT_EQ(response.status, expected.status);
    // The reply callback runs once for a success and not at all for an error status, so a receiver
    // never takes an error page for the file.
    EXPECT_EQ(replies, expected.status < 300);
    EXPECT_EQ(body, expected.body);
    EXPECT_EQ(response.contentLength, expected.length);
    EXPECT_EQ(response.Succeeded(), expected.error.empty());
    EXPECT_THAT(response.error, HasSubstr(expected.error));
    EXPECT_EQ(response.truncated, expected.reply.cutAfter.has_value());
  }
}

TEST(Http, PostsCarryHeadersBodiesAndForms) {
  const LoopbackServer server([](const ServedRequest& request) {
    // Echoes what arrived, so that one string comparison covers method, query, header and body.
    std::string seen = fmt::format("{} {} {} {}", request.method, request.query.at("q"),
                                   FindHeader(request.headers, "x-note").value_or("-"), request.body);
    for (const HttpFormPart& part : request.form) seen += part.name + "|" + part.fileName + "|" + part.content;
    return ServedReply{.body = seen, .headers = {{"X-Reply", "yes"}}};
  });
  // Unescaped, the & would end the value of q at "a b".
  const std::string url = server.Url("/up?q=" + http::Escape("a b&c"));
  const HttpResponse json =
      http::Fetch({.url = url, .headers = {{"X-Note", "n"}, {"Content-Type", "application/json"}}, .body = "{}"});
  // The method is not set in the request: having a body makes it a POST. The header is found under
  // "x-note" although it was sent as "X-Note".
  EXPECT_EQ(json.body, "POST a b&c n {}");
  EXPECT_EQ(FindHeader(json.headers, "x-reply"), "yes");

  // The length is given because the text would otherwise end at the zero byte, which the form has
  // to carry through.
  const std::string binary("a\0b", 3);
  EXPECT_EQ(http::Fetch({.url = url, .form = {{"file", binary, "log.txt"}}}).body,
            "POST a b&c - file|log.txt|" + binary);
  // Sent as it stands, this value would add a Host line of its own to the request.
  EXPECT_THAT(http::Fetch({.url = url, .headers = {{"X-Note", "n\r\nHost: other"}}}).error, HasSubstr("line break"));
}

TEST(Http, NeitherClientNorServerReachesOtherFiles) {
  const test::TempFolder folder;
  folder.Write("site/page", "public");
  // Lies beside the served folder, not in it.
  const std::string secret = "file://" + folder.Write("secret", "private");
  const LoopbackServer site(LoopbackServer::Files(folder.Path("site")));
  const auto fetchVia = [](const std::string& target) {
    // The detour stays alive until the fetch returns, which covers the redirect and the request
    // that follows it.
    const LoopbackServer detour(Always({.status = 302, .body = "moved", .headers = {{"Location", target}}}));
    return http::Fetch({.url = detour.Url("/")});
  };
  // Shows that redirects are followed at all, without which the refusals below would prove
  // nothing.
  EXPECT_EQ(fetchVia(site.Url("/page")).body, "public");
  for (const HttpResponse& refused :
       {fetchVia(secret), http::Fetch({.url = secret}), http::Fetch({.url = site.Url("/..%2fsecret")})}) {
    EXPECT_FALSE(refused.Succeeded());
    // Neither the private text nor the "moved" of the redirect may be handed over.
    EXPECT_EQ(refused.body, "");
  }
}

TEST(Http, CertificatesMustBeTrustedAndNameTheHost) {
  const LoopbackServer server([](const ServedRequest& request) { return ServedReply{.body = request.version}; },
                              {.secure = true});
  const HttpRequest request{.url = server.Url("/"), .useHttp10 = true};
  // Has to come before the certificate is trusted, as the same request succeeds afterwards.
  EXPECT_THAT(http::Fetch(request).error, HasSubstr("certificate"));
  http::TrustOnly(server.Certificate());
  EXPECT_EQ(http::Fetch(request).body, "HTTP/1.0");
  // The same server and port under another name: a trusted certificate is not enough if it does
  // not name the host asked for.
  EXPECT_FALSE(http::Fetch({.url = fmt::format("https://localhost:{}/", server.Port())}).Succeeded());
  http::TrustOnly("");
}

TEST(Http, ASilentServerIsLeftByTimeOutOrAbort) {
  std::promise<void> release;
  // The future is shared because two requests wait on it, the one that times out and the one that
  // is aborted.
  const LoopbackServer server([released = release.get_future().share()](const ServedRequest&) {
    released.wait();
    return ServedReply{};
  });
  EXPECT_THAT(http::Fetch({.url = server.Url("/"), .timeout = 50ms}).error, HasSubstr("timed out"));

  const auto transfer = MakeRef<HttpTransfer>(HttpRequest{.url = server.Url("/")});
  // The server cannot have answered yet, so the transfer is surely unfinished, and asking for its
  // response throws.
  EXPECT_THROW(transfer->Response(), Failure);
  // The abort need not have taken effect when this returns, hence the wait for the transfer to be
  // done.
  transfer->Abort();
  while (!transfer->IsDone()) std::this_thread::sleep_for(1ms);
  EXPECT_THAT(transfer->Response().error, HasSubstr("aborted"));
  // Lets the waiting handlers return before the server goes out of scope.
  release.set_value();
}

TEST(Http, AReceiversFailureEndsTheTransfer) {
  const LoopbackServer server(Always({.body = kDigits}));
  const HttpReceiver fullDisk{.onBytes = [](ByteView) { Fail<IoFailure>("disk full"); }};
  // The receiver's exception does not leave the fetch; its message becomes the response's error.
  EXPECT_EQ(http::Fetch({.url = server.Url("/")}, fullDisk).error, "disk full");
  // The first server still holds the port, so a second one cannot open it.
  EXPECT_THROW(LoopbackServer(Always({}), {.port = server.Port()}), IoFailure);
}

}  // namespace
}  // namespace quorvel
