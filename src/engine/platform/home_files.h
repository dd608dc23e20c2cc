#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/bytes.h"

namespace quorvel {

/// The one rule for every path that a start reads or makes in the game's home, where a script, a run as another user
/// or a damaged disk may have left anything at all: a file is read only where it is a regular file, opened without
/// waiting for a writer and judged by what was opened; a path is asked about with calls that answer a failure rather
/// than throw; and where a file or a folder is made, whatever of the wrong kind stands in its way below the home is
/// removed, and the terminal is told so once. General file functions keep their own contracts; this is the start's
/// edge.
class HomeFiles {
 public:
  /// What stands at a path.
  enum class Kind : uint8_t {
    Missing,  ///< nothing, or a folder on the way is missing
    File,     ///< a regular file
    Folder,
    Link,     ///< only where links are not followed
    Other,    ///< a FIFO, a socket or a device
    Unknown,  ///< the system cannot say: a loop of links, a folder on the way that may not be searched, a name too long
  };
  /// What stands at `path` itself; a link at its end is not followed.
  static Kind At(std::string_view path);
  /// What `path` leads to, links followed.
  static Kind Reached(std::string_view path);
  /// Whether anything stands at `path`, a link that leads nowhere or to itself included.
  static bool Exists(std::string_view path);

  /// A read of a file of the home: its bytes, or in words what stands there instead.
  struct Reading {
    std::optional<Bytes> bytes;
    /// Why there are no bytes, as the end of a sentence that starts with the path: "is missing", "is a FIFO, not a
    /// file", "cannot be read: Permission denied".
    std::string why;
    /// The system's error, ENOENT where nothing stands at the path, 0 where the bytes were read or the kind is wrong.
    int error = 0;
    /// Whether it is a file that holds more than it may.
    bool tooLong = false;

    bool Missing() const { return error == ENOENT; }
  };
  /// Whether a read follows a link at the path's end.
  enum class LinkAtEnd : uint8_t {
    Follow,
    Refuse,  ///< a link there is not read through, and answers ELOOP
  };
  /// The whole of the regular file at `path`, a link to one followed unless `link` refuses it, where it holds at most
  /// `mostBytes`.
  static Reading Read(std::string_view path, int64_t mostBytes, LinkAtEnd link = LinkAtEnd::Follow);
  /// `Read` as text, or none.
  static std::optional<std::string> ReadText(std::string_view path, int64_t mostBytes);

  /// Notes that the terminal has been told what is wrong at `path` and what the start does about it: a way made there
  /// later in the run removes what stands in it with a word to the log alone, so that each mend is told once.
  static void Told(std::string_view path);

  /// What a path of the game's own is to be.
  enum class Way : uint8_t { File, Folder };
  /// `path` as the disk takes it, once every link on its way below the home (or, for a path outside it, its own
  /// folder) is gone: what is written, moved or deleted there lands where the path says, never where a link leads.
  /// Throws for a path that climbs out.
  static std::string WithoutLinks(std::string_view path);
  /// The absolute `path`, with the way made for a `way` there: below the home, the first step that is not a folder
  /// where a folder on the path belongs, or not a `way` in the path's own place (a link, a FIFO or a device included),
  /// and a file there of another user's that the player may not write, is removed and told of once, so that damage to
  /// the home never keeps the start from writing there again. A path outside the home is only `WithoutLinks`.
  static std::string MakeWay(std::string_view path, Way way);
};

}  // namespace quorvel
