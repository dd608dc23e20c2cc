/*
 * Builds the scene node of an actor and hangs the actor's instance below it. TemplateNode owns its
 * instance: InstantiateTemplate or AttachActor supplies it, Load then reports whether there is
 * one, and Destroy destroys it. ExtActorNode borrows an object instead, moving it under the node
 * on Load and back to its old parent on Destroy. In both, Load runs the callback before it
 * returns.
 */
#include "cutscene/core/player/actor_node.h"

#include "cutscene/core/player/client_proxy.h"
#include "engine/assets/template.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "foundation/instance_creator.h"

namespace quorvel::cinema {

Handle<Transform> CreateNode(std::string_view name, const Handle<Transform>& parent) {
  const Handle<Transform> node = InstanceCreator::New(name)->GetTransform();
  if (parent) node->SetParent(parent, false);
  return node;
}

void SafeDestroyNode(Handle<Transform>& node) {
  // The handle is cleared before the object is destroyed, so a second call does nothing.
  if (const Handle<Transform> doomed = std::exchange(node, nullptr)) InstanceCreator::Destroy(doomed->GetSceneObject());
}

// mActorNode is declared before mData, so the name is read before data is moved away; swapping the
// two members would read it from a moved ref.
ActorNode::ActorNode(Ref<ActorData> data, const Handle<Transform>& root)
    : mActorNode(CreateNode(data->mName, root)), mData(std::move(data)) {}

void ActorNode::SetName(std::string_view name) {
  mData->mName = name;
  if (mActorNode) mActorNode->SetName(name);
}

bool ActorNode::Load(Loaded callback) {
  mLoadAction = std::move(callback);
  mIsValid = false;
  return true;
}

void ActorNode::OnLoadCallback() {
  if (mLoadAction) mLoadAction(*this);
}

void ActorNode::Destroy() {
  mRenderers.clear();
  SafeDestroyNode(mActorNode);
  mData = nullptr;
}

void TemplateNode::InstantiateTemplate(const Ref<EngineObject>& original) {
  Handle<SceneObject> instance;
  if (const Ref<Template> tree = original.As<Template>()) {
    instance = InstanceCreator::Instantiate(*tree);
    instance->SetName(tree->Root()->Name());
  } else if (const Ref<SceneObject> object = original.As<SceneObject>()) {
    instance = InstanceCreator::Instantiate(*object);
    instance->SetName(object->Name());
  } else {
    return;
  }
  if (const Ref<IResLoader> loader = InstalledLoader()) mRenderers = loader->FindInstanceRenderers(*instance);
  mActor = instance->GetTransform();
  mActor->SetParent(mActorNode, false);
}

// The path "Actors\Hero\Knight.v2.prefab" gives "Knight.v2". Without a backslash rfind returns
// npos, and npos + 1 wraps to 0, which keeps the whole path; without a dot the whole file name
// stays.
std::string TemplateNode::GetOriName() const {
  const std::string file = mOriPath.substr(mOriPath.rfind('\\') + 1);
  return file.substr(0, file.rfind('.'));
}

void TemplateNode::ClearAsset() {
  // Destruction waits for the end of the frame; until then a path must not find the old instance.
  if (mActor) {
    mActor->GetSceneObject()->SetActive(false);
    mActor->SetParent(nullptr);
  }
  SafeDestroyNode(mActor);
}

bool TemplateNode::Load(Loaded callback) {
  ActorNode::Load(std::move(callback));
  OnLoadCallback();
  return static_cast<bool>(mActor);
}

void TemplateNode::OnLoadCallback() {
  mIsValid = true;
  ActorNode::OnLoadCallback();
}

void TemplateNode::AttachActor(const Handle<Transform>& trans) {
  // Ignores an object below the present instance, because ClearAsset would destroy it along with
  // that instance.
  if (!trans || (mActor && trans->IsChildOf(*mActor))) return;
  ClearAsset();
  mActor = trans;
  mActor->SetParent(mActorNode, false);
}

void TemplateNode::DetachActor() {
  // Emptying mActor gives up ownership, so a later Destroy leaves the object alone.
  if (const Handle<Transform> actor = std::exchange(mActor, nullptr)) actor->SetParent(nullptr);
}

void TemplateNode::Destroy() {
  SafeDestroyNode(mActor);
  ActorNode::Destroy();
}

ExtActorNode::ExtActorNode(Ref<ActorData> data, const Handle<Transform>& root, const Handle<Transform>& actor)
    : ActorNode(std::move(data), root), mActor(actor), mOriParent(actor ? actor->Parent() : nullptr) {}

bool ExtActorNode::Load(Loaded callback) {
  ActorNode::Load(std::move(callback));
  OnLoadCallback();
  return static_cast<bool>(mActor);
}

void ExtActorNode::OnLoadCallback() {
  mIsValid = static_cast<bool>(mActor);
  if (mActor) mActor->SetParent(mActorNode, false);
  ActorNode::OnLoadCallback();
}

void ExtActorNode::Destroy() {
  // Must come before the base call, which destroys the node and with it whatever still hangs
  // below.
  if (mActor) mActor->SetParent(mOriParent, false);
  ActorNode::Destroy();
}

void DescribeCinemaPivot(reflect::Registry& types) { types.Class<CinemaPivot, Component>("CinemaPivot"); }

}  // namespace quorvel::cinema
