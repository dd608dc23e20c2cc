/*
 * Registers StaticActor with the reflection registry, adding a readable and writable Sleeping to
 * Actor.
 */
#include "world/actors/static_actor.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeStaticActor(reflect::Registry& types) {
  types.Class<StaticActor, Actor>("StaticActor")
      .Property("Sleeping", &StaticActor::Sleeping, &StaticActor::SetSleeping);
}

}  // namespace quorvel
