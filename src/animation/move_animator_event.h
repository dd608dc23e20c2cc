#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Actor;
class StateAnimator;

/// Turns the step and jump events of the movement clips into sounds and effects that suit the ground.
class MoveAnimatorEvent : public Component {
 public:
  void SetActor(const Weak<Actor>& actor, bool isHostPlayer, bool isDemoPlayer);
  void OnEnterScene();

  /// Extra height of the effect that is shown in deep water.
  float effectOffsetEx = 0;
};

}  // namespace quorvel
