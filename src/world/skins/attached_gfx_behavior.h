#pragma once

#include <string>

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

/// Keeps its object on a bone. On a skin's root, the skin finds that bone in its model by `boneName`.
class AttachedGfxBehavior final : public Component {
 public:
  /// Along the world's axes.
  Vec3 offset;
  /// Euler angles, after the bone's rotation.
  Vec3 rotate;
  Handle<Transform> bone;
  std::string boneName;

 private:
  void OnFrame() override;
};

void DescribeAttachedGfxBehavior(reflect::Registry& types);

}  // namespace quorvel
