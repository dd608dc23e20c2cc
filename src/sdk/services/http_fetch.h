#pragma once

#include "engine/platform/http.h"
#include "engine/scene/routine.h"

namespace quorvel {

/// Repeats `request` until it succeeds or the retries are used up, and leaves the last response. The partner service's
/// requests fetch through it, and so do the scripts' small downloads of the launcher.
Routine FetchWithRetries(const HttpRequest& request, int retryCount, HttpResponse& response);

}  // namespace quorvel
