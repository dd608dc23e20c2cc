#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorvel::test {

/// What a program run by `RunProgram` left: its exit code (-1 when a signal ended it) and every line it wrote.
struct ProgramRun {
  int code = -1;
  std::vector<std::string> lines;
};

/// Runs `command` with its output and its errors in one pipe and waits for it to end. `onLine` sees the lines so far
/// each time one arrives; when it answers true the program is killed at once, and its run goes on to the end of its
/// output. The program reads `input` as its standard input, or this process's own when it is negative.
ProgramRun RunProgram(const std::vector<std::string>& command,
                      const std::function<bool(const std::vector<std::string>&)>& onLine = {}, int input = -1);

}  // namespace quorvel::test
