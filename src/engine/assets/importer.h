#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace quorvel {

class Json;

/// One file on its way to becoming an asset. Importers run on the main thread.
class ImportContext {
 public:
  /// The file's path, such as "models/hero.glb".
  virtual const std::string& Path() const = 0;
  /// Valid until the importer returns.
  virtual std::span<const uint8_t> Bytes() const = 0;
  std::string_view Text() const;

  /// The asset at a full path, loaded if need be. None for an empty path; none and a logged error for a missing asset.
  virtual Ref<Asset> Resolve(std::string_view path) = 0;
  /// Throws when the asset is of another class.
  template <class T>
  Ref<T> Resolve(std::string_view path) {
    return Resolve(path).template Cast<T>();
  }

  /// Makes `asset` reachable as "<path>#<name>"; it is unloaded with the file.
  virtual void AddPart(std::string_view name, Ref<Asset> asset) = 0;

 protected:
  ~ImportContext() = default;
};

struct Importer {
  /// Gives the file's main asset, or throws. An asset without a name is named after the file.
  std::function<Ref<Asset>(ImportContext&)> import;
  /// The paths that `import` would resolve, which the packer needs. A JSON format that writes every reference as
  /// `{"$asset": path}` and a format without references need none.
  std::function<std::vector<std::string>(std::string_view path, std::span<const uint8_t> bytes)> references = {};
};

/// The importers, by file extension in any letter case.
class Importers {
 public:
  /// `extension` has its dot. Replaces an earlier importer.
  static void Register(std::string_view extension, Importer importer);
  /// For a format that is an asset's described fields as `SaveAsset` writes them, as ".asset" is.
  static void RegisterDescribed(std::string_view extension);
  /// The importer for the extension of `path`, or null.
  static const Importer* Find(std::string_view path);

  /// The other files that a file refers to, each once: no built-in assets and no "#part" endings.
  /// Needs no running engine. Throws when the file does not parse.
  static std::vector<std::string> References(std::string_view path, std::span<const uint8_t> bytes);
};

/// `{"$asset": path}`, or null for none. Throws when the asset has no path.
Json AssetReference(const Asset* asset);
/// The path in `{"$asset": path}`; empty for any other value.
std::string_view ReferencedPath(const Json& reference);

}  // namespace quorvel
