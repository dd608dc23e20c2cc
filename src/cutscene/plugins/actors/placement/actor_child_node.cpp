/*
 * Hangs a node below a named descendant of an actor's model. Setting the actor id or the path
 * stores the value and tries to attach at once; if the owner is still loading, a subscription to
 * its load event finishes the job later. Both ways share the owner handle and the split path. The
 * two values may be set in either order: the first attempt logs an error for the part that is
 * still absent, and the second goes through.
 */
#include "cutscene/plugins/actors/placement/actor_child_node.h"

#include "cutscene/plugins/actors/client_actor.h"
#include "cutscene/plugins/properties.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Node = ClientActorChildNode;

struct ClientActorChildNodeClassInfo : ClassInfoT<Node> {
  ClientActorChildNodeClassInfo() : ClassInfoT("动态挂点") {}

 protected:
  std::vector<std::string_view> _funcMask() const override { return ClientActorMaskedMembers(); }
};
struct ClientActorChildNodePluginAttribute : CustomCinemaPluginAttribute {};

using ClientActorChildNodeActorIDParamData = KeyRecord<IntParamData, Id::PARAM_ACTOR_CHILD_NODE_ACTOR_ID>;
using ClientActorChildNodeParentParamData = KeyRecord<StringParamData, Id::PARAM_ACTOR_CHILD_NODE_PARENT>;
using ClientActorChildNodeActorIDTrackData =
    MemberTrackKind<Id::PROPERTY_ACTOR_CHILD_NODE_ACTOR_ID, Id::PARAM_ACTOR_CHILD_NODE_ACTOR_ID>;
using ClientActorChildNodeParentTrackData =
    MemberTrackKind<Id::PROPERTY_ACTOR_CHILD_NODE_PARENT, Id::PARAM_ACTOR_CHILD_NODE_PARENT>;
using ClientActorChildNodeActorIDTrackNode = IntPropertyT<Node>::Node<ClientActorChildNodeActorIDParamData>;
using ClientActorChildNodeParentTrackNode = StringPropertyT<Node>::Node<ClientActorChildNodeParentParamData>;

struct ClientActorChildNodeSubPlugin : ICinemaPlugin {
  void Install() override {
    IntPropertyT<Node>::RegisterPlugins<ClientActorChildNodeActorIDTrackNode, ClientActorChildNodeActorIDTrackData>(
        "ActorID", "ActorID", [](Node& node) { return node.ActorID(); },
        [](Node& node, const int& id) { node.SetActorID(id); });
    StringPropertyT<Node>::RegisterPlugins<ClientActorChildNodeParentTrackNode, ClientActorChildNodeParentTrackData>(
        "Parent", "父节点", [](Node& node) { return node.Parent(); },
        [](Node& node, const std::string& parent) { node.SetParent(parent); });
  }
};

using ClientActorChildNodePlugin = PluginBase<ClientActorChildNodeClassInfo, ClientActorChildNodePluginAttribute>;

}  // namespace

void Node::SetActorID(int actorId) {
  if (actorId == _actorId) return;
  _actorId = actorId;
  // The owner is looked up only when the id changes, so the actor must already belong to the same
  // cutscene unit by then.
  _FindOwner();
  _TryAttach(_ModelRoot());
}

void Node::SetParent(const std::string& parent) {
  // Normalized before the comparison, so "arm\hand" after "arm/hand" counts as no change.
  const std::string slashed = text::Replace(parent, "\\", "/");
  if (slashed == _parent) return;
  _parent = slashed;
  _SplitParent();
  _TryAttach(_ModelRoot());
}

void Node::_SplitParent() {
  _parentNameSegment.clear();
  // Empty pieces are dropped: "/arm//hand/" gives "arm" and "hand", while "/" gives nothing, which
  // _TryAttach refuses.
  for (const std::string_view segment : text::Split(_parent, _splitPrefix))
    if (!segment.empty()) _parentNameSegment.emplace_back(segment);
}

