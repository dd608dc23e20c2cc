/*
 * Keeps the tree of transforms and works out world poses only when they are read. A setter stores
 * a local value and marks the transform and all below it stale; the next read rebuilds the matrix
 * from the parents down and clears the mark. A pose may also be held back by a `DeferredPose`,
 * which children inherit, so setters and reads sync it before they touch the local values. Changes
 * of parent keep the sibling lists, the inherited pose and the active state in step, and only then
 * call the components. Memory for transforms comes from a shared pool.
 */
#include "engine/scene/transform.h"

#include <mutex>

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/scene_state.h"

namespace quorvel {
namespace {

bool IsUsable(const Transform& transform, Vec3 value, std::string_view what) {
  if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return true;
  Log::Error("{} is not a valid {} for '{}'", ToString(value), what, transform.Name());
  return false;
}

/// A flattened axis cannot be undone, and stays flat.
Vec3 DivideByScale(Vec3 value, Vec3 scale) {
  // Dividing by a flat axis would give infinity, so it gives 0: a value of (4, 3, 2) by a scale of
  // (2, 0, 1) is (2, 0, 2).
  const auto divide = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : 0.0f; };
  return {divide(value.x, scale.x), divide(value.y, scale.y), divide(value.z, scale.z)};
}

// `Audience::Created` also reaches components that are not live at the moment. A null parent
// stands for the root level, which has nobody to tell.
void NotifyChildrenChanged(const Handle<Transform>& parent) {
  if (!parent) return;
  parent->GetSceneObject()->Notify([](Component& component) { component.OnChildrenChanged(); },
                                   SceneObject::Audience::Created);
}

void NotifyParentChanged(const Handle<Transform>& transform) {
  transform->GetSceneObject()->Notify([](Component& component) { component.OnParentChanged(); },
                                      SceneObject::Audience::Created);
  // The callbacks may destroy this transform or change its children, so the handle and the count
  // are looked at again on each turn.
  for (int i = 0; transform && i < transform->ChildCount(); ++i) NotifyParentChanged(transform->GetChild(i));
}

/// Whole cache lines for each transform, handed out from blocks. The blocks go back once no transform is left, as at
/// shut-down. Under the address sanitizer every transform has its own allocation, so that a use after free is found.
class TransformSlots {
 public:
  void* Take() {
    const std::lock_guard lock(_mutex);
    if (!_free) Grow();
    ++_taken;
    return std::exchange(_free, _free->next);
  }

  // The freed slot itself holds the link, so the list needs no memory of its own, and the slot
  // given back last is taken first.
  void Give(void* address) {
    const std::lock_guard lock(_mutex);
    _free = new (address) Link{_free};
    if (--_taken > 0) return;
    while (_blocks) ::operator delete (std::exchange(_blocks, _blocks->next), std::align_val_t{kLine});
    // The free slots all lay in the blocks just released, so the list must be dropped with them.
    _free = nullptr;
  }

 private:
  static constexpr size_t kLine = 64;
  // The size rounded up to whole lines: 200 bytes would take 256.
  static constexpr size_t kSlot = (sizeof(Transform) + kLine - 1) / kLine * kLine;
  /// The first slot of a block links the blocks.
  static constexpr size_t kSlotsPerBlock = 256;
  static constexpr size_t kBlockBytes = kSlot * kSlotsPerBlock;

  struct Link {
    Link* next;
  };

  // Handed out from the start of the block, so that what is made in one go lies in one run.
  void Grow() {
    auto* block = static_cast<std::byte*>(::operator new (kBlockBytes, std::align_val_t{kLine}));
    _blocks = new (block) Link{_blocks};
    // Slots 255 down to 1 are pushed, which leaves slot 1 on top; slot 0 holds the block's link,
    // so a block serves 255 transforms.
    for (size_t i = kSlotsPerBlock; i-- > 1;) _free = new (block + i * kSlot) Link{_free};
  }

  // All trivially destroyed, so that no static destructor can run before the last transform goes.
  std::mutex _mutex;
  Link* _free = nullptr;
  size_t _taken = 0;
  Link* _blocks = nullptr;
};

constinit TransformSlots transformSlots;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolsTransforms = true;
#else
constexpr bool kPoolsTransforms = true;
#endif

}  // namespace

