/*
 * Keeps a single note file in the product data folder, through which a failed check in one run
 * reaches a later one. Both reporting functions go through Note, which writes the file only if
 * there is none yet. The set of complaints that have already caused a return lives in memory, so
 * it starts empty in each process.
 */
#include "resources/damaged_game_data.h"

#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/home_files.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"

namespace quorvel {
namespace {

std::string NotePath() { return files::Join(PathTools::ProductDataPath(), DamagedGameData::kFileName); }

// The character after the folder must be a slash: with "/g/data" as the folder, "/g/data/a"
// passes, while "/g/data2/a" and the folder itself do not. An empty folder would be a prefix of
// any path, so it is ruled out first.
bool IsGameData(std::string_view path) {
  const std::string folder = PathTools::GameDataPath();
  return !folder.empty() && path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/';
}

struct Notes {
  std::mutex lock;
  /// The complaints that have sent a start-up back to the launcher.
  std::set<std::string> returned;
};

Notes& Shared() {
  static Notes notes;
  return notes;
}

/// What the note says; one too large for a note of ours counts as one complaint.
std::optional<std::string> ReadNote() {
  constexpr int64_t kMostNoteBytes = 1 << 16;
  const HomeFiles::Reading note = HomeFiles::Read(NotePath(), kMostNoteBytes);
  if (note.tooLong) return std::string("?");
  return note.bytes ? std::optional(text::Decode(*note.bytes)) : std::nullopt;
}

}  // namespace

void DamagedGameData::Report(std::string_view path, std::string_view what) { Note(path, what, "at the next start"); }

void DamagedGameData::ReportFromLauncher(std::string_view path, std::string_view what) { Note(path, what, "now"); }

void DamagedGameData::Note(std::string_view path, std::string_view what, std::string_view when) {
  if (!IsGameData(path)) return;
  // A failure's own words often begin with the path, which the line names already.
  const std::string_view found =
      what.starts_with(path) && what.substr(path.size()).starts_with(' ') ? what.substr(path.size() + 1) : what;
  Console::Warning::WriteLine("The game data are damaged: {0} {1}. The launcher verifies them {2}", path, found, when);
  const std::scoped_lock lock(Shared().lock);
  try {
    const std::string note = NotePath();
    // The first complaint stays until Clear; later ones only reach the console.
    if (!files::IsFile(note)) {
      files::WriteText(HomeFiles::MakeWay(note, HomeFiles::Way::File), fmt::format("{} {}\n", path, what));
    }
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("The damage cannot be noted: {0}", failure.what());
  }
}

bool DamagedGameData::Reported() { return files::IsFile(NotePath()); }

void DamagedGameData::Clear() {
  const std::scoped_lock lock(Shared().lock);
  files::Remove(NotePath());
}

bool DamagedGameData::MayReturnToLauncher() {
  const std::scoped_lock lock(Shared().lock);
  const std::optional<std::string> note = ReadNote();
  // Inserting answers true only for a text not yet in the set, so the same note gives true once
  // and then false.
  return note && Shared().returned.insert(*note).second;
}

}  // namespace quorvel
