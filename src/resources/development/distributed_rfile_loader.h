#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/mapping/in_pack_loader.h"

namespace quorvel {

/// For development: serves raw files from loose folders, first folder first: those that the run names, then those that
/// "distributed_rfile.json" lists.
class DistributedRFileLoader final : public ObjectLoader, public IPackMappingSource {
 public:
  DistributedRFileLoader();

  /// Folders that every later facade reads before the installed packs, a game's `scripts` and `data` sources, so that
  /// an edited script shows at the next start without packing. Empty (the default) leaves the installed game alone.
  static void SetRunFolders(std::vector<std::string> folders);
  static const std::vector<std::string>& RunFolders();
  /// The listed folders as full paths; none when the list cannot be read.
  static std::vector<std::string> ConfiguredFolders();
  /// The path of `name` in the first folder that has it. A name that leaves its folder is never found.
  static std::optional<std::string> FindIn(const std::vector<std::string>& folders, std::string_view name);

  LoaderType Type() const override { return LoaderType::SoleFile; }
  void Init() override;
  bool Contains(const std::string& resourceName) override { return _CalculatePath(resourceName).has_value(); }
  /// Gives the file's path; an unknown name is not logged.
  bool GetBundlePath(const std::string& resourceName, std::string& fullPath) override;

 private:
  std::optional<std::string> _CalculatePath(std::string_view name) const {
    return FindIn(_distributedRFileRootPaths, name);
  }
  Ref<RequestBase> _CreateRequest(const std::string& resourceName) override;

  std::vector<std::string> _distributedRFileRootPaths;
};

}  // namespace quorvel
