#include "world/actors/actor_interface.h"

#include "actions/att_on_cast_info.h"
#include "animation/parameter_names.h"
#include "engine/animation/clip_player.h"
#include "engine/scene/scene_object.h"
#include "world/materials/renderer_controller.h"
#include "world/models/model.h"
#include "world/nodes/movable_object.h"
#include "world/nodes/node_manifest.h"
#include "world/skins/skin.h"

namespace quorvel {
namespace {

std::optional<std::string_view> FindName(int id) {
  const std::string* name = ParameterNames::Instance().GetParameterName(id);
  return name ? std::optional<std::string_view>(*name) : std::nullopt;
}

/// Empty for an unknown id.
std::string_view NameOf(int id) { return FindName(id).value_or(""); }

bool IsLoaded(const Ref<Model>& model) { return model && model->IsLoaded(); }

Handle<Transform> TransformOf(const Ref<Model>& model) {
  const Ref<Node> node = model ? model->GetNode() : nullptr;
  return node ? node->ProtectedTransform() : nullptr;
}

}  // namespace

template <class Step>
void IActor::ForModels(const Ref<Model>& first, Reach reach, Step&& step) const {
  // A model can call a script, which may drop the last owner of this actor or give its models back to the pool.
  const Ref<const IActor> self(this);
  Guarded([&] {
    if (first) step(*first);
    if (reach == Reach::Self) return;
    for (const Ref<Model>& child : ChildModels()) {
      if (GetMovableObject()) step(*child);
    }
    if (reach == Reach::Children) return;
    if (const Ref<Model> parent = GetParentModel()) step(*parent);
  });
}

template <class Query>
auto IActor::AskMainModel(Query&& query) const {
  std::invoke_result_t<Query, Model&> answer{};
  ForModels(GetMainModel(), Reach::Self, [&](Model& model) { answer = query(model); });
  return answer;
}

Ref<Model> IActor::ModelAt(int model_index) const {
  if (model_index == kMainModel) return GetMainModel();
  if (model_index == kParentModel) return GetParentModel();
  return model_index > 0 ? GetChildModel(model_index - 1) : nullptr;
}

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

bool IActor::IsMaterialLoading() const {
  const Ref<Model> model = GetMainModel();
  return model && std::ranges::any_of(model->RendererControllers, [](const auto& one) { return one->IsLoading(); });
}

bool IActor::IsSkinsLoaded() const {
  const Ref<Model> model = GetMainModel();
  if (!model) return false;
  for (const auto& [name, skin] : model->Skins) {
    if (!skin->IsLoaded()) return false;
  }
  return true;
}

Ref<Skeleton> IActor::GetModelSkeleton() const {
  return AskMainModel([](Model& model) -> Ref<Skeleton> { return model.GetSkeleton(); });
}

Handle<Transform> IActor::GetModelTransform() const { return TransformOf(GetMainModel()); }
Handle<Transform> IActor::GetParentTransform() const { return TransformOf(GetParentModel()); }

Handle<Transform> IActor::GetBoneTransform(Name boneName) const {
  return IsModelLoaded() ? GetMainModel()->GetBoneTransform(boneName) : nullptr;
}

Handle<Transform> IActor::GetParentBoneTransform(Name boneName) const {
  const Ref<Model> parent = GetParentModel();
  return parent ? parent->GetBoneTransform(boneName) : nullptr;
}

Handle<Collider> IActor::GetCollider() const {
  return AskMainModel([](Model& model) -> Handle<Collider> {
    return model.Manifest && !model.Manifest->colliders.empty() ? model.Manifest->colliders.front() : nullptr;
  });
}

void IActor::SetInstanceName(Name name) {
  if (const Handle<SceneObject> object = ProtectedInstance()) object->SetName(name);
}

void IActor::ShowChildModel(int index, bool show, bool ignoreActorVisibility) {
  if (const Ref<Model> child = GetChildModel(index)) child->SetVisible(show && (ignoreActorVisibility || Visible()));
}

void IActor::SetChildModelGamePlayInfo(int index, int64_t id, int type) {
  ForModels(GetChildModel(index), Reach::Self, [&](Model& child) { SetQueryInfo(child, id, type); });
}

void IActor::SetQueryInfo(Model& model, int64_t id, int type) {
  const bool isUnit = id != -1 && type != -1;
  model.SetQueryEnable(isUnit);
  isUnit ? model.SetQueryInfo({.ID = id, .Type = type}) : model.ClearQueryInfo();
}

Ref<Model> IActor::DetachSelfModel() {
  return AskMainModel([&](Model& model) -> Ref<Model> {
    GetMovableObject()->DetachChild(model.GetNode());
    return &model;
  });
}

void IActor::AttachSelfModel() {
  ForModels(GetMainModel(), Reach::Self, [&](Model& model) { AttachChild(*model.GetNode()); });
}

void IActor::UpdateHangingPointPos(Name pointName, Vec3 pos, bool mount) {
  if (const Ref<Model> model = mount ? GetParentModel() : GetMainModel()) model->UpdateHangingPointPos(pointName, pos);
}

// Following

void IActor::SetFollowTransform(const Handle<Transform>& followTransform, int followMode) {
  _followTransform = followMode == FollowMode::NONE ? nullptr : followTransform;
  _followMode = followMode;
}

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
  if (name.empty()) return false;
  const Ref<Model> target = ActionTarget(model_index);
  bool isPlaying = false;
  ForModels(target, withChildren ? Reach::Children : Reach::Self, [&](Model& model) {
    const bool plays =
        model.PlayAction(name, speed, fadeLength, startTime, playSFX, synType, true, weight, layer, shakeLevel);
    if (target == &model) isPlaying = plays;
  });
  return isPlaying;
}