void Node::_FindOwner() {
  // The old owner must be left before its handle is dropped, or its load event would still call
  // this node.
  if (_ownerActor) _ownerActor->OnActorLoaded.Remove(this, &Node::_OnActorLoaded);
  _ownerActor = nullptr;
  std::vector<Handle<ClientActorController>> actors;
  if (!CinemaBehaviourManager::Inst().TryGet(cinemaUnit(), actors)) return;
  for (const Handle<ClientActorController>& actor : actors) {
    // The first actor with the id wins; if none has it, the owner stays null.
    if (actor && actor->ActorID() == _actorId) {
      _ownerActor = actor;
      return;
    }
  }
}

Handle<Transform> Node::_ModelRoot() const {
  // Callers ask for the root before _TryAttach has checked the owner, so a missing owner or model
  // has to give null here.
  const Handle<SceneObject> model = _ownerActor ? _ownerActor->TargetGO() : nullptr;
  return model ? model->GetTransform() : nullptr;
}

void Node::_TryAttach(const Handle<Transform>& modelRoot) {
  if (_parentNameSegment.empty()) return Log::Error("[ClientActorChildNode]父节点字串 {} 不合法!!!", _parent);
  if (!_ownerActor) return Log::Error("[ClientActorChildNode]动画中找不到Id为 {} 的ClientActorController!!!", _actorId);
  if (!_ownerActor->IsLoaded()) {
    // Several new paths can arrive during one load; the test keeps a single subscription. The path
    // is read when the event fires, so the latest one is used.
    if (!_ownerActor->OnActorLoaded.Contains({this, &Node::_OnActorLoaded}))
      _ownerActor->OnActorLoaded.Add(this, &Node::_OnActorLoaded);
    return;
  }
  _Attach(modelRoot);
}

void Node::_Attach(const Handle<Transform>& modelRoot) {
  // The path may have become invalid while the node waited for the model; no segments would find the root itself.
  if (_parentNameSegment.empty()) return Log::Error("[ClientActorChildNode]父节点字串 {} 不合法!!!", _parent);
  if (!modelRoot) return Log::Error("[ClientActorChildNode]动画中找不到名为 {} 的节点!!!", _parent);
  Handle<Transform> found = modelRoot;
  // Each segment is sought among direct children only, and the first child of that name is taken.
  // "arm/hand" therefore needs "hand" right below "arm", with no search deeper down.
  for (const std::string& segment : _parentNameSegment) {
    Handle<Transform> child;
    for (Transform* candidate : found->Children()) {
      if (candidate->Name() == segment) {
        child = candidate;
        break;
      }
    }
    // Null after a failed segment; the loop must stop there because the next round would
    // dereference it.
    found = child;
    if (!found) break;
  }
  if (!found) return Log::Error("[ClientActorChildNode]动画中找不到名为 {} 的节点!!!", _parent);
  GetTransform()->SetParent(found, false);
  // Puts the node exactly on the found node's origin; only the position is reset here.
  GetTransform()->SetLocalPosition(Vec3(0));
}

// The owner raises this before it counts its load as done, so the event itself tells that the model is there.
void Node::_OnActorLoaded(ClientActorController& owner, Handle<Transform> modelRoot) {
  // Uses the root that the event delivers, and ignores an actor that is no longer the owner.
  if (&owner == _ownerActor.Get()) _Attach(modelRoot);
  // The subscription serves one load. It is removed from the sender, which need not be the present
  // owner.
  owner.OnActorLoaded.Remove(this, &Node::_OnActorLoaded);
}

void Node::_OnDestroy() {
  // Ends a wait that is still open, so that a later load does not call a destroyed node.
  if (_ownerActor) _ownerActor->OnActorLoaded.Remove(this, &Node::_OnActorLoaded);
}

void ListActorChildNodePlugins() {
  AssemblyUtility::List<ClientActorChildNodePluginAttribute, ClientActorChildNodeSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, ClientActorChildNodePlugin>();
}

void DescribeClientActorChildNode(reflect::Registry& types) {
  types.Class<ClientActorChildNode, MBCinemaBehaviour>("ClientActorChildNode")
      .Field("_actorId", &ClientActorChildNode::_actorId, reflect::NoPlayback | reflect::kHidden)
      .Field("_parent", &ClientActorChildNode::_parent, reflect::NoPlayback | reflect::kHidden);
}

}  // namespace quorvel::cinema::plugins
