#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

/// What another user leaves in a folder that it may write, to have a root-run writer write a file of its choosing or
/// take its file as the writer's: links to a file that only root may read and write (the victim), links to a folder,
/// dangling links, files of its own, FIFOs and folders, at every name of the form ".PID-N.tmp" that `writer` may
/// choose for N up to `count`, and as many at random names. Planted in a child process as the user nobody (65534).
class Plants {
 public:
  /// None when the test cannot act as nobody (it is not root), or nobody could not plant what it was to.
  static std::optional<Plants> Make(const std::string& folder, pid_t writer, int count, uint32_t seed);

  /// The root-owned file that the planted links lead to.
  const std::string& Victim() const { return _victim; }
  /// What is no longer as it was planted, one line each; empty when every planted name and the victim are unchanged.
  std::vector<std::string> Changes() const;

 private:
  enum class Kind { LinkToVictim, LinkToFolder, DanglingLink, OwnFile, Fifo, Folder };
  struct Plant {
    std::string name;
    Kind kind;
  };

  std::string _folder, _victim;
  std::vector<Plant> _plants;
};

/// What `NameSwapper` renames what it finds at a name to, followed by a number.
constexpr const char* kMovedAside = ".moved-";

/// A child process, as the user nobody, that swaps each new name of the form ".`writer`-N.tmp" that appears in
/// `folder` after it starts for a link to `victim`, as soon as it is made, until this goes: it moves what is there
/// aside, to `kMovedAside` and a number, and renames a link of its own to the name.
class NameSwapper {
 public:
  /// Starts none when the test is not root.
  NameSwapper(const std::string& folder, pid_t writer, const std::string& victim);
  NameSwapper(const NameSwapper&) = delete;
  NameSwapper& operator=(const NameSwapper&) = delete;
  ~NameSwapper();

  explicit operator bool() const { return _child > 0; }

 private:
  pid_t _child = -1;
};

}  // namespace quorvel::test
