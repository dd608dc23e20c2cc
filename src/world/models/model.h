#pragma once

#include <array>
#include <climits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/ordered_map.h"
#include "engine/base/ring_buffer.h"
#include "engine/reflect/forward.h"
#include "foundation/values/timer.h"
#include "world/materials/material_property_effector.h"
#include "world/materials/material_requests.h"
#include "world/nodes/lod_res_behavior.h"

namespace quorvel {

class Actor;
class AnimationController;
class AnimatorController;
class AttOnCastInfo;
class IKHelper;
class ModelAction;
class ModelEffect;
class Renderer;
class RendererController;
class Skeleton;
class Skin;
class SkinnedRenderer;
class StateAnimator;

/// Kept with a play request; playback does not depend on it.
enum class PlayActionSynType { UPPER_LOWER_ASY, UPPER_LOWER_SYN, UPPER_LOWER_COVER };

/// The look of a character or an object: a loaded template with its skeleton, animation, actions, skins, materials and
/// effects. What is asked of it while it loads is applied when it has loaded. Times are in seconds.
///
/// It is made by `CreateModel` and given back by `DestroyModel`, which pool it by path.
class Model final : public LodResBehavior {
 public:
  using Name = std::string_view;
  /// None stands for all.
  using NameOrAll = std::optional<std::string_view>;
  using MaterialInfo = MaterialLayerRequest;
  using GetModelsDelegate = Callback<std::vector<Ref<Model>>(int64_t)>;
  using InterActionDelegate = Callback<void(Ref<Model>, float startTime)>;

  enum class MessageType : uint8_t { NONE, HIDE_IN_HAND_EQUIPMENT, SHOW_IN_HAND_EQUIPMENT };
  struct Message {
    MessageType Type = MessageType::NONE;
    float Param1 = 0;
    int32_t Param2 = 0;
    int32_t Param3 = 0;
    int32_t Param4 = 0;
  };

  struct GfxAndBone {
    std::string gfx;
    std::string bone;

    bool operator==(const GfxAndBone&) const = default;
    struct Hash {
      size_t operator()(const GfxAndBone& key) const {
        return std::hash<std::string>{}(key.gfx) + std::hash<std::string>{}(key.bone);
      }
    };
  };
  struct GFXData {
    std::string gfx_bone;
    Ref<ModelEffect> gfx;
  };

  /// The whole body, the lower and the upper body. The actions hold their layer indices to it.
  static constexpr int kActionLayers = 3;
  using CurrentActions = std::array<std::string, kActionLayers>;

  static constexpr Name BIP_ROOT_BONE = "biproot";
  static constexpr Name UP_ROOT_BONE = "uproot";
  static constexpr Name GROUND_BONE = "zk_ground";
  static constexpr Name CENTER_BONE = "zk_center";
  static constexpr Name HIT_BONE = "zk_hit";
  static constexpr Name CUSTOM_HIT_BONE = "zk_custom_hit";
  static constexpr Name ATTACK_BENCHMARK = "atk_benchmark";
  static constexpr Name DEFAULT_UPPER_BODY_BONE = "Bip001 Spine";
  static constexpr Name NAME_TRANSFORM = "name";
  static constexpr Name HANGING = "hanging";

  // Life

  Model() : LodResBehavior(INT_MAX) {}

  /// A model from the pool may be loaded already; no load callback runs for it then.
  static Ref<Model> CreateModel(Name path = {}, bool sleepOnCreate = false, uint32_t loadMask = 0);
  static void DestroyModel(Ref<Model> model);

  /// Loads another resource in place. Effects stay; skins and materials go.
  void ChangeModel(Name path);
  /// Runs at the end of every load.
  void SetOnLoadedAction(Callback<void(Model&)> action) { _onloadedAction = std::move(action); }
  void Unload() override;
  void Dispose() override;
  void Recycle() override;
  void Reuse() override;

