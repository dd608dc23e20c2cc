/*
 * Moves its object to the bone's position and rotation when the frame callback runs; without a
 * bone the object stays put.
 */
#include "world/skins/attached_gfx_behavior.h"

#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"

namespace quorvel {

void AttachedGfxBehavior::OnFrame() {
  if (!bone) return;
  // Added unrotated: an offset of (0, 1, 0) stays along the world's y axis however the bone is
  // tilted.
  GetTransform()->SetPosition(bone->Position() + offset);
  GetTransform()->SetRotation(bone->Rotation() * FromEuler(rotate));
}

void DescribeAttachedGfxBehavior(reflect::Registry& types) {
  types.Class<AttachedGfxBehavior, Component>("AttachedGfxBehavior")
      .Field("offset", &AttachedGfxBehavior::offset)
      .Field("rotate", &AttachedGfxBehavior::rotate)
      .Field("bone", &AttachedGfxBehavior::bone)
      .Field("boneName", &AttachedGfxBehavior::boneName);
}

}  // namespace quorvel
