#pragma once

#include "animation/footing.h"

namespace quorvel {

class Actor;

/// The actor as its footsteps see it; none for an actor that is gone.
Ref<IWalker> MakeActorWalker(const Weak<Actor>& actor);

}  // namespace quorvel
