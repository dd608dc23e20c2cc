#include <cstdlib>
#include <filesystem>

#include "app/client.h"
#include "app/main.h"
#include "app/tour.h"
#include "debug/profiling/instance_profiler.h"
#include "engine/base/text/text.h"
#include "engine/host/host.h"
#include "engine/platform/command_line.h"
#include "engine/platform/device.h"

namespace {

/// The build puts the sample beside the folder of the programs.
std::string SampleFolder() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "sample/game";
}

/// A tour plays the first start of a game, launcher and all, so an earlier run's installed game must not be there.
std::string MakeFreshHome() {
  std::string home = std::filesystem::temp_directory_path() / "quorvel-tour-XXXXXX";
  if (!mkdtemp(home.data())) return {};
  return home;
}

/// What the tour's home held goes, but for the log, whose place the run has printed.
void RemoveAllButTheLog(const std::string& home) {
  for (const auto& entry : std::filesystem::directory_iterator(home)) {
    if (entry.path().filename() != "logs") std::filesystem::remove_all(entry.path());
  }
}

}  // namespace

int main(int count, char** arguments) {
  using namespace quorvel;

  HostOptions options{.content = SampleFolder()};
  // The launcher's unpacking and update come first; a frame limit is for the game.
  options.isPlaying = [] { return Client::Instance().Inited(); };
  CommandLine line("quorvel", "Runs a Quorvel game.");
  options.AddTo(line);
  bool playTour = false;
  std::string legs;
  std::string shots;
  line.Add("--tour", playTour, "Play the game's scripted legs from a fresh home (unless --home is given), then quit")
      .Add("--legs", legs, "Play only these legs of the tour, as NAME,NAME")
      .Add("--shots", shots, "The folder for the tour's pictures");
  if (const std::optional<int> exitCode = line.Parse(count, arguments)) return *exitCode;
  playTour |= !legs.empty();
  options.interactive = !playTour;
  std::string freshHome;
  if (playTour && options.home.empty()) options.home = freshHome = MakeFreshHome();

  Ref<Tour> tour;
  const int exitCode = RunHost(options, [&] {
    if (playTour) tour = Tour::Start({shots, text::Split(legs, ',', text::Empties::Drop)});
    // On a desktop the memory profiler's results open in the viewer of text files.
    if (options.interactive && !options.headless) {
      GameMemProfiler::InstanceProfiler::openFile = [](const std::string& path) {
        Device::OpenWithDefaultProgram(path);
      };
    }
    Main::Start();
  });
  if (!freshHome.empty()) Guarded([&] { RemoveAllButTheLog(freshHome); });
  return tour.Peek() && !tour.Peek()->Verdict() ? EXIT_FAILURE : exitCode;
}