  void Tick(float deltaTime) override;
  void LateTick();
  /// A sleeping model is not ticked, and so does not finish loading.
  bool Sleeping() const { return _sleeping; }
  void SetSleeping(bool sleeping);
  /// A loaded model also rests while its parent is an actor that is too far away to be shown.
  void SetLodParent(Weak<IFullLodObject> lodParent) override;
  /// That of its LOD transform.
  Vec3 GetPosition();

  void SetVisible(bool visible);
  /// Whether its mesh renderers are drawn in shared batches.
  void SwitchDynamicMeshEnable(bool isShow);

  void PostMessage(MessageType type, float param1, int param2, int param3, int param4) {
    PostMessage({type, param1, param2, param3, param4});
  }
  void PostMessage(const Message& message);

  // Bones and points

  /// None until it has loaded.
  const Ref<Skeleton>& GetSkeleton() const { return _skeleton; }
  /// For a bone that the skeleton lacks, the node's transform unless `returnNull`.
  Handle<Transform> GetBoneTransform(Name name, bool returnNull = false) const;
  Handle<Transform> GetBonetTransform(Name boneName) const;
  /// Degrees about the vertical axis, added to the upper body's pose in every late tick.
  float upperBodyRotation() const { return _upperBodyRotation; }
  void SetUpperBodyBoneLocalRotation(float angle) { _upperBodyRotation = angle; }

  /// Named empty objects under the node, for other objects to hang on.
  const StringMap<Handle<Transform>>& hangingPoint() const { return _hangingPoint; }
  /// None when the key is taken.
  Handle<Transform> CreateHangingPoint(Name key);
  /// The point's object stays under the node, with whatever hangs on it.
  void RemoveHangingPoint(Name key) { _hangingPoint.Remove(key); }
  /// Makes the point when it is missing.
  void UpdateHangingPointPos(Name key, Vec3 pos);

  /// Makes a humanoid's left hand reach for the first receiver of its attack.
  void EnableHandIK(bool enable);

  /// The receivers of the current attack; one object for the model's life.
  AttOnCastInfo& GetAttOnCastInfo();
  /// Copies `info`; null clears.
  void SetAttOnCastInfo(const AttOnCastInfo* info);

  // Clips. But for `StopAnimation` and `HasAnimation`, these reach only a model with a clip player.

  bool HasAnimation(Name name) const;
  bool IsPlayingAnimation(Name name) const;
  bool PlayAnimation(Name name, StopScope mode = StopScope::SameLayer);
  void CrossFadeAnimation(Name name, float fadeLength, StopScope mode = StopScope::SameLayer);
  void BlendAnimation(Name name, float targetWeight, float fadeLength);
  /// Also ends an animator's looping actions.
  void StopAnimation(NameOrAll name);
  void RewindAnimation(Name name);
  void SampleAnimation();
  int GetAnimationClipCount() const;
  std::optional<std::vector<std::string>> GetAnimationNameList() const;
  float GetAnimationLength(Name action) const;
  bool IsAnimationLoop(Name action) const;
  bool SetAnimationSpeed(Name name, float speed);
  float GetAnimationTime(Name name) const;
  bool SetAnimationTime(Name name, float time);
  int GetAnimationLayer(Name name) const;
  void SetAnimationLayer(Name name, int layer);
  bool _AddAnimationMixingBone(Name name, const Handle<Transform>& bone);
  bool _RemoveAnimationMixingBone(Name name, const Handle<Transform>& bone);

  /// Starts to load a clip from the model's animation folder.
  void AddAnimationClip(Name name);
  bool IsLoadingAnimation() const { return !_loadingAnimations.empty(); }
  std::string GetAnimationPath(Name clipname) const { return GetAnimationFullPathStatic(_path, clipname); }
  /// The clip's resource, in the model's folder or in that of the model it borrows from; empty for an empty argument.
  /// The first answer for a clip of a model stays.
  static std::string GetAnimationFullPathStatic(Name path, Name clipname);
  /// The model's animation folder, as `SetModelAnimPath` overrides it. Clip loads do not ask this.
  static std::string GetAnimationPathStatic(Name path);
  static void SetModelAnimPath(Name modelPath, Name animPath);
  /// "prefab/x.prefab" gives "_artresource/x/animations"; any other path, itself.
  static std::string ConvertModelPathToAnimationPath(Name modelpath);

