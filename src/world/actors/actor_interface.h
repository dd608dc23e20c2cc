#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/forward.h"
#include "world/actors/shadow_caster.h"
#include "world/entities/entity_interface.h"
#include "world/materials/material_types.h"

namespace quorvel {

class AnimatorController;
class AttOnCastInfo;
class Collider;
class GFXActionData;
class Model;
class ScriptFunction;
class Skeleton;
class Skin;
enum class PlayActionSynType;
enum class StopScope;

/// The reasons for which an actor may be hidden; it is visible while none applies.
enum class VisibleBit { MainSwitch = 1, LOD, ManagerHideAll, Cinema };

enum class EHeightType {
  Free,
  /// Stands on the terrain, or on scenery within the terrain's height cell.
  LockTerrain,
  /// Is lifted onto the terrain and never pulled down.
  OnTerrain,
  OnTerrainSmooth,
};

/// Bits for `SetFollowTransform`.
struct FollowMode {
  enum : int { NONE = 0, POSITION = 1, ROTATION = 2, SCALE = 4 };
};

/// An actor as scripts, cutscenes and the HUD see it. The virtual bodies given here are the answers of one without
/// models; the other members forward to whatever models it has, log a failure and then answer false, 0 or none.
///
/// A `model_index` is 0 for the main model, -1 for the parent model (the mount) and k for child model k - 1.
/// Actions, clips and properties may be named by their id in `ParameterNames`.
class IActor : public virtual IEntity, public IShadowCaster {
 public:
  using Name = std::string_view;

  static constexpr int kMainModel = 0;
  static constexpr int kParentModel = -1;

  // The main model

  virtual void LoadModel(Name /*path*/) {}
  void ChangeModel(Name path);
  virtual void UnloadModel() {}
  virtual Ref<Model> GetMainModel() const { return nullptr; }
  /// None when the index selects no model.
  Ref<Model> ModelAt(int model_index) const;
  virtual std::optional<std::string> GetModelPath() const { return std::nullopt; }
  bool IsModelLoaded() const;
  bool IsMaterialLoading() const;
  bool IsSkinsLoaded() const;
  bool IsAllModelLoaded() const { return IsSkinsLoaded() && IsModelLoaded() && IsChildModelsLoaded(); }
  Ref<Skeleton> GetModelSkeleton() const;
  Handle<Transform> GetModelTransform() const;
  /// None until the model has loaded; the model's own node for a bone that it lacks.
  Handle<Transform> GetBoneTransform(Name boneName) const;
  Handle<Collider> GetCollider() const;
  /// The `ResourceMask` of the models that are created or loaded from now on.
  uint32_t ModelLoadMask() const { return _modelLoadMask; }
  void SetModelLoadMask(uint32_t mask) { _modelLoadMask = mask; }
  /// Reaches the main model with its next load.
  virtual void RegisterMessageHandler(const ScriptFunction& /*func*/) {}
  /// Makes rays that hit this actor answer that unit.
  virtual void SetGamePlayInfo(int64_t id, int type) = 0;
  virtual void SetLayer(int /*layer*/) {}
  void SetInstanceName(Name name);

  // Visibility

  virtual bool Visible() const { return true; }
  virtual void SetVisible(bool /*visible*/) {}
  /// Shows the actor whatever else hides it, a cutscene excepted.
  virtual bool ForceShow() const { return false; }
  virtual void SetForceShow(bool /*force*/) {}
  virtual bool Queryable() const { return false; }
  virtual void SetQueryable(bool /*queryable*/) {}
  /// The render level up to which it is drawn while its group is within its budget.
  virtual int VisibleLod() const { return 7; }
  virtual void SetVisibleLod(int /*lod*/) {}
  virtual void OnHideAll(bool /*hide*/) {}
  virtual void SetVisibleWithCinema(bool /*visible*/) {}
  /// These two only note the value; the models follow with the next change of visibility.
  virtual void SetCinemaVisibleMask(bool /*visible*/) {}
  virtual void SetVisibleMask(bool /*visible*/) {}
  virtual bool GetVisibleForEditor(VisibleBit /*bit*/) const { return false; }

