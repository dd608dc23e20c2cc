#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resources/mapping/in_pack_loader.h"

namespace quorvel {

/// Serves scripts and data files out of zip packs, as `RFile`s.
class RFileLoader final : public InPackLoader {
 public:
  RFileLoader();

  LoaderType Type() const override { return LoaderType::ZipEntry; }
  /// An empty list the first time; later calls log an error and give none.
  std::optional<std::vector<std::string>> GetAllLuaFiles();

 private:
  std::vector<std::string> _GetMappingFilePaths() const override;
  Ref<RequestBase> _CreateRequest(const std::string& resourceName) override;

  std::optional<std::vector<std::string>> _allLua{std::in_place};
};

}  // namespace quorvel
