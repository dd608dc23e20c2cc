/*
 * Runs the life of a model on a node: creation or reuse from a pool, loading, ticking, visibility,
 * teardown and return to the pool, and then describes the class to scripts. A finished load goes
 * through _OnLoaded to SetUpInstance, which builds the skeleton, skins, effects and renderer
 * controllers from the manifest; TearDownInstance undoes that before the base class unloads.
 * Wishes made before loading, such as visibility or the mesh switch, are stored and applied during
 * setup. ModelManager holds the awake models, so sleeping and destroying must go through the
 * methods here that keep it in step. Bone lookups, hanging points and the left-hand IK work on the
 * skeleton and node that this cycle maintains.
 */
#include "world/models/model.h"

#include "animation/animation_controller.h"
#include "animation/animator_controller.h"
#include "animation/ik_helper.h"
#include "engine/animation/state_animator.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/engine.h"
#include "foundation/console.h"
#include "foundation/disposable.h"
#include "foundation/instance_creator.h"
#include "world/actors/actor.h"
#include "world/materials/describe_material_values.h"
#include "world/materials/renderer_controller.h"
#include "world/models/att_on_cast_info.h"
#include "world/models/model_hooks.h"
#include "world/models/model_manager.h"
#include "world/nodes/node_manifest.h"
#include "world/nodes/script_trace.h"
#include "world/skins/skeleton.h"
#include "world/skins/skin.h"

