/*
 * Adapts an actor to the IWalker interface by turning requests for switches, sounds and effects
 * into calls on the actor, its main model or its node. The actor is held weakly, so a walker does
 * not keep it alive. Each request therefore tests the reference first and does nothing once the
 * actor is gone.
 */
#include "world/actors/actor_walker.h"

#include "animation/footing.h"
#include "audio/audio_engine.h"
#include "engine/scene/transform.h"
#include "world/actors/actor.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"

namespace quorvel {
namespace {

class ActorWalker final : public Object, public IWalker {
 public:
  explicit ActorWalker(const Weak<Actor>& actor) : _actor(actor) {}

  Handle<Transform> Root() const override { return _actor ? _actor->ProtectedTransform() : nullptr; }

  void SetModelSwitch(std::string_view group, std::string_view state) override {
    if (!_actor || !_actor->IsModelLoaded()) return;
    if (const auto model = _actor->GetModelTransform()) AudioEngine::SetSwitch(group, state, model->GetSceneObject());
  }

  void PlayModelSound(std::string_view event) override {
    if (_actor) _actor->PlayModelSFX(event);
  }

  void PlayRootSound(std::string_view event) override {
    // A non-null root implies a live actor, which is why _actor is used here without a test of its
    // own.
    if (Root()) _actor->GetMovableObject()->PlaySFX(event);
  }

  void AttachEffect(std::string_view path, std::string_view bone, float effectiveTime) override {
    // The scale is set only once the effect has been started; a failed start leaves nothing to
    // scale.
    if (_actor && _actor->PlayModelGFX(path, bone, effectiveTime)) _actor->SetModelGFXScale(path, bone, 1);
  }

  void MoveEffect(std::string_view path, std::string_view bone, Vec3 localPosition) override {
    const Ref<Model> model = _actor ? _actor->GetMainModel() : nullptr;
    if (model) model->SetModelGFXLocalPosition(path, bone, localPosition);
  }

  void RemoveEffect(std::string_view path, std::string_view bone) override {
    if (_actor) _actor->RemoveModelGFX(path, bone);
  }

 private:
  Weak<Actor> _actor;
};

}  // namespace

// Gives null for an actor that is already gone, so the result needs a check.
Ref<IWalker> MakeActorWalker(const Weak<Actor>& actor) { return actor ? MakeRef<ActorWalker>(actor) : nullptr; }

}  // namespace quorvel