  /// Occlusion marks, which scripts keep here; drawing does not read them. Their three reset operations stay on
  /// `Actor`: they change nothing, and only an actor's own setters call them.
  virtual bool IsUsedForSoc() const { return false; }
  virtual void SetIsUsedForSoc(bool /*used*/) {}
  virtual bool IsUsedForSocOccluder() const { return false; }
  virtual void SetIsUsedForSocOccluder(bool /*used*/) {}
  virtual bool IsUsedForSocOccluderNotRenderered() const { return false; }
  virtual void SetIsUsedForSocOccluderNotRenderered(bool /*used*/) {}

  // Place and size

  virtual float Height() const { return 1.75f; }
  virtual void SetHeight(float /*height*/) {}
  virtual void SetHeightType(EHeightType /*type*/) {}
  /// Offsets the main model (type 0) or the parent model (-1).
  virtual void SetModelOffset(float /*x*/, float /*y*/, float /*z*/, int /*childModelType*/) {}
  /// `followMode` holds `FollowMode` bits; they are applied in every late tick.
  void SetFollowTransform(const Handle<Transform>& followTransform, int followMode);
  void RemoveFollowTransform() { _followTransform = nullptr; }

  // Shadows

  EShadowType ShadowType() const override { return EShadowType::None; }
  EShadowType GetShadowType() const { return ShadowType(); }
  virtual void SetShadowType(EShadowType /*type*/) {}
  float ShadowSize() const override { return 0; }
  virtual void SetShadowSize(float /*size*/) {}
  int32_t ShadowGUID() const override { return -1; }
  Vec3 CasterPos() const override { return GetPosition(); }
  bool CasterActive() const override { return false; }
  void SetShadow(bool /*cast*/, bool /*receive*/) override {}

  // The parent model

  /// Replaces the present one. An id or a type of -1 makes it unpickable.
  virtual Ref<Model> AddParentModel(Name /*path*/, int64_t /*id*/, int /*type*/, float /*modelScale*/) {
    return nullptr;
  }
  virtual bool DelParentModel() { return false; }
  virtual Ref<Model> GetParentModel() const { return nullptr; }
  bool IsParentModelLoaded() const;
  Handle<Transform> GetParentBoneTransform(Name boneName) const;
  Handle<Transform> GetParentTransform() const;

  // Child models, which the actor owns and hangs on its bones

  /// `offset` counts when it has nine values: position, Euler angles and scale. A failure gives index -1.
  virtual bool AddChildModel(Name /*path*/, Name /*boneName*/, int& modelIndex,
                             const std::vector<float>& /*offset*/ = {}, Name /*followBone*/ = {}) {
    modelIndex = -1;
    return false;
  }
  virtual bool DelChildModel(int /*index*/) { return false; }
  /// Hands the model over to the caller.
  virtual Ref<Model> DetachChildModel(int /*index*/) { return nullptr; }
  virtual void ClearChildModels() {}
  virtual Ref<Model> GetChildModel(int /*index*/) const { return nullptr; }
  /// The first child that hangs on the bone `part`.
  virtual Ref<Model> GetChildModel(Name /*part*/, std::string& /*bone*/) const { return nullptr; }
  /// Holds until the actor's own visibility is next applied.
  void ShowChildModel(int index, bool show, bool ignoreActorVisibility = false);
  void SetChildModelGamePlayInfo(int index, int64_t id, int type);
  bool IsChildModelLoaded(int index) const;
  virtual bool IsChildModelsLoaded() const { return false; }
  /// Bones of the main model that are put where child model 0 has the bone of the same name.
  virtual void AddFollowChildBoneName(Name /*boneName*/) {}
  virtual void RemoveFollowChildBoneName(Name /*boneName*/) {}

  // Models of other owners

  virtual bool AttachOthersModel(const Ref<Model>& /*othersModel*/, Name /*boneName*/, int& modelIndex) {
    modelIndex = -1;
    return false;
  }
  /// The way to hand a model back: `ClearOtherModels`, and so disposal, destroys it.
  virtual Ref<Model> DetachOthersModel(int /*index*/) { return nullptr; }
  virtual Ref<Model> GetOthersModel(int /*index*/) const { return nullptr; }
  virtual void ClearOtherModels() {}
  /// Hangs the main model on a bone of `actor`, until `AttachSelfModel`.
  virtual bool MoveModelTo(IActor& /*actor*/, Name /*boneName*/, int& modelIndex) {
    modelIndex = -1;
    return false;
  }
  Ref<Model> DetachSelfModel();
  void AttachSelfModel();

