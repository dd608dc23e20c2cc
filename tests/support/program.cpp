#include "support/program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "engine/base/failure.h"

namespace quorvel::test {

ProgramRun RunProgram(const std::vector<std::string>& command,
                      const std::function<bool(const std::vector<std::string>&)>& onLine, int input) {
  int ends[2];
  if (pipe(ends) != 0) Fail("There is no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) posix_spawn_file_actions_adddup2(&actions, ends[1], stream);
  if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  std::vector<std::string> words = command;
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  pid_t program = 0;
  const int refused = posix_spawnp(&program, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (refused) {
    close(ends[0]);
    Fail("{} cannot be started", command.front());
  }

  ProgramRun run;
  FILE* output = fdopen(ends[0], "r");
  bool killed = false;
  for (char line[4096]; std::fgets(line, sizeof(line), output);) {
    run.lines.emplace_back(line);
    if (killed || !onLine || !onLine(run.lines)) continue;
    kill(program, SIGKILL);
    killed = true;
  }
  std::fclose(output);
  int status = 0;
  waitpid(program, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace quorvel::test
