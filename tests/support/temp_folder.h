#pragma once

#include <string>
#include <string_view>

#include "engine/base/bytes.h"

namespace quorvel::test {

/// A new, empty folder that is removed with all it holds when this goes.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  /// Without a "/" at its end.
  const std::string& Path() const { return _path; }
  std::string Path(std::string_view name) const;
  /// Writes a file below the folder, making the folders between, and answers its path.
  std::string Write(std::string_view name, std::string_view text) const;
  std::string Write(std::string_view name, ByteView bytes) const;

 private:
  std::string _path;
};

}  // namespace quorvel::test
