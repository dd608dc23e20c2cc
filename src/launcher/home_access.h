#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

/// What the launcher needs of the player's home: to read, write and search the home folder and each folder of its own
/// below it, and to read and write each file in them. A run with `sudo`, or a copy of the home, can leave modes or
/// owners that keep the player out, and then every later start would fail at the first file it cannot use.
class HomeAccess {
 public:
  struct Result {
    /// How many files and folders another mode kept from their owner, who has been given back what the home needs.
    int mended = 0;
    /// The first of them.
    std::string firstMended;
    /// The first path that the player cannot use and does not own, so that no mode of the player's can mend it.
    std::optional<std::string> refused;
  };

  /// Mends `home` itself, or the folder that it links to, and everything below its `folders`, which may be missing.
  /// Links below the home are neither followed nor changed; the walk stops at the first path that cannot be mended.
  static Result Mend(std::string_view home, std::span<const std::string> folders);
  /// `Mend` of the home folder alone, before the engine starts, which cannot start in a home that it may not read and
  /// write. The next `MendHome` of that home counts what this one mended as its own, so a start tells of it once.
  static Result MendHomeFolder(std::string_view home);
  /// `Mend` of the game's home, with the start's own folders in it: the product data, the game data, the downloads,
  /// the logs, the launch sounds and the external storage, where the expansion files are delivered. Its result is kept
  /// for `TakeMendedHome`.
  static Result MendHome();
  /// What the last `MendHome` found, which no start has told of yet, or else what one finds now; so a mend made
  /// before anything can tell of it (the start's first, before its log and its launch audio) is told by the launcher,
  /// and the home is walked once.
  static Result TakeMendedHome();
  /// The command that gives the player back a home that another user owns.
  static std::string ReclaimCommand(std::string_view home);
  /// What the terminal says of `refused`, a path of `home`: the path, and the command that gives it back.
  static std::string Refusal(std::string_view refused, std::string_view home);
};

}  // namespace quorvel
