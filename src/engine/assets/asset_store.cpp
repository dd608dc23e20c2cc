/*
 * Loads assets by path, keeps them for later loads and lets go of them on request. Load asks the
 * store for its spelling of the file, looks among the loaded slots and imports on a miss; the
 * import's context gathers parts and referenced assets, which reach the slots only once the import
 * has succeeded. A slot pairs an owning hold with a weak one, so an unloaded asset that is still
 * in use can be found again. Open stores are listed in shared state, oldest first.
 */
#include "engine/assets/asset_store.h"

#include <algorithm>

#include "engine/assets/built_in_assets.h"
#include "engine/assets/importer.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"

namespace quorvel {
namespace {

/// Files that wait for each other's import; a longer chain is taken for damage before it overflows the stack.
constexpr int kMaxImportDepth = 64;

struct Stores {
  std::vector<Weak<AssetStore>> open;
  // Shared by all stores, because a chain of references may cross from one to another.
  int importDepth = 0;
};

// Holds the stores strongly, so that freeing assets can neither end one nor change the list being
// walked.
std::vector<Ref<AssetStore>> OpenStores() {
  std::vector<Ref<AssetStore>> stores;
  for (const Weak<AssetStore>& store : Global<Stores>().open) stores.push_back(store.Lock());
  return stores;
}

}  // namespace

class AssetStore::Importing final : public ImportContext {
 public:
  Importing(AssetStore& store, const std::string& file) : _store(store), _file(file), _path(store.PublicPath(file)) {}

  const std::string& Path() const override { return _path; }
  ByteView Bytes() const override {
    // Read on first use and kept as long as the context, so views handed out earlier stay valid;
    // an import that never asks causes no read.
    if (!_bytes) _bytes = _store.Read(_file);
    return *_bytes;
  }

  Ref<Asset> Resolve(std::string_view path) override {
    if (path.empty()) return nullptr;
    const std::string_view file = FileOf(path);
    Ref<Asset> asset = _store.Serves(file, text::ToLower(file)) ? _store.Load(path) : LoadFromAny(path);
    if (!asset) {
      Log::Error("{} refers to {}, which cannot be loaded", _path, path);
    } else if (std::ranges::find(needs, asset) == needs.end()) {
      // Listed once, however many fields refer to it. The list ends up in the main asset, which
      // keeps these assets alive.
      needs.push_back(asset);
    }
    return asset;
  }

  void AddPart(std::string_view name, Ref<Asset> asset) override {
    Adopt(name, asset, fmt::format("{}#{}", _path, name), name);
  }
  void SetMain(const Ref<Asset>& asset) {
    // The main asset may also be a part, whose name it keeps.
    if (asset->Path().starts_with(_path + '#')) asset->SetPath({});
    Adopt("", asset, _path, files::Stem(_file));
  }

  LoadedFile assets;
  std::vector<Ref<Asset>> needs;

 private:
  void Adopt(std::string_view part, const Ref<Asset>& asset, std::string path, std::string_view name) {
    // An asset that already has a path keeps it, along with its store and file, and is merely
    // listed here too.
    if (asset->Path().empty()) {
      asset->SetPath(std::move(path));
      asset->_store = &_store;
      asset->_file = _file;
    }
    if (asset->Name().empty()) asset->SetName(name);
    assets[std::string(part)] = {asset, asset};
  }

