#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/raw_bytes.h"
#include "resources/mapping/in_pack_loader.h"

namespace quorvel {

/// Serves scripts and data files out of zip packs, as `RFile`s.
class RFileLoader final : public InPackLoader {
 public:
  RFileLoader();

  LoaderType Type() const override { return LoaderType::ZipEntry; }
  /// An empty list the first time; later calls log an error and give none.
  std::optional<std::vector<std::string>> GetAllLuaFiles();
  /// What loading the file with `CreateObjectSync` and releasing it at once would give, with the same counts and logs
  /// afterwards; a file that is not loaded already is read without making its objects.
  std::optional<RawBytes> ReadBytes(std::string_view resourceName);

 private:
  std::vector<std::string> _GetMappingFilePaths() const override;
  Ref<RequestBase> _CreateRequest(const std::string& resourceName) override;

  std::optional<std::vector<std::string>> _allLua{std::in_place};
};

}  // namespace quorvel
