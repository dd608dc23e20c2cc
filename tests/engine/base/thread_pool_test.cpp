/*
 * Checks that jobs, including those posted by other jobs, run before the pool is destroyed, and
 * that nested loops finish and a failure reaches the caller.
 */
#include "engine/base/thread_pool.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace quorvel {
namespace {

TEST(ThreadPool, FinishesEveryJobBeforeItGoes) {
  test::LogCapture log;
  std::atomic<int> done = 0;
  {
    ThreadPool pool(2);
    pool.Post([] { Fail("broken job"); });
    for (int i = 0; i < 50; ++i) pool.Post([&] { pool.Post([&] { ++done; }); });
  }
  EXPECT_EQ(done, 50);
  EXPECT_EQ(log.TakeErrors("broken job"), 1);
}

TEST(ThreadPool, ForEachNestsAndPassesOnAFailure) {
  ThreadPool pool(2);
  std::atomic<size_t> sum = 0;
  // The terms run through 0 to 99, which add up to 4950.
  pool.ForEach(10, [&](size_t outer) { pool.ForEach(10, [&](size_t inner) { sum += outer * 10 + inner; }); });
  EXPECT_EQ(sum, 4950u);
  EXPECT_THROW(pool.ForEach(100, [](size_t index) { At(std::array<int, 40>{}, index); }), RangeFailure);
}

}  // namespace
}  // namespace quorvel
