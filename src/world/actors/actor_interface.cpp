/*
 * Carries calls made on an actor over to the models it is built from, and registers the class with
 * the reflection registry. ForModels is the common path: it runs a step on a first model and,
 * depending on the reach, on the children and the parent model too. AskMainModel builds on it for
 * calls that return a value and answers with a default when there is no main model. Integer ids
 * are turned into names through ParameterNames before a model sees them. Attack calls store their
 * targets on the models first and start or queue the action afterwards. The Describe functions at
 * the end bind the script-facing names, overloads and default arguments.
 */
#include "world/actors/actor_interface.h"

#include "animation/parameter_names.h"
#include "engine/animation/clip_player.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "world/materials/renderer_controller.h"
#include "world/models/att_on_cast_info.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"
#include "world/nodes/node_manifest.h"
#include "world/skins/skin.h"

namespace quorvel {
namespace {

// Keeps an unknown id apart from a name, which the stop calls rely on: they pass the empty
// optional on to the model. The view points into the string held by ParameterNames, so nothing is
// copied here.
std::optional<std::string_view> FindName(int id) {
  const std::string* name = ParameterNames::Instance().GetParameterName(id);
  return name ? std::optional<std::string_view>(*name) : std::nullopt;
}

/// Empty for an unknown id.
std::string_view NameOf(int id) { return FindName(id).value_or(""); }

// A missing model counts as not loaded, so callers need no null test of their own.
bool IsLoaded(const Ref<Model>& model) { return model && model->IsLoaded(); }

// Null if either the model or its node is missing.
Handle<Transform> TransformOf(const Ref<Model>& model) {
  const Ref<Node> node = model ? model->GetNode() : nullptr;
  return node ? node->ProtectedTransform() : nullptr;
}

}  // namespace

// Visits the first model, then the children, then the parent model, and stops early according to
// the reach. A null first model is skipped without ending the walk, so with a wider reach the
// children and the parent are still visited.
template <class Step>
void IActor::ForModels(const Ref<Model>& first, Reach reach, Step&& step) const {
  // A model can call a script, which may drop the last owner of this actor or give its models back to the pool.
  const Ref<const IActor> self(this);
  Guarded([&] {
    if (first) step(*first);
    if (reach == Reach::Self) return;
    for (const Ref<Model>& child : ChildModels()) {
      // Tested again before each child because an earlier step may have taken the actor's node
      // away. The remaining children are then left alone.
      if (GetMovableObject()) step(*child);
    }
    if (reach == Reach::Children) return;
    // Fetched only now, so a parent model that was added or dropped by an earlier step is seen as
    // it stands.
    if (const Ref<Model> parent = GetParentModel()) step(*parent);
  });
}

template <class Query>
auto IActor::AskMainModel(Query&& query) const {
  // Value-initialised, so without a main model the caller gets false, 0 or a null reference,
  // depending on what the query returns. The query must therefore return a type that can be
  // default-constructed and assigned, not void.
  std::invoke_result_t<Query, Model&> answer{};
  ForModels(GetMainModel(), Reach::Self, [&](Model& model) { answer = query(model); });
  return answer;
}

// Children are numbered from one here and from zero in GetChildModel: index 3 gives
// GetChildModel(2). An index that is neither positive nor one of the two constants gives null.
Ref<Model> IActor::ModelAt(int model_index) const {
  if (model_index == kMainModel) return GetMainModel();
  if (model_index == kParentModel) return GetParentModel();
  return model_index > 0 ? GetChildModel(model_index - 1) : nullptr;
}

// Only the parent index is singled out. Any other value, a child index included, means the main
// model, so 2 leads to the main model here but to the second child in ModelAt.
Ref<Model> IActor::ActionTarget(int model_index) const {
  return model_index == kParentModel ? GetParentModel() : GetMainModel();
}

// Models

void IActor::ChangeModel(Name path) {
  ForModels(GetMainModel(), Reach::Self, [&](Model& model) { model.ChangeModel(path); });
}

bool IActor::IsModelLoaded() const { return IsLoaded(GetMainModel()); }
bool IActor::IsParentModelLoaded() const { return IsLoaded(GetParentModel()); }
bool IActor::IsChildModelLoaded(int index) const { return IsLoaded(GetChildModel(index)); }

// Also false without a main model, so false alone does not prove that the materials are there.
bool IActor::IsMaterialLoading() const {
  const Ref<Model> model = GetMainModel();
  return model && std::ranges::any_of(model->RendererControllers, [](const auto& one) { return one->IsLoading(); });
}

// A model with no skins counts as loaded, while an actor with no main model does not.
bool IActor::IsSkinsLoaded() const {
  const Ref<Model> model = GetMainModel();
  if (!model) return false;
  for (const auto& [name, skin] : model->Skins) {
    if (!skin->IsLoaded()) return false;
  }
  return true;
}

Ref<Skeleton> IActor::GetModelSkeleton() const {
  // The return type is spelled out because AskMainModel declares its answer from it; here the
  // answer is a Ref.
  return AskMainModel([](Model& model) -> Ref<Skeleton> { return model.GetSkeleton(); });
}

Handle<Transform> IActor::GetModelTransform() const { return TransformOf(GetMainModel()); }
Handle<Transform> IActor::GetParentTransform() const { return TransformOf(GetParentModel()); }

// Null until the main model is loaded, even for a bone that it will have later. AddSyncModelBone
// therefore tests for loading first and reports a missing bone only after that.
Handle<Transform> IActor::GetBoneTransform(Name boneName) const {
  return IsModelLoaded() ? GetMainModel()->GetBoneTransform(boneName) : nullptr;
}

// Needs only that a parent model exists; whether it is loaded is not asked here.
Handle<Transform> IActor::GetParentBoneTransform(Name boneName) const {
  const Ref<Model> parent = GetParentModel();
  return parent ? parent->GetBoneTransform(boneName) : nullptr;
}

// Only the first collider of the manifest is given out. No model, no manifest and an empty list
// all give null.
Handle<Collider> IActor::GetCollider() const {
  return AskMainModel([](Model& model) -> Handle<Collider> {
    return model.Manifest && !model.Manifest->colliders.empty() ? model.Manifest->colliders.front() : nullptr;
  });
}

void IActor::SetInstanceName(Name name) {
  if (const Handle<SceneObject> object = ProtectedInstance()) object->SetName(name);
}

void IActor::ShowChildModel(int index, bool show, bool ignoreActorVisibility) {
  // Showing a child depends on the actor being visible too, unless the caller overrides that. With
  // the actor hidden, show = true still hides the child; with the override it appears. With show =
  // false the child is hidden in both cases.
  if (const Ref<Model> child = GetChildModel(index)) child->SetVisible(show && (ignoreActorVisibility || Visible()));
}

void IActor::SetChildModelGamePlayInfo(int index, int64_t id, int type) {
  ForModels(GetChildModel(index), Reach::Self, [&](Model& child) { SetQueryInfo(child, id, type); });
}

void IActor::SetQueryInfo(Model& model, int64_t id, int type) {
  // Minus one in either value means that there is no unit behind the model. Id 42 with type -1
  // therefore turns queries off and clears the stored info, the same as passing -1 twice.
  const bool isUnit = id != -1 && type != -1;
  model.SetQueryEnable(isUnit);
  isUnit ? model.SetQueryInfo({.ID = id, .Type = type}) : model.ClearQueryInfo();
}

// Takes only the node out of the actor's movable object; the main model itself is not replaced
// here. The returned Ref lets the caller hold on to the model while it is detached. An actor with
// a main model must have its movable object at this point.
Ref<Model> IActor::DetachSelfModel() {
  return AskMainModel([&](Model& model) -> Ref<Model> {
    GetMovableObject()->DetachChild(model.GetNode());
    return &model;
  });
}

// The counterpart of DetachSelfModel: it puts the main model's node back under the actor, and does
// nothing without a main model.
void IActor::AttachSelfModel() {
  ForModels(GetMainModel(), Reach::Self, [&](Model& model) { AttachChild(*model.GetNode()); });
}

// The flag picks one model, the parent model for a mount and the main model otherwise. There is no
// fallback from one to the other.
void IActor::UpdateHangingPointPos(Name pointName, Vec3 pos, bool mount) {
  if (const Ref<Model> model = mount ? GetParentModel() : GetMainModel()) model->UpdateHangingPointPos(pointName, pos);
}

// Following

void IActor::SetFollowTransform(const Handle<Transform>& followTransform, int followMode) {
  // Mode NONE also drops the transform, and that is what stops SyncFollowTransform, since it tests
  // the transform before it looks at the mode.
  _followTransform = followMode == FollowMode::NONE ? nullptr : followTransform;
  _followMode = followMode;
}

// The modes are bits and can be combined: POSITION | ROTATION moves and turns the node and leaves
// its scale alone. Values are read and written in world space, so the two need not share a parent.
void IActor::SyncFollowTransform() {
  const Ref<MovableObject> node = _followTransform ? GetMovableObject() : nullptr;
  if (!node) return;
  if (_followMode & FollowMode::POSITION) node->SetPosition(_followTransform->Position(), Space::World);
  if (_followMode & FollowMode::ROTATION) node->SetRotation(_followTransform->Rotation(), Space::World);
  if (_followMode & FollowMode::SCALE) node->SetScale(_followTransform->LossyScale(), Space::World);
}

// Actions

bool IActor::PlayAction(int actionId, float speed, float fadeLength, float startTime, bool playSFX,
                        PlayActionSynType synType, bool withChildren, float weight, int layer, int shakeLevel,
                        int model_index) {
  const Name name = NameOf(actionId);
  // An unknown id ends the call before any model is touched, so what is playing goes on
  // undisturbed.
  if (name.empty()) return false;
  // Kept so that the step can tell the target from the children. When the parent model is the
  // target and children are included, the parent and the actor's children play, but not the main
  // model.
  const Ref<Model> target = ActionTarget(model_index);
  bool isPlaying = false;
  ForModels(target, withChildren ? Reach::Children : Reach::Self, [&](Model& model) {
    const bool plays =
        model.PlayAction(name, speed, fadeLength, startTime, playSFX, synType, true, weight, layer, shakeLevel);
    // The answer comes from the target alone. A child that lacks the action, or plays it when the
    // target does not, has no effect on the result.
    if (target == &model) isPlaying = plays;
  });
  return isPlaying;
}

bool IActor::PlayActionByName(Name action, float speed, float fadeLength, float startTime, bool playSFX,
                              PlayActionSynType synType, const Ref<AttOnCastInfo>& attOnCastInfo, int shakeLevel) {
  const Ref<Model> main = GetMainModel();
  if (!main) return false;
  // Set before the name is tested, so an empty action still replaces the targets on the main model
  // and then returns false. The children play the action too, but this call does not hand them the
  // targets.
  SetAttackContext(attOnCastInfo, false);
  if (action.empty()) return false;
  bool isPlaying = false;
  ForModels(main, Reach::Children, [&](Model& model) {
    const bool plays = model.PlayAction(action, speed, fadeLength, startTime, playSFX, synType, true, 0, 0, shakeLevel);
    if (main == &model) isPlaying = plays;
  });
  return isPlaying;
}

// Stores the targets on each model concerned and then leaves the playing to PlayAction. The order
// matters, as a model may need its targets from the moment the action starts. An unknown id still
// changes the targets, although nothing is played.
bool IActor::PlayAttAction(int actionId, float speed, float fadeLength, float startTime, bool playSFX,
                           PlayActionSynType synType, bool withChildren, const Ref<AttOnCastInfo>& attOnCastInfo,
                           int shakeLevel, int model_index) {
  if (!GetMainModel()) return false;
  SetAttackContext(attOnCastInfo, withChildren);
  // The main model has its targets by now even when the parent model is to play; the parent gets
  // them in addition. If there is no parent model, the target of PlayAction is null and the result
  // is false.
  if (const Ref<Model> parent = model_index == kParentModel ? GetParentModel() : nullptr) {
    parent->SetAttOnCastInfo(attOnCastInfo.Get());
  }
  return PlayAction(actionId, speed, fadeLength, startTime, playSFX, synType, withChildren, 0, 0, shakeLevel,
                    model_index);
}

// Follows the same rules as PlayAction for unknown ids, target and children, but reports nothing
// back.
void IActor::PlayQueuedAction(int actionId, float speed, float fadeLength, float startTime, bool playSFX,
                              PlayActionSynType synType, bool withChildren, int model_index) {
  const Name name = NameOf(actionId);
  if (name.empty()) return;
  ForModels(ActionTarget(model_index), withChildren ? Reach::Children : Reach::Self,
            [&](Model& model) { model.PlayQueuedAction(name, speed, fadeLength, startTime, playSFX, synType, -1); });
}

void IActor::PlayQueuedAttAction(int actionId, float speed, float fadeLength, float startTime, bool playSFX,
                                 PlayActionSynType synType, bool withChildren,
                                 const Ref<AttOnCastInfo>& attOnCastInfo) {
  if (!GetMainModel()) return;
  // The targets are replaced when the action is queued, not when its turn comes, so an action
  // still playing on the main model finds the new ones from here on.
  SetAttackContext(attOnCastInfo, withChildren);
  PlayQueuedAction(actionId, speed, fadeLength, startTime, playSFX, synType, withChildren);
}

// A shortcut to PlayAction for one layer with a given weight. It fixes the UPPER_LOWER_ASY type
// and leaves the children out.
bool IActor::PlayBlendAction(int actionId, int layer, float speed, float fadeLength, float startTime, bool playSFX,
                             float weight, int shakeLevel) {
  return PlayAction(actionId, speed, fadeLength, startTime, playSFX, PlayActionSynType::UPPER_LOWER_ASY, false, weight,
                    layer, shakeLevel);
}

// Children are included whatever the target is, because an action may have been started on them as
// well. An empty optional is handed on as it is and does not end the call here.
void IActor::StopAction(std::optional<Name> action, bool stopAnimation, int model_index) {
  ForModels(ActionTarget(model_index), Reach::Children, [&](Model& model) { model.StopAction(action, stopAnimation); });
}

// An unknown id arrives at the models as an empty optional, not as an empty name, and the models
// are still called.
void IActor::StopAction(int actionId, int model_index) { StopAction(FindName(actionId), true, model_index); }

void IActor::StopActionLayer(int layer) {
  ForModels(GetMainModel(), Reach::Children, [&](Model& model) { model.StopLayer(layer, true); });
}

void IActor::SetActionSpeed(int actionId, float speed, int model_index) {
  // The id is not checked beforehand, so an unknown one reaches the models as an empty name. The
  // same holds for the action queries below that take an id.
  ForModels(ActionTarget(model_index), Reach::Children,
            [&](Model& model) { model.SetActionSpeed(NameOf(actionId), speed); });
}

bool IActor::RemoveAction(Name action) {
  return AskMainModel([&](Model& model) { return model.RemoveAction(action); });
}

bool IActor::IsPlayingAction(int actionId) const { return IsPlayingActionByName(NameOf(actionId)); }

// False can mean that the action is not playing or that there is no main model.
bool IActor::IsPlayingActionByName(Name action) const {
  return AskMainModel([&](Model& model) { return model.IsPlayingAction(action); });
}

float IActor::GetActionLength(int actionId) const {
  return AskMainModel([&](Model& model) { return model.GetActionLength(NameOf(actionId)); });
}

bool IActor::HasAction(int actionId) const {
  return AskMainModel([&](Model& model) { return model.HasAction(NameOf(actionId)); });
}

// An empty optional means no main model or no list at all, which is different from a list with
// nothing in it. The result is a copy, so the caller can keep it while the model's actions change.
std::optional<std::vector<std::string>> IActor::GetCurrentActions() const {
  const Ref<Model> model = GetMainModel();
  if (!model || !model->GetCurrentActions()) return std::nullopt;
  // The round brackets matter: they select the constructor that copies a range. With braces this
  // would become a vector holding the two iterators.
  return std::vector(model->GetCurrentActions()->begin(), model->GetCurrentActions()->end());
}

// Clips

void IActor::PlayAnimation(int paramId, bool withChildren, StopScope mode) {
  const Name name = NameOf(paramId);
  // Clips share the name table with the actions. Playing, preloading and presetting all give up
  // here on an unknown id, without calling a model.
  if (name.empty()) return;
  ForModels(GetMainModel(), withChildren ? Reach::Children : Reach::Self,
            [&](Model& model) { model.PlayAnimation(name, mode); });
}

// Has no early return, unlike PlayAnimation: an unknown id is passed on as an empty optional.
void IActor::StopAnimation(int paramId, bool withChildren) {
  ForModels(GetMainModel(), withChildren ? Reach::Children : Reach::Self,
            [&](Model& model) { model.StopAnimation(FindName(paramId)); });
}

void IActor::PreloadAnimation(int paramId, bool withChildren) {
  const Name name = NameOf(paramId);
  if (name.empty()) return;
  ForModels(GetMainModel(), withChildren ? Reach::Children : Reach::Self,
            [&](Model& model) { model.PrepareAnimation(name); });
}

void IActor::PresetAnimation(int paramId, bool withChildren) {
  const Name name = NameOf(paramId);
  if (name.empty()) return;
  ForModels(GetMainModel(), withChildren ? Reach::Children : Reach::Self,
            [&](Model& model) { model.PresetAnimation(name); });
}

float IActor::GetAnimationLength(int paramId) const {
  const Name name = NameOf(paramId);
  // Zero stands for an unknown id as well as for a missing main model, so it should not be read as
  // a clip of no length.
  return name.empty() ? 0 : AskMainModel([&](Model& model) { return model.GetAnimationLength(name); });
}

bool IActor::HasAnimation(int paramId) const {
  const Name name = NameOf(paramId);
  // The name is tested first, so the model is never asked about an unknown id.
  return !name.empty() && AskMainModel([&](Model& model) { return model.HasAnimation(name); });
}

Ref<AnimatorController> IActor::GetAnimatorController() const {
  const Ref<Model> model = GetMainModel();
  return model ? model->GetAnimatorController() : nullptr;
}

void IActor::SetUpperBodyBoneLocalRotation(float angle) {
  if (const Ref<Model> model = GetMainModel()) model->SetUpperBodyBoneLocalRotation(angle);
}

// The targets of the current attack

void IActor::SetAttackContext(const Ref<AttOnCastInfo>& context, bool withChildren) {
  // Uses the main model without a test, so a caller must have made sure that there is one. The
  // three attack methods above return early for that reason. A null context is passed on as a null
  // pointer.
  GetMainModel()->SetAttOnCastInfo(context.Get());
  if (withChildren) SyncModelAttonCastInfoToChildren();
}

// Takes the ModelAt numbering, so it reaches children too, unlike the action calls. Null means
// that there is no model at that index.
Ref<AttOnCastInfo> IActor::GetModelAttOnCastInfo(int model_index) const {
  const Ref<Model> model = ModelAt(model_index);
  return model ? &model->GetAttOnCastInfo() : nullptr;
}

void IActor::SyncModelAttonCastInfoToChildren() {
  // Read back from the main model, so the children get what it holds now, whoever set it. Children
  // added later do not have it until this runs again.
  const Ref<AttOnCastInfo> context = GetModelAttOnCastInfo(kMainModel);
  if (!context) return;
  for (const Ref<Model>& child : ChildModels()) child->SetAttOnCastInfo(context.Get());
}

// Extends the target list of the main model, and ClearAttOnCastTargets empties that same list.
// Neither call visits the children.
void IActor::AddAttOnCastTarget(IActor& actor) {
  ForModels(GetMainModel(), Reach::Self, [&](Model& model) { model.GetAttOnCastInfo().AddActor(actor); });
}

void IActor::ClearAttOnCastTargets() {
  ForModels(GetMainModel(), Reach::Self, [](Model& model) { model.GetAttOnCastInfo().ClearNodeList(); });
}

// Skins, effects and sounds

void IActor::AddSkin(Name name, Name path) {
  // The outcome is dropped, so a caller that must know whether the skin was taken has to ask
  // HasSkin or GetSkin. ChangeSkin works the same way.
  AskMainModel([&](Model& model) { return model.TryAddSkin(name, path, IsCharacter(), true); });
}

void IActor::ChangeSkin(Name name, Name path) {
  AskMainModel([&](Model& model) { return model.TryChangeSkin(name, path, IsCharacter(), true); });
}

void IActor::RemoveSkin(Name name) {
  AskMainModel([&](Model& model) { return model.RemoveSkin(name); });
}

bool IActor::HasSkin(Name name) const {
  return AskMainModel([&](Model& model) { return model.HasSkin(name); });
}

Ref<Skin> IActor::GetSkin(Name name) const {
  return AskMainModel([&](Model& model) -> Ref<Skin> { return model.GetSkin(name); });
}

void IActor::ClearSkins() {
  ForModels(GetMainModel(), Reach::Self, [](Model& model) { model.ClearSkins(); });
}

// An effect is addressed by its path and bone together, so the calls that scale, link or remove it
// need the same pair as was used here.
bool IActor::PlayModelGFX(Name gfx_path, Name gfx_bone, float effectiveTime) {
  return AskMainModel([&](Model& model) { return model.PlayModelGFX(gfx_path, gfx_bone, effectiveTime); });
}

void IActor::SetModelGFXScale(Name gfx_path, Name gfx_bone, float scale) {
  ForModels(GetMainModel(), Reach::Self, [&](Model& model) { model.SetModelGFXScale(gfx_path, gfx_bone, scale); });
}

void IActor::SetModelGFXLineRenderer(Name gfx_path, Name gfx_bone, int64_t targetId, Name target_bone) {
  ForModels(GetMainModel(), Reach::Self,
            [&](Model& model) { model.SetModelGFXLineRenderer(gfx_path, gfx_bone, targetId, target_bone); });
}

bool IActor::RemoveModelGFX(Name gfx_path, Name gfx_bone) {
  return AskMainModel([&](Model& model) { return model.RemoveModelGFX(gfx_path, gfx_bone); });
}

void IActor::ClearModelGFXs() {
  ForModels(GetMainModel(), Reach::Self, [](Model& model) { model.ClearModelGFXs(); });
}

void IActor::PlayModelSFX(Name sfxPath) {
  ForModels(GetMainModel(), Reach::Self, [&](Model& model) { model.PlaySFX(sfxPath); });
}

// Reaches further than PlayModelSFX, which plays on the main model only: the children and the
// parent model are silenced too. A model without a node or a sound controller is passed over.
void IActor::StopSFX(Name event_name) {
  ForModels(GetMainModel(), Reach::ChildrenAndParent, [&](Model& model) {
    const Ref<Node> node = model.GetNode();
    if (node && node->SfxController()) node->SfxController()->StopSFX(event_name);
  });
}

// Materials

void IActor::SetMaterialRenderQueue(int index, int renderQueue, bool affectChildModel) {
  // The flag takes in more than the children: the parent model is changed as well. The other
  // material property setters share this reach.
  ForModels(GetMainModel(), affectChildModel ? Reach::ChildrenAndParent : Reach::Self,
            [&](Model& model) { model.SetMaterialRenderQueue(index, renderQueue, true); });
}

void IActor::CopyMaterialProperty(int index, Name propertyName, int type, bool affectChildModel) {
  ForModels(GetMainModel(), affectChildModel ? Reach::ChildrenAndParent : Reach::Self,
            [&](Model& model) { model.CopyMaterialProperty(index, propertyName, type); });
}

void IActor::CopyMaterialPropertyByID(int index, int propertyID, int type, bool affectChildModel) {
  // An unknown id is not stopped here but goes on as an empty property name. The other material
  // calls that take an id do the same.
  CopyMaterialProperty(index, NameOf(propertyID), type, affectChildModel);
}

void IActor::SetMaterialProperty(Name key, const MaterialValue& value, bool affectChildModel) {
  ForModels(GetMainModel(), affectChildModel ? Reach::ChildrenAndParent : Reach::Self,
            [&](Model& model) { model.SetMaterialProperty(key, value, true); });
}

void IActor::SetMaterialPropertyByID(int id, const MaterialValue& value, bool affectChildModel) {
  SetMaterialProperty(NameOf(id), value, affectChildModel);
}

// Has no flag and goes to all attached models, so it also covers the ones that were changed with
// affectChildModel set.
void IActor::RevertMaterialProperty() {
  ForModels(GetMainModel(), Reach::ChildrenAndParent, [](Model& model) { model.RevertMaterialProperty(); });
}

void IActor::EnableKeyword(Name key, bool affectChildModel) {
  // Stops at the children, so the parent model keeps its keywords, in contrast to the property
  // setters. DisableKeyword has the same reach, so a pair of calls with the same flag visits the
  // same kinds of model.
  ForModels(GetMainModel(), affectChildModel ? Reach::Children : Reach::Self,
            [&](Model& model) { model.EnableKeyword(key, true); });
}

void IActor::DisableKeyword(Name key, bool affectChildModel) {
  ForModels(GetMainModel(), affectChildModel ? Reach::Children : Reach::Self,
            [&](Model& model) { model.DisableKeyword(key, true); });
}

void IActor::ImmediatelyApplayMaterials() {
  ForModels(GetMainModel(), Reach::ChildrenAndParent, [](Model& model) { model.ImmediatelyApplayMaterials(); });
}

// Goes to the children and the parent model as well, and RevertMaterial visits the same ones, so a
// material put on here can be taken off again everywhere.
void IActor::SetMaterial(Name matName, float lifeTime, EMaterialType matType, bool) {
  ForModels(GetMainModel(), Reach::ChildrenAndParent,
            [&](Model& model) { model.SetMaterial(matName, lifeTime, matType); });
}

void IActor::SetMaterialByID(int matID, float lifeTime, EMaterialType matType, bool immediately) {
  SetMaterial(NameOf(matID), lifeTime, matType, immediately);
}

void IActor::RevertMaterial(RevertType clearResident) {
  ForModels(GetMainModel(), Reach::ChildrenAndParent, [&](Model& model) { model.RevertMaterial(clearResident); });
}

namespace {

using Builder = reflect::ClassBuilder<IActor>;
using Name = IActor::Name;

// Short form for the tables of default arguments below.
constexpr PlayActionSynType kAsy = PlayActionSynType::UPPER_LOWER_ASY;

// A property given only a getter is read-only for scripts, as with ShadowGUID and CasterPos.
// ShadowType is read-only as a property too, and is changed through the SetShadowType method. The
// strings are the names that scripts use, so a C++ rename must leave them as they are.
void DescribeState(Builder actor) {
  actor.Property("Visible", &IActor::Visible, &IActor::SetVisible)
      .Property("ForceShow", &IActor::ForceShow, &IActor::SetForceShow)
      .Property("Queryable", &IActor::Queryable, &IActor::SetQueryable)
      .Property("VisibleLod", &IActor::VisibleLod, &IActor::SetVisibleLod)
      .Property("Height", &IActor::Height, &IActor::SetHeight)
      .Property("IsUsedForSoc", &IActor::IsUsedForSoc, &IActor::SetIsUsedForSoc)
      .Property("IsUsedForSocOccluder", &IActor::IsUsedForSocOccluder, &IActor::SetIsUsedForSocOccluder)
      .Property("IsUsedForSocOccluderNotRenderered", &IActor::IsUsedForSocOccluderNotRenderered,
                &IActor::SetIsUsedForSocOccluderNotRenderered)
      .Property("ShadowType", &IActor::ShadowType)
      .Property("ShadowSize", &IActor::ShadowSize, &IActor::SetShadowSize)
      .Property("ShadowGUID", &IActor::ShadowGUID)
      .Property("CasterPos", &IActor::CasterPos)
      .Property("CasterActive", &IActor::CasterActive)
      .Method("GetShadowType", &IActor::GetShadowType)
      .Method("SetShadowType", &IActor::SetShadowType)
      .Method("SetShadow", &IActor::SetShadow)
      .Method("OnHideAll", &IActor::OnHideAll)
      .Method("SetVisibleWithCinema", &IActor::SetVisibleWithCinema)
      .Method("SetCinemaVisibleMask", &IActor::SetCinemaVisibleMask)
      .Method("SetVisibleMask", &IActor::SetVisibleMask)
      .Method("SetHeightType", &IActor::SetHeightType)
      .Method("SetGamePlayInfo", &IActor::SetGamePlayInfo)
      .Method("SetLayer", &IActor::SetLayer)
      .Method("SetInstanceName", &IActor::SetInstanceName)
      .Method("SetFollowTransform", &IActor::SetFollowTransform)
      .Method("RemoveFollowTransform", &IActor::RemoveFollowTransform)
      .Method("AddInteractionPositionOffset", &IActor::AddInteractionPositionOffset)
      .Method("GetActiveInteractionPosition", &IActor::GetActiveInteractionPosition)
      .Method("LateTick", &IActor::LateTick);
}

// Covers what acts on the main model itself: loading, lookups, skins, effects and sounds. Other
// models are bound in DescribeAttachments.
void DescribeMainModel(Builder actor) {
  actor.Property("ModelLoadMask", &IActor::ModelLoadMask, &IActor::SetModelLoadMask)
      .Method("LoadModel", &IActor::LoadModel)
      .Method("ChangeModel", &IActor::ChangeModel)
      .Method("UnloadModel", &IActor::UnloadModel)
      .Method("GetMainModel", &IActor::GetMainModel)
      .Method("GetModelPath", &IActor::GetModelPath)
      .Method("IsModelLoaded", &IActor::IsModelLoaded)
      .Method("IsMaterialLoading", &IActor::IsMaterialLoading)
      .Method("IsSkinsLoaded", &IActor::IsSkinsLoaded)
      .Method("IsAllModelLoaded", &IActor::IsAllModelLoaded)
      .Method("GetModelSkeleton", &IActor::GetModelSkeleton)
      .Method("GetModelTransform", &IActor::GetModelTransform)
      .Method("GetBoneTransform", &IActor::GetBoneTransform)
      .Method("GetCollider", &IActor::GetCollider)
      .Method("SetModelOffset", &IActor::SetModelOffset)
      .Method("RegisterMessageHandler", &IActor::RegisterMessageHandler)
      .Method("AddSkin", &IActor::AddSkin)
      .Method("ChangeSkin", &IActor::ChangeSkin)
      .Method("RemoveSkin", &IActor::RemoveSkin)
      .Method("HasSkin", &IActor::HasSkin)
      .Method("GetSkin", &IActor::GetSkin)
      .Method("ClearSkins", &IActor::ClearSkins)
      .Method("PlayModelGFX", &IActor::PlayModelGFX)
      .Method("SetModelGFXScale", &IActor::SetModelGFXScale)
      .Method("SetModelGFXLineRenderer", &IActor::SetModelGFXLineRenderer)
      .Method("RemoveModelGFX", &IActor::RemoveModelGFX)
      .Method("ClearModelGFXs", &IActor::ClearModelGFXs)
      .Method("PlayModelSFX", &IActor::PlayModelSFX)
      .Method("StopSFX", &IActor::StopSFX)
      .Method("PlayVoice", &IActor::PlayVoice);
}

// AddChildModel is bound three times under one name. The small wrappers are needed because scripts
// pass the follow bone or the offset in another order than the C++ method takes them. The index
// goes by reference in all three.
void DescribeAttachments(Builder actor) {
  actor.Method("AddParentModel", &IActor::AddParentModel)
      .Method("DelParentModel", &IActor::DelParentModel)
      .Method("GetParentModel", &IActor::GetParentModel)
      .Method("IsParentModelLoaded", &IActor::IsParentModelLoaded)
      .Method("GetParentBoneTransform", &IActor::GetParentBoneTransform)
      .Method("GetParentTransform", &IActor::GetParentTransform)
      .Method("AddChildModel",
              [](IActor& self, Name path, Name bone, int& index) { return self.AddChildModel(path, bone, index); })
      .Method("AddChildModel", [](IActor& self, Name path, Name bone, Name followBone,
                                  int& index) { return self.AddChildModel(path, bone, index, {}, followBone); })
      .Method("AddChildModel",
              [](IActor& self, Name path, Name bone, int& index, const std::optional<std::vector<float>>& offset,
                 Name followBone) {
                // A missing offset becomes an empty list, which is also what the form without an
                // offset parameter passes.
                return self.AddChildModel(path, bone, index, offset.value_or(std::vector<float>()), followBone);
              })
      .Method("DelChildModel", &IActor::DelChildModel)
      .Method("DetachChildModel", &IActor::DetachChildModel)
      .Method("ClearChildModels", &IActor::ClearChildModels)
      .Method("GetChildModel", Overload<int>(&IActor::GetChildModel))
      .Method("GetChildModel", Overload<Name, std::string&>(&IActor::GetChildModel))
      .Method("ShowChildModel", &IActor::ShowChildModel, Defaults(false))
      .Method("SetChildModelGamePlayInfo", &IActor::SetChildModelGamePlayInfo)
      .Method("IsChildModelLoaded", &IActor::IsChildModelLoaded)
      .Method("IsChildModelsLoaded", &IActor::IsChildModelsLoaded)
      .Method("AddFollowChildBoneName", &IActor::AddFollowChildBoneName)
      .Method("RemoveFollowChildBoneName", &IActor::RemoveFollowChildBoneName)
      .Method("DetachOthersModel", &IActor::DetachOthersModel)
      .Method("GetOthersModel", &IActor::GetOthersModel)
      .Method("ClearOtherModels", &IActor::ClearOtherModels)
      .Method("MoveModelTo", &IActor::MoveModelTo)
      .Method("AttachSelfModel", &IActor::AttachSelfModel)
      .Method("AddSyncModelBone", &IActor::AddSyncModelBone, Defaults(false))
      .Method("RemoveSyncModelBone", &IActor::RemoveSyncModelBone)
      .Method("SetRotationSign", &IActor::SetRotationSign, Defaults(1));
}

// Defaults fills the last parameters in order: PlayAction has eleven parameters and ten defaults,
// so a script must give only the id. Adding or moving a parameter in the C++ method means changing
// its row here too. The defaults differ between rows; PlayBlendAction, for example, starts with
// sounds off while the others play them.
void DescribeActions(Builder actor) {
  actor.Method("PlayAction", &IActor::PlayAction, Defaults(1.0f, 0.2f, 0.0f, true, kAsy, false, 0.0f, 0, -1, 0))
      .Method("PlayActionByName", &IActor::PlayActionByName, Defaults(1.0f, 0.2f, 0.0f, true, kAsy, nullptr, -1))
      .Method("PlayAttAction", &IActor::PlayAttAction, Defaults(1.0f, 0.2f, 0.0f, true, kAsy, false, nullptr, -1, 0))
      .Method("PlayQueuedAction", &IActor::PlayQueuedAction, Defaults(1.0f, 0.2f, 0.0f, true, kAsy, false, 0))
      .Method("PlayQueuedAttAction", &IActor::PlayQueuedAttAction,
              Defaults(1.0f, 0.2f, 0.0f, true, kAsy, false, nullptr))
      .Method("PlayBlendAction", &IActor::PlayBlendAction, Defaults(0, 1.0f, 0.2f, 0.0f, false, 0.0f, -1))
      .Method("StopAction", Overload<int, int>(&IActor::StopAction), Defaults(0))
      .Method("StopAction", Overload<std::optional<Name>, bool, int>(&IActor::StopAction), Defaults(0))
      .Method("StopActionLayer", &IActor::StopActionLayer)
      .Method("SetActionSpeed", &IActor::SetActionSpeed, Defaults(0))
      .Method("RemoveAction", &IActor::RemoveAction)
      .Method("IsPlayingAction", &IActor::IsPlayingAction)
      .Method("IsPlayingActionByName", &IActor::IsPlayingActionByName)
      .Method("GetActionLength", &IActor::GetActionLength)
      .Method("HasAction", &IActor::HasAction)
      .Method("GetCurrentActions", &IActor::GetCurrentActions)
      .Method("StrikedActionLocked", &IActor::StrikedActionLocked)
      .Method("PlayAnimation", &IActor::PlayAnimation, Defaults(false, StopScope::SameLayer))
      .Method("StopAnimation", &IActor::StopAnimation, Defaults(false))
      .Method("PreloadAnimation", &IActor::PreloadAnimation, Defaults(false))
      .Method("PresetAnimation", &IActor::PresetAnimation, Defaults(false))
      .Method("GetAnimationLength", &IActor::GetAnimationLength)
      .Method("HasAnimation", &IActor::HasAnimation)
      .Method("GetAnimatorController", &IActor::GetAnimatorController)
      .Method("SetUpperBodyBoneLocalRotation", &IActor::SetUpperBodyBoneLocalRotation)
      .Method("GetModelAttOnCastInfo", &IActor::GetModelAttOnCastInfo)
      .Method("SyncModelAttonCastInfoToChildren", &IActor::SyncModelAttonCastInfoToChildren)
      .Method("AddAttOnCastTarget", &IActor::AddAttOnCastTarget)
      .Method("ClearAttOnCastTargets", &IActor::ClearAttOnCastTargets);
}

// Binds both setters for one value type, with the conversion to MaterialValue done inside the
// wrapper. Scripts thus pass a plain float or colour and the overload is picked by type.
template <class Value>
void DescribePropertySetters(Builder actor) {
  actor
      .Method("SetMaterialProperty", [](IActor& self, Name key, const Value& value,
                                        bool affect) { self.SetMaterialProperty(key, value, affect); })
      .Method("SetMaterialPropertyByID", [](IActor& self, int id, const Value& value, bool affect) {
        self.SetMaterialPropertyByID(id, value, affect);
      });
}

void DescribeMaterials(Builder actor) {
  actor.Method("SetMaterialRenderQueue", &IActor::SetMaterialRenderQueue)
      .Method("CopyMaterialProperty", &IActor::CopyMaterialProperty)
      .Method("CopyMaterialPropertyByID", &IActor::CopyMaterialPropertyByID)
      .Method("RevertMaterialProperty", &IActor::RevertMaterialProperty)
      .Method("EnableKeyword", &IActor::EnableKeyword)
      .Method("DisableKeyword", &IActor::DisableKeyword)
      .Method("ImmediatelyApplayMaterials", &IActor::ImmediatelyApplayMaterials)
      .Method("SetMaterial", &IActor::SetMaterial, Defaults(false))
      .Method("SetMaterialByID", &IActor::SetMaterialByID, Defaults(false))
      .Method("RevertMaterial", &IActor::RevertMaterial, Defaults(RevertType::ExceptResident))
      .Method("SetOutLine", &IActor::SetOutLine, Defaults(false));
  // Five value types with two setters each make ten overloads. A further type needs a line here
  // and a conversion to MaterialValue.
  DescribePropertySetters<float>(actor);
  DescribePropertySetters<Color>(actor);
  DescribePropertySetters<Vec4>(actor);
  DescribePropertySetters<Mat4>(actor);
  DescribePropertySetters<Ref<Texture>>(actor);
}

}  // namespace

// Enumerators are listed one by one, so a new one has to be added here before scripts can use it
// by name.
void DescribeVisibilityKinds(reflect::Registry& types) {
  types.Enum<VisibleBit::MainSwitch, VisibleBit::LOD, VisibleBit::ManagerHideAll, VisibleBit::Cinema>("VisibleBit");
  types.Enum<EHeightType::Free, EHeightType::LockTerrain, EHeightType::OnTerrain, EHeightType::OnTerrainSmooth>(
      "EHeightType");
}

// Bound as plain integers because SetFollowTransform takes an int, which lets scripts combine the
// flags.
void DescribeFollowMode(reflect::Registry& types) {
  types.StaticClass("FollowMode")
      .Constant("NONE", int{FollowMode::NONE})
      .Constant("POSITION", int{FollowMode::POSITION})
      .Constant("ROTATION", int{FollowMode::ROTATION})
      .Constant("SCALE", int{FollowMode::SCALE});
}

// Names IEntity as the base of IActor and then lets each function add its share. The builder is
// passed by value and nothing is handed back, so this relies on the copies adding to the same
// class entry.
void DescribeIActor(reflect::Registry& types) {
  const Builder actor = types.Class<IActor, IEntity>("IActor");
  // The braced list deduces a single function pointer type, so a new Describe function must have
  // the same signature as these to be added.
  for (const auto describe :
       {DescribeState, DescribeMainModel, DescribeAttachments, DescribeActions, DescribeMaterials}) {
    describe(actor);
  }
}

}  // namespace quorvel
