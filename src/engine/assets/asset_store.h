#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace quorvel {

class ImportContext;

/// A place that assets are loaded from. A file is imported once, and stays loaded until it is unloaded.
///
/// A reference is looked for in the store of the file that makes it, then in the other open stores, newest first.
/// Main thread only.
class AssetStore : public Object {
 public:
  ~AssetStore() override;

  /// Whether the store has the file that `path` names.
  bool Contains(std::string_view path) const { return Locate(FileOf(path)).has_value(); }
  /// The asset at "file" or "file#part". None when there is none, or when the import fails, which is logged.
  Ref<Asset> Load(std::string_view path);
  /// None also when the asset is of another class.
  template <class T>
  Ref<T> Load(std::string_view path) {
    return Load(path).template As<T>();
  }

  /// The asset at `path` from whichever open store has it, or a built-in one for "builtin:...".
  static Ref<Asset> LoadFromAny(std::string_view path);
  /// Ends the stores' hold on `asset`: it is freed with its last other holder, and loaded anew when next asked for.
  static void UnloadAsset(const Asset& asset);
  /// Frees every loaded asset that only its store holds.
  static void UnloadUnusedAssets();

 protected:
  AssetStore();

  /// The store's own spelling of a file's path, or none when it has no such file.
  virtual std::optional<std::string> Locate(std::string_view file) const = 0;
  /// Makes the assets of a located file; reads it and runs its importer unless overridden.
  virtual Ref<Asset> Import(const std::string& file, ImportContext& context);
  /// The bytes of a located file; throws when they cannot be read.
  virtual std::vector<uint8_t> Read(const std::string& file) = 0;
  /// What references call a located file.
  virtual std::string PublicPath(const std::string& file) const { return file; }
  /// Whether a reference to `file` means a file of this store. Every open store may be asked, so it comes in lower case
  /// too.
  virtual bool Serves(std::string_view file, std::string_view /*lowerFile*/) const { return Contains(file); }
  /// Whether `asset` stays loaded although nothing else holds it.
  virtual bool Pins(const Asset&) const { return false; }

  /// Forgets all that was loaded; with `destroyAssets`, every reference to it tests false from now on.
  void Forget(bool destroyAssets);
  /// Takes this store out of the search for references.
  void Close();
  /// Forgets one located file, so that its next load imports it again.
  void ForgetFile(const std::string& file) { _files.erase(file); }
  static std::string_view FileOf(std::string_view path) { return path.substr(0, path.find('#')); }

 private:
  class Importing;

  /// An asset that was unloaded but is still in use is found again, so that one path never has two assets.
  struct Slot {
    Ref<Asset> held;
    Weak<Asset> known;
  };
  /// By part name; the main asset's is empty.
  using LoadedFile = std::map<std::string, Slot, std::less<>>;

  void ImportFile(const std::string& file);
  Ref<Asset> FindLoaded(const std::string& file, std::string_view part);

  std::map<std::string, LoadedFile, std::less<>> _files;
  std::vector<std::string> _importing;
};

/// The loose files of a folder, for tools, tests and the editor.
class FolderStore final : public AssetStore {
 public:
  explicit FolderStore(std::string root) : _root(std::move(root)) {}

  const std::string& Root() const { return _root; }
  /// Makes the next loads read the files again; what was loaded stays with its holders.
  void Refresh() { Forget(false); }

 private:
  std::optional<std::string> Locate(std::string_view file) const override;
  std::vector<uint8_t> Read(const std::string& file) override;

  std::string _root;
};

}  // namespace quorvel