  // Bone synchronisation

  /// In every late tick, moves a model of `slave` so that its bone meets this actor's; `reverse_slave` moves this
  /// actor's model instead. It waits for both to load.
  virtual void AddSyncModelBone(Name /*self_bone_name*/, const Ref<IActor>& /*slave*/, int /*model_index*/,
                                Name /*slave_bone_name*/, bool /*reverse_slave*/ = false) {}
  virtual void RemoveSyncModelBone(Name /*self_bone_name*/, Name /*slave_bone_name*/) {}
  /// A negative sign gives the moved models a further half turn.
  virtual void SetRotationSign(int /*sign*/ = 1) {}

  // Actions. Here any `model_index` but -1 means the main model.

  bool PlayAction(int actionId, float speed = 1, float fadeLength = 0.2f, float startTime = 0, bool playSFX = true,
                  PlayActionSynType synType = {}, bool withChildren = false, float weight = 0, int layer = 0,
                  int shakeLevel = -1, int model_index = kMainModel);
  /// Plays on the children too.
  bool PlayActionByName(Name action, float speed = 1, float fadeLength = 0.2f, float startTime = 0, bool playSFX = true,
                        PlayActionSynType synType = {}, const Ref<AttOnCastInfo>& attOnCastInfo = nullptr,
                        int shakeLevel = -1);
  bool PlayAttAction(int actionId, float speed = 1, float fadeLength = 0.2f, float startTime = 0, bool playSFX = true,
                     PlayActionSynType synType = {}, bool withChildren = false,
                     const Ref<AttOnCastInfo>& attOnCastInfo = nullptr, int shakeLevel = -1,
                     int model_index = kMainModel);
  void PlayQueuedAction(int actionId, float speed = 1, float fadeLength = 0.2f, float startTime = 0,
                        bool playSFX = true, PlayActionSynType synType = {}, bool withChildren = false,
                        int model_index = kMainModel);
  void PlayQueuedAttAction(int actionId, float speed = 1, float fadeLength = 0.2f, float startTime = 0,
                           bool playSFX = true, PlayActionSynType synType = {}, bool withChildren = false,
                           const Ref<AttOnCastInfo>& attOnCastInfo = nullptr);
  bool PlayBlendAction(int actionId, int layer = 0, float speed = 1, float fadeLength = 0.2f, float startTime = 0,
                       bool playSFX = false, float weight = 0, int shakeLevel = -1);
  /// No name, or an unknown id, stops every action.
  void StopAction(std::optional<Name> action, bool stopAnimation, int model_index = kMainModel);
  void StopAction(int actionId, int model_index = kMainModel);
  void StopActionLayer(int layer);
  void SetActionSpeed(int actionId, float speed, int model_index = kMainModel);
  bool RemoveAction(Name action);
  /// Both refuse: an actor's actions come from the action database alone.
  bool AddActionData(const GFXActionData& /*data*/) { return false; }
  bool RemoveActionData(Name /*name*/) { return false; }
  bool IsPlayingAction(int actionId) const;
  bool IsPlayingActionByName(Name action) const;
  float GetActionLength(int actionId) const;
  bool HasAction(int actionId) const;
  /// The last action started on each layer; none before the first.
  std::optional<std::vector<std::string>> GetCurrentActions() const;
  virtual bool StrikedActionLocked() const { return false; }

  // Clips

  void PlayAnimation(int paramId, bool withChildren = false, StopScope mode = {});
  /// An unknown id stops every clip.
  void StopAnimation(int paramId, bool withChildren = false);
  void PreloadAnimation(int paramId, bool withChildren = false);
  void PresetAnimation(int paramId, bool withChildren = false);
  float GetAnimationLength(int paramId) const;
  bool HasAnimation(int paramId) const;
  Ref<AnimatorController> GetAnimatorController() const;
  void SetUpperBodyBoneLocalRotation(float angle);

