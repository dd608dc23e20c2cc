#pragma once

#include <functional>
#include <string>

#include "engine/base/bytes.h"

namespace quorvel::test {

/// Feeds `read` a small valid file, every truncation of it and `corruptions` seeded corruptions. The valid file must
/// be read. Each of the others may be read or refused with a `Failure`; any other exception, a read that takes seconds
/// (and ten times the valid file's, which a slow or emulated machine may take seconds for) and one that claims hundreds
/// of megabytes fail the test. A reader that logs needs its errors taken afterwards.
void ExpectSurvivesCorruption(ByteView valid, const std::function<void(ByteView)>& read, int corruptions = 300);

/// Like `ExpectSurvivesCorruption` for a file too large to cut at every length: feeds `read` up to `mutations` seeded
/// mutations of `valid` (damage, cuts, spans dropped or repeated), stopping early once `budget` seconds of processor
/// time are used up. Answers how many it fed; the same seed gives the same sequence.
int ExpectSurvivesFuzzing(ByteView valid, const std::function<void(ByteView)>& read, int mutations, double budget,
                          uint64_t seed = 1);

/// The same for a file too large to write afresh each time: damages a few places of the file at `path` in place (half
/// of them in its first 64 KiB, where the indexes lie), now and then cuts it short, calls `read`, and puts the file
/// back as it was.
int ExpectSurvivesPatching(const std::string& path, const std::function<void()>& read, int mutations, double budget,
                           uint64_t seed = 1);

}  // namespace quorvel::test