void* Transform::operator new(size_t size) {
  // A derived class with more fields does not fit a slot and goes to the heap. The test in
  // `operator delete` must stay the same as this one, or memory would go back to the wrong place.
  if (!kPoolsTransforms || size != sizeof(Transform)) return ::operator new(size);
  return transformSlots.Take();
}

void Transform::operator delete(void* address, size_t size) {
  if (!kPoolsTransforms || size != sizeof(Transform)) return ::operator delete(address);
  transformSlots.Give(address);
}

// Syncing comes first, so that the comparison sees the present position and not one that is out of
// date. Setting an equal value does nothing at all: no stale mark, no OnMoved, no
// OnLocalPositionSet.
void Transform::SetLocalPosition(Vec3 position) {
  SyncPose();
  if (position == _localPosition || !IsUsable(*this, position, "position")) return;
  StoreLocalPosition(position);
  OnLocalPositionSet();
}

// Stores without syncing, checking or calling OnLocalPositionSet; the caller answers for those.
void Transform::StoreLocalPosition(Vec3 position) {
  _localPosition = position;
  MarkMoved();
}

void Transform::SetLocalRotation(Quat rotation) {
  SyncPose();
  if (rotation == _localRotation) return;
  // A rotation that is near enough to unit length is kept bit for bit, so setting it again is seen
  // as no change. One of (0, 0, 0, 2) has a squared length of 4 and is normalized to (0, 0, 0, 1).
  _localRotation = std::abs(Dot(rotation, rotation) - 1) < 1e-6f ? rotation : Normalized(rotation);
  MarkMoved();
}

void Transform::SetLocalScale(Vec3 scale) {
  SyncPose();
  if (scale == _localScale || !IsUsable(*this, scale, "scale")) return;
  _localScale = scale;
  MarkMoved();
}

// Each part is checked by itself, so a position that is refused does not hold back the rotation
// and scale. Unless the world pose is read in between, the later stale marks stop at once.
void Transform::SetLocalPose(Vec3 position, Quat rotation, Vec3 scale) {
  SetLocalPosition(position);
  SetLocalRotation(rotation);
  SetLocalScale(scale);
}

Quat Transform::Rotation() const {
  SyncPose();
  if (_stale) UpdateWorld();
  return _worldRotation;
}

// Measures each column of the world matrix along the matching world axis. Under a parent scaled by
// (2, 1, 1), an unscaled child turned 45 degrees about z has a first column of (1.41, 0.71, 0) and
// a right axis of (0.71, 0.71, 0), which gives 1.5; the skew itself cannot be expressed.
Vec3 Transform::LossyScale() const {
  if (!_parent) return LocalScale();
  const Mat4& world = LocalToWorld();
  return {Dot(Vec3(world[0]), Right()), Dot(Vec3(world[1]), Up()), Dot(Vec3(world[2]), Forward())};
}

void Transform::SetPosition(Vec3 position) { SetLocalPosition(_parent ? _parent->PointToLocal(position) : position); }

void Transform::SetRotation(Quat rotation) {
  SetLocalRotation(_parent ? Inverse(_parent->Rotation()) * rotation : rotation);
}

void Transform::Translate(Vec3 offset, Space space) {
  SetPosition(Position() + (space == Space::Self ? DirectionToWorld(offset) : offset));
}

void Transform::Rotate(Vec3 angles, Space space) {
  // A turn multiplied on the right is about the transform's own axes; on the left, about the
  // world's.
  if (space == Space::Self) {
    SetLocalRotation(LocalRotation() * FromEuler(angles));
  } else {
    SetRotation(FromEuler(angles) * Rotation());
  }
}

// Swings the position round the point and turns the object by the same amount. Half a turn about y
// through (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0).
void Transform::RotateAround(Vec3 point, Vec3 axis, float angle) {
  const Quat turn = AngleAxis(angle, axis);
  SetPosition(point + turn * (Position() - point));
  SetRotation(turn * Rotation());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
  // A target at the transform's own position gives no direction, so the rotation stays.
  if (!Approximately(target, Position())) SetRotation(LookRotation(target - Position(), up));
}

// Goes up to the root first and then undoes position, rotation and scale on the way down, the
// reverse of how they are applied, without building a matrix. At position (10, 0, 0) with scale 2,
// the point (14, 0, 0) becomes (2, 0, 0).
Vec3 Transform::PointToLocal(Vec3 point) const {
  SyncPose();
  Vec3 local = (_parent ? _parent->PointToLocal(point) : point) - _localPosition;
  if (_localRotation != kNoRotation) local = Inverse(_localRotation) * local;
  return DivideByScale(local, _localScale);
}

