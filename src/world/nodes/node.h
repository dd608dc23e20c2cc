#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/reflect/forward.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "foundation/disposable.h"
#include "world/proxies/query_controller.h"
#include "world/proxies/recyclable.h"
#include "world/proxies/sfx_controller.h"

namespace quorvel {

class ResBehavior;

class IQueryController : public IController {
 public:
  virtual void SetQueryInfo(const InstancePlayInfo& info) = 0;
  virtual void ClearQueryInfo() = 0;
  /// Zeroes `info` when there is none.
  virtual bool GetQueryInfo(InstancePlayInfo& info) const = 0;
};

class ISFXController : public IController {
 public:
  virtual bool IsSFXEnable() const = 0;
  virtual bool PlaySFX(std::string_view sfx) = 0;
  virtual void StopSFX() = 0;
  virtual void SetSFXRTPCValue(std::string_view name, double value) = 0;
  virtual void ResetSFXRTPCValue(std::string_view name) = 0;
  virtual void SetSFXSwitch(std::string_view switchGroup, std::string_view switchState) = 0;
};

/// One scene object that can be pooled, with its sounds, its identity for ray picks and at most one loaded resource.
/// Once the object is gone, setters do nothing and getters answer zero, the identity rotation or none.
class Node : public Disposable, public IRecyclable, public IQueryController, public ISFXController {
 public:
  /// Nodes that are made and not yet disposed.
  static inline int ObjectCount = 0;

  /// On a new object under `GetNodeRoot`.
  Node();
  /// Takes over `instance` where it is, and destroys it on disposal.
  explicit Node(Handle<SceneObject> instance);

  /// The parent of all free nodes. None is made while the application quits.
  static Handle<Transform> GetNodeRoot();

  std::string Name() const { return _instance ? _instance->Name() : std::string(); }
  void SetName(std::string_view name);
  Handle<SceneObject> ProtectedInstance() const { return _instance; }
  Handle<Transform> ProtectedTransform() const { return _transform; }
  /// Null once disposed.
  SFXController* SfxController() { return IsValid() ? &*_sfxController : nullptr; }
  bool IsValid() const { return IsNotDisposed() && _sfxController; }

  /// Takes `behavior` on. Its users hold only the behaviour, so the node keeps itself from here until it is disposed.
  void Carry(Ref<quorvel::ResBehavior> behavior);

  void Recycle() final;
  /// Leaves the node active under `GetNodeRoot`, at the origin and at scale 1.
  void Reuse() final;
  bool IsRecycled() const final { return _recycled; }

  void SetQueryInfo(const InstancePlayInfo& info) final;
  void ClearQueryInfo() final;
  bool GetQueryInfo(InstancePlayInfo& info) const final;

  bool IsSFXEnable() const final { return IsValid() && _sfxController->IsSFXEnable(); }
  bool PlaySFX(std::string_view sfx) final;
  void StopSFX() final;
  void SetSFXRTPCValue(std::string_view name, double value) final;
  void ResetSFXRTPCValue(std::string_view name) final;
  void SetSFXSwitch(std::string_view switchGroup, std::string_view switchState) final;
  /// Marks the node's sounds as those of the player's character or of another actor. Both ignore none.
  static void SetSFXSwitchWhoseState(const Ref<Node>& node, bool isCharacter, bool isActor);
  static void ResetSFXSwitchWhoseState(const Ref<Node>& node) { SetSFXSwitchWhoseState(node, false, false); }

  int32_t GetInstanceID() const { return _instance ? _instance->InstanceId() : 0; }
  bool GetActive() const { return _instance && _instance->ActiveSelf(); }
  void SetActive(bool active);
  int GetLayer() const { return _instance ? _instance->Layer() : 0; }
  /// Also of everything below it.
  virtual void SetLayer(int layer);

  // Every change of position, rotation or scale ends in one of the three virtual setters.

  Vec3 GetPosition(Space space = Space::World) const;
  void SetPosition(Vec3 position) { SetPosition(position, Space::World); }
  virtual void SetPosition(Vec3 position, Space space);

  Quat GetRotation(Space space = Space::World) const;
  void SetRotation(Quat rotation) { SetRotation(rotation, Space::World); }
  virtual void SetRotation(Quat rotation, Space space);
  /// These two ignore a direction without length; the second drops its height first.
  void SetRotation(Vec3 dir, Vec3 up);
  void SetRotationH(Vec3 dir);
  Vec3 GetEulerAngles(Space space = Space::World) const { return ToEuler(GetRotation(space)); }
  void SetEulerAngles(Vec3 angles, Space space = Space::World) { SetRotation(FromEuler(angles), space); }
  /// Signed degrees about the vertical axis.
  float GetAngleH() const;
  void SetAngleH(float angle) { SetRotation(AngleAxis(angle, kUp)); }
  Vec3 GetRight() const { return _transform ? _transform->Right() : kZero; }
  Vec3 GetForward() const { return _transform ? _transform->Forward() : kZero; }
  Vec3 GetUp() const { return _transform ? _transform->Up() : kZero; }

  Vec3 GetScale(Space space = Space::Self) const;
  void SetScale(float scale);
  void SetScale(Vec3 scale) { SetScale(scale, Space::Self); }
  /// Ignored unless every component is above 0; in world space, those of the parent's scale too.
  virtual void SetScale(Vec3 scale, Space space);

  Mat4 GetLocalToWorldMatrix() const { return _transform ? _transform->LocalToWorld() : Mat4(0); }
  Mat4 GetWorldToLocalMatrix() const { return _transform ? _transform->WorldToLocal() : Mat4(0); }

  Handle<Transform> GetParent() const { return _transform ? _transform->Parent() : nullptr; }
  void SetParent(const Handle<Transform>& parent, bool worldPositionStays = true);
  int GetChildCount() const { return _transform ? _transform->ChildCount() : 0; }
  /// The pose is local. A child node takes it through its own setters.
  void AttachChild(const Handle<Transform>& child, Vec3 position = kZero, Quat rotation = kNoRotation,
                   Vec3 scale = kOne);
  void AttachChild(const Ref<Node>& child, Vec3 position = kZero, Quat rotation = kNoRotation, Vec3 scale = kOne);
  /// Parks the child under the hidden recycle root.
  void DetachChild(const Handle<Transform>& child);
  void DetachChild(const Ref<Node>& child);
  /// Makes every child a root of the scene.
  void DetachChildren();

  /// Disposed, recycled and reused with the node.
  Ref<quorvel::ResBehavior> ResBehavior;

 protected:
  void _DoDispose(bool disposing) override;
  virtual void _DoRecycle();
  virtual void _DoReuse();

 private:
  Handle<SceneObject> _instance;
  Handle<Transform> _transform;
  bool _recycled = false;
  std::optional<QueryController> _queryController;
  std::optional<SFXController> _sfxController;
};

void DescribeNode(reflect::Registry& types);

}  // namespace quorvel