  /// None without a state animator.
  const Ref<AnimatorController>& GetAnimatorController() const { return _animatorController; }
  void AnimatorInit(const Handle<StateAnimator>& animator);
  /// While set, someone else ticks the animator controller.
  void SetIsExternalAnimatorController(bool external) { _isExternalAnimatorController = external; }
  /// Empty, kept for the scripts: actions play through `PlayAction`.
  void AnimatorPlayGfxAction(Name /*gfxaction_name*/) {}
  void LoadAnimationClipForAnimator(Name clip_name) { AddAction(clip_name); }

  // Actions. Those that name one make it from the action database when the model does not have it yet.

  /// True only when this call made the action.
  bool AddAction(Name action);
  /// False when its name is empty or taken.
  bool AddAction(const Ref<ModelAction>& made);
  bool HasAction(Name action);
  bool RemoveAction(Name action);
  /// Whether the action can play now; otherwise its clip starts to load.
  bool PrepareAnimation(Name action, Ref<ModelAction>& gfxAction);
  bool PrepareAnimation(Name action);
  /// Also puts the clip into the animator ahead of play.
  bool PresetAnimation(Name action);

  /// False when it cannot play yet: the request then waits, one for each layer. With `clearQueued`, a weight of 0 stops
  /// everything else first; any other weight blends the clip in on the clip layer `layer`.
  bool PlayAction(Name action, float speed = 1, float fadeLength = 0, float startTime = 0, bool playSFX = true,
                  PlayActionSynType synType = {}, bool clearQueued = true, float weight = 0, int layer = 0,
                  int shakeLevel = -1);
  /// Plays it once those queued before it on its layer have had their time.
  void PlayQueuedAction(Name action, float speed = 1, float fadeLength = 0, float startTime = 0, bool playSFX = true,
                        PlayActionSynType synType = {}, int shakeLevel = -1);
  void StopAction(NameOrAll action, bool stopAnimation);
  /// The layer's queue stays.
  void StopLayer(int layerIndex, bool stopAnimation);
  bool IsPlayingAction(Name action) const;
  /// The action last started on each layer, also after it has ended; none before the first.
  const std::optional<CurrentActions>& GetCurrentActions() const { return _currentActions; }
  Ref<ModelAction> _GetCurrentActionOfLayer(int layer) const;
  bool HasCacheAction() const { return !_cacheActions.empty(); }
  float GetActionLength(Name action);
  bool IsActionLoop(Name action);
  bool SetActionSpeed(Name action, float speed);

  /// Held by every playing action that being struck must not interrupt.
  void LockStrickedAction() { ++_strikedActionLock; }
  void UnlockStrickedAction() { --_strikedActionLock; }
  bool StrikedActionLocked() const { return _strikedActionLock > 0; }

  // Skins, by a name that the caller chooses

  /// False when the name is taken.
  bool AddSkin(Name name, Name path);
  /// This and `RemoveSkin` are refused while `SkinCombined`.
  bool ChangeSkin(Name name, Name path);
  bool RemoveSkin(Name name);
  /// These two also mark whose sounds the skin makes.
  bool TryAddSkin(Name name, Name path, bool isCharacter, bool isActor);
  bool TryChangeSkin(Name name, Name path, bool isCharacter, bool isActor);
  void ClearSkins();
  bool HasSkin(Name name) const { return Skins.Contains(name); }
  Ref<Skin> GetSkin(Name name) const { return Skins.GetOr(name); }
  std::optional<std::string> GetCurrentSkinPath(Name name) const;
  int SkinCount() const { return Skins.Count(); }
  /// Gives a skin the layers and values that the model remembers.
  void ApplySkinMaterial(Skin& skinAdd);
  /// Merges the first group of skin renderers that share a material into one. Answers `SkinCombined`.
  bool CombineDynSkins();

