/*
 * Passes one registry to the Describe function of each animation header included here, so a type
 * with a Describe function of its own gets into the registry by a call added to this sequence.
 */
#include "animation/register.h"

#include "animation/animator_controller.h"
#include "animation/clip_components.h"
#include "animation/face_components.h"
#include "animation/ik_helper.h"
#include "animation/move_animator_event.h"
#include "animation/parameter_names.h"
#include "animation/swing_bone.h"

namespace quorvel {

void RegisterGameAnimation(reflect::Registry& types) {
  DescribeAnimatorCommands(types);
  DescribeAnimatorController(types);
  DescribeParameterNames(types);
  DescribeClipComponents(types);
  DescribeFaceComponents(types);
  DescribeIKHelper(types);
  DescribeMoveAnimatorEvent(types);
  DescribeSwingBones(types);
}

}  // namespace quorvel