  // The targets of the current attack

  Ref<AttOnCastInfo> GetModelAttOnCastInfo(int model_index) const;
  void SyncModelAttonCastInfoToChildren();
  void AddAttOnCastTarget(IActor& actor);
  void ClearAttOnCastTargets();

  // Skins, effects and sounds

  void AddSkin(Name name, Name path);
  void ChangeSkin(Name name, Name path);
  void RemoveSkin(Name name);
  bool HasSkin(Name name) const;
  Ref<Skin> GetSkin(Name name) const;
  void ClearSkins();

  bool PlayModelGFX(Name gfx_path, Name gfx_bone, float effectiveTime);
  void SetModelGFXScale(Name gfx_path, Name gfx_bone, float scale);
  void SetModelGFXLineRenderer(Name gfx_path, Name gfx_bone, int64_t targetId, Name target_bone);
  bool RemoveModelGFX(Name gfx_path, Name gfx_bone);
  void ClearModelGFXs();

  void PlayModelSFX(Name sfxPath);
  /// Posts the event on every model that may be sounding.
  void StopSFX(Name event_name);
  virtual void PlayVoice(Name /*eventName*/) {}

  // Materials. `affectChildModel` takes in the mount too, except for keywords.

  void SetMaterialRenderQueue(int index, int renderQueue, bool affectChildModel);
  void CopyMaterialProperty(int index, Name propertyName, int type, bool affectChildModel);
  void CopyMaterialPropertyByID(int index, int propertyID, int type, bool affectChildModel);
  void SetMaterialProperty(Name key, const MaterialValue& value, bool affectChildModel);
  void SetMaterialPropertyByID(int id, const MaterialValue& value, bool affectChildModel);
  void RevertMaterialProperty();
  void EnableKeyword(Name key, bool affectChildModel);
  void DisableKeyword(Name key, bool affectChildModel);
  void ImmediatelyApplayMaterials();
  /// A negative `lifeTime` lasts until it is reverted. `immediately` has no effect.
  void SetMaterial(Name matName, float lifeTime, EMaterialType matType, bool immediately = false);
  void SetMaterialByID(int matID, float lifeTime, EMaterialType matType, bool immediately = false);
  void RevertMaterial(RevertType clearResident = RevertType::ExceptResident);
  /// Removing the outline removes every resident layer.
  virtual void SetOutLine(bool /*add*/, bool /*isHostile*/ = false) {}

  // Reference points

  void UpdateHangingPointPos(Name pointName, Vec3 pos, bool mount);
  /// A candidate for the two points below, in the actor's own frame.
  virtual void AddInteractionPositionOffset(float /*x*/, float /*y*/, float /*z*/) {}
  /// The candidate nearest to the host player, as of the host's last move.
  virtual Vec3 GetActiveInteractionPosition() { return GetPosition(); }
  /// Where the name board hangs for a viewer at `hostPos`.
  virtual Vec3 GetNamePosition(bool mount, Vec3 hostPos) = 0;

 protected:
  /// A copy, as calling into a model may change the actor.
  virtual std::vector<Ref<Model>> ChildModels() const { return {}; }
  virtual bool IsCharacter() const { return false; }
  void SyncFollowTransform();
  /// An id or a type of -1 makes the model unpickable.
  static void SetQueryInfo(Model& model, int64_t id, int type);

 private:
  enum class Reach { Self, Children, ChildrenAndParent };

  /// Calls `step` for `first`, where it exists, and then for the further models in reach.
  template <class Step>
  void ForModels(const Ref<Model>& first, Reach reach, Step&& step) const;
  template <class Query>
  auto AskMainModel(Query&& query) const;
  Ref<Model> ActionTarget(int model_index) const;
  void SetAttackContext(const Ref<AttOnCastInfo>& context, bool withChildren);

  Handle<Transform> _followTransform;
  int _followMode = FollowMode::NONE;
  uint32_t _modelLoadMask = 0;
};

void DescribeVisibilityKinds(reflect::Registry& types);
void DescribeFollowMode(reflect::Registry& types);
void DescribeIActor(reflect::Registry& types);

}  // namespace quorvel
