#pragma once

#include "engine/reflect/forward.h"
#include "world/actors/actor.h"

namespace quorvel {

/// A building: once all that it shows has loaded it sleeps, and then costs one check in each frame.
class StaticActor final : public Actor {
 public:
  StaticActor() : Actor(Shadows::Unmanaged) {}

  bool Sleeping() const { return _sleeping; }
  void SetSleeping(bool sleeping);

 private:
  void _OnModelCreated() override;

  bool _sleeping = false;
};

void DescribeStaticActor(reflect::Registry& types);

}  // namespace quorvel