bool IActor::PlayActionByName(Name action, float speed, float fadeLength, float startTime, bool playSFX,
                              PlayActionSynType synType, const Ref<AttOnCastInfo>& attOnCastInfo, int shakeLevel) {
  const Ref<Model> main = GetMainModel();
  if (!main) return false;
  SetAttackContext(attOnCastInfo, false);
  if (action.empty()) return false;
  bool isPlaying = false;
  ForModels(main, Reach::Children, [&](Model& model) {
    const bool plays = model.PlayAction(action, speed, fadeLength, startTime, playSFX, synType, true, 0, 0, shakeLevel);
    if (main == &model) isPlaying = plays;
  });
  return isPlaying;
}

bool IActor::PlayAttAction(int actionId, float speed, float fadeLength, float startTime, bool playSFX,
                           PlayActionSynType synType, bool withChildren, const Ref<AttOnCastInfo>& attOnCastInfo,
                           int shakeLevel, int model_index) {
  if (!GetMainModel()) return false;
  SetAttackContext(attOnCastInfo, withChildren);
  if (const Ref<Model> parent = model_index == kParentModel ? GetParentModel() : nullptr) {
    parent->SetAttOnCastInfo(attOnCastInfo.Get());
  }
  return PlayAction(actionId, speed, fadeLength, startTime, playSFX, synType, withChildren, 0, 0, shakeLevel,
                    model_index);
}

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
  SetAttackContext(attOnCastInfo, withChildren);
  PlayQueuedAction(actionId, speed, fadeLength, startTime, playSFX, synType, withChildren);
}

bool IActor::PlayBlendAction(int actionId, int layer, float speed, float fadeLength, float startTime, bool playSFX,
                             float weight, int shakeLevel) {
  return PlayAction(actionId, speed, fadeLength, startTime, playSFX, PlayActionSynType::UPPER_LOWER_ASY, false, weight,
                    layer, shakeLevel);
}

void IActor::StopAction(std::optional<Name> action, bool stopAnimation, int model_index) {
  ForModels(ActionTarget(model_index), Reach::Children, [&](Model& model) { model.StopAction(action, stopAnimation); });
}

void IActor::StopAction(int actionId, int model_index) { StopAction(FindName(actionId), true, model_index); }

void IActor::StopActionLayer(int layer) {
  ForModels(GetMainModel(), Reach::Children, [&](Model& model) { model.StopLayer(layer, true); });
}

void IActor::SetActionSpeed(int actionId, float speed, int model_index) {
  ForModels(ActionTarget(model_index), Reach::Children,
            [&](Model& model) { model.SetActionSpeed(NameOf(actionId), speed); });
}

bool IActor::RemoveAction(Name action) {
  return AskMainModel([&](Model& model) { return model.RemoveAction(action); });
}

bool IActor::IsPlayingAction(int actionId) const { return IsPlayingActionByName(NameOf(actionId)); }

