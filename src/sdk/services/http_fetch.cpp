/*
 * Starts a new transfer for each attempt and polls it once a frame; the caller's request and
 * response must outlive the routine.
 */
#include "sdk/services/http_fetch.h"

namespace quorvel {

Routine FetchWithRetries(const HttpRequest& request, int retryCount, HttpResponse& response) {
  do {
    const auto transfer = MakeRef<HttpTransfer>(request);
    do co_await NextFrame{};
    while (!transfer->IsDone());
    response = transfer->Response();
  } while (!response.Succeeded() && retryCount-- > 0);
}

}  // namespace quorvel