// Brings the parent up to date before clearing its own mark, which keeps the rule MarkMoved
// depends on: no fresh transform below a stale one.
void Transform::UpdateWorld() const {
  _world = ComposeMatrix(_localPosition, _localRotation, _localScale);
  _worldRotation = _localRotation;
  if (_parent) {
    // A read syncs what its pose holds back for the transforms above it, so a parent under the same pose is not
    // synced again.
    _world =
        (_parent->_deferredPose.Peek() == _deferredPose.Peek() ? _parent->SyncedWorld() : _parent->LocalToWorld()) *
        _world;
    // Reads the parent's field directly, so it must come after the matrix read above, which
    // refreshes the parent.
    _worldRotation = _parent->_worldRotation * _localRotation;
  }
  // When the version wraps round it goes to 1, so this never leaves it at 0.
  if (++_poseVersion == 0) _poseVersion = 1;
  _stale = false;
}

// Everything below a stale transform is stale too, so the walk can stop there.
void Transform::MarkMoved() {
  // The mark is set before OnMoved is called, so a component may read the new pose there. Until
  // someone reads it, further moves bring no further OnMoved.
  if (std::exchange(_stale, true)) return;
  if (_watched && _host) {
    // This walks the list itself, not through `Notify`, so OnMoved must not add or remove
    // components.
    for (const Ref<Component>& component : _host->Components()) {
      if (component->_watchesMoves) component->OnMoved();
    }
  }
  // The children are asked for together first, as a crowd's bones are rarely in the cache.
  for (const Transform* child : _children) FetchPose(child);
  for (Transform* child : _children) child->MarkMoved();
}

// OnMoved is sent when a move is written, so a pose over a watched transform may not be held back.
void Transform::Watch() {
  _watched = true;
  if (DeferredPose* pose = _deferredPose.Peek()) pose->MakeImmediate();
}

void Transform::HoldPoseIn(DeferredPose& pose) {
  // What the former pose still holds has to be written before the pointer to it changes.
  SyncWholePose();
  DeferredPose* const before = _deferredPose.Peek();
  // A bone that two rigs drive, or a rig below another's bones: their poses are written as they come, so that they
  // land in the order they were worked out, and no world pose below misses a move above.
  if (before && before != &pose) {
    before->MakeImmediate();
    pose.MakeImmediate();
  }
  _holdsOwnPose = true;
  // The pose was inherited or held already; marking it as the transform's own is enough, as those
  // below have it.
  if (before == &pose) return;
  _deferredPose = &pose;
  SpreadDeferredPose();
}

// Does nothing if another pose has taken over since. Otherwise the held values are written while
// the pose can still be reached, and the transform falls back to what its parent inherits or
// holds.
void Transform::ReleasePoseFrom(const DeferredPose& pose) {
  if (!_holdsOwnPose || _deferredPose.Peek() != &pose) return;
  SyncWholePose();
  _holdsOwnPose = false;
  _deferredPose = _parent ? _parent->_deferredPose : nullptr;
  SpreadDeferredPose();
}

// Passes this transform's pose, or null, down to every descendant that has none of its own. The
// walk stops at a child that already has it, since those below that child then have it too.
void Transform::SpreadDeferredPose() {
  DeferredPose* const pose = _deferredPose.Peek();
  if (pose && _watched) pose->MakeImmediate();
  for (Transform* child : _children) {
    DeferredPose* const own = child->_deferredPose.Peek();
    // A child keeps its own pose, and the walk ends there; two different poses, one above the
    // other, both become immediate.
    if (child->_holdsOwnPose) {
      if (pose && own != pose) {
        pose->MakeImmediate();
        own->MakeImmediate();
      }
    } else if (own != pose) {
      child->_deferredPose = pose;
      child->SpreadDeferredPose();
    }
  }
}

Handle<Transform> Transform::Root() { return _parent ? _parent->Root() : Handle(this); }

// A transform counts as a child of itself, which is how SetParent also refuses to make one its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  return this == &ancestor || (_parent && _parent->IsChildOf(ancestor));
}

