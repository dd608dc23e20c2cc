#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/script/script_reference.h"

namespace quorvel {

class Entity;
class IActor;
class Node;

/// What scripts tell a model about the attack that it is about to play.
class AttOnCastInfo final : public Object {
 public:
  /// Adds the node of the actor's main model as a receiver, or without one the actor's own.
  void AddActor(const IActor& actor);
  void ClearNodeList() { _receivers.reset(); }
  /// None until an actor is added or another info is copied.
  const std::optional<std::vector<Weak<Node>>>& Receivers() const { return _receivers; }
  void Clear() { *this = {}; }
  void CopyFrom(const AttOnCastInfo& other);
  /// The entities that `OnHitDelegate` says are hit; none without it, when it answers anything but entities, or when it
  /// fails, which is logged.
  std::vector<Ref<Entity>> ReportHit(const Ref<Node>& target) const;

  /// Unless empty, it replaces every effect that the model sends flying.
  std::string FlyGfxPath;
  ScriptFunction OnHitDelegate;
  int32_t SfxSwitchesKey = 0;
  /// Handed to `OnHitDelegate`.
  int64_t SkillGuid = 0;

 private:
  std::optional<std::vector<Weak<Node>>> _receivers;
};

void DescribeAttOnCastInfo(reflect::Registry& types);

}  // namespace quorvel