  // Materials, as on `RendererController`, for every renderer and skin. `shouldSave` keeps a request for later loads.

  void SetMaterial(Name matName, float lifeTime, EMaterialType matType);
  void RevertMaterial(RevertType clearResident);
  void SetMaterialProperty(Name key, const MaterialValue& value, bool shouldSave);
  void EnableKeyword(Name key, bool shouldSave);
  void DisableKeyword(Name key, bool shouldSave);
  void SetMaterialRenderQueue(int index, int renderQueue, bool shouldSave);
  /// The latest property of each index is kept for skins that are added later.
  void CopyMaterialProperty(int index, Name propertyName, int type);
  /// Does not reach the skins.
  void RevertMaterialProperty();
  void ImmediatelyApplayMaterials() { _TickRendererControllers(0); }
  void PlayMaterialPropertyEffect(Name key, float startValue, float endValue, float lifeTime);
  /// Replaces what `model` remembers by what this one does. Both then count the same layer requests down.
  void CopyMaterialEffectCatch(Model& model) const;
  /// Passes the renderers' shadow settings to their batches.
  void SetDynShaow();
  void SetHairColor(Color tint1, Color tint2, Color tint3, Color specular, Color shadow);

  // Effects that stay on a bone; one for each pair of path and bone

  /// A negative time plays it until it is removed. Without that bone it sits on the node.
  bool PlayModelGFX(Name gfx_path, Name gfx_bone, float effectiveTime);
  bool RemoveModelGFX(Name gfx_path, Name gfx_bone);
  void SetModelGFXScale(Name gfx_path, Name gfx_bone, float scale);
  void SetModelGFXLocalPosition(Name gfx_path, Name gfx_bone, Vec3 pos);
  /// Stretches a line effect to a bone of another actor. Of the calls made while it loads the first counts.
  void SetModelGFXLineRenderer(Name gfx_path, Name gfx_bone, int64_t targetId, Name target_bone);
  void ClearModelGFXs();

  bool CreateForEditor = false;
  bool IsSkillFakeActor = false;
  /// The scripts' hooks for attack casters.
  GetModelsDelegate onGetChainRelayAttTargets;
  GetModelsDelegate onAttReceiversClear;
  InterActionDelegate onAttHitDamageProcess;
  Callback<void(Message)> OnMessage;
  /// The instance's child "select_collider".
  Handle<Transform> selectColliderTransform;
  std::vector<Ref<RendererController>> RendererControllers;
  StringMap<Ref<Skin>> Skins;
  bool SkinCombined = false;
  OrderedMap<GfxAndBone, GFXData, GfxAndBone::Hash> GFXs;

 private:
  /// None after a logged failure.
  std::optional<bool> WearSkin(Name name, Name path);

  struct ActionData {
    std::string Action;
    float Speed = 1;
    float FadeLength = 0;
    float StartTime = 0;
    bool PlaySFX = true;
    PlayActionSynType SynType = {};
    float weight = 0;
    int layer = 0;
    int shakeLevel = -1;
  };
  struct QueuedAction : Object {
    Timer CurrentActionTimer;
    RingBuffer<ActionData> QueuedActions;
  };
  struct LineTarget {
    int64_t id = 0;
    std::string bone;
  };

  void _OnLoaded() override;
  void SetUpInstance();
  void RebuildSkeleton();
  void SetUpComponents(NodeManifest& manifest);
  void FindSelectCollider();
  void TearDownInstance();
  bool IsResting() const;
  void ShowParticles(bool visible) const;
  void EnsureIKHelper();
  void ClearHandIK();

  void _TickLoadAnimationClips();
  void OnClipLoaded(const std::string& name, const Ref<AnyAsset>& asset);
  void _StopLoadAnimation();
  void _UnLoadDynAnimation();
  void _TickAnimator();
  void _ClearAnimator();