void Transform::SetParent(const Handle<Transform>& parent, bool keepWorldPose) {
  SceneObject& host = Require(_host);
  Transform* const next = parent.Get();
  // This also covers a dormant root given a null parent: it stays dormant.
  if (next == _parent) return;
  if (next && (next->IsChildOf(*this) || Require(next->_host).IsBeingDestroyed())) {
    Log::Error("'{}' cannot become the parent of '{}': it lies below it or is being destroyed", next->Name(), Name());
    return;
  }

  // A pose written only for some reads would not know what has moved under it.
  SyncWholePose();
  // The world pose is read while the old parent is still in place; afterwards it would come out
  // relative to the new one.
  const Handle<Transform> previous = _parent;
  const Vec3 position = Position();
  const Quat rotation = Rotation();
  const Mat4 world = LocalToWorld();
  // A child taken out of a dormant tree becomes a dormant root; under a parent the flag is
  // cleared, as it belongs to roots.
  const bool dormant = !next && host.IsDormant();
  // Siblings picks its list by `_parent` and `_dormant`, so unlinking must come before both change
  // and the push after.
  Unlink();
  _parent = next;
  host._dormant = dormant;
  Siblings().push_back(this);
  MarkMoved();
  // The same rule as in SpreadDeferredPose: a pose of its own is kept, and clashes with another
  // above make both immediate; otherwise the new parent's is taken over.
  if (DeferredPose* above = next ? next->_deferredPose.Peek() : nullptr; _holdsOwnPose) {
    if (above && above != _deferredPose.Peek()) {
      above->MakeImmediate();
      _deferredPose->MakeImmediate();
    }
  } else if (above != _deferredPose.Peek()) {
    _deferredPose = above;
    SpreadDeferredPose();
  }

  if (keepWorldPose) {
    SetRotation(rotation);
    SetPosition(position);
    // Even an unchanged local position means something else under the new parent.
    OnLocalPositionSet();
    // The old world matrix as seen from the new parent. Its columns, measured along the new local
    // axes, give the scale: 2 in the world under a parent scaled by 4 becomes 0.5.
    const Mat4 local = next ? next->WorldToLocal() * world : world;
    const Vec3 scale{Dot(Vec3(local[0]), _localRotation * kRight), Dot(Vec3(local[1]), _localRotation * kUp),
                     Dot(Vec3(local[2]), _localRotation * kForward)};
    // Rounding must not make a scale drift when nothing about it has changed.
    if (!Approximately(scale, _localScale)) SetLocalScale(scale);
  }

  // RefreshActive may run callbacks that destroy this transform, so it is reached only through a
  // handle from here on.
  const Handle self(this);
  host.RefreshActive();
  if (self) NotifyParentChanged(self);
  NotifyChildrenChanged(previous);
  NotifyChildrenChanged(next);
}

void Transform::DetachChildren() {
  // SetParent takes each child out of `_children`, so the loop runs over a copy, and a callback
  // may have destroyed a later child by then.
  for (const Handle<Transform>& child : CopyChildren()) {
    if (child) child->SetParent(nullptr);
  }
}

// The list this transform stands in: its parent's children, the dormant roots or the scene's
// roots. The answer changes with `_parent` and `_dormant`.
std::vector<Transform*>& Transform::Siblings() const {
  if (_parent) return _parent->_children;
  return Require(_host)._dormant ? SceneState::Get().dormantRoots : SceneState::Get().roots;
}

// From the back, because whatever was made last tends to go first.
void Transform::Unlink() {
  std::vector<Transform*>& siblings = Siblings();
  // `base()` of a reverse iterator points one past the element found, hence the `prev`. The
  // transform must be in the list.
  siblings.erase(std::prev(std::find(siblings.rbegin(), siblings.rend(), this).base()));
  _parent = nullptr;
}

void Transform::TakePlaceOf(Transform& replaced) {
  replaced.SyncWholePose();
  *std::ranges::find(replaced.Siblings(), &replaced) = this;
  // Done while the replaced one still has its host and children, so that watchers are told and
  // everything below goes stale.
  replaced.MarkMoved();
  _localPosition = replaced._localPosition;
  _localRotation = replaced._localRotation;
  _localScale = replaced._localScale;
  _poseVersion = replaced._poseVersion;
  _watched = replaced._watched;
  // From here on the host, the parent and the children belong to this transform alone, and the
  // replaced one is left without links.
  _host = std::exchange(replaced._host, nullptr);
  _parent = std::exchange(replaced._parent, nullptr);
  _children = std::exchange(replaced._children, {});
  for (Transform* child : _children) child->_parent = this;
  // What holds the pose knows the replaced one, and no longer reaches this one.
  _deferredPose = _parent ? _parent->_deferredPose : nullptr;
  SpreadDeferredPose();
  OnLocalPositionSet();
}

