#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/client.h"
#include "app/main.h"
#include "app/tour.h"
#include "debug/profiling/instance_profiler.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/host/host.h"
#include "engine/platform/command_line.h"
#include "engine/platform/device.h"
#include "engine/platform/folders.h"
#include "launcher/game_home.h"
#include "launcher/home_access.h"
#include "resources/development/distributed_rfile_loader.h"

namespace {

/// The build puts the sample beside the folder of the programs.
std::string SampleFolder() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "sample/game";
}

/// What a tour's home holds goes, but for the logs, whose place the run has printed.
void RemoveAllButTheLog(const std::string& home) {
  for (const auto& entry : std::filesystem::directory_iterator(home)) {
    if (entry.path().filename() != "logs") std::filesystem::remove_all(entry.path());
  }
}

/// A tour plays the first start of a game, launcher and all, so it plays from a home of its own, emptied but for the
/// logs of the tour before, which the user's data folder keeps beside the game's own. Answers the descriptor of its
/// lock, held for the run, or -1 when another tour holds it or it cannot be made.
int TakeTourHome(const std::string& home) {
  std::error_code failed;
  std::filesystem::create_directories(home, failed);
  const int lock = open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0) return -1;
  if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
    close(lock);
    return -1;
  }
  try {
    RemoveAllButTheLog(home);
  } catch (const std::exception&) {
    close(lock);
    return -1;
  }
  return lock;
}

/// What `folder` holds of the source folders that a run reads, as "scripts" and "data".
std::vector<std::string> ReadableFolders(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const char* name : {"scripts", "data"}) {
    if (std::filesystem::is_directory(folder / name)) found.emplace_back(name);
  }
  return found;
}

/// A game's source folder, whose scripts and data the run reads before the installed game's. A folder without them,
/// such as the scripts folder itself, would change nothing that the run reads, so it is refused.
void ReadFromSource(const std::string& source) {
  using namespace quorvel;
  if (!std::filesystem::is_directory(source)) Fail("--source: there is no folder '{}'", source);
  std::filesystem::path folder = std::filesystem::absolute(source).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  const std::vector<std::string> found = ReadableFolders(folder);
  if (found.empty()) {
    // The folder of a game's scripts or data is the likely slip: the hint names the game's source above it.
    const std::filesystem::path above = folder.parent_path();
    const std::string name = folder.filename().string();
    const bool isPart = name == "scripts" || name == "data" || std::filesystem::is_regular_file(folder / "Init.lua");
    const std::string hint = isPart && above != folder && !ReadableFolders(above).empty()
                                 ? fmt::format("; give the game's source above it, '{}'", above.string())
                                 : "";
    Fail(
        "--source: '{}' is not a game's source folder: it must hold scripts/ (with Init.lua) or data/, as the source "
        "folder that `quorvel-pack game` packs does{}",
        source, hint);
  }
  std::vector<std::string> read;
  for (const std::string& name : found) read.push_back(folder / name);
  DistributedRFileLoader::SetRunFolders(read);
  const std::string what = found.size() == 2 ? "Scripts and data" : found[0] == "scripts" ? "Scripts" : "Data";
  Log::Notice("{} come from {} first, as they stand there", what, folder.string());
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
  std::string source;
  line.Add("--tour", playTour, "Play the game's scripted legs from a fresh home (unless --home is given), then quit")
      .Add("--legs", legs, "Play only these legs of the tour, as NAME,NAME")
      .Add("--shots", shots, "The folder for the tour's pictures")
      .Add("--source", source,
           "Read scripts and data from this game source folder before the installed game's, so that an edited "
           "script needs no packing");
  if (const std::optional<int> exitCode = line.Parse(count, arguments)) return *exitCode;
  playTour |= !legs.empty();
  options.interactive = !playTour;
  std::string tourHome;
  if (playTour && options.home.empty()) {
    options.home = tourHome = Folders::DefaultHome() + "-tour";
    if (TakeTourHome(tourHome) < 0) {
      fmt::print(stderr, "Another tour plays from {}, or it cannot be made: give this one a --home of its own\n",
                 tourHome);
      return EXIT_FAILURE;
    }
  }
  if (options.home.empty()) options.home = DefaultGameHome(options.content);

  // The engine cannot start in a home that the player may not read and write, so that folder is mended first. One that
  // another user owns is named with what to do, where the engine fails on it before the launcher can name it.
  const HomeAccess::Result homeFolder = HomeAccess::MendHomeFolder(options.home);
  bool started = false;
  Ref<Tour> tour;
  const int exitCode = RunHost(options, [&] {
    started = true;
    if (!source.empty()) ReadFromSource(source);
    if (playTour) tour = Tour::Start({shots, text::Split(legs, ',', text::Empties::Drop)});
    // On a desktop the memory profiler's results open in the viewer of text files.
    if (options.interactive && !options.headless) {
      GameMemProfiler::InstanceProfiler::openFile = [](const std::string& path) {
        Device::OpenWithDefaultProgram(path);
      };
    }
    Main::Start();
  });
  if (!started && homeFolder.refused) {
    fmt::print(stderr, "{}\n", HomeAccess::Refusal(*homeFolder.refused, *homeFolder.refused));
  }
  if (!tourHome.empty()) Guarded([&] { RemoveAllButTheLog(tourHome); });
  return tour.Peek() && !tour.Peek()->Verdict() ? EXIT_FAILURE : exitCode;
}