  static int _LayerIndex2AnimationLayer(int layerIndex);
  Ref<ModelAction> FindOrAddAction(Name action);
  void StartAction(ModelAction& action, const ActionData& request, bool clearQueued);
  /// Answers the action's layer.
  int EndAction(Name action, bool stopAnimation);
  void StopAllActions(bool stopAnimation);
  void _ApplyCacheActions();
  void _TickGFXAction(float deltaTime);
  void _TickQueuedActions(float deltaTime);
  template <class Step>
  void ForEachAction(Step step);
  void LateUpdateActions();
  void ShowActions(bool visible);
  void _RemoveAllGFXAction();

  void _ReBindSkins();
  void _SetSkinSwingBoneCollide(const Skin& skin) const;
  bool MarkSkinSounds(Name name, bool isCharacter, bool isActor) const;
  bool _CombineDynSkinsMeshes(std::span<const Handle<SkinnedRenderer>> smrList);
  void ShowCombinedRenderer(bool visible) const;
  void DestroyCombinedRenderer();

  template <class Request>
  void ApplyToAll(Request request);
  void _SetMaterial(Name matName, float lifeTime, EMaterialType matType);
  void _RebuildRendererControllers(std::span<const Handle<Renderer>> renderers);
  void _ClearRendererControllers();
  void _ResetPreparedMaterials();
  void _ResetPreparedMaterialProps();
  void _DoSetHairColor();
  void _TickRendererControllers(float deltaTime);
  void _TickCurrentMaterials(float deltaTime);
  void _TickMaterialPropertyEffector(float deltaTime);

  Ref<ModelEffect> FindModelGFX(Name gfx_path, Name gfx_bone) const;
  void BindGFX(ModelEffect& gfx, Name bone);
  void _TickModelGFXs(float deltaTime);
  void _ReBindGFXs();
  void ApplyWaitingLines();
  void UnBindGFXs();
  void ShowModelGFXs(bool visible);

  bool _sleeping = false;
  bool _visible = true;
  bool _isChangingModel = false;
  /// A `SwitchDynamicMeshEnable` that waits for the load.
  std::optional<bool> _waitSwitch;
  Weak<Actor> _lodActor;
  // What a tick of an idle model reads follows, so that a crowd's pass touches a few cache lines of each model.
  float _upperBodyRotation = 0;
  /// A name without data maps to none, so that it is looked up only once.
  StringMap<Ref<ModelAction>> _gfxActions;
  bool _isExternalAnimatorController = false;
  Ref<AnimatorController> _animatorController;
  std::vector<Ref<MaterialInfo>> _currentMaterials;
  std::vector<MaterialPropertyEffector> _matPropEffectors;
  /// By layer, as `_cacheActions` is.
  OrderedMap<int, Ref<QueuedAction>> _queuedActions;
  StringMap<Ref<ResourceRequest2>> _loadingAnimations;
  Callback<void(Model&)> _onloadedAction;

  Ref<Skeleton> _skeleton;
  Handle<Transform> _upperBodyTransform;
  StringMap<Handle<Transform>> _hangingPoint;
  Handle<IKHelper> _ikHelper;
  Ref<AttOnCastInfo> _att_on_cast_info;

  Ref<AnimationController> _animController;
  StringMap<Ref<AnyAsset>> _dynAssets;

  std::optional<CurrentActions> _currentActions;
  /// By layer.
  OrderedMap<int, ActionData> _cacheActions;
  int _strikedActionLock = 0;

  Handle<SkinnedRenderer> _combinedRenderer;
  std::vector<Handle<SkinnedRenderer>> _combinedSources;

  PreparedMaterialProps _preparedProps;
  PreparedMaterialCopies _prepareMaterialCopyProp;
  Color colorTint1, colorTint2, colorTint3, specColor, shadowColor;
  bool hasSetColor = false;

  OrderedMap<GfxAndBone, LineTarget, GfxAndBone::Hash> _waitLoadedGFXs;
};

void DescribeModelValues(reflect::Registry& types);
void DescribeModel(reflect::Registry& types);

}  // namespace quorvel
