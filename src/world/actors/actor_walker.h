#pragma once

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class Actor;
class IWalker;

/// The actor as its footsteps see it; none for an actor that is gone.
Ref<IWalker> MakeActorWalker(const Weak<Actor>& actor);

}  // namespace quorvel
