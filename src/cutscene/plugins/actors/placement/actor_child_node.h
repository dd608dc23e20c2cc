#pragma once

#include <deque>

#include "cutscene/plugins/controllers.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

class ClientActorController;

/// A mount point that hangs itself onto a node of a built character once the game has loaded its model. The owner is
/// named by its actor id, the node by a path of names below the model's root.
class ClientActorChildNode : public MBCinemaBehaviour {
 public:
  static constexpr std::string_view _multipleWildcard = "*";
  static constexpr std::string_view _splitPrefix = "/";

  int ActorID() const { return _actorId; }
  /// Acts only on a new value.
  void SetActorID(int actorId);
  const std::string& Parent() const { return _parent; }
  /// Backslashes count as slashes; acts only on a new value.
  void SetParent(const std::string& parent);
  const Handle<ClientActorController>& Owner() const { return _ownerActor; }

  int _actorId = 0;
  std::string _parent;

 protected:
  void _OnDestroy() override;

 private:
  void _SplitParent();
  void _FindOwner();
  void _TryAttach(const Handle<Transform>& modelRoot);
  /// Looks the segments up below the model's root.
  void _Attach(const Handle<Transform>& modelRoot);
  void _OnActorLoaded(ClientActorController& owner, Handle<Transform> modelRoot);
  Handle<Transform> _ModelRoot() const;

  Handle<ClientActorController> _ownerActor;
  /// The segments of the last accepted path; each attempt looks all of them up.
  std::deque<std::string> _parentNameSegment;
};

void ListActorChildNodePlugins();

void DescribeClientActorChildNode(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
