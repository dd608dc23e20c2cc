/*
 * Polls a condition against the steady clock and turns the outcome into a GoogleTest result; the
 * overload without an argument wraps its condition and goes through the same loop.
 */
#include "support/wait_for.h"

#include <fmt/format.h>

#include <thread>

namespace quorvel::test {

testing::AssertionResult WaitFor(std::string_view what, const std::function<bool(std::string& seen)>& holds,
                                 std::chrono::steady_clock::duration timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now(), due = start + timeout;
  std::string seen;
  for (;;) {
    // Read before the poll, so a poll begun after the deadline still counts; a timeout of zero
    // asks exactly once.
    const bool late = Clock::now() >= due;
    // Otherwise a poll that says nothing would leave an older poll's text in the failure.
    seen.clear();
    if (holds(seen)) return testing::AssertionSuccess();
    if (late) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  const double waited = std::chrono::duration<double>(Clock::now() - start).count();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << fmt::format("waited {:.0f} s for {}", waited, what);
  if (!seen.empty()) failure << "; last seen: " << seen;
  return failure;
}

testing::AssertionResult WaitFor(std::string_view what, const std::function<bool()>& holds,
                                 std::chrono::steady_clock::duration timeout) {
  return WaitFor(
      what, [&](std::string&) { return holds(); }, timeout);
}

}  // namespace quorvel::test
