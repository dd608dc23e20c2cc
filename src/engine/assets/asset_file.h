#pragma once

#include <string>
#include <string_view>

#include "engine/assets/asset.h"

// Templates and described assets as readable JSON (docs/formats/asset.md).

namespace quorvel {

class ImportContext;
class SceneObject;

/// The file text of a template or of an asset's stored fields. An asset that it refers to is written as its path or,
/// when it has none, inside the text.
std::string AssetToText(const Asset& asset);
/// The file text of a template of `root` and everything below it. A reference to another scene object is left out.
std::string TemplateToText(const SceneObject& root);

/// Writes the file `path` below `folder` and gives `asset` that path, so that what is saved later refers to it.
/// Throws when it cannot be written.
void SaveAsset(Asset& asset, std::string_view folder, std::string_view path);
void SaveTemplate(const SceneObject& root, std::string_view folder, std::string_view path);

/// The importer of both kinds of text.
Ref<Asset> ImportAssetFile(ImportContext& context);

}  // namespace quorvel
