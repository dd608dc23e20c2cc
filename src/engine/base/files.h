#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/bytes.h"

/// Files and folders by "/"-separated paths. What cannot be done throws `IoFailure`, which names the path.
namespace quorvel::files {

// Paths as text; these never touch the disk.

/// `name` below `folder`; an absolute `name` stands alone. For names from outside use `SafeJoin`.
std::string Join(std::string_view folder, std::string_view name);
/// `name` below `folder`, or none when it is absolute, holds a NUL or climbs out. A backslash counts as "/".
std::optional<std::string> TrySafeJoin(std::string_view folder, std::string_view name);
/// Like `TrySafeJoin`, but throws.
std::string SafeJoin(std::string_view folder, std::string_view name);

/// What `OwnJoin` does with a link on the way below its folder.
enum class Links {
  Remove,  ///< the link goes, so that what is written or deleted next lands inside the folder
  Refuse,  ///< the path is refused
};
/// `name` below `folder` by the rule of `TrySafeJoin`, and also as the disk takes it: no step below `folder` may be a
/// link, so nothing done through the path reaches past one. `folder` itself is trusted. This touches the disk.
std::optional<std::string> OwnJoin(std::string_view folder, std::string_view name, Links links);
/// "a/b.tar.gz" has the parent "a", the name "b.tar.gz", the stem "b.tar" and the extension ".gz".
std::string Parent(std::string_view path);
std::string Name(std::string_view path);
std::string Stem(std::string_view path);
std::string Extension(std::string_view path);
/// From the root, without "." and ".." steps.
std::string Absolute(std::string_view path);

// Questions

bool IsFile(std::string_view path);
bool IsFolder(std::string_view path);
/// Whether both exist and are one file, under whatever names.
bool IsSameFile(std::string_view a, std::string_view b);
int64_t Size(std::string_view path);
/// Seconds since 1970.
int64_t ModifiedTime(std::string_view path);
/// The time of the last write where the file system keeps no better one.
int64_t CreatedTime(std::string_view path);

enum class Depth { Top, All };
/// The paths, starting with `folder`, sorted by their bytes. `pattern` tests the name, with "*" and "?".
std::vector<std::string> ListFiles(std::string_view folder, Depth depth = Depth::Top, std::string_view pattern = "*");
std::vector<std::string> ListFolders(std::string_view folder, Depth depth = Depth::Top, std::string_view pattern = "*");

// Whole files

Bytes Read(std::string_view path);
/// None when the file cannot be read.
std::optional<Bytes> TryRead(std::string_view path);
/// Decoded by its byte-order mark, which is dropped.
std::string ReadText(std::string_view path);
/// Replaces the file in one step, so that no reader and no crash sees half of it. Makes missing folders.
void Write(std::string_view path, ByteView bytes);
void WriteText(std::string_view path, std::string_view text);
/// Makes the file and its folders when they are missing.
void Append(std::string_view path, ByteView bytes);
/// Both replace `to` in one step and make its folders.
void Copy(std::string_view from, std::string_view to);
void Move(std::string_view from, std::string_view to);
/// Replaces `to` in one step, on one file system; `to`'s folder must exist.
void Rename(std::string_view from, std::string_view to);
/// Answers whether there was a file.
bool Remove(std::string_view path);

/// A new file that is to take the place of `path` once it is whole. Until then it has no name: it lies unnamed in
/// the path's folder, which it holds open, so that nobody can plant a file or a link where it is written, open it or
/// remove it; a move of the folder, or a link to it, takes it along; and a crash or a kill leaves nothing. When it
/// takes its place it is named at the path at once where nothing is there, and otherwise first in a folder of its own
/// beside the path (".PID-N.tmp", the next number where a name is taken), which nobody else may change, and renamed
/// from there over the old file. A kill in that moment alone can leave that folder, empty, which the first such
/// folder made in the same folder in a later run removes; no file is ever removed for it. Where the file system keeps
/// no unnamed file, the new file is made in that folder from the start.
class Replacement {
 public:
  /// Throws `SystemFailure` when the folder is missing or takes no new file.
  explicit Replacement(std::string_view path);
  Replacement(Replacement&& other) noexcept;
  Replacement& operator=(Replacement&& other) noexcept;
  /// Without `Commit`, the new file goes, and the old one stays as it was.
  ~Replacement();

