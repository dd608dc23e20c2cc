#include "support/planted.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "engine/base/files.h"

namespace quorvel::test {
namespace {

constexpr uid_t kNobody = 65534;
constexpr const char* kVictimText = "the victim's own bytes";
constexpr const char* kPlantedText = "planted by another user";

/// Drops to the user nobody, in a child process; answers whether it could.
bool BecomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
         ::setresuid(kNobody, kNobody, kNobody) == 0;
}

}  // namespace

std::optional<Plants> Plants::Make(const std::string& folder, pid_t writer, int count, uint32_t seed) {
  if (::geteuid() != 0) return std::nullopt;
  Plants plants;
  plants._folder = folder;
  // Beside the folder, so that a listing of it shows only what was planted and what the writer made.
  plants._victim = files::Parent(folder) + "/victim";
  files::WriteText(plants._victim, kVictimText);
  ::chmod(plants._victim.c_str(), 0600);
  std::mt19937 random(seed);
  const auto pick = [&](int most) { return static_cast<int>(random() % static_cast<uint32_t>(most + 1)); };
  for (int n = 1; n <= count; ++n) {
    plants._plants.push_back({fmt::format(".{}-{}.tmp", writer, n), static_cast<Kind>(pick(5))});
    const std::string name = pick(1) ? fmt::format(".{}-{}.tmp", pick(1 << 22), pick(99))
                                     : fmt::format("{}{:x}{}", pick(1) ? "." : "", random(), pick(1) ? ".tmp" : "");
    plants._plants.push_back({name, static_cast<Kind>(pick(5))});
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (!BecomeNobody()) ::_exit(2);
    for (const Plant& plant : plants._plants) {
      const std::string path = folder + "/" + plant.name;
      int made = 0;
      switch (plant.kind) {
        case Kind::LinkToVictim:
          made = ::symlink(plants._victim.c_str(), path.c_str());
          break;
        case Kind::LinkToFolder:
          made = ::symlink(files::Parent(folder).c_str(), path.c_str());
          break;
        case Kind::DanglingLink:
          made = ::symlink((folder + "/nothing here").c_str(), path.c_str());
          break;
        case Kind::OwnFile: {
          const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
          made = file < 0 || ::write(file, kPlantedText, std::strlen(kPlantedText)) < 0 ? -1 : ::close(file);
          break;
        }
        case Kind::Fifo:
          made = ::mkfifo(path.c_str(), 0666);
          break;
        case Kind::Folder:
          made = ::mkdir(path.c_str(), 0777);
          break;
      }
      // A random name may come twice; the first plant stands.
      if (made != 0 && errno != EEXIST) ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return plants;
}

std::vector<std::string> Plants::Changes() const {
  std::vector<std::string> changes;
  struct stat victim {};
  if (::lstat(_victim.c_str(), &victim) != 0 || files::ReadText(_victim) != kVictimText ||
      (victim.st_mode & 0777) != 0600) {
    changes.push_back("the victim changed");
  }
  std::vector<std::string> seen;
  for (const Plant& plant : _plants) {
    if (std::ranges::find(seen, plant.name) != seen.end()) continue;
    seen.push_back(plant.name);
    const std::string path = _folder + "/" + plant.name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      changes.push_back(plant.name + " is gone");
      continue;
    }
    char target[4096] = {};
    const bool link = S_ISLNK(status.st_mode) && ::readlink(path.c_str(), target, sizeof(target) - 1) > 0;
    bool same = status.st_uid == kNobody;
    switch (plant.kind) {
      case Kind::LinkToVictim:
        same = same && link && target == _victim;
        break;
      case Kind::LinkToFolder:
        same = same && link && target == files::Parent(_folder);
        break;
      case Kind::DanglingLink:
        same = same && link && target == _folder + "/nothing here";
        break;
      case Kind::OwnFile:
        same = same && S_ISREG(status.st_mode) && files::ReadText(path) == kPlantedText;
        break;
      case Kind::Fifo:
        same = same && S_ISFIFO(status.st_mode);
        break;
      case Kind::Folder:
        same = same && S_ISDIR(status.st_mode);
        break;
    }
    if (!same) changes.push_back(plant.name + " changed");
  }
  return changes;
}

NameSwapper::NameSwapper(const std::string& folder, pid_t writer, const std::string& victim) {
  if (::geteuid() != 0) return;
  _child = ::fork();
  if (_child != 0) return;
  if (!BecomeNobody()) ::_exit(2);
  const std::string prefix = fmt::format(".{}-", writer);
  // Told of each name as it is made, so that the swap comes as soon after it as the system allows; not of a name
  // moved in, which its own swaps are, and would answer for good.
  const int watch = ::inotify_init1(0);
  if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) ::_exit(3);
  alignas(inotify_event) char events[1 << 16];
  for (uint64_t bait = 0;;) {
    const ssize_t got = ::read(watch, events, sizeof(events));
    for (ssize_t next = 0; got > 0 && next < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + next);
      next += sizeof(inotify_event) + event->len;
      const std::string name = event->len > 0 ? event->name : "";
      if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
      // A folder is moved out of the way first, which any user who may write the folder can do.
      const std::string at = folder + "/" + name, made = fmt::format("{}/.bait-{}", folder, ++bait);
      (void)::rename(at.c_str(), fmt::format("{}/{}{}", folder, kMovedAside, bait).c_str());
      if (::symlink(victim.c_str(), made.c_str()) == 0) ::rename(made.c_str(), at.c_str());
    }
  }
}

NameSwapper::~NameSwapper() {
  if (_child <= 0) return;
  ::kill(_child, SIGKILL);
  ::waitpid(_child, nullptr, 0);
}

}  // namespace quorvel::test