  AssetStore& _store;
  std::string _file;
  std::string _path;
  mutable std::optional<quorvel::Bytes> _bytes;
};

AssetStore::AssetStore() { Global<Stores>().open.push_back(this); }

AssetStore::~AssetStore() { Close(); }

void AssetStore::Close() {
  // The list may not exist, and a second call, as from the destructor after an explicit Close,
  // finds nothing to erase.
  if (Stores* stores = ExistingGlobal<Stores>()) std::erase(stores->open, this);
}

Ref<Asset> AssetStore::Load(std::string_view path) {
  const std::string_view fileName = FileOf(path);
  const std::optional<std::string> file = Locate(fileName);
  if (!file) return nullptr;
  // "hero.glb#walk" gives "walk", from index 9. For "hero.glb" that index would lie past the end
  // and substr would throw; the limit of 8 gives the empty name of the main asset.
  const std::string_view part = path.substr(std::min(path.size(), fileName.size() + 1));
  if (Ref<Asset> loaded = FindLoaded(*file, part)) return loaded;

  // Keeps the store alive through the import, during which its last other reference may go.
  const Ref<AssetStore> self(this);
  try {
    ImportFile(*file);
  } catch (const std::exception& failure) {
    Log::Error("{} cannot be imported: {}", PublicPath(*file), failure.what());
  }
  // Looked up rather than taken from the import, as the part asked for may not be the main asset,
  // or may not exist.
  return FindLoaded(*file, part);
}

Ref<Asset> AssetStore::FindLoaded(const std::string& file, std::string_view part) {
  const auto loaded = _files.find(file);
  if (loaded == _files.end()) return nullptr;
  const auto slot = loaded->second.find(part);
  if (slot == loaded->second.end()) return nullptr;
  // Takes up the hold again on an asset that was unloaded but is still in use. If it is gone, this
  // gives null and Load imports the file anew.
  return slot->second.held = slot->second.known.Lock();
}

void AssetStore::ImportFile(const std::string& file) {
  // A file has no slots until its import ends, so a reference back to it would start the import
  // again without end. The failure is caught in the inner Load, so that one reference is null and
  // the outer import goes on.
  if (std::ranges::find(_importing, file) != _importing.end()) Fail<FormatFailure>("it refers back to itself");
  int& depth = Global<Stores>().importDepth;
  // Checked before counting up: 64 imports may be nested, and the next one fails.
  if (depth == kMaxImportDepth) Fail<FormatFailure>("references are chained more than {} deep", kMaxImportDepth);
  ++depth;
  _importing.push_back(file);
  const ScopeExit leave([&] {
    --depth;
    _importing.pop_back();
  });

  Importing context(*this, file);
  const Ref<Asset> asset = Import(file, context);
  context.SetMain(asset);
  // An asset that listed itself among its needs would keep itself alive.
  std::erase(context.needs, asset);
  asset->_needs = std::move(context.needs);
  for (auto& [part, slot] : context.assets) {
    // Parts of an earlier import that are still in use stay the ones that their paths name.
    Slot& present = _files[file][part];
    if (!present.known) present = std::move(slot);
  }
}

Ref<Asset> AssetStore::Import(const std::string& file, ImportContext& context) {
  const Importer* importer = Importers::Find(file);
  if (!importer) Fail<FormatFailure>("there is no importer for \"{}\" files", files::Extension(file));
  return importer->import(context);
}

Ref<Asset> AssetStore::LoadFromAny(std::string_view path) {
  if (path.starts_with(BuiltInAssets::kPrefix)) return BuiltInAssets::Load(path.substr(BuiltInAssets::kPrefix.size()));
  const std::string_view file = FileOf(path);
  const std::string lowerFile = text::ToLower(file);
  const auto& open = Global<Stores>().open;
  const auto store =
      std::find_if(open.rbegin(), open.rend(), [&](const auto& each) { return each->Serves(file, lowerFile); });
  // The locked reference lasts until Load returns, so the store stays alive even if the list
  // changes meanwhile.
  return store == open.rend() ? nullptr : store->Lock()->Load(path);
}

void AssetStore::UnloadAsset(const Asset& asset) {
  // Dropping a hold may release the last other reference, while the loop still compares with this
  // asset.
  const Ref<const Asset> kept(&asset);
  if (!asset._store || asset._store->Pins(asset)) return;
  const auto loaded = asset._store->_files.find(asset._file);
  if (loaded == asset._store->_files.end()) return;
  // Unloading the main asset lets go of all parts of its file; unloading a part leaves the others
  // held.
  const bool isMain = loaded->second[""].known == &asset;
  for (auto& [part, slot] : loaded->second) {
    if (isMain || slot.known == &asset) slot.held.Reset();
  }
}

void AssetStore::UnloadUnusedAssets() {
  // Every hold is let go; what survives that has another holder.
  const std::vector<Ref<AssetStore>> stores = OpenStores();
  std::vector<Ref<Asset>> released;
  for (const Ref<AssetStore>& store : stores) {
    for (auto& [file, assets] : store->_files) {
      for (auto& [part, slot] : assets) {
        // Holds are moved out first and dropped together below, since freeing an asset here could
        // change the maps being walked.
        if (slot.held && !store->Pins(*slot.held)) released.push_back(std::exchange(slot.held, nullptr));
      }
    }
  }
  released.clear();
  for (const Ref<AssetStore>& store : stores) {
    // Only after the release do the weak references show what survived. A file with one living
    // part keeps its entry, so that its paths still lead there.
    std::erase_if(store->_files, [](const auto& file) {
      return std::ranges::none_of(file.second, [](const auto& part) { return static_cast<bool>(part.second.known); });
    });
  }
}

void AssetStore::Forget(bool destroyAssets) {
  // Emptied before anything is destroyed, so code that runs meanwhile finds no old entries. The
  // weak references go too: a later load makes a new asset even if the old one is in use.
  const auto forgotten = std::exchange(_files, {});
  if (!destroyAssets) return;
  for (const auto& [file, assets] : forgotten) {
    for (const auto& [part, slot] : assets) {
      if (const Ref<Asset> asset = slot.known.Lock()) DestroyNow(asset);
    }
  }
}

std::optional<std::string> FolderStore::Locate(std::string_view file) const {
  const std::optional<std::string> path = files::TrySafeJoin(_root, file);
  return path && files::IsFile(*path) ? std::optional<std::string>(file) : std::nullopt;
}

Bytes FolderStore::Read(const std::string& file) { return files::Read(files::SafeJoin(_root, file)); }

}  // namespace quorvel
