#pragma once

#include <exception>
#include <string>

namespace quorvel {

struct DiskSpaceChecker {
  /// Whether one more megabyte cannot be written into the persistent data folder.
  static bool IsDiskFull();
  /// Whether a write failed for want of room: a full disk, a full quota, or a file larger than the process may write.
  static bool IsFullDiskFailure(const std::exception& failure);
};

/// Notes at which second of the minute since `Start` each named point was passed, for a debugger to show.
struct TimeCounter {
  static void Start();
  static void Record(const std::string& timePoint);
};

}  // namespace quorvel