  /// The new file, open to read and write; it stays this object's.
  int Descriptor() const { return _descriptor; }
  /// The folder that it was opened in, wherever that is now.
  int Folder() const { return _folder; }
  /// Puts the new file at the path's name in its folder, in one step, and, with `sync`, the folder's names on the disk
  /// after it. What is at the name then is the new file, whatever another hand put there before. Answers 0, or the
  /// error number, when the old file stays.
  int Commit(bool sync) noexcept;

 private:
  /// Makes the folder of its own, and answers 0 or the error number.
  int MakeOwnFolder();
  void RemoveOwnFolder() noexcept;

  std::string _name;     ///< the path's name in its folder
  std::string _ownName;  ///< the name of the folder of its own, while it has one
  int _folder = -1;
  int _own = -1;
  int _descriptor = -1;
  bool _committed = false;
};

/// Makes the folder and those above it.
void CreateFolder(std::string_view path);
/// Removes the folder with all that it holds, and answers whether there was one.
bool RemoveFolder(std::string_view path);

/// An open file, for what is too large or too long-lived to handle whole. Writes are not buffered.
class File {
 public:
  enum class Mode {
    Read,
    Create,  ///< starts empty
    Append,  ///< made when missing; every write goes to the end
    Update,  ///< made when missing; keeps what it holds
    /// Starts empty, written as a `Replacement` of the path, and takes the old file's place only when it is closed; a
    /// crash, a kill or a failure that unwinds past it before that leaves the old file as it was, and nothing else.
    /// The new file keeps the old one's permissions. In a folder that takes no new file it is written in place, as
    /// `Create`.
    Replace,
  };

  File() = default;
  explicit File(std::string_view path, Mode mode = Mode::Read);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  /// Closes; a `Replace` file that cannot take its path's place, or that a failure unwinds, is removed instead.
  ~File();

  explicit operator bool() const { return _descriptor >= 0; }
  const std::string& Path() const { return _path; }
  int64_t Size() const;

  /// Fills `buffer` as far as the file goes and answers how many bytes that was.
  size_t Read(std::span<uint8_t> buffer);
  /// Like `Read`, from `offset`. It leaves the position alone, so threads may share the file.
  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) const;
  /// Exactly `count` bytes; a range outside the file throws before anything is allocated.
  Bytes ReadRange(int64_t offset, int64_t count) const;
  void Write(ByteView bytes);
  void Seek(int64_t offset);
  void Resize(int64_t size);
  /// Waits until what was written is on the disk.
  void Flush();
  /// A `Replace` file puts what it holds in its path's place here, or throws and leaves the old file as it was: also
  /// when a write to it failed, though what came after went through.
  void Close();
  /// A `Replace` file lets what it holds go, and the old file stays as it was; any other is closed.
  void Drop() noexcept;

 private:
  friend File ReplacingFile(std::string_view path);
  File(std::string_view path, Replacement replacement);

  std::string _path;
  /// Where a `Replace` file is written until it is closed; it owns the descriptor then.
  std::optional<Replacement> _replacement;
  int _descriptor = -1;
  int _unwinding = 0;  ///< the failures on their way out when it was opened
  /// The error of the first write that a `Replace` file was refused, which leaves it short: it never takes its path's
  /// place, however it is closed.
  int _writeError = 0;
};

/// A file that takes the place of `path` when it is closed, whatever is there then, as a `Replace` file does, but is
/// never written in place: a folder that takes no new file throws. What `Write` and `Copy` fill, and what may be
/// written while the file that it replaces is read.
File ReplacingFile(std::string_view path);

}  // namespace quorvel::files
