#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace quorvel::test {

/// Polls `holds` four times a second until it answers true or `timeout` has passed; it is asked once more at the end,
/// so that a slow last poll still counts. A state that another process reaches is waited for in this way, never judged
/// once after a fixed pause. `holds` may say in its argument what it saw, and a wait that times out reports what it
/// waited for, how long, and what was seen last:
///
///     ASSERT_TRUE(test::WaitFor("the seed's buttons", [&](std::string& seen) {
///       seen = fmt::format("{} buttons", Buttons().size());
///       return !Buttons().empty();
///     }, kStepTime));
testing::AssertionResult WaitFor(std::string_view what, const std::function<bool(std::string& seen)>& holds,
                                 std::chrono::steady_clock::duration timeout);
/// The same for a state with nothing more to say than whether it holds.
testing::AssertionResult WaitFor(std::string_view what, const std::function<bool()>& holds,
                                 std::chrono::steady_clock::duration timeout);

}  // namespace quorvel::test
