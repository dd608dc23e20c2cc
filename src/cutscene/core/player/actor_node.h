#pragma once

#include "cutscene/core/records/cinema_data.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {
class Renderer;
}  // namespace quorvel

namespace quorvel::cinema {

/// Marks the pivot object of a cutscene.
class CinemaPivot : public Component {};

/// An empty object, named after an actor, that holds the actor's instance. Tracks find their targets below it.
class ActorNode : public Object {
 public:
  using Loaded = Callback<void(ActorNode&)>;

  ActorNode(Ref<ActorData> data, const Handle<Transform>& root);

  const std::string& name() const { return mData->mName; }
  void SetName(std::string_view name);
  Handle<Transform> transform() const { return mActorNode; }
  const Ref<ActorData>& data() const { return mData; }
  const std::vector<Handle<Renderer>>& Renderers() const { return mRenderers; }
  virtual bool isValid() const { return mIsValid; }

  /// Answers whether there is an instance.
  virtual bool Load(Loaded callback);
  virtual void AttachActor(const Handle<Transform>& /*trans*/) {}
  virtual void DetachActor() {}
  virtual void Destroy();

 protected:
  virtual void OnLoadCallback();

  Handle<Transform> mActorNode;
  Ref<ActorData> mData;
  bool mIsValid = false;
  std::vector<Handle<Renderer>> mRenderers;

 private:
  Loaded mLoadAction;
};

/// An actor that owns a copy of its template. Without a template it plays as an empty node.
class TemplateNode : public ActorNode {
 public:
  TemplateNode(const Ref<ActorData>& data, const Handle<Transform>& root)
      : ActorNode(data, root), mOriPath(data->mResData->mPath) {}

  Ref<EngineObject> actorTemplate() const { return mData->mResData->GetTemplate(); }
  void SetActorTemplate(Ref<EngineObject> original) { mData->mResData->SetTemplate(std::move(original)); }
  /// Takes a template or a scene object; anything else gives no instance.
  void InstantiateTemplate(const Ref<EngineObject>& original);
  /// The template's path after its last backslash, without the extension.
  std::string GetOriName() const;
  void ClearAsset();

  bool Load(Loaded callback) override;
  /// Destroys the present instance and owns `trans` in its place.
  void AttachActor(const Handle<Transform>& trans) override;
  /// Leaves the instance at the top of the scene.
  void DetachActor() override;
  void Destroy() override;

 private:
  void OnLoadCallback() override;

  Handle<Transform> mActor;
  std::string mOriPath;
};

/// An actor that borrows an object from the game, and gives it back when it is destroyed.
class ExtActorNode : public ActorNode {
 public:
  ExtActorNode(Ref<ActorData> data, const Handle<Transform>& root, const Handle<Transform>& actor);

  bool Load(Loaded callback) override;
  void Destroy() override;

 private:
  void OnLoadCallback() override;

  Handle<Transform> mActor;
  Handle<Transform> mOriParent;
};

/// A new empty object at the pose of `parent`.
Handle<Transform> CreateNode(std::string_view name, const Handle<Transform>& parent);
/// Destroys the object of `node`, if there is one, and clears the handle.
void SafeDestroyNode(Handle<Transform>& node);

void DescribeCinemaPivot(reflect::Registry& types);

}  // namespace quorvel::cinema
