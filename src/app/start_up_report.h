#pragma once

// What every log begins and ends with.

namespace quorvel {

/// The build's defines and the game's folders.
void LogBanner();
void LogVersions();
/// The device and what its graphics can do.
void LogSystemInfo();
/// The pooled lists that were never given back.
void LogUnreturnedLists();

}  // namespace quorvel
