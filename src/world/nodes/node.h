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

/// What scripts and services do to a node's transform. A subclass sees every change of position, rotation and
/// scale in the three setters that take a space.
class ITransformController : public IController {
 public:
  virtual int32_t GetInstanceID() const = 0;
  virtual bool GetActive() const = 0;
  virtual void SetActive(bool active) = 0;
  virtual Vec3 GetPosition() const = 0;
  virtual Vec3 GetPosition(Space space) const = 0;
  virtual void SetPosition(Vec3 position) = 0;
  virtual void SetPosition(Vec3 position, Space space) = 0;
  virtual Quat GetRotation() const = 0;
  virtual Quat GetRotation(Space space) const = 0;
  virtual void SetRotationH(Vec3 dir) = 0;
  virtual void SetRotation(Vec3 dir, Vec3 up) = 0;
  virtual void SetRotation(Quat rotation) = 0;
  virtual void SetRotation(Quat rotation, Space space) = 0;
  virtual Vec3 GetEulerAngles() const = 0;
  virtual Vec3 GetEulerAngles(Space space) const = 0;
  virtual void SetEulerAngles(Vec3 angles) = 0;
  virtual void SetEulerAngles(Vec3 angles, Space space) = 0;
  virtual Vec3 GetRight() const = 0;
  virtual Vec3 GetForward() const = 0;
  virtual Vec3 GetUp() const = 0;
  virtual float GetAngleH() const = 0;
  virtual void SetAngleH(float angle) = 0;
  virtual Vec3 GetScale() const = 0;
  virtual Vec3 GetScale(Space space) const = 0;
  virtual void SetScale(float scale) = 0;
  virtual void SetScale(Vec3 scale) = 0;
  virtual void SetScale(Vec3 scale, Space space) = 0;
  virtual Mat4 GetLocalToWorldMatrix() const = 0;
  virtual Mat4 GetWorldToLocalMatrix() const = 0;
  virtual Handle<Transform> GetParent() const = 0;
  virtual void SetParent(const Handle<Transform>& parent) = 0;
  virtual void SetParent(const Handle<Transform>& parent, bool worldPositionStays) = 0;
  virtual int GetChildCount() const = 0;
  virtual void AttachChild(const Handle<Transform>& child) = 0;
  virtual void AttachChild(const Handle<Transform>& child, Vec3 position) = 0;
  virtual void AttachChild(const Handle<Transform>& child, Vec3 position, Quat rotation) = 0;
  virtual void AttachChild(const Handle<Transform>& child, Vec3 position, Quat rotation, Vec3 scale) = 0;
  virtual void DetachChild(const Handle<Transform>& child) = 0;
  virtual void SetLayer(int layer) = 0;
  virtual int GetLayer() const = 0;
};

/// One scene object that can be pooled, with its sounds, its identity for ray picks and at most one loaded resource.
/// Once the object is gone, setters do nothing and getters answer zero, the identity rotation or none.
class Node : public Disposable,
             public IRecyclable,
             public IQueryController,
             public ISFXController,
             public ITransformController {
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

  int32_t GetInstanceID() const final { return _instance ? _instance->InstanceId() : 0; }
  bool GetActive() const final { return _instance && _instance->ActiveSelf(); }
  void SetActive(bool active) final;
  int GetLayer() const final { return _instance ? _instance->Layer() : 0; }
  /// Also of everything below it.
  void SetLayer(int layer) override;

  // Every change of position, rotation or scale ends in one of the three virtual setters.

  Vec3 GetPosition() const final { return GetPosition(Space::World); }
  Vec3 GetPosition(Space space) const final;
  void SetPosition(Vec3 position) final { SetPosition(position, Space::World); }
  void SetPosition(Vec3 position, Space space) override;

  Quat GetRotation() const final { return GetRotation(Space::World); }
  Quat GetRotation(Space space) const final;
  void SetRotation(Quat rotation) final { SetRotation(rotation, Space::World); }
  void SetRotation(Quat rotation, Space space) override;
  /// These two ignore a direction without length; the second drops its height first.
  void SetRotation(Vec3 dir, Vec3 up) final;
  void SetRotationH(Vec3 dir) final;
  Vec3 GetEulerAngles() const final { return GetEulerAngles(Space::World); }
  Vec3 GetEulerAngles(Space space) const final { return ToEuler(GetRotation(space)); }
  void SetEulerAngles(Vec3 angles) final { SetEulerAngles(angles, Space::World); }
  void SetEulerAngles(Vec3 angles, Space space) final { SetRotation(FromEuler(angles), space); }
  /// Signed degrees about the vertical axis.
  float GetAngleH() const final;
  void SetAngleH(float angle) final { SetRotation(AngleAxis(angle, kUp)); }
  Vec3 GetRight() const final { return _transform ? _transform->Right() : kZero; }
  Vec3 GetForward() const final { return _transform ? _transform->Forward() : kZero; }
  Vec3 GetUp() const final { return _transform ? _transform->Up() : kZero; }

  /// The local scale.
  Vec3 GetScale() const final { return GetScale(Space::Self); }
  Vec3 GetScale(Space space) const final;
  void SetScale(float scale) final;
  void SetScale(Vec3 scale) final { SetScale(scale, Space::Self); }
  /// Ignored unless every component is above 0; in world space, those of the parent's scale too.
  void SetScale(Vec3 scale, Space space) override;

  Mat4 GetLocalToWorldMatrix() const final { return _transform ? _transform->LocalToWorld() : Mat4(0); }
  Mat4 GetWorldToLocalMatrix() const final { return _transform ? _transform->WorldToLocal() : Mat4(0); }

  Handle<Transform> GetParent() const final { return _transform ? _transform->Parent() : nullptr; }
  /// Keeps the world pose.
  void SetParent(const Handle<Transform>& parent) final { SetParent(parent, true); }
  void SetParent(const Handle<Transform>& parent, bool worldPositionStays) final;
  int GetChildCount() const final { return _transform ? _transform->ChildCount() : 0; }
  /// The pose is local. A child node takes it through its own setters.
  void AttachChild(const Handle<Transform>& child) final { AttachChild(child, kZero); }
  void AttachChild(const Handle<Transform>& child, Vec3 position) final { AttachChild(child, position, kNoRotation); }
  void AttachChild(const Handle<Transform>& child, Vec3 position, Quat rotation) final {
    AttachChild(child, position, rotation, kOne);
  }
  void AttachChild(const Handle<Transform>& child, Vec3 position, Quat rotation, Vec3 scale) final;
  void AttachChild(const Ref<Node>& child, Vec3 position = kZero, Quat rotation = kNoRotation, Vec3 scale = kOne);
  /// Parks the child under the hidden recycle root.
  void DetachChild(const Handle<Transform>& child) final;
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
