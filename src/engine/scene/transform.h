#pragma once

#include <cstdint>
#include <span>

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

enum class Space { World, Self };

/// A local pose that has been worked out for some transforms and is held back from them. Each of them, and each
/// transform below one of them, writes it before its own pose is read or set: a crowd that is posed in every frame
/// and looked at by nothing touches none of its bones' memory.
class DeferredPose : public Object {
 public:
  /// Called before `reader`, which it covers, is read or set: writes at least what the pose of `reader` depends on.
  void Sync(const Transform& reader) {
    if (holds) Flush(&reader);
  }
  /// Called before the hierarchy that it covers changes: writes all that is held back.
  void SyncAll() {
    if (holds) Flush(nullptr);
  }
  /// Called for good once a transform that it covers watches its moves, or it covers or lies below another's: each
  /// pose is then to be written as soon as it is held.
  virtual void MakeImmediate() = 0;

 protected:
  /// Writes what the pose of `reader` depends on, or, for none, everything.
  virtual void Flush(const Transform* reader) = 0;
  /// Calls `visit` with each transform from `reader` up that holds its own pose here, nearest first.
  template <class Visit>
  void ForHoldersAbove(const Transform& reader, const Visit& visit) const;

  /// Whether a pose is held back; kept here, so that a read with nothing to write calls nothing.
  bool holds = false;
};

/// The pose of a scene object and its place in the hierarchy. World values are worked out when they are read.
class Transform : public Component {
 public:
  Vec3 LocalPosition() const {
    SyncPose();
    return _localPosition;
  }
  Quat LocalRotation() const {
    SyncPose();
    return _localRotation;
  }
  Vec3 LocalScale() const {
    SyncPose();
    return _localScale;
  }
  Vec3 LocalEulerAngles() const { return ToEuler(LocalRotation()); }
  /// A position or scale that is not finite is logged and ignored; a rotation is normalised.
  void SetLocalPosition(Vec3 position);
  void SetLocalRotation(Quat rotation);
  void SetLocalScale(Vec3 scale);
  void SetLocalEulerAngles(Vec3 angles) { SetLocalRotation(FromEuler(angles)); }
  void SetLocalPose(Vec3 position, Quat rotation, Vec3 scale = kOne);

