#pragma once

#include <functional>

#include "engine/base/bytes.h"

namespace quorvel::test {

/// Feeds `read` a small valid file, every truncation of it and `corruptions` seeded corruptions. The valid file must
/// be read. Each of the others may be read or refused with a `Failure`; any other exception, a read that takes seconds
/// and one that claims hundreds of megabytes fail the test. A reader that logs needs its errors taken afterwards.
void ExpectSurvivesCorruption(ByteView valid, const std::function<void(ByteView)>& read, int corruptions = 300);

}  // namespace quorvel::test
