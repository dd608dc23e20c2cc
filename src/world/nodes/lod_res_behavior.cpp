/*
 * Registers LodResBehavior for reflection; its two level properties read the parent's level while
 * there is one, but write the own level.
 */
#include "world/nodes/lod_res_behavior.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeLodResBehavior(reflect::Registry& types) {
  types.Class<LodResBehavior, ResBehavior>("LodResBehavior")
      .Property("RenderLod", &LodResBehavior::RenderLod, &LodResBehavior::SetRenderLod)
      .Property("TickLod", &LodResBehavior::TickLod, &LodResBehavior::SetTickLod);
}

}  // namespace quorvel
