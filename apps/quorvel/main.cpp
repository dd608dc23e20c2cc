#include <filesystem>

#include "engine/host/host.h"
#include "engine/platform/command_line.h"

namespace {

/// The build puts the sample beside the folder of the programs.
std::string SampleFolder() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "sample/game";
}

}  // namespace

int main(int count, char** arguments) {
  using namespace quorvel;

  HostOptions options{.content = SampleFolder()};
  CommandLine line("quorvel", "Runs a Quorvel game.");
  options.AddTo(line);
  if (const std::optional<int> exitCode = line.Parse(count, arguments)) return *exitCode;
  return RunHost(options, [] {});
}
