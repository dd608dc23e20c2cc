/*
 * Two scope guards for tests that touch the disk: one owns a fresh folder, the other redirects an
 * environment variable into such a folder and puts it back.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/failure.h"
#include "engine/base/files.h"

namespace quorvel::test {

TempFolder::TempFolder() : _path(std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX") {
  // `mkdtemp` writes the real name over the six X's within `_path` itself.
  if (!::mkdtemp(_path.data())) Fail<IoFailure>("Cannot make the folder {}", _path);
}

TempFolder::~TempFolder() {
  // With an error code passed in, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(_path, ignored);
}

std::string TempFolder::Path(std::string_view name) const { return files::Join(_path, name); }

std::string TempFolder::Write(std::string_view name, std::string_view text) const { return Write(name, AsBytes(text)); }

std::string TempFolder::Write(std::string_view name, ByteView bytes) const {
  files::Write(Path(name), bytes);
  return Path(name);
}

UserDataIn::UserDataIn(const TempFolder& folder) {
  if (const char* was = std::getenv("XDG_DATA_HOME")) _was = was;
  setenv("XDG_DATA_HOME", folder.Path("data").c_str(), 1);
}

UserDataIn::~UserDataIn() { _was ? setenv("XDG_DATA_HOME", _was->c_str(), 1) : unsetenv("XDG_DATA_HOME"); }

}  // namespace quorvel::test
