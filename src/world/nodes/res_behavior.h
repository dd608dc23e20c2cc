#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"
#include "world/nodes/node.h"
#include "world/nodes/trail_renderer_controller.h"
#include "world/proxies/physic_proxy.h"

namespace quorvel {

class AnimatorProxy;
class AnyAsset;
class NodeManifest;
class ResourceRequest2;

/// Gives a node its look: loads a template, spawns it under the node within a budget that all share, and passes
/// animator and physics calls on, keeping them until the instance is there. Without a live node they do nothing.
class ResBehavior : public Object, public IPhysicController {
 public:
  /// Spawns in one frame, over all models, skins and effects. It is read once, at the first spawn.
  static inline int FRAME_LOAD = 3;

  /// A new node that carries a new `T`.
  template <class T>
  static Ref<Node> CreateInner() {
    return Mount(MakeRef<T>());
  }
  static Ref<Node> CreateModelInner();
  static Ref<Node> CreateSkinInner();

  const std::string& Path() const { return _path; }
  uint32_t LoadMask() const { return _loadMask; }
  /// None once it is disposed.
  Ref<Node> GetNode() const { return HasNode() ? _node.Lock() : nullptr; }
  /// Also while a finished load waits for the budget.
  bool IsLoading() const { return static_cast<bool>(_request); }
  bool IsLoaded() const { return static_cast<bool>(_ResInstance); }
  bool IsNotLoad() const { return !IsLoading() && !IsLoaded(); }
  bool IsEmpty() const { return _path.empty(); }

  /// Does nothing for the present path, even when its load failed.
  virtual void Load(std::string_view path, uint32_t loadMask = 0);
  virtual void Unload();
  virtual void Tick(float deltaTime);
  virtual void Dispose();
  virtual void Recycle();
  virtual void Reuse();

  void SetLayer(int layer);
  void SetParent(const Handle<Transform>& parent, bool worldPositionStays = true);
  void SetActive(bool active);
  void SetQueryInfo(const InstancePlayInfo& info);
  void ClearQueryInfo();
  void PlaySFX(std::string_view sfx);
  bool IsSFXEnable() const;
  void StopSFX();

  void ResetAnimatorTrigger(std::string_view name);
  void SetAnimatorStateBoolProperty(std::string_view name, bool value);
  bool IsAnimatorStateInfoName(std::string_view name);
  bool PlayAnimatorState(std::string_view state);
  /// These five are dropped before the first load, unless one of the four above came first.
  void ResetAnimator();
  void AnimatorSetTrigger(std::string_view name);
  void AnimatorSetBool(std::string_view name, bool value);
  void AnimatorSetInt(std::string_view name, int value);
  void AnimatorSetFloat(std::string_view name, float value);

  void SetColliderEnable(bool enable, int layer) final;
  bool GetColliderEnable(int layer) final;
  bool Raycast(const Ray& ray, RayHit& hit, float maxDistance) final;
  void SetQueryEnable(bool enable) final;
  bool GetQueryEnable() final;
  void SetColliderTriggerEnable(bool enable, int layer);
  bool GetColliderTriggerEnable(int layer);
  void SetCollisionEnable(int layer, bool enable, bool isTrigger);
  bool GetCollisionEnable(int layer, bool isTrigger);

  /// Answers whether the ordinary renderers now cast: a shadows-only renderer casts in their place.
  /// `receive` is only remembered.
  bool ApplyShadow(bool cast, bool receive);
  /// The next `ApplyShadow` applies in full.
  void ResetShadow() { _lastCast = _lastReceive = std::nullopt; }

  /// The components of the loaded instance.
  Handle<NodeManifest> Manifest;
  /// The instance's trails, while it is loaded.
  Ref<TrailRendererController> trailRendererController;

 protected:
  /// Runs once the instance has spawned; an override calls it first.
  virtual void _OnLoaded();

  bool HasNode() const { return _node && _node->IsNotDisposed(); }

  std::string _path;
  Handle<SceneObject> _ResInstance;
  Weak<Node> _node;
  /// Set by the factory; it decides whether the node may be pooled.
  uint32_t _loadMask = 0;

 private:
  static Ref<Node> Mount(const Ref<ResBehavior>& behavior);
  AnimatorProxy& _animatorProxy();
  PhysicProxy& _physicProxy();
  bool HasAnimatorProxy() const { return HasNode() && _animator; }

  Ref<AnimatorProxy> _animator;
  Ref<PhysicProxy> _physics;
  Ref<ResourceRequest2> _request;
  Ref<AnyAsset> _anyAsset;
  std::optional<bool> _lastCast;
  std::optional<bool> _lastReceive;
};

void DescribeResBehavior(reflect::Registry& types);

}  // namespace quorvel
