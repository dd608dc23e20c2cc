#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/files.h"
#include "engine/script/machine.h"

namespace quorvel::script {

/// A script's file opened to be written from empty (`io.open` in a "w" mode, `io.output` with a path) is written
/// as a `files::Replacement` of its path, which has no name until it is whole, through a stream of that new file that
/// the library's handle holds; it takes the old file's place when it is closed (by its `close`, by `io.close` or when
/// it is collected) or first flushed (by `flush`, `io.flush`, or `setvbuf` "line" or "no", after which every write
/// goes out at once): what a script has flushed is at its path, as the library promises, and from then on the file is
/// written in place. A kill or a full disk before that leaves the old file whole, and nothing beside it.
///
/// Where a new file would do what the library's truncation in place does not, the file is written in place, as the
/// library writes it: a file that another handle of the game holds open, one of other names (hard links), one of
/// another owner or group, one mounted at its path, one with extended attributes other than those that the system gives
/// a new file in its folder (a security module's label, a folder's access list for what is made in it) and one whose
/// folder would refuse
/// the new file; and what the library's open refuses (an append-only file) it refuses. A write, removal or move of a
/// path that such a file is to replace, of a link to it or of a folder that holds it, first puts that file at its path,
/// where the library has had it all along.
class ReplacingOpen {
 public:
  /// For a call of the io library's `function` (or of `os.remove` or `os.rename`) whose argument is `path`, already
  /// held to the game's folders, that may write the file: the replacement, when the call would empty the file. A
  /// folder, a link, a file that may not be written, a file in a missing folder and one in a folder that takes no new
  /// file are opened in place, so that the library's own failure, its naming of the path and its rule stay.
  static std::optional<ReplacingOpen> Begin(Lua lua, std::string_view function, std::string_view path);

  /// What the library is to open in the path's place: a stand-in, whose stream `Finish` swaps for one of the new
  /// file, which has no name until it takes the path's place.
  static constexpr const char* kStandIn = "/dev/null";
  /// With the library's results on the stack from index 1, or its error on top when `status` is not 0: the file
  /// now replaces its path when closed, and a failure names the path, not the stand-in.
  void Finish(Lua lua, int status);

 private:
  std::string _path;
  std::string _mode;  ///< the library's mode
  std::optional<files::Replacement> _replacement;
  /// The permissions of the file that it replaces, which the new one keeps.
  std::optional<unsigned> _permissions;
};

/// Has a file's `close`, its collection and `io.close` finish a replacing file, and its `flush`, `setvbuf` and
/// `io.flush` put it in place; a file's `read` and `lines`, which fail on a file opened only to write, never make a
/// replacing file count as one whose write failed; its `write` and `io.write` keep the reason of a write that failed,
/// which its flush and close then answer. Runs before the io library's functions are confined.
void InstallReplacingClose(Lua lua);

}  // namespace quorvel::script
