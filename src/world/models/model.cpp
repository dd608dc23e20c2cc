#include "world/models/model.h"

#include "actions/att_on_cast_info.h"
#include "animation/animation_controller.h"
#include "animation/animator_controller.h"
#include "animation/ik_helper.h"
#include "audio/audio_engine.h"
#include "core/console.h"
#include "core/instance_creator.h"
#include "engine/animation/state_animator.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/engine.h"
#include "foundation/disposable.h"
#include "world/actors/actor.h"
#include "world/materials/renderer_controller.h"
#include "world/models/model_manager.h"
#include "world/nodes/node_manifest.h"
#include "world/nodes/script_trace.h"
#include "world/skins/skeleton.h"
#include "world/skins/skin.h"

namespace quorvel {

Ref<Model> Model::CreateModel(Name path, bool sleepOnCreate, uint32_t loadMask) {
  Ref<Node> node = ResourceMask::CanReuse(loadMask) ? ModelPoolManager::Instance().Reuse(path) : nullptr;
  if (!node || node->IsDisposed()) node = CreateModelInner();
  const Ref<Model> model = node->ResBehavior.Cast<Model>();
  model->_loadMask = loadMask;
  if (!path.empty()) model->Load(path, loadMask);
  model->_sleeping = sleepOnCreate;
  if (!sleepOnCreate) ModelManager::Instance().AddModel(*model);
  return model;
}

void Model::DestroyModel(Ref<Model> model) {
  if (!model) return;
  model->ClearHandIK();
  ModelManager::Instance().RemoveModel(*model);
  model->_onloadedAction = nullptr;
  model->SetLodParent(nullptr);
  ModelPoolManager::Instance().TakeBack(*model);
}

void Model::ChangeModel(Name path) {
  _isChangingModel = true;
  const ScopeExit done([&] { _isChangingModel = false; });
  Load(path, _loadMask);
}

void Model::_OnLoaded() {
  Guarded([&] {
    ResBehavior::_OnLoaded();
    if (IsLoaded()) {
      SetUpInstance();
    } else {
      Log::Warning("Model no game object, path = [{0}]{1}", _path, ScriptTrace());
    }
    if (_onloadedAction) _onloadedAction(*this);
    _ApplyCacheActions();
    _DoSetHairColor();
    if (IsLoaded()) FindSelectCollider();
  });
}

void Model::SetUpInstance() {
  RebuildSkeleton();
  _ReBindSkins();
  _ReBindGFXs();
  SetUpComponents(*Manifest);
  _ResetPreparedMaterials();
  _ResetPreparedMaterialProps();
  SetVisible(_visible);
  if (_waitSwitch) SwitchDynamicMeshEnable(*std::exchange(_waitSwitch, std::nullopt));
}

void Model::RebuildSkeleton() {
  if (_skeleton) _skeleton->Dispose();
  _skeleton = MakeRef<Skeleton>(Manifest->bones);
  _upperBodyTransform = _skeleton->GetBone(DEFAULT_UPPER_BODY_BONE);
}

void Model::SetUpComponents(NodeManifest& manifest) {
  if (manifest.animator) {
    AnimatorInit(manifest.animator);
  } else if (manifest.animation) {
    _animController = MakeRef<AnimationController>(manifest.animation);
  }
  _RebuildRendererControllers(manifest.renderers);
  AudioEngine::UpdateEmitterPositionByNodeManifest(manifest);
}

void Model::FindSelectCollider() {
  static bool _showWarningTemp = true;
  selectColliderTransform = _ResInstance->GetTransform()->Find("select_collider");
  const Handle<BoxVolume> box = selectColliderTransform ? selectColliderTransform->GetComponent<BoxVolume>() : nullptr;
  if (!box || box->IsTrigger()) return;
  box->SetTrigger(true);
  if (Engine::IsEditor() && std::exchange(_showWarningTemp, false)) {
    Log::Warning("临时警告： select_collider 应该是trigger 这是个临时警告{}{}", _path, ScriptTrace());
  }
}

void Model::Unload() {
  if (IsLoaded()) Guarded([&] { TearDownInstance(); });
  ClearSkins();
  ResBehavior::Unload();
}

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
  for (const auto& [key, point] : std::exchange(_hangingPoint, {})) {
    if (point) InstanceCreator::Destroy(point->GetSceneObject());
  }
  ResBehavior::Dispose();
}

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

void Model::Reuse() {
  ResBehavior::Reuse();
  for (const Ref<RendererController>& controller : RendererControllers) controller->Reuse();
  SetVisible(true);
  if (_animController && Manifest && Manifest->animation && Manifest->animation->defaultClip) {
    Manifest->animation->Play();
  }
}

bool Model::IsResting() const {
  // One that was destroyed during the manager's pass is still met in that pass.
  if (_sleeping || !HasNode() || _node->IsRecycled()) return true;
  return IsLoaded() && _lodActor && !_lodActor->IsLodVisible();
}

