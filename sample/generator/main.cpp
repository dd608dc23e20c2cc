/*
 * Runs the generator's steps from the command line, all of them or the one that is named, inside a
 * temporary engine. A listener on the log turns any logged problem into a flag, which is checked
 * after each step. Exceptions that reach `main` become a message and a failing exit code.
 */
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "app/register.h"
#include "engine/base/files.h"
#include "engine/host/services.h"
#include "engine/platform/command_line.h"
#include "engine/reflect/registry.h"
#include "foundation/console.h"
#include "steps.h"

namespace quorvel::sample {
namespace {

// Atomic because the listener is registered for any thread. It is never cleared.
std::atomic<bool> errorLogged = false;

void NoteError(const LogEntry& entry) {
  if (entry.IsProblem()) errorLogged = true;
}

void RunStep(const Step& step, Content& content) {
  fmt::print("generating {}\n", step.name);
  // Shows the step's name before its work begins, even when the output is buffered.
  std::fflush(stdout);
  Guarded([&] { step.write(content); });
  if (errorLogged) Fail("the step '{}' failed", step.name);
}

/// Runs the steps inside an engine without a screen, in which every class of the game can be saved.
void Generate(const std::string& folder, std::string_view only) {
  const std::string home = folder + ".home";
  // Declared before the engine and so destroyed after it: the home folder goes once the engine has
  // shut down.
  const ScopeExit removeHome([&] { Guarded([&] { files::RemoveFolder(home); }); });
  files::CreateFolder(folder);
  const RunningEngine engine({.content = folder, .home = home});
  Console::Init();
  RegisterGame(reflect::Types());
  Log::AddListener(&NoteError, Log::Threads::Any);

  Content content(folder);
  for (const Step& step : kSteps) {
    // The name must match exactly, spaces included, as in "guide line".
    if (only.empty() || only == step.name) RunStep(step, content);
  }
}

}  // namespace
}  // namespace quorvel::sample

int main(int count, char** arguments) {
  using namespace quorvel;

  std::string folder;
  std::string only;
  CommandLine line("quorvel-sample", "Generates the sample game's art, stages and sounds.");
  line.Add("folder", folder, "The source folder to write into").Add("--only", only, "Run only the step of this name");
  if (const std::optional<int> exitCode = line.Parse(count, arguments)) return *exitCode;
  try {
    sample::Generate(files::Absolute(folder), only);
    return EXIT_SUCCESS;
  } catch (const std::exception& failure) {
    fmt::print(stderr, "quorvel-sample: {}\n", failure.what());
    return EXIT_FAILURE;
  }
}
