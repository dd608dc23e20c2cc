/*
 * Picks an importer by file extension and finds out which other files an asset file refers to. All
 * lookups go through one static table with lower-case keys. References come from the importer's
 * own function or, without one, from a search of the JSON for "$asset" objects. AssetReference
 * writes that notation and ReferencedPath reads it, so both rest on the same key.
 */
#include "engine/assets/importer.h"

#include "engine/assets/asset_file.h"
#include "engine/assets/built_in_assets.h"
#include "engine/base/files.h"
#include "engine/base/ordered_map.h"
#include "engine/base/text/json.h"
#include "engine/base/text/text.h"

namespace quorvel {
namespace {

constexpr std::string_view kReferenceKey = "$asset";

/// Like the class descriptions, it outlives an engine that is shut down.
StringMap<Importer>& Table() {
  static StringMap<Importer> table;
  return table;
}

void CollectReferences(const Json& json, std::vector<std::string>& paths) {
  if (const std::string_view path = ReferencedPath(json); !path.empty()) paths.emplace_back(path);
  // Goes down through arrays and objects alike, so a reference is found at any depth.
  for (const Json& item : json.ItemsOrNone()) CollectReferences(item, paths);
  for (const auto& member : json.MembersOrNone()) CollectReferences(member.second, paths);
}

std::vector<std::string> ReferencesInJson(std::string_view text) {
  std::vector<std::string> paths;
  // Plain or binary content that does not open with a brace gives no references instead of a parse
  // failure. Looking for the key first also saves parsing files that cannot have any.
  if (text::TrimStart(text, "\xEF\xBB\xBF \t\r\n").starts_with('{') && text::Contains(text, kReferenceKey)) {
    CollectReferences(Json::Parse(text), paths);
  }
  return paths;
}

}  // namespace

std::string_view ImportContext::Text() const { return AsText(Bytes()); }

void Importers::Register(std::string_view extension, Importer importer) {
  Table().Set(text::ToLower(extension), std::move(importer));
}

// Gives no reference function, so References falls back to searching the JSON.
void Importers::RegisterDescribed(std::string_view extension) { Register(extension, {&ImportAssetFile}); }

const Importer* Importers::Find(std::string_view path) { return Table().Find(text::ToLower(files::Extension(path))); }

std::vector<std::string> Importers::References(std::string_view path, ByteView bytes) {
  const Importer* importer = Find(path);
  const std::vector<std::string> references =
      importer && importer->references ? importer->references(path, bytes) : ReferencesInJson(AsText(bytes));
  StringSet found;
  for (const std::string_view reference : references) {
    // "models/hero.glb#Body" becomes "models/hero.glb". Without a '#', `find` gives npos and the
    // whole text is kept.
    const std::string_view file = reference.substr(0, reference.find('#'));
    // A reference to a part of the same file is "#Body" or "<path>#Body"; the first is empty by
    // now and the second equals `path`, so both drop out.
    if (!file.empty() && file != path && !file.starts_with(BuiltInAssets::kPrefix)) found.Add(file);
  }
  return found.Keys();
}

Json AssetReference(const Asset* asset) {
  if (!asset) return nullptr;
  // Written without a path, the reference would read back as none and the link would be lost
  // silently.
  if (asset->Path().empty()) Fail("The asset \"{}\" has no path to refer to it by", asset->Name());
  Json reference;
  reference.Set(kReferenceKey, asset->Path());
  return reference;
}

std::string_view ReferencedPath(const Json& reference) {
  const Json& path = reference[kReferenceKey];
  return path.IsText() ? std::string_view(path.AsText()) : std::string_view();
}

}  // namespace quorvel
