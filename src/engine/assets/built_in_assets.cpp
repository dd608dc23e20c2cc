/*
 * Serves assets made by code or imported from registered bytes and folders, through a store of its
 * own. Adding one only files a recipe under its lower-case path; the recipe runs at the first
 * load, within the usual AssetStore steps, so later loads share the result. The recipes live in a
 * table apart from the store, so they can be added before it exists.
 */
#include "engine/assets/built_in_assets.h"

#include "engine/assets/asset_store.h"
#include "engine/assets/importer.h"
#include "engine/assets/template.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/ordered_map.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

/// How to make one built-in asset: by `make`, or by importing what `read` gives.
struct Recipe {
  // Spelled as it was added, for names and public paths; only the table's key is in lower case.
  std::string path;
  std::string extension;
  std::function<Ref<Asset>()> make;
  std::function<Bytes()> read;
};

/// By lower-case path. Like the class descriptions, they outlive an engine that is shut down.
StringMap<Recipe>& Recipes() {
  static StringMap<Recipe> recipes;
  return recipes;
}

class BuiltInStore final : public AssetStore {
 public:
  using AssetStore::ForgetFile;

 private:
  std::optional<std::string> Locate(std::string_view file) const override {
    // The key serves as the store's spelling, so "Meshes/Cube" and "meshes/cube" lead to one
    // loaded asset.
    std::string key = text::ToLower(file);
    return Recipes().Contains(key) ? std::optional(std::move(key)) : std::nullopt;
  }
  Ref<Asset> Import(const std::string& file, ImportContext& context) override {
    // A copy, because running the recipe may add others and so change the table.
    const Recipe recipe = Recipes().At(file);
    // The key has no extension, but the importer is chosen by it, so it is put back for that
    // search alone; the context still reads by key.
    const Ref<Asset> asset = recipe.make ? recipe.make() : AssetStore::Import(file + recipe.extension, context);
    // Comes before SetMain, which would otherwise name the asset after the lower-case key.
    if (asset->Name().empty()) asset->SetName(files::Name(recipe.path));
    return asset;
  }
  Bytes Read(const std::string& file) override { return Recipes().At(file).read(); }
  std::string PublicPath(const std::string& file) const override {
    return std::string(BuiltInAssets::kPrefix) + Recipes().At(file).path;
  }
  /// A reference to a built-in asset has the prefix.
  bool Serves(std::string_view, std::string_view) const override { return false; }
  // Both ways of unloading ask this, so built-in templates stay held.
  bool Pins(const Asset& asset) const override { return dynamic_cast<const Template*>(&asset) != nullptr; }
};

void AddRecipe(Recipe recipe) {
  const std::string key = text::ToLower(recipe.path);
  Recipes().Set(key, std::move(recipe));
  // Drops what an earlier recipe of this path made, so that the next load uses the new one.
  if (BuiltInStore* store = ExistingGlobal<BuiltInStore>()) store->ForgetFile(key);
}

void AddImported(std::string_view file, std::function<Bytes()> read) {
  std::string extension = files::Extension(file);
  std::string path(file.substr(0, file.size() - extension.size()));
  AddRecipe({std::move(path), std::move(extension), nullptr, std::move(read)});
}

}  // namespace

void BuiltInAssets::Add(std::string_view path, std::function<Ref<Asset>()> make) {
  AddRecipe({std::string(path), "", std::move(make), nullptr});
}

void BuiltInAssets::AddFile(std::string_view file, std::string bytes) {
  // The closure owns the bytes and gives a copy for each read, so the file can be imported again
  // after an unload.
  AddImported(file, [bytes = std::move(bytes)] { return ToBytes(bytes); });
}

void BuiltInAssets::AddFolder(std::string_view folder) {
  if (!files::IsFolder(folder)) return;
  for (const std::string& path : files::ListFiles(folder, files::Depth::All)) {
    if (!Importers::Find(path)) continue;
    // With the folder "data", "data/ui/panel.json" is added as "ui/panel.json". The file itself is
    // read at load time, through the captured full path.
    AddImported(text::TrimStart(std::string_view(path).substr(folder.size()), "/"),
                [path] { return files::Read(path); });
  }
}

bool BuiltInAssets::Contains(std::string_view path) { return Global<BuiltInStore>().Contains(path); }

Ref<Asset> BuiltInAssets::Load(std::string_view path) { return Global<BuiltInStore>().Load(path); }

void DescribeBuiltInAssets(reflect::Registry& types) {
  types.Class<BuiltInAssets>("BuiltInAssets")
      .StaticMethod("Contains", &BuiltInAssets::Contains)
      .StaticMethod("Load", [](std::string_view path) { return BuiltInAssets::Load(path); });
}

}  // namespace quorvel
