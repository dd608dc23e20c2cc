// The leak checker, with the options that tools/setup.sh gives every test, still reports a leak and only a leak.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#include <sys/wait.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
bool Failed(int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }

// Its only pointer is gone once the call returns: the frames below the stack's top are not scanned.
[[gnu::noinline]] void Leak() {
  volatile int* lost = new int[32]{7};
  lost = nullptr;
  (void)lost;
}

// Kept only where the leak checker scans: a thread's TLS and a global.
thread_local std::unique_ptr<int[]> heldByThread;
std::unique_ptr<int[]> heldByGlobal;
#endif

TEST(LeakCheckerTest, APlantedLeakIsReportedAndAHeldBlockIsNot) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "built without the address sanitizer";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        heldByThread = std::make_unique<int[]>(16);
        heldByGlobal = std::make_unique<int[]>(16);
        Leak();
        __lsan_do_leak_check();
        std::exit(0);
      },
      Failed,
      testing::AllOf(testing::HasSubstr("detected memory leaks"),
                     testing::HasSubstr("128 byte(s) leaked in 1 allocation(s)")));
  EXPECT_EXIT(
      {
        heldByThread = std::make_unique<int[]>(16);
        heldByGlobal = std::make_unique<int[]>(16);
        __lsan_do_leak_check();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
