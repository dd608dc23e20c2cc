#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/base/lifetime/global.h"
#include "engine/script/script_state.h"
#include "support/script_failure.h"

namespace quorvel {
namespace {

using testing::HasSubstr;
using testing::Not;

/// A pipe in the place of the standard input, for as long as it lives: what `Send` writes comes in.
class PipedInput {
 public:
  PipedInput() {
    if (::pipe(_ends) != 0) std::abort();
    _saved = ::dup(STDIN_FILENO);
    ::dup2(_ends[0], STDIN_FILENO);
    ::close(_ends[0]);
  }
  ~PipedInput() {
    ::dup2(_saved, STDIN_FILENO);
    ::close(_saved);
    End();
  }
  PipedInput(const PipedInput&) = delete;
  PipedInput& operator=(const PipedInput&) = delete;

  void Send(std::string_view text) const { ASSERT_EQ(::write(_ends[1], text.data(), text.size()), text.size()); }
  /// The end of the input.
  void End() {
    if (_ends[1] >= 0) ::close(std::exchange(_ends[1], -1));
  }

 private:
  int _ends[2] = {-1, -1};
  int _saved = -1;
};

class StandardInputTest : public testing::Test {
 protected:
  ~StandardInputTest() override {
    lua = nullptr;
    ReleaseGlobals();
  }

  std::string Show(std::string_view expression) { return test::Shown(*lua, expression); }
  std::string ErrorOf(std::string_view source) { return test::ErrorOf(*lua, source); }

  PipedInput input;
  Ref<ScriptState> lua = MakeRef<ScriptState>();
};

// Started from a terminal, or by anything that keeps the standard input open and sends nothing, a read would hold
// the frame for good: each way of reading it ends by the call's time, with the limit's error as Lua code would.
TEST_F(StandardInputTest, AReadOfAnInputThatNeverComesEndsWithTheCallsTime) {
  lua->SetLimits({.maxCallSeconds = 0.5, .maxHeapBytes = 0});
  for (const std::string_view read :
       {"local got = io.read()", "local got = io.read('*n')", "for _ in io.lines() do end",
        "local got = io.stdin:read('*a')", "for _ in io.stdin:lines() do end", "local got = io.input():read(5)",
        "local got = select(2, pcall(io.read))"}) {
    SCOPED_TRACE(read);
    const auto started = std::chrono::steady_clock::now();
    const std::string error = ErrorOf(fmt::format("{} error('went on past the read')", read));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_THAT(error, HasSubstr("the call from the engine has run for more than 0.5 s"));
    EXPECT_THAT(error, Not(HasSubstr("went on")));
    EXPECT_GE(waited, std::chrono::milliseconds(450));
    EXPECT_LT(waited, std::chrono::seconds(5));
  }
  EXPECT_EQ(lua->DoString("return 1 + 1").As<int>(), 2);
}

// What comes is read as the library reads it, whether it was there before the read or comes while it waits, and the
// end of the input is the library's.
TEST_F(StandardInputTest, WhatComesIsReadAsTheLibraryReadsIt) {
  lua->SetLimits({.maxCallSeconds = 5, .maxHeapBytes = 0});
  input.Send("typed\n42 7\n");
  EXPECT_EQ(Show("io.read()"), "typed");
  EXPECT_EQ(Show("io.read('*n') + io.stdin:read('*n')"), "49");
  std::jthread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    input.Send("late\nand the rest");
    input.End();
  });
  EXPECT_EQ(Show("io.read('*l')"), "");  // the end of the line after 7
  EXPECT_EQ(Show("io.read()"), "late");
  EXPECT_EQ(Show("io.read('*a')"), "and the rest");
  EXPECT_EQ(Show("io.read()"), "nil");
  // As the library's own standard input, it is read but never written, moved in a pipe or closed.
  EXPECT_THAT(Show("select(2, io.stdin:write('x'))"), HasSubstr("Bad file descriptor"));
  EXPECT_THAT(Show("select(2, io.stdin:seek('set'))"), HasSubstr("Illegal seek"));
  EXPECT_THAT(Show("select(2, io.stdin:close())"), HasSubstr("cannot close standard file"));
  // Untimed, it waits as the library does, for what comes.
  lua->SetLimits({});
  EXPECT_EQ(Show("io.read()"), "nil");
}

}  // namespace
}  // namespace quorvel
