/*
 * Puts a loaded resource on a node and passes the node's commands on to it. `Mount` ties the two
 * together, `Load` starts a request, and `Tick` waits for it, spawns the instance and has
 * `_OnLoaded` attach it and bind the manifest, the proxies and the trails. `Unload` gives all of
 * that back, whereas `Recycle` and `Reuse` only put the node to sleep and wake it with its
 * resource still in place. `Tick` has to be called repeatedly, since nothing else here completes a
 * load.
 */
#include "world/nodes/res_behavior.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/math/geometry.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/line_renderer.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"
#include "foundation/disposable.h"
#include "resources/any_asset.h"
#include "resources/frame_load_lock.h"
#include "resources/resource_manager.h"
#include "world/nodes/lod_res_behavior.h"
#include "world/nodes/node_manifest.h"
#include "world/nodes/trail_renderer_controller.h"
#include "world/proxies/animator_proxy.h"
#include "world/world_hooks.h"

namespace quorvel {
namespace {

// Held as one global, so all behaviors draw on the same lock and `FRAME_LOAD` applies to them
// together, not to each.
struct SpawnBudget {
  FrameLoadLock frameLoadLocker{ResBehavior::FRAME_LOAD};
};

}  // namespace

// The link goes both ways: the node carries the behavior, and the behavior needs `_node` for
// loading and for the forwarded calls.
Ref<Node> ResBehavior::Mount(const Ref<ResBehavior>& behavior) {
  const Ref<Node> node = MakeRef<Node>();
  node->Carry(behavior);
  behavior->_node = node;
  return node;
}

void ResBehavior::Load(std::string_view path, uint32_t loadMask) {
  // An empty path is only reported. It does not unload what is there; that takes `Unload`.
  if (path.empty()) {
    return Log::Warning("Load res path is null or empty! Node name : {0}", _node ? _node->Name() : std::string());
  }
  // The same path again neither restarts a pending load nor reloads a finished one, even with
  // another `loadMask`.
  if (path == _path || !HasNode()) return;
  // Copied before `Unload`, because the view may point into `_path` or other text that unloading
  // clears.
  std::string wanted(path);
  Unload();
  _path = std::move(wanted);
  _request = ResourceManager2::Instance().LoadResource(_path, loadMask);
}

void ResBehavior::Tick(float) {
  // The lock is asked last, so only a behavior whose request is ready asks it. When refused, the
  // request stays in place and the next `Tick` tries again.
  if (!_request || !_request->IsLoaded() || !Global<SpawnBudget>().frameLoadLocker.CanLoad()) return;
  // Put aside first, since a load callback may start another load.
  const Ref<ResourceRequest2> request = std::exchange(_request, nullptr);
  _anyAsset = request->ToAnyAsset();
  if (_anyAsset) {
    _ResInstance = _anyAsset->SpawnInstance();
    _OnLoaded();
  } else {
    Log::Error("The resource {} failed to load", _path);
  }
  // Disposed on success and on failure alike, and only after the asset has been taken from it. The
  // local reference keeps the request alive until here.
  request->Dispose();
}

void ResBehavior::_OnLoaded() {
  // The asset stays held in this case and is released by the next `Unload`.
  if (!_ResInstance) return Log::Error("The resource {} has no instance", _path);
  ResetShadow();
  // Attached before the controllers are created, since they are given the node and not the
  // instance.
  _node->AttachChild(_ResInstance->GetTransform());
  Manifest = NodeManifest::Get(_ResInstance);
  if (!Manifest) {
    // The trails below read the manifest without a check, so one has to exist by then.
    Manifest = NodeManifest::Build(_ResInstance);
    Log::Warning("{} has no NodeManifest, so one had to be built on the instance", _path);
  }
  // Going through the accessors creates the proxies if no command has done so yet.
  _physicProxy().CreateController(*_node);
  _animatorProxy().CreateController(*_node);
  trailRendererController = MakeRef<TrailRendererController>(Manifest->trailRenderers);
  trailRendererController->Clear();
}

void ResBehavior::Unload() {
  DisposeAndDrop(_request);
  // The members are emptied before the asset is called, so code reached from there finds no
  // instance or asset here. With nothing loaded, both exchanges give null and the block is
  // skipped.
  const Handle<SceneObject> instance = std::exchange(_ResInstance, nullptr);
  if (const Ref<AnyAsset> asset = std::exchange(_anyAsset, nullptr)) {
    // The instance goes back while the asset is still held; the reference is released after that.
    asset->Recycle(instance);
    asset->Release();
  }
  // Cleared so that `Load` accepts the same path again.
  _path.clear();
  trailRendererController = nullptr;
  // The instance goes to its next user, whom nothing here may reach: the physics controller holds its colliders.
  // Commands until the next load are therefore recorded and replayed on the new instance.
  Manifest.Reset();
  if (_physics) _physics->DestroyController();
  if (_animator) _animator->DestroyController();
}

void ResBehavior::Dispose() {
  ResetShadow();
  // Both proxies go before `Unload`, whose null checks then skip their controllers. An `Unload`
  // alone keeps the proxies for the next load.
  DisposeAndDrop(_physics);
  DisposeAndDrop(_animator);
  Unload();
}

// Path, asset and instance stay, which is what lets a pooled node serve the same path again
// without a load.
void ResBehavior::Recycle() {
  Guarded([&] {
    ResetShadow();
    if (_physics) _physics->Recycle();
    if (_animator) _animator->Recycle();
    SetActive(false);
  });
}

void ResBehavior::Reuse() {
  Guarded([&] {
    ResetShadow();
    // The reverse of `Recycle`: the node becomes active first, and the proxies are woken after it.
    SetActive(true);
    if (_physics) _physics->Reuse();
    if (_animator) _animator->Reuse();
    // A node reused before its load has finished has no renderers to restore.
    if (!Manifest) return;
    // The former user may have switched renderers off. Those that `Build` found to be shadow-only
    // are not in this list and are left to `ApplyShadow`.
    for (const Handle<Renderer>& renderer : Manifest->renderers) {
      renderer ? renderer->SetEnabled(true) : Log::Error("Manifest 上有空节点 {0}", Manifest->Name());
    }
  });
}

// Answers whether the ordinary renderers should cast. Without a manifest it returns `cast` and
// remembers nothing, so the same values still take effect once the resource is there.
bool ResBehavior::ApplyShadow(bool cast, bool receive) {
  if (!Manifest) return cast;
  const Handle<SkinnedRenderer>& caster = Manifest->casterRenderer;
  // A dedicated caster replaces the others: `cast` true gives false here if there is a caster and
  // true if not, so no shadow is thrown twice.
  const bool renderersCast = cast && !caster;
  if (_lastCast == cast && _lastReceive == receive) return renderersCast;
  _lastCast = cast;
  _lastReceive = receive;
  if (caster) {
    caster->SetEnabled(cast);
    // Set along with enabling, so that the caster adds a shadow but is never drawn itself.
    if (cast) caster->shadowCasting = ShadowCasting::ShadowsOnly;
  }
  for (const Handle<Renderer>& renderer : Manifest->renderers) {
    // Lines, trails and other kinds keep their own setting, and the caster must not lose the mode
    // just given to it.
    if (renderer == caster || !(renderer.As<MeshRenderer>() || renderer.As<SkinnedRenderer>())) continue;
    renderer->shadowCasting = renderersCast ? ShadowCasting::On : ShadowCasting::Off;
  }
  return renderersCast;
}

void ResBehavior::SetLayer(int layer) {
  // A layer set without a node is dropped, not remembered, and the forwarders below behave alike.
  if (HasNode()) _node->SetLayer(layer);
}

void ResBehavior::SetParent(const Handle<Transform>& parent, bool worldPositionStays) {
  if (HasNode()) _node->SetParent(parent, worldPositionStays);
}

void ResBehavior::SetActive(bool active) {
  if (HasNode()) _node->SetActive(active);
}

void ResBehavior::SetQueryInfo(const InstancePlayInfo& info) {
  if (HasNode()) _node->SetQueryInfo(info);
}

void ResBehavior::ClearQueryInfo() {
  if (HasNode()) _node->ClearQueryInfo();
}

void ResBehavior::PlaySFX(std::string_view sfx) {
  if (HasNode()) _node->PlaySFX(sfx);
}

bool ResBehavior::IsSFXEnable() const { return HasNode() && _node->IsSFXEnable(); }

void ResBehavior::StopSFX() {
  if (HasNode()) _node->StopSFX();
}

AnimatorProxy& ResBehavior::_animatorProxy() {
  // Made on first use, so commands can arrive before the resource has loaded.
  if (!_animator) _animator = MakeRef<AnimatorProxy>();
  return *_animator;
}

void ResBehavior::ResetAnimatorTrigger(std::string_view name) {
  // The name is checked before the accessor, so an empty one does not create a proxy.
  if (HasNode() && !name.empty()) _animatorProxy().ResetAnimatorTrigger(name);
}

void ResBehavior::SetAnimatorStateBoolProperty(std::string_view name, bool value) {
  if (HasNode() && !name.empty()) _animatorProxy().SetAnimatorStateBoolProperty(name, value);
}

bool ResBehavior::IsAnimatorStateInfoName(std::string_view name) {
  return HasNode() && !name.empty() && _animatorProxy().IsAnimatorStateInfoName(name);
}

bool ResBehavior::PlayAnimatorState(std::string_view state) {
  return HasNode() && !state.empty() && _animatorProxy().PlayAnimatorState(state);
}

void ResBehavior::ResetAnimator() {
  // Unlike the calls above, this and the four setters below do not go through `_animatorProxy()`:
  // if `HasAnimatorProxy()` is false, the command is dropped.
  if (HasAnimatorProxy()) _animator->ResetAnimator();
}

void ResBehavior::AnimatorSetTrigger(std::string_view name) {
  if (HasAnimatorProxy()) _animator->AnimatorSetTrigger(name);
}

void ResBehavior::AnimatorSetBool(std::string_view name, bool value) {
  if (HasAnimatorProxy()) _animator->AnimatorSetBool(name, value);
}

void ResBehavior::AnimatorSetInt(std::string_view name, int value) {
  if (HasAnimatorProxy()) _animator->AnimatorSetInt(name, value);
}

void ResBehavior::AnimatorSetFloat(std::string_view name, float value) {
  if (HasAnimatorProxy()) _animator->AnimatorSetFloat(name, value);
}

PhysicProxy& ResBehavior::_physicProxy() {
  if (!_physics) _physics = MakeRef<PhysicProxy>();
  return *_physics;
}

void ResBehavior::SetColliderEnable(bool enable, int layer) {
  if (HasNode()) _physicProxy().SetColliderEnable(enable, layer);
}

// Even a query may create the proxy, which is why these getters are not const.
bool ResBehavior::GetColliderEnable(int layer) { return HasNode() && _physicProxy().GetColliderEnable(layer); }

bool ResBehavior::Raycast(const Ray& ray, RayHit& hit, float maxDistance) {
  // Cleared first, so a miss or a missing node does not leave the caller with an earlier hit.
  hit = {};
  return HasNode() && _physicProxy().Raycast(ray, hit, maxDistance);
}

void ResBehavior::SetQueryEnable(bool enable) {
  if (HasNode()) _physicProxy().SetQueryEnable(enable);
}

bool ResBehavior::GetQueryEnable() { return HasNode() && _physicProxy().GetQueryEnable(); }

void ResBehavior::SetColliderTriggerEnable(bool enable, int layer) {
  if (HasNode()) _physicProxy().SetColliderTriggerEnable(enable, layer);
}

bool ResBehavior::GetColliderTriggerEnable(int layer) {
  return HasNode() && _physicProxy().GetColliderTriggerEnable(layer);
}

void ResBehavior::SetCollisionEnable(int layer, bool enable, bool isTrigger) {
  if (HasNode()) _physicProxy().SetCollisionEnable(layer, enable, isTrigger);
}

bool ResBehavior::GetCollisionEnable(int layer, bool isTrigger) {
  return HasNode() && _physicProxy().GetCollisionEnable(layer, isTrigger);
}

void DescribeResBehavior(reflect::Registry& types) {
  using Self = ResBehavior;
  // `Defaults` supplies the trailing arguments a caller may omit: 0 as the mask of `Load`, and
  // true for `worldPositionStays` in `SetParent`.
  types.Class<Self>("ResBehavior")
      .StaticField("FRAME_LOAD", &Self::FRAME_LOAD)
      .StaticMethod("CreateModelInner", &Self::CreateModelInner)
      .StaticMethod("CreateSkinInner", &Self::CreateSkinInner)
      .StaticMethod("CreateGFXInner",
                    [] {
                      // Looked up at each call, so the hook may be set after registration. While
                      // it is unset, the caller gets a null node.
                      const auto& make = WorldHooks::Instance().createEffectInner;
                      return make ? make() : Ref<Node>();
                    })
      .Field("Manifest", &Self::Manifest, reflect::kUnstored)
      .Property("Path", &Self::Path)
      .Property("Node", &Self::GetNode)
      .Property("LoadMask", &Self::LoadMask)
      .Method("IsLoading", &Self::IsLoading)
      .Method("IsLoaded", &Self::IsLoaded)
      .Method("IsNotLoad", &Self::IsNotLoad)
      .Method("IsEmpty", &Self::IsEmpty)
      .Method("Load", &Self::Load, Defaults(0u))
      .Method("Unload", &Self::Unload)
      .Method("Tick", &Self::Tick)
      .Method("Dispose", &Self::Dispose)
      .Method("Recycle", &Self::Recycle)
      .Method("Reuse", &Self::Reuse)
      .Method("SetLayer", &Self::SetLayer)
      .Method("SetParent", &Self::SetParent, Defaults(true))
      .Method("SetActive", &Self::SetActive)
      .Method("SetQueryInfo", &Self::SetQueryInfo)
      .Method("ClearQueryInfo", &Self::ClearQueryInfo)
      .Method("PlaySFX", &Self::PlaySFX)
      .Method("IsSFXEnable", &Self::IsSFXEnable)
      .Method("StopSFX", &Self::StopSFX)
      .Method("ResetAnimatorTrigger", &Self::ResetAnimatorTrigger)
      .Method("SetAnimatorStateBoolProperty", &Self::SetAnimatorStateBoolProperty)
      .Method("IsAnimatorStateInfoName", &Self::IsAnimatorStateInfoName)
      .Method("PlayAnimatorState", &Self::PlayAnimatorState)
      .Method("ResetAnimator", &Self::ResetAnimator)
      .Method("AnimatorSetTrigger", &Self::AnimatorSetTrigger)
      .Method("AnimatorSetBool", &Self::AnimatorSetBool)
      .Method("AnimatorSetInt", &Self::AnimatorSetInt)
      .Method("AnimatorSetFloat", &Self::AnimatorSetFloat)
      .Method("SetColliderEnable", &Self::SetColliderEnable)
      .Method("GetColliderEnable", &Self::GetColliderEnable)
      .Method("SetColliderTriggerEnable", &Self::SetColliderTriggerEnable)
      .Method("GetColliderTriggerEnable", &Self::GetColliderTriggerEnable)
      .Method("SetCollisionEnable", &Self::SetCollisionEnable)
      .Method("GetCollisionEnable", &Self::GetCollisionEnable)
      .Method("SetQueryEnable", &Self::SetQueryEnable)
      .Method("GetQueryEnable", &Self::GetQueryEnable)
      .Method("Raycast", &Self::Raycast)
      .Method("ApplyShadow", &Self::ApplyShadow);
}

}  // namespace quorvel