void Model::Tick(float deltaTime) {
  if (IsResting()) return;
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

void Model::LateTick() {
  if ((_gfxActions.empty() && _upperBodyRotation == 0) || IsResting()) return;
  const Ref<Model> self(this);
  GuardedWithScriptTrace([&] {
    LateUpdateActions();
    if (_upperBodyTransform && _upperBodyRotation != 0) {
      _upperBodyTransform->Rotate(kUp * _upperBodyRotation, Space::World);
    }
  });
}

void Model::SetSleeping(bool sleeping) {
  if (std::exchange(_sleeping, sleeping) == sleeping) return;
  if (sleeping) {
    ModelManager::Instance().RemoveModel(*this);
  } else if (HasNode()) {
    ModelManager::Instance().AddModel(*this);
  }
}

void Model::SetLodParent(Weak<IFullLodObject> lodParent) {
  LodResBehavior::SetLodParent(lodParent);
  _lodActor = lodParent.As<Actor>();
}

Vec3 Model::GetPosition() {
  const Handle<Transform> place = GetLodTransform();
  return place ? place->Position() : kZero;
}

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

void Model::ShowParticles(bool visible) const {
  if (!Manifest) return;
  for (const Handle<ParticleEmitter>& emitter : Manifest->particleSystems) {
    if (const Handle<Renderer> drawer = emitter ? emitter->GetComponent<Renderer>() : nullptr)
      drawer->SetEnabled(visible);
  }
}

void Model::SwitchDynamicMeshEnable(bool isShow) {
  if (!IsLoaded()) _waitSwitch = isShow;
  for (const Ref<RendererController>& controller : RendererControllers) controller->SetDynamicMeshEnable(isShow);
}

void Model::PostMessage(const Message& message) {
  if (OnMessage) Guarded([&] { OnMessage(message); });
}

// Bones and points

Handle<Transform> Model::GetBoneTransform(Name name, bool returnNull) const {
  const bool warns = Engine::IsEditor();
  if (name.empty() || !_skeleton) {
    if (warns) {
      Log::Warning("Skeleton == null. cant find bone:{0}, Node:{1}{2}", name, HasNode() ? _node->Name() : "",
                   ScriptTrace());
    }
    return nullptr;
  }
  if (const Handle<Transform> bone = _skeleton->GetBone(name); bone || returnNull) return bone;
  if (warns) {
    Log::Warning("cant find bone:{0}, Node:{1}{2}", name, HasNode() ? _node->Name() : "Not Loaded", ScriptTrace());
  }
  return HasNode() ? _node->ProtectedTransform() : nullptr;
}

Handle<Transform> Model::GetBonetTransform(Name boneName) const {
  if (_skeleton) return _skeleton->GetBone(boneName);
  if (!boneName.empty()) Console::WriteLine("Model GetBonetTransform, Skeleton == null");
  return nullptr;
}

Handle<Transform> Model::CreateHangingPoint(Name key) {
  if (!HasNode() || _hangingPoint.Contains(key)) return nullptr;
  const Handle<Transform> point = InstanceCreator::New(key, HANGING)->GetTransform();
  point->SetParent(_node->ProtectedTransform());
  return _hangingPoint.Add(key, point);
}

void Model::UpdateHangingPointPos(Name key, Vec3 pos) {
  CreateHangingPoint(key);
  if (const Handle<Transform> point = _hangingPoint.GetOr(key)) point->SetLocalPosition(pos);
}

// The current attack

AttOnCastInfo& Model::GetAttOnCastInfo() {
  if (!_att_on_cast_info) _att_on_cast_info = MakeRef<AttOnCastInfo>();
  return *_att_on_cast_info;
}

void Model::SetAttOnCastInfo(const AttOnCastInfo* info) {
  info ? GetAttOnCastInfo().CopyFrom(*info) : GetAttOnCastInfo().Clear();
}

void Model::EnableHandIK(bool enable) {
  const auto& receivers = GetAttOnCastInfo().Receivers();
  const Weak<Node> first = receivers && !receivers->empty() ? receivers->front() : nullptr;
  const Handle<Transform> target = first ? first->ProtectedTransform() : nullptr;
  const bool reaches = enable && target;
  if (reaches) EnsureIKHelper();
  if (!_ikHelper) return;
  _ikHelper->leftHandIKEnable = reaches;
  _ikHelper->SetLeftHandTarget(target);
}

void Model::EnsureIKHelper() {
  const Handle<StateAnimator> animator = _animatorController ? _animatorController->GetAnimator() : nullptr;
  if (_ikHelper || !animator || !animator->isHumanoid) return;
  _ikHelper = animator->GetSceneObject()->GetOrAddComponent<IKHelper>();
  _ikHelper->Init([this](Name bone) { return GetBoneTransform(bone); });
}

void Model::ClearHandIK() {
  if (!_ikHelper) return;
  _ikHelper->Final();
  DestroyNow(std::exchange(_ikHelper, nullptr));
}

}  // namespace quorvel
