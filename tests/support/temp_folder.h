#pragma once

#include <optional>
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

/// Points the user's data folder (XDG_DATA_HOME) into a folder of the test's for as long as it lives, so that what a
/// tool keeps there, such as the packer's log, stays out of the real one.
class UserDataIn {
 public:
  explicit UserDataIn(const TempFolder& folder);
  UserDataIn(const UserDataIn&) = delete;
  UserDataIn& operator=(const UserDataIn&) = delete;
  ~UserDataIn();

 private:
  std::optional<std::string> _was;
};

}  // namespace quorvel::test