namespace quorvel {

// Asks the pool first if the mask allows reuse and builds a new node if the pool has none or gives
// back a disposed one. With an empty path nothing is loaded and the model stays an empty shell
// until ChangeModel.
Ref<Model> Model::CreateModel(Name path, bool sleepOnCreate, uint32_t loadMask) {
  Ref<Node> node = ResourceMask::CanReuse(loadMask) ? ModelPoolManager::Instance().Reuse(path) : nullptr;
  if (!node || node->IsDisposed()) node = CreateModelInner();
  const Ref<Model> model = node->ResBehavior.Cast<Model>();
  // Stored for ChangeModel, which loads later paths with the same mask.
  model->_loadMask = loadMask;
  if (!path.empty()) model->Load(path, loadMask);
  model->_sleeping = sleepOnCreate;
  // Registered directly rather than through SetSleeping, which does nothing when the flag already
  // has the wanted value and would leave such a model out of the manager.
  if (!sleepOnCreate) ModelManager::Instance().AddModel(*model);
  return model;
}

// Null is accepted and ignored. The reference is taken by value, so the model stays alive until
// the pool has it, even if the caller held the last other reference.
void Model::DestroyModel(Ref<Model> model) {
  if (!model) return;
  model->ClearHandIK();
  ModelManager::Instance().RemoveModel(*model);
  // Dropped before pooling, or the next load of this model would call back the previous user.
  model->_onloadedAction = nullptr;
  model->SetLodParent(nullptr);
  ModelPoolManager::Instance().TakeBack(*model);
}

// The flag is up just while Load runs. ScopeExit lowers it even if Load throws, so a failed change
// cannot leave the model marked as changing.
void Model::ChangeModel(Name path) {
  _isChangingModel = true;
  const ScopeExit done([&] { _isChangingModel = false; });
  Load(path, _loadMask);
}

// All steps share one guard, so a step that throws skips those after it. A load that gave no
// instance is only warned about: the callback, cached actions and hair colour still get their
// turn.
void Model::_OnLoaded() {
  Guarded([&] {
    ResBehavior::_OnLoaded();
    if (IsLoaded()) {
      SetUpInstance();
    } else {
      Log::Warning("Model no game object, path = [{0}]{1}", _path, ScriptTrace());
    }
    // Runs after SetUpInstance, so the callback can already use bones, skins and renderer
    // controllers.
    if (_onloadedAction) _onloadedAction(*this);
    _ApplyCacheActions();
    _DoSetHairColor();
    // The loaded state is asked again because the callback had the model in hand, and the search
    // dereferences the instance.
    if (IsLoaded()) FindSelectCollider();
  });
}

// Needs a loaded instance, as the manifest is dereferenced without a check. The skeleton comes
// first so that the skins and effects bound next find the new bones.
void Model::SetUpInstance() {
  RebuildSkeleton();
  _ReBindSkins();
  _ReBindGFXs();
  SetUpComponents(*Manifest);
  _ResetPreparedMaterials();
  _ResetPreparedMaterialProps();
  // Comes after the renderer controllers are rebuilt, so a model hidden while it was loading also
  // hides the new ones.
  SetVisible(_visible);
  // The exchange empties the stored wish as it reads it, so it is applied once and not again on
  // the next load.
  if (_waitSwitch) SwitchDynamicMeshEnable(*std::exchange(_waitSwitch, std::nullopt));
}

// The old skeleton is disposed before it is replaced. The upper body bone is kept for LateTick,
// which checks it for null because a model may have no such bone.
void Model::RebuildSkeleton() {
  if (_skeleton) _skeleton->Dispose();
  _skeleton = MakeRef<Skeleton>(Manifest->bones);
  _upperBodyTransform = _skeleton->GetBone(DEFAULT_UPPER_BODY_BONE);
}

// An animator wins over a plain animation: if the manifest has both, no AnimationController is
// made. Renderers and emitters are set up in either case.
void Model::SetUpComponents(NodeManifest& manifest) {
  if (manifest.animator) {
    AnimatorInit(manifest.animator);
  } else if (manifest.animation) {
    _animController = MakeRef<AnimationController>(manifest.animation);
  }
  _RebuildRendererControllers(manifest.renderers);
  manifest.UpdateEmitterPositions();
}

// Keeps the child named select_collider, or null if there is none, and turns its box into a
// trigger if it is not one yet.
void Model::FindSelectCollider() {
  static bool _showWarningTemp = true;
  selectColliderTransform = _ResInstance->GetTransform()->Find("select_collider");
  const Handle<BoxVolume> box = selectColliderTransform ? selectColliderTransform->GetComponent<BoxVolume>() : nullptr;
  if (!box || box->IsTrigger()) return;
  box->SetTrigger(true);
  // The flag is static, so the warning appears once per run for all models together. The editor
  // check stands first, so outside the editor the flag is left as it is.
  if (Engine::IsEditor() && std::exchange(_showWarningTemp, false)) {
    Log::Warning("临时警告： select_collider 应该是trigger 这是个临时警告{}{}", _path, ScriptTrace());
  }
}

// The teardown has a guard of its own, so skins are cleared and the base class unloads even if a
// step in it throws. It must run before the base class lets go of the instance.
void Model::Unload() {
  if (IsLoaded()) Guarded([&] { TearDownInstance(); });
  ClearSkins();
  ResBehavior::Unload();
}

// The reverse of SetUpInstance: work still in progress and effects end first, then materials are
// reverted, then the parts they relied on go.
void Model::TearDownInstance() {
  _StopLoadAnimation();
  _UnLoadDynAnimation();
  _RemoveAllGFXAction();
  _ClearRendererControllers();
  RevertMaterial(RevertType::All);
  _preparedProps = {};
  _animController.Reset();
  ClearModelGFXs();
  hasSetColor = false;
  _upperBodyTransform = selectColliderTransform = nullptr;
  // Goes before the animator is cleared, since the helper sits on the animator's object, and
  // before the skeleton is dropped, since the helper looks up bones through it.
  ClearHandIK();
  _ClearAnimator();
  DisposeAndDrop(_skeleton);
}

void Model::Dispose() {
  Unload();
  // A model that never loaded may have been given these all the same.
  Guarded([&] { _RemoveAllGFXAction(); });
  ClearModelGFXs();
  _StopLoadAnimation();
  // Hanging points are children of the node and not of the loaded instance, so TearDownInstance
  // leaves them alone and they are destroyed here. The map is emptied before the loop starts.
  for (const auto& [key, point] : std::exchange(_hangingPoint, {})) {
    if (point) InstanceCreator::Destroy(point->GetSceneObject());
  }
  ResBehavior::Dispose();
}

// Strips what the last user added, that is the message handler, materials and effects, but keeps
// the skeleton and renderer controllers for Reuse. The base class recycles last here and is reused
// first in Reuse, so the two mirror each other.
void Model::Recycle() {
  OnMessage = nullptr;
  RevertMaterial(RevertType::All);
  hasSetColor = false;
  ClearModelGFXs();
  Guarded([&] {
    _RemoveAllGFXAction();
    for (const Ref<RendererController>& controller : RendererControllers) controller->Recycle();
  });
  ResBehavior::Recycle();
}

// Visibility is forced on, whatever the previous user had set.
void Model::Reuse() {
  ResBehavior::Reuse();
  for (const Ref<RendererController>& controller : RendererControllers) controller->Reuse();
  SetVisible(true);
  // Starts the default clip again, but just for models with a plain animation; those with an
  // animator are left to it.
  if (_animController && Manifest && Manifest->animation && Manifest->animation->defaultClip) {
    Manifest->animation->Play();
  }
}

// Tells both ticks to skip this model. The node is asked whether it is recycled only after HasNode
// has shown that there is one.
bool Model::IsResting() const {
  // One that was destroyed during the manager's pass is still met in that pass.
  if (_sleeping || !HasNode() || _node->IsRecycled()) return true;
  // A hidden LOD actor rests the model only once it is loaded, so one that is still loading goes
  // on ticking while out of view. Without a LOD actor this never applies.
  return IsLoaded() && _lodActor && !_lodActor->IsLodVisible();
}

void Model::Tick(float deltaTime) {
  if (IsResting()) return;
  // Holds the model for the whole tick, as an action or callback may drop the last outside
  // reference. The skins below are held in the same way while they tick.
  const Ref<Model> self(this);
  Guarded([&] {
    ResBehavior::Tick(deltaTime);
    for (const auto& [name, skin] : Skins) Ref<Skin>(skin)->Tick(deltaTime);
    _TickRendererControllers(deltaTime);
    _TickCurrentMaterials(deltaTime);
    _TickMaterialPropertyEffector(deltaTime);
    _TickModelGFXs(deltaTime);
    _TickGFXAction(deltaTime);
    _TickQueuedActions(deltaTime);
    _TickLoadAnimationClips();
    _TickAnimator();
  });
}

// Leaves early when no effect action is active and the upper body is not turned, which spares idle
// models the rest. Either one alone is enough to go on.
void Model::LateTick() {
  if ((_gfxActions.empty() && _upperBodyRotation == 0) || IsResting()) return;
  const Ref<Model> self(this);
  GuardedWithScriptTrace([&] {
    LateUpdateActions();
    if (_upperBodyTransform && _upperBodyRotation != 0) {
      // Turns around the world's up axis rather than the bone's own, so a leaning bone still
      // swings level. A rotation of 30 gives kUp times 30.
      _upperBodyTransform->Rotate(kUp * _upperBodyRotation, Space::World);
    }
  });
}

// Acts only on a change, so a second call with the same value neither adds nor removes the model
// twice. Waking a model without a node sets the flag but does not register it.
void Model::SetSleeping(bool sleeping) {
  if (std::exchange(_sleeping, sleeping) == sleeping) return;
  if (sleeping) {
    ModelManager::Instance().RemoveModel(*this);
  } else if (HasNode()) {
    ModelManager::Instance().AddModel(*this);
  }
}

// Keeps the parent a second time as an Actor, since IsResting asks it for visibility. Passing
// null, as DestroyModel does, clears both.
void Model::SetLodParent(Weak<IFullLodObject> lodParent) {
  LodResBehavior::SetLodParent(lodParent);
  _lodActor = lodParent.As<Actor>();
}

// Without a transform the answer is kZero, which a caller cannot tell from a model standing at the
// origin.
Vec3 Model::GetPosition() {
  const Handle<Transform> place = GetLodTransform();
  return place ? place->Position() : kZero;
}

// The flag is stored outside the guard, so it survives an error below and is there for
// SetUpInstance if the model has not loaded yet.
void Model::SetVisible(bool visible) {
  _visible = visible;
  Guarded([&] {
    for (const Ref<RendererController>& controller : RendererControllers) controller->SetRendererEnable(visible);
    for (const auto& [name, skin] : Skins) skin->SetVisible(visible);
    ShowCombinedRenderer(visible);
    ShowParticles(visible);
    ShowActions(visible);
    ShowModelGFXs(visible);
  });
}

// Switches the emitters' renderers and leaves the emitters themselves alone. Emitters that are
// gone or have no renderer are skipped.
void Model::ShowParticles(bool visible) const {
  if (!Manifest) return;
  for (const Handle<ParticleEmitter>& emitter : Manifest->particleSystems) {
    if (const Handle<Renderer> drawer = emitter ? emitter->GetComponent<Renderer>() : nullptr)
      drawer->SetEnabled(visible);
  }
}

// Before loading, the last call wins: true followed by false leaves false for SetUpInstance to
// apply.
void Model::SwitchDynamicMeshEnable(bool isShow) {
  if (!IsLoaded()) _waitSwitch = isShow;
  for (const Ref<RendererController>& controller : RendererControllers) controller->SetDynamicMeshEnable(isShow);
}

// Without a handler the message is dropped, not queued.
void Model::PostMessage(const Message& message) {
  if (OnMessage) Guarded([&] { OnMessage(message); });
}

// Bones and points

Handle<Transform> Model::GetBoneTransform(Name name, bool returnNull) const {
  // Only the editor warns: effects and casters ask for bones that many models lack, every frame on the phones.
  const bool warns = Engine::IsEditor();
  // An empty name or a missing skeleton gives null even when returnNull is false, so callers must
  // check the result either way.
  if (name.empty() || !_skeleton) {
    if (warns) {
      Log::Warning("Skeleton == null. cant find bone:{0}, Node:{1}{2}", name, HasNode() ? _node->Name() : "",
                   ScriptTrace());
    }
    return nullptr;
  }
  // With returnNull set, a missing bone comes back as null and without a warning.
  if (const Handle<Transform> bone = _skeleton->GetBone(name); bone || returnNull) return bone;
  if (warns) {
    Log::Warning("cant find bone:{0}, Node:{1}{2}", name, HasNode() ? _node->Name() : "Not Loaded", ScriptTrace());
  }
  // The fallback for a missing bone is the node itself, so whatever is attached still lands on the
  // model.
  return HasNode() ? _node->ProtectedTransform() : nullptr;
}

// Unlike GetBoneTransform, this never falls back to the node and prints a line only when a name is
// asked for without a skeleton.
Handle<Transform> Model::GetBonetTransform(Name boneName) const {
  if (_skeleton) return _skeleton->GetBone(boneName);
  if (!boneName.empty()) Console::WriteLine("Model GetBonetTransform, Skeleton == null");
  return nullptr;
}

// Null means either that there is no node or that the key is already taken, so it does not prove
// that the point is missing.
Handle<Transform> Model::CreateHangingPoint(Name key) {
  if (!HasNode() || _hangingPoint.Contains(key)) return nullptr;
  const Handle<Transform> point = InstanceCreator::New(key, HANGING)->GetTransform();
  point->SetParent(_node->ProtectedTransform());
  return _hangingPoint.Add(key, point);
}

// The result of the creation is ignored because it is null for an existing key; the lookup
// afterwards covers new and old points. Without a node, a key that has no point yet does nothing.
void Model::UpdateHangingPointPos(Name key, Vec3 pos) {
  CreateHangingPoint(key);
  if (const Handle<Transform> point = _hangingPoint.GetOr(key)) point->SetLocalPosition(pos);
}

// The current attack

AttOnCastInfo& Model::GetAttOnCastInfo() {
  // Made on first use, so callers, EnableHandIK among them, never meet a missing info.
  if (!_att_on_cast_info) _att_on_cast_info = MakeRef<AttOnCastInfo>();
  return *_att_on_cast_info;
}

// Copies into the model's own info rather than replacing it, so a script that holds it sees the
// new values. Null clears it and leaves no receiver list, while a copy leaves at least an empty
// one.
void Model::SetAttOnCastInfo(const AttOnCastInfo* info) {
  info ? GetAttOnCastInfo().CopyFrom(*info) : GetAttOnCastInfo().Clear();
}

// The left hand reaches for the first receiver of the current attack, so receivers must be added
// before this is called. The reference is weak, and a node that has gone counts as no target.
void Model::EnableHandIK(bool enable) {
  const auto& receivers = GetAttOnCastInfo().Receivers();
  const Weak<Node> first = receivers && !receivers->empty() ? receivers->front() : nullptr;
  const Handle<Transform> target = first ? first->ProtectedTransform() : nullptr;
  // Enabling without a target counts as disabling: with an empty receiver list, an existing helper
  // is switched off and no new one is made.
  const bool reaches = enable && target;
  if (reaches) EnsureIKHelper();
  if (!_ikHelper) return;
  _ikHelper->leftHandIKEnable = reaches;
  _ikHelper->SetLeftHandTarget(target);
}

// Only a humanoid animator gets a helper. For other models it stays null and EnableHandIK ends
// without effect.
void Model::EnsureIKHelper() {
  const Handle<StateAnimator> animator = _animatorController ? _animatorController->GetAnimator() : nullptr;
  if (_ikHelper || !animator || !animator->isHumanoid) return;
  _ikHelper = animator->GetSceneObject()->GetOrAddComponent<IKHelper>();
  // The callback holds a bare pointer to this model, so ClearHandIK must run before the model goes
  // away.
  _ikHelper->Init([this](Name bone) { return GetBoneTransform(bone); });
}

// Can be called repeatedly, as DestroyModel and TearDownInstance both do, since the member is
// emptied as the helper is destroyed.
void Model::ClearHandIK() {
  if (!_ikHelper) return;
  _ikHelper->Final();
  DestroyNow(std::exchange(_ikHelper, nullptr));
}

namespace {

using ModelClass = reflect::ClassBuilder<Model>;
using Name = Model::Name;
using reflect::kUnstored;

// Used by the animation path getters below, where an empty string means that there is no path.
std::optional<std::string> NilIfEmpty(std::string text) {
  return text.empty() ? std::nullopt : std::optional(std::move(text));
}

void DescribeLife(ModelClass model) {
  // AttOnCastInfo is read as a pointer to the model's own info, so script edits act on it
  // directly, while assigning goes through SetAttOnCastInfo and copies. hostLightTransofrm has no
  // setter and reads as an empty handle.
  model.StaticMethod("CreateModel", &Model::CreateModel, Defaults(std::string(), false, 0u))
      .StaticMethod("DestroyModel", &Model::DestroyModel)
      .Field("CreateForEditor", &Model::CreateForEditor)
      .Field("IsSkillFakeActor", &Model::IsSkillFakeActor)
      .Field("onGetChainRelayAttTargets", &Model::onGetChainRelayAttTargets)
      .Field("onAttReceiversClear", &Model::onAttReceiversClear)
      .Field("onAttHitDamageProcess", &Model::onAttHitDamageProcess)
      .Field("OnMessage", &Model::OnMessage)
      .Property(
          "AttOnCastInfo", [](Model& self) { return &self.GetAttOnCastInfo(); }, &Model::SetAttOnCastInfo)
      .Property("hostLightTransofrm", [](Model&) { return Handle<Transform>(); })
      .Property("Sleeping", &Model::Sleeping, &Model::SetSleeping)
      .Method("LateTick", &Model::LateTick)
      .Method("ChangeModel", &Model::ChangeModel)
      .Method("SetVisible", &Model::SetVisible)
      .Method("SwitchDynamicMeshEnable", &Model::SwitchDynamicMeshEnable)
      .Method("PostMessage", Overload<Model::MessageType, float, int, int, int>(&Model::PostMessage))
      .Method("PostMessage", Overload<const Model::Message&>(&Model::PostMessage));
}

void DescribeBones(ModelClass model) {
  constexpr std::pair<const char*, Name> kNames[] = {
      {"BIP_ROOT_BONE", Model::BIP_ROOT_BONE},
      {"UP_ROOT_BONE", Model::UP_ROOT_BONE},
      {"GROUND_BONE", Model::GROUND_BONE},
      {"CENTER_BONE", Model::CENTER_BONE},
      {"HIT_BONE", Model::HIT_BONE},
      {"CUSTOM_HIT_BONE", Model::CUSTOM_HIT_BONE},
      {"ATTACK_BENCHMARK", Model::ATTACK_BENCHMARK},
      {"DEFAULT_UPPER_BODY_BONE", Model::DEFAULT_UPPER_BODY_BONE},
      {"NAME_TRANSFORM", Model::NAME_TRANSFORM},
      {"HANGING", Model::HANGING},
  };
  // Scripts get these as constants of the class, so they can pass them to GetBoneTransform without
  // spelling out bone names.
  for (const auto& [constant, name] : kNames) model.Constant(constant, std::string(name));
  model.Property("Skeleton", &Model::GetSkeleton)
      .Property("upperBodyRotation", &Model::upperBodyRotation)
      .Method("SetUpperBodyBoneLocalRotation", &Model::SetUpperBodyBoneLocalRotation)
      .Method("GetBoneTransform", &Model::GetBoneTransform, Defaults(false))
      .Method("GetBonetTransform", &Model::GetBonetTransform)
      .Method("CreateHangingPoint", &Model::CreateHangingPoint)
      .Method("RemoveHangingPoint", &Model::RemoveHangingPoint)
      .Method("UpdateHangingPointPos", &Model::UpdateHangingPointPos)
      .Method("EnableHandIK", &Model::EnableHandIK);
}

void DescribeClips(ModelClass model) {
  // The path getters are wrapped in lambdas to change the return type; each must keep the
  // parameters of the method it wraps.
  model.StaticMethod("SetModelAnimPath", &Model::SetModelAnimPath)
      .StaticMethod("ConvertModelPathToAnimationPath", &Model::ConvertModelPathToAnimationPath)
      .StaticMethod("GetAnimationPathStatic", [](Name path) { return NilIfEmpty(Model::GetAnimationPathStatic(path)); })
      .StaticMethod("GetAnimationFullPathStatic",
                    [](Name path, Name clip) { return NilIfEmpty(Model::GetAnimationFullPathStatic(path, clip)); })
      .Method("GetAnimationPath", [](Model& self, Name clip) { return NilIfEmpty(self.GetAnimationPath(clip)); })
      .Method("AddAnimationClip", &Model::AddAnimationClip)
      .Method("IsLoadingAnimation", &Model::IsLoadingAnimation)
      .Method("HasAnimation", &Model::HasAnimation)
      .Method("IsPlayingAnimation", &Model::IsPlayingAnimation)
      .Method("PlayAnimation", &Model::PlayAnimation, Defaults(StopScope::SameLayer))
      .Method("CrossFadeAnimation", &Model::CrossFadeAnimation, Defaults(StopScope::SameLayer))
      .Method("BlendAnimation", &Model::BlendAnimation)
      .Method("StopAnimation", &Model::StopAnimation)
      .Method("RewindAnimation", &Model::RewindAnimation)
      .Method("SampleAnimation", &Model::SampleAnimation)
      .Method("GetAnimationClipCount", &Model::GetAnimationClipCount)
      .Method("GetAnimationNameList", &Model::GetAnimationNameList)
      .Method("GetAnimationLength", &Model::GetAnimationLength)
      .Method("IsAnimationLoop", &Model::IsAnimationLoop)
      .Method("SetAnimationSpeed", &Model::SetAnimationSpeed)
      .Method("GetAnimationTime", &Model::GetAnimationTime)
      .Method("SetAnimationTime", &Model::SetAnimationTime)
      .Method("GetAnimationLayer", &Model::GetAnimationLayer)
      .Method("SetAnimationLayer", &Model::SetAnimationLayer)
      .Method("GetAnimatorController", &Model::GetAnimatorController)
      .Method("SetIsExternalAnimatorController", &Model::SetIsExternalAnimatorController)
      .Method("AnimatorPlayGfxAction", &Model::AnimatorPlayGfxAction)
      .Method("LoadAnimationClipForAnimator", &Model::LoadAnimationClipForAnimator);
}

void DescribeActions(ModelClass model) {
  // Overload settles which AddAction and PrepareAnimation scripts see; the other forms stay
  // internal to C++.
  model.Method("AddAction", Overload<Name>(&Model::AddAction))
      .Method("HasAction", &Model::HasAction)
      .Method("RemoveAction", &Model::RemoveAction)
      .Method("PrepareAnimation", Overload<Name, Ref<ModelAction>&>(&Model::PrepareAnimation))
      .Method("PresetAnimation", &Model::PresetAnimation)
      .Method("PlayAction", &Model::PlayAction)
      .Method("PlayQueuedAction", &Model::PlayQueuedAction)
      .Method("StopAction", &Model::StopAction)
      .Method("StopLayer", &Model::StopLayer)
      .Method("IsPlayingAction", &Model::IsPlayingAction)
      .Method("GetCurrentActions", &Model::GetCurrentActions)
      .Method("HasCacheAction", &Model::HasCacheAction)
      .Method("GetActionLength", &Model::GetActionLength)
      .Method("IsActionLoop", &Model::IsActionLoop)
      .Method("SetActionSpeed", &Model::SetActionSpeed)
      .Method("StrikedActionLocked", &Model::StrikedActionLocked);
}

void DescribeSkins(ModelClass model) {
  model.Field("Skins", &Model::Skins, kUnstored | reflect::kReadOnly)
      .Field("SkinCombined", &Model::SkinCombined, reflect::kReadOnly)
      .Property("SkinCount", &Model::SkinCount)
      .Method("HasSkin", &Model::HasSkin)
      .Method("GetSkin", &Model::GetSkin)
      .Method("GetCurrentSkinPath", &Model::GetCurrentSkinPath)
      .Method("AddSkin", &Model::AddSkin)
      .Method("ChangeSkin", &Model::ChangeSkin)
      .Method("RemoveSkin", &Model::RemoveSkin)
      .Method("ClearSkins", &Model::ClearSkins)
      .Method("ApplySkinMaterial", &Model::ApplySkinMaterial)
      .Method("CombineDynSkins", &Model::CombineDynSkins);
}

// The parameter order is part of the script interface: three hair colours, then spec, then shadow,
// with four channels each.
void SetHairChannels(Model& self, float r1, float g1, float b1, float a1, float r2, float g2, float b2, float a2,
                     float r3, float g3, float b3, float a3, float specR, float specG, float specB, float specA,
                     float shadowR, float shadowG, float shadowB, float shadowA) {
  self.SetHairColor({r1, g1, b1, a1}, {r2, g2, b2, a2}, {r3, g3, b3, a3}, {specR, specG, specB, specA},
                    {shadowR, shadowG, shadowB, shadowA});
}

void DescribeMaterials(ModelClass model) {
  DescribeMaterialValues(model, &Model::SetMaterialProperty)
      .Field("RendererControllers", &Model::RendererControllers, kUnstored)
      .Method("SetMaterial", &Model::SetMaterial)
      .Method("RevertMaterial", &Model::RevertMaterial)
      .Method("EnableKeyword", &Model::EnableKeyword)
      .Method("DisableKeyword", &Model::DisableKeyword)
      .Method("SetMaterialRenderQueue", &Model::SetMaterialRenderQueue)
      .Method("CopyMaterialProperty", &Model::CopyMaterialProperty)
      .Method("RevertMaterialProperty", &Model::RevertMaterialProperty)
      .Method("ImmediatelyApplayMaterials", &Model::ImmediatelyApplayMaterials)
      .Method("PlayMaterialPropertyEffect", &Model::PlayMaterialPropertyEffect)
      .Method("CopyMaterialEffectCatch", &Model::CopyMaterialEffectCatch)
      .Method("SetDynShaow", &Model::SetDynShaow)
      .Method("SetHairColor", &Model::SetHairColor)
      .Method("SetHairColor", &SetHairChannels);
}

void DescribeEffects(ModelClass model) {
  model.Method("PlayModelGFX", &Model::PlayModelGFX)
      .Method("RemoveModelGFX", &Model::RemoveModelGFX)
      .Method("SetModelGFXScale", &Model::SetModelGFXScale)
      .Method("SetModelGFXLocalPosition", &Model::SetModelGFXLocalPosition)
      .Method("SetModelGFXLineRenderer", &Model::SetModelGFXLineRenderer)
      .Method("ClearModelGFXs", &Model::ClearModelGFXs);
}

}  // namespace

// DescribeModel does not call this, so scripts have the enums and the message struct only if both
// are run on the registry.
void DescribeModelValues(reflect::Registry& types) {
  using enum Model::MessageType;
  using enum PlayActionSynType;
  using Message = Model::Message;
  types.Enum<NONE, HIDE_IN_HAND_EQUIPMENT, SHOW_IN_HAND_EQUIPMENT>("MessageType");
  types.Enum<UPPER_LOWER_ASY, UPPER_LOWER_SYN, UPPER_LOWER_COVER>("PlayActionSynType");
  types.Struct<Message>("ModelMessage")
      .Field("Type", &Message::Type)
      .Field("Param1", &Message::Param1)
      .Field("Param2", &Message::Param2)
      .Field("Param3", &Message::Param3)
      .Field("Param4", &Message::Param4);
}

void DescribeModel(reflect::Registry& types) {
  const ModelClass model = types.Class<Model, LodResBehavior>("Model");
  DescribeLife(model);
  DescribeBones(model);
  DescribeClips(model);
  DescribeActions(model);
  DescribeSkins(model);
  DescribeMaterials(model);
  DescribeEffects(model);
}

}  // namespace quorvel
