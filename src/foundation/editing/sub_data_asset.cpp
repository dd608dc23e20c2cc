/*
 * Publishes an enum and a data asset class to the reflection registry, tying each field name to
 * its member. `_scale` and `_sharedValue` carry the hidden flag, while the other six fields are
 * registered without one.
 */
#include "foundation/editing/sub_data_asset.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeSubDataAsset(reflect::Registry& types) {
  using TTT = SubDataAsset::TTT;
  types.Enum<TTT::A, TTT::B, TTT::C>("Framework.Editor.Legacy.TTT");
  types.Class<SubDataAsset, DataAsset>("Framework.Editor.Legacy.SubDataAsset")
      .Field("_scale", &SubDataAsset::_scale, reflect::kHidden)
      .Field("_sharedValue", &SubDataAsset::_sharedValue, reflect::kHidden)
      .Field("publicScale", &SubDataAsset::publicScale)
      .Field("range", &SubDataAsset::range)
      .Field("range2", &SubDataAsset::range2)
      .Field("mask", &SubDataAsset::mask)
      .Field("text", &SubDataAsset::text)
      .Field("text2", &SubDataAsset::text2);
}

}  // namespace quorvel