bool IActor::IsPlayingActionByName(Name action) const {
  return AskMainModel([&](Model& model) { return model.IsPlayingAction(action); });
}

float IActor::GetActionLength(int actionId) const {
  return AskMainModel([&](Model& model) { return model.GetActionLength(NameOf(actionId)); });
}

bool IActor::HasAction(int actionId) const {
  return AskMainModel([&](Model& model) { return model.HasAction(NameOf(actionId)); });
}

std::optional<std::vector<std::string>> IActor::GetCurrentActions() const {
  const Ref<Model> model = GetMainModel();
  if (!model || !model->GetCurrentActions()) return std::nullopt;
  return std::vector(model->GetCurrentActions()->begin(), model->GetCurrentActions()->end());
}

// Clips

void IActor::PlayAnimation(int paramId, bool withChildren, StopScope mode) {
  const Name name = NameOf(paramId);
  if (name.empty()) return;
  ForModels(GetMainModel(), withChildren ? Reach::Children : Reach::Self,
            [&](Model& model) { model.PlayAnimation(name, mode); });
}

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
  return name.empty() ? 0 : AskMainModel([&](Model& model) { return model.GetAnimationLength(name); });
}

bool IActor::HasAnimation(int paramId) const {
  const Name name = NameOf(paramId);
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
  GetMainModel()->SetAttOnCastInfo(context.Get());
  if (withChildren) SyncModelAttonCastInfoToChildren();
}

Ref<AttOnCastInfo> IActor::GetModelAttOnCastInfo(int model_index) const {
  const Ref<Model> model = ModelAt(model_index);
  return model ? &model->GetAttOnCastInfo() : nullptr;
}

void IActor::SyncModelAttonCastInfoToChildren() {
  const Ref<AttOnCastInfo> context = GetModelAttOnCastInfo(kMainModel);
  if (!context) return;
  for (const Ref<Model>& child : ChildModels()) child->SetAttOnCastInfo(context.Get());
}

void IActor::AddAttOnCastTarget(IActor& actor) {
  ForModels(GetMainModel(), Reach::Self, [&](Model& model) { model.GetAttOnCastInfo().AddActor(actor); });
}

void IActor::ClearAttOnCastTargets() {
  ForModels(GetMainModel(), Reach::Self, [](Model& model) { model.GetAttOnCastInfo().ClearNodeList(); });
}

// Skins, effects and sounds

void IActor::AddSkin(Name name, Name path) {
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

void IActor::StopSFX(Name event_name) {
  ForModels(GetMainModel(), Reach::ChildrenAndParent, [&](Model& model) {
    const Ref<Node> node = model.GetNode();
    if (node && node->SfxController()) node->SfxController()->StopSFX(event_name);
  });
}

// Materials

void IActor::SetMaterialRenderQueue(int index, int renderQueue, bool affectChildModel) {
  ForModels(GetMainModel(), affectChildModel ? Reach::ChildrenAndParent : Reach::Self,
            [&](Model& model) { model.SetMaterialRenderQueue(index, renderQueue, true); });
}

void IActor::CopyMaterialProperty(int index, Name propertyName, int type, bool affectChildModel) {
  ForModels(GetMainModel(), affectChildModel ? Reach::ChildrenAndParent : Reach::Self,
            [&](Model& model) { model.CopyMaterialProperty(index, propertyName, type); });
}

void IActor::CopyMaterialPropertyByID(int index, int propertyID, int type, bool affectChildModel) {
  CopyMaterialProperty(index, NameOf(propertyID), type, affectChildModel);
}

void IActor::SetMaterialProperty(Name key, const MaterialValue& value, bool affectChildModel) {
  ForModels(GetMainModel(), affectChildModel ? Reach::ChildrenAndParent : Reach::Self,
            [&](Model& model) { model.SetMaterialProperty(key, value, true); });
}

void IActor::SetMaterialPropertyByID(int id, const MaterialValue& value, bool affectChildModel) {
  SetMaterialProperty(NameOf(id), value, affectChildModel);
}

void IActor::RevertMaterialProperty() {
  ForModels(GetMainModel(), Reach::ChildrenAndParent, [](Model& model) { model.RevertMaterialProperty(); });
}

void IActor::EnableKeyword(Name key, bool affectChildModel) {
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

}  // namespace quorvel