  Vec3 Position() const { return LocalToWorld()[3]; }
  Quat Rotation() const;
  Vec3 EulerAngles() const { return ToEuler(Rotation()); }
  /// The world scale; only approximate under a rotated, unevenly scaled parent.
  Vec3 LossyScale() const;
  void SetPosition(Vec3 position);
  void SetRotation(Quat rotation);
  void SetEulerAngles(Vec3 angles) { SetRotation(FromEuler(angles)); }

  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }
  Vec3 Forward() const { return Rotation() * kForward; }
  void SetForward(Vec3 forward) { SetRotation(LookRotation(forward)); }

  void Translate(Vec3 offset, Space space = Space::Self);
  void Rotate(Vec3 angles, Space space = Space::Self);
  void RotateAround(Vec3 point, Vec3 axis, float angle);
  /// Does nothing when `target` is the own position.
  void LookAt(Vec3 target, Vec3 up = kUp);

  const Mat4& LocalToWorld() const {
    SyncPose();
    if (_stale) UpdateWorld();
    return _world;
  }
  Mat4 WorldToLocal() const { return Inverse(LocalToWorld()); }
  Vec3 PointToWorld(Vec3 point) const { return MultiplyPoint(LocalToWorld(), point); }
  Vec3 PointToLocal(Vec3 point) const;
  /// Directions ignore scale.
  Vec3 DirectionToWorld(Vec3 direction) const { return Rotation() * direction; }
  Vec3 DirectionToLocal(Vec3 direction) const { return Inverse(Rotation()) * direction; }
  /// Changes whenever the world pose may have; never 0.
  uint32_t PoseVersion() const {
    SyncPose();
    if (_stale) UpdateWorld();
    return _poseVersion;
  }

  Handle<Transform> Parent() const { return _parent; }
  Handle<Transform> Root();
  /// Becomes the last child of `parent`, or a root for none. A parent below this one is refused with a logged error.
  void SetParent(const Handle<Transform>& parent, bool keepWorldPose = true);
  /// True for itself too.
  bool IsChildOf(const Transform& ancestor) const;

  int ChildCount() const { return static_cast<int>(_children.size()); }
  Handle<Transform> GetChild(int index) const { return At(_children, index); }
  /// Valid until the hierarchy changes; to call out while walking, use `CopyChildren`.
  std::span<Transform* const> Children() const { return _children; }
  std::vector<Handle<Transform>> CopyChildren() const { return {_children.begin(), _children.end()}; }
  void DetachChildren();

  int SiblingIndex() const;
  /// Out of range means last.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(-1); }

  /// The child at a path such as "arm/hand", active or not; this one for an empty path.
  Handle<Transform> Find(std::string_view path);
  /// The first transform below this one with that name, depth first.
  Handle<Transform> FindDescendant(std::string_view name) const;
  /// The names from the root down to this one, joined by "/".
  std::string Path() const;

  /// For animation: from now on `pose` holds back the local pose of this transform, and so the world pose of those
  /// below it, until it is released; releasing a pose that this one does not hold does nothing.
  void HoldPoseIn(DeferredPose& pose);
  void ReleasePoseFrom(const DeferredPose& pose);

  /// Levels of detail that the game works out from this transform's distance to a centre, at most once a frame.
  struct LodLevels {
    uint16_t tickLod = 0;
    uint16_t renderLod = 0;
    /// The frame in which they were last worked out; 0 for never.
    int frame = 0;
  };
  /// Kept here, beside the world position they come from, so that looking them up touches no memory of its own.
  LodLevels& Levels() const { return _lodLevels; }

 protected:
  /// For transforms that derive the position from something else: told when it is set from outside.
  virtual void OnLocalPositionSet() {}
  /// Sets the position without `OnLocalPositionSet`.
  void StoreLocalPosition(Vec3 position);

 private:
  friend class Component;
  friend class DeferredPose;
  friend class SceneObject;

  void UpdateWorld() const;
  void MarkMoved();
  void SyncPose() const {
    if (DeferredPose* pose = _deferredPose.Peek()) [[unlikely]]
      pose->Sync(*this);
  }
  void SyncWholePose() const {
    if (DeferredPose* pose = _deferredPose.Peek()) pose->SyncAll();
  }
  /// For a transform whose pose was synced by a read below it that the same pose covers.
  const Mat4& SyncedWorld() const {
    if (_stale) UpdateWorld();
    return _world;
  }
  /// Hands the held-back pose on to those below that do not hold their own.
  void SpreadDeferredPose();
  /// Watches its moves from now on.
  void Watch();
  std::vector<Transform*>& Siblings() const;
  void Unlink();
  void TakePlaceOf(Transform& replaced);

  // Animation sets a crowd's bones every frame. What setting the local pose reads and writes comes first, in one
  // cache line of a pooled transform; the children, which marking a move walks, and the world pose follow.
  Vec3 _localPosition;
  Quat _localRotation;
  Vec3 _localScale = kOne;
  mutable bool _stale = true;
  bool _watched = false;
  /// Whether `_deferredPose` holds this transform's own pose, and not only one above it.
  bool _holdsOwnPose = false;
  mutable uint32_t _poseVersion = 0;
  Ref<DeferredPose> _deferredPose;
  SceneObject* _host = nullptr;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  mutable Mat4 _world;
  mutable Quat _worldRotation;
  mutable LodLevels _lodLevels;

 public:
  /// Transforms of exactly this class come from blocks of their own, on whole cache lines, in the order they are
  /// made: the bones of one model lie together instead of between the other objects of its scene objects.
  static void* operator new(size_t size);
  static void operator delete(void* address, size_t size);

  /// Asks for the memory that setting the local pose touches, without reading it. A hint only: `address` need not
  /// hold a transform any more.
  static void FetchPose(const void* address) {
    const auto* pose = static_cast<const char*>(address) + sizeof(Component);
    __builtin_prefetch(address);
    __builtin_prefetch(pose, 1);
    __builtin_prefetch(pose + 64, 1);
  }
};

template <class Visit>
void DeferredPose::ForHoldersAbove(const Transform& reader, const Visit& visit) const {
  for (const Transform* transform = &reader; transform && transform->_deferredPose.Peek() == this;
       transform = transform->_parent) {
    if (transform->_holdsOwnPose) visit(const_cast<Transform&>(*transform));
  }
}

void DescribeTransform(reflect::Registry& types);

}  // namespace quorvel
