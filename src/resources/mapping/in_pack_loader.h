#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resources/loading/pack.h"
#include "resources/mapping/hash_code_mapping.h"
#include "resources/mapping/mapping_files.h"

namespace quorvel {

class IPackMappingSource {
 public:
  virtual ~IPackMappingSource() = default;
  /// The pack that holds a resource; false, after an error line, for an unknown name.
  virtual bool GetBundlePath(const std::string& resourceName, std::string& packName) = 0;
};

/// The base of the loaders whose resources lie in packs. Mapping files say which pack holds each name, and an inner
/// pack loader opens it.
class InPackLoader : public RoutineLoader, public IResourceObjectManager, public IPackMappingSource {
 public:
  using FileMapping = PackFileMapping;
  using SpriteMapping = PackSpriteMapping;

  /// Fills `table` from the JSON form of the files. A name that is listed twice throws.
  static void FillMapping(const std::vector<std::string>& paths, HashCodeMapping& table);
  /// Fills `table` from the ".byte" files beside them. A failure is logged and ends the reading; what was read stays.
  static void FillMappingByte(const std::vector<std::string>& paths, HashCodeMapping& table);

  void Init() override;
  bool Contains(const std::string& resourceName) override;
  bool GetBundlePath(const std::string& resourceName, std::string& packName) override;

  Ref<ResourceObject> CreateObject(const std::string& resourceName, const Ref<Object>& rawObject) override;
  Ref<ResourceObject> CreateObjectSync(const std::string& resourceName) override;
  void Update() override;
  bool Release() override;

 protected:
  explicit InPackLoader(Ref<PackLoader> packLoader) : _packLoader(std::move(packLoader)) {}

  /// The JSON names of the mapping files, in reading order.
  virtual std::vector<std::string> _GetMappingFilePaths() const = 0;

  /// The name of the pack that holds a resource; null, after the error line of `GetBundlePath`, for an unknown name.
  const std::string* PackNameOf(std::string_view resourceName) const;

  /// None once the loader is released.
  Ref<PackLoader> _packLoader;

 private:
  Ref<Pack> OpenPackOf(const std::string& resourceName);

  HashCodeMapping _asset_pack_mappings;
};

}  // namespace quorvel
