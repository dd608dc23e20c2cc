/*
 * Describes `ClipMask` to the registry as a `Widget` with one field.
 */
#include "engine/widgets/graphics/clip_mask.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeClipMask(reflect::Registry& types) {
  types.Class<ClipMask, Widget>("ClipMask").Field("showsGraphic", &ClipMask::showsGraphic);
}

}  // namespace quorvel