int Transform::SiblingIndex() const {
  const std::vector<Transform*>& siblings = Siblings();
  return static_cast<int>(std::ranges::find(siblings, this) - siblings.begin());
}

// The index is the place after the move: in A, B, C, D, moving A to 2 gives B, C, A, D. An index
// out of range, such as -1, means the last place.
void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>& siblings = Siblings();
  const int last = static_cast<int>(siblings.size()) - 1;
  const int from = SiblingIndex();
  const int to = index < 0 || index > last ? last : index;
  if (from == to) return;
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + to, this);
  NotifyChildrenChanged(_parent);
}

// Matches one name for each step down; an empty path is the transform itself. If "arm/hand" fails
// under the first child named "arm", the next child of that name is tried.
Handle<Transform> Transform::Find(std::string_view path) {
  if (path.empty()) return this;
  const size_t slash = path.find('/');
  const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  for (Transform* child : _children) {
    if (child->Name() != path.substr(0, slash)) continue;
    if (const Handle<Transform> found = child->Find(rest)) return found;
  }
  return nullptr;
}

// Searches everything below one child before the next child, so a deep match under an earlier
// child wins over a direct child further on. The transform itself is not considered.
Handle<Transform> Transform::FindDescendant(std::string_view name) const {
  for (Transform* child : _children) {
    if (child->Name() == name) return child;
    if (const Handle<Transform> found = child->FindDescendant(name)) return found;
  }
  return nullptr;
}

// From the root's name down, without a leading slash, as in "body/arm/hand".
std::string Transform::Path() const { return _parent ? _parent->Path() + '/' + Name() : Name(); }

// Only the local position, rotation and scale are marked as stored; the world values follow from
// them and from the parents.
void DescribeTransform(reflect::Registry& types) {
  types.Enum<Space::World, Space::Self>("Space");
  types.Class<Transform, Component>("Transform")
      .Property("LocalPosition", &Transform::LocalPosition, &Transform::SetLocalPosition, reflect::kStored)
      .Property("LocalRotation", &Transform::LocalRotation, &Transform::SetLocalRotation, reflect::kStored)
      .Property("LocalScale", &Transform::LocalScale, &Transform::SetLocalScale, reflect::kStored)
      .Property("LocalEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("Position", &Transform::Position, &Transform::SetPosition)
      .Property("Rotation", &Transform::Rotation, &Transform::SetRotation)
      .Property("EulerAngles", &Transform::EulerAngles, &Transform::SetEulerAngles)
      .Property("LossyScale", &Transform::LossyScale)
      .Property("Right", &Transform::Right)
      .Property("Up", &Transform::Up)
      .Property("Forward", &Transform::Forward, &Transform::SetForward)
      .Property("LocalToWorld", &Transform::LocalToWorld)
      .Property("WorldToLocal", &Transform::WorldToLocal)
      .Property("Parent", &Transform::Parent)
      .Property("Root", &Transform::Root)
      .Property("ChildCount", &Transform::ChildCount)
      .Property("SiblingIndex", &Transform::SiblingIndex, &Transform::SetSiblingIndex)
      .Property("Path", &Transform::Path)
      .Method("Translate", &Transform::Translate, Defaults(Space::Self))
      .Method("Rotate", &Transform::Rotate, Defaults(Space::Self))
      .Method("RotateAround", &Transform::RotateAround)
      .Method("LookAt", &Transform::LookAt, Defaults(kUp))
      .Method("PointToWorld", &Transform::PointToWorld)
      .Method("PointToLocal", &Transform::PointToLocal)
      .Method("DirectionToWorld", &Transform::DirectionToWorld)
      .Method("DirectionToLocal", &Transform::DirectionToLocal)
      .Method("SetParent", &Transform::SetParent, Defaults(true))
      .Method("IsChildOf", &Transform::IsChildOf)
      .Method("GetChild", &Transform::GetChild)
      .Method("DetachChildren", &Transform::DetachChildren)
      .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
      .Method("Find", &Transform::Find)
      .Method("FindDescendant", &Transform::FindDescendant);
}

}  // namespace quorvel
