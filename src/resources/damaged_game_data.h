#pragma once

#include <string_view>

namespace quorvel {

/// The note that an installed game-data file failed a check as it was read (a pack that will not open, an entry whose
/// CRC or size is wrong, an index or a mapping that does not parse). It lies in the product data, so that the
/// launcher verifies the installed version at its next start and mends what differs; a full verification removes it.
class DamagedGameData {
 public:
  static constexpr std::string_view kFileName = "verify_game_data";

  /// Notes that `path` failed the check `what`. Files outside the game data folder are not the launcher's to mend,
  /// and are passed over. Any thread.
  static void Report(std::string_view path, std::string_view what);
  /// `Report` for damage that the launcher finds itself, which it verifies before the game reads anything.
  static void ReportFromLauncher(std::string_view path, std::string_view what);
  /// Whether a note waits for the launcher.
  static bool Reported();
  /// Removes the note, once the installed files have passed.
  static void Clear();
  /// Whether a start-up that the damage has stopped may go back to the launcher at once: once a run for each
  /// complaint, since one that the launcher could not mend would have the two take turns for ever.
  static bool MayReturnToLauncher();

 private:
  static void Note(std::string_view path, std::string_view what, std::string_view when);
};

}  // namespace quorvel
