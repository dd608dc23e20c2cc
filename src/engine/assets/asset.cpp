/*
 * Gives text assets their readable text and their copy step, and registers the basic asset classes
 * with reflection.
 */
#include "engine/assets/asset.h"

#include "engine/reflect/registry.h"

namespace quorvel {

std::string_view TextAsset::Text() const {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Only the view skips the mark: for the bytes EF BB BF 41 it gives "A".
  return std::string_view(_bytes).substr(_bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
}

void TextAsset::CopyUnstored(const Asset& original) { _bytes = static_cast<const TextAsset&>(original)._bytes; }

void DescribeAssetKinds(reflect::Registry& types) {
  types.Class<Asset, EngineObject>("Asset").Property("Path", &Asset::Path);
  types.Class<DataAsset, Asset>("DataAsset");
  types.Class<TextAsset, Asset>("TextAsset").Property("Text", &TextAsset::Text);
}

}  // namespace quorvel
