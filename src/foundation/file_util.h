#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/files.h"
#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// An open file that can be shared, with scripts too. It closes with its last owner.
class FileStream : public Object, public files::File {
 public:
  using File::File;

  /// The whole file, wherever the position is.
  Bytes ReadAll() const { return ReadRange(0, Size()); }
};

/// File operations that never throw: a failure is logged as an error and gives none, false or 0.
class FileUtil {
 public:
  /// An empty file, which takes the place of the one at `path` only when it is closed (by `SafeClose` or its last
  /// owner), so that a crash or a kill while it is written leaves the old one whole.
  static Ref<FileStream> SafeOpenWrite(std::string_view path);
  /// None, without a log line, when the file is missing.
  static Ref<FileStream> SafeOpenRead(std::string_view path);
  /// A written file that cannot take its path's place is logged and removed; the old one stays.
  static void SafeClose(const Ref<FileStream>& stream);

  /// True only when there was a file and it is gone.
  static bool SafeDelete(std::string_view path);
  /// Both give false for a missing source, and remove an existing destination first unless it is the source itself.
  static bool SafeCopy(std::string_view source, std::string_view destination);
  static bool SafeMove(std::string_view source, std::string_view destination);
  /// Copies the whole stream to the start of `destination`, through `buffer` if there is one; answers the byte count.
  static int SafeCopy(const Ref<FileStream>& source, Bytes* destination, Bytes* buffer);

  /// Makes the missing folders of an absolute path, and answers the last one that it made; a relative path is refused.
  static std::optional<std::string> CreateDirectory(std::string_view path);
};

void DescribeFileUtil(reflect::Registry& types);

}  // namespace quorvel
