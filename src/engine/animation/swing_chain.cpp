/*
 * Swings a tree of bones as points that keep their speed from step to step, then turns and moves
 * the bones to match. `RestAll` must take the last swing off before the bones are posed again;
 * `SwingAll` then reads that pose, runs the steps that are due and writes the result. Without the
 * rest, a swing would be read back as animation and build on itself. The joints lie in one list
 * with the root first and each parent ahead of its children, and the loops rely on this: a joint
 * is placed from a parent that is already final.
 */
#include "engine/animation/swing_chain.h"

#include "engine/base/lifetime/global.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/live_list.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

/// A slow frame slows the swing down; it does not make the next frame slower still.
constexpr int kMostSteps = 4;

}  // namespace

Vec3 SwingObstacle::Constrain(Vec3 position, float ballRadius) const {
  const RoundedBox shape = ScaledCapsule(*GetTransform(), center, radius, height, Clamp(axis, 0, 2));
  const Vec3 local = Inverse(shape.rotation) * (position - shape.center);
  // Clamping to the extents gives the nearest point on the capsule's core, from which the distance
  // is measured.
  const Vec3 onAxis = shape.center + shape.rotation * glm::clamp(local, -shape.extents, shape.extents);
  // With radius 0.5 and a ball of 0.1, the ball's centre stays at least 0.6 from the core, or at
  // most 0.4 when kept inside. A ball too big to fit inside gets a limit of 0 and is drawn onto
  // the core.
  const float limit = keepsInside ? std::max(shape.radius - ballRadius, 0.0f) : shape.radius + ballRadius;
  const float distance = Distance(position, onAxis);
  // A point exactly on the core has no direction to be pushed in, and dividing by its distance
  // would fail, so it stays.
  if (distance == 0 || (keepsInside ? distance <= limit : distance >= limit)) return position;
  return onAxis + (position - onAxis) * (limit / distance);
}

void SwingChain::RestAll() {
  Global<LiveList<SwingChain>>().ForEach([](SwingChain& chain) { chain.Rest(); });
}

void SwingChain::SwingAll() {
  Global<LiveList<SwingChain>>().ForEach([](SwingChain& chain) { chain.Swing(); });
}

void SwingChain::OnEnable() { Global<LiveList<SwingChain>>().Add(*this, _isListed); }

void SwingChain::OnDisable() {
  Rest();
  _isSwinging = false;
}

void SwingChain::Rebuild() {
  // Has to come before the joints are cleared, as they hold the only record of the pose to go back
  // to.
  Rest();
  _joints.clear();
  // Noted even when there is no root, or `Swing` would see a difference and rebuild in every
  // frame.
  _builtRoot = root;
  _isSwinging = false;
  if (!root) return;
  _restGravity = root->DirectionToLocal(gravity);
  AddJoints(*root, -1);
  // The list can't be empty here, since `AddJoints` always adds the root. A lone root gives length
  // 0, hence the guard in the loop.
  const float length = std::ranges::max(_joints, {}, &Joint::distanceFromRoot).distanceFromRoot;
  for (Joint& joint : _joints) {
    // A joint 0.5 from the root in a chain whose farthest tip is at 2 reads its settings at 0.25.
    const float place = length > 0 ? joint.distanceFromRoot / length : 0;
    joint.damping = Clamp01(damping.At(place));
    joint.elasticity = Clamp01(elasticity.At(place));
    joint.stiffness = Clamp01(stiffness.At(place));
    joint.carry = Clamp01(carry.At(place));
    joint.radius = std::max(radius.At(place), 0.0f);
  }
}

void SwingChain::AddJoints(Transform& bone, int parent) {
  const auto add = [&](Joint joint, Vec3 position) {
    if (joint.parent >= 0) {
      Joint& above = _joints[joint.parent];
      joint.distanceFromRoot = above.distanceFromRoot + Distance(above.bone->Position(), position);
      ++above.childCount;
    }
    _joints.push_back(joint);
  };
  // An index and not a reference, because the recursion grows the vector and may move its joints.
  const int index = static_cast<int>(_joints.size());
  add({&bone, parent}, bone.Position());
  for (Transform* child : bone.Children()) {
    if (std::find(exclusions.begin(), exclusions.end(), child) == exclusions.end()) AddJoints(*child, index);
  }
  // Excluded children were not counted, so a bone whose children are all left out gets a tip too.
  if (_joints[index].childCount > 0 || (tipLength <= 0 && tipOffset == kZero)) return;
  // A bone without a parent has no length to take a share of, and uses its right axis instead.
  // Otherwise a bone 0.2 long with `tipLength` 0.5 gets a tip 0.1 further on.
  const Vec3 lastBone = bone.Parent() ? bone.Position() - bone.Parent()->Position() : bone.Right();
  const Vec3 tip =
      bone.Position() + (tipLength > 0 ? lastBone * tipLength : GetTransform()->DirectionToWorld(tipOffset));
  add({.parent = index, .restPosition = bone.PointToLocal(tip)}, tip);
}

void SwingChain::Rest() {
  // Acts once for each swing. A second call would overwrite whatever has posed the bones since.
  if (!std::exchange(_areBonesSwung, false)) return;
  for (const Joint& joint : _joints) {
    if (!joint.bone) continue;
    if (joint.parent >= 0) joint.bone->SetLocalPosition(joint.restPosition);
    // Undoes just what `WriteBones` sets: it turns only bones with a single child, so the rotation
    // of the others is left alone.
    if (joint.childCount == 1) joint.bone->SetLocalRotation(joint.restRotation);
  }
}

bool SwingChain::ShouldRest() const {
  if (detailParent && !detailParent->GetSceneObject()->ActiveInHierarchy()) return true;
  if (!restsWhenFar) return false;
  // The main camera is looked up only without a viewer. If there is neither, the distance can't be
  // told and the chain goes on swinging.
  const Handle<Camera> camera = viewer ? nullptr : Camera::Main();
  const Handle<Transform> from = camera ? camera->GetTransform() : viewer;
  return from && Distance(from->Position(), (detailParent ? detailParent : GetTransform())->Position()) > restDistance;
}

void SwingChain::Swing() {
  // A tip never had a bone, so its handle has the default identity. A bone that has since been
  // destroyed keeps its identity, and that calls for a rebuild.
  const auto isLost = [](const Joint& joint) { return !joint.bone && joint.bone.Identity() != ObjectId(); };
  if (root != _builtRoot || std::ranges::any_of(_joints, isLost)) Rebuild();
  if (_joints.empty() || ShouldRest()) {
    // Makes the next swing start still and from the animated pose, in place of leaping from
    // positions that are long out of date.
    _isSwinging = false;
    return;
  }

  const Transform& object = *GetTransform();
  const Vec3 objectMove = _isSwinging ? object.Position() - _lastObjectPosition : kZero;
  const float scale = std::abs(object.LossyScale().x);
  _lastObjectPosition = object.Position();
  ReadAnimatedPose();
  _isSwinging = true;

  const int steps = StepsDue();
  for (int step = 0; step < steps; ++step) {
    // The object's movement is handed to the first step alone; giving it to each would count it
    // several times.
    Integrate(step == 0 ? objectMove : kZero, scale);
    Constrain(true, scale);
  }
  if (steps == 0) {
    // Between steps, as in every other frame at 120 frames and 60 steps a second, the points ride
    // along with the object. Moving both positions by the same amount leaves their difference,
    // which is the speed, unchanged.
    for (Joint& joint : std::span(_joints).subspan(1)) {
      joint.position += objectMove;
      joint.lastPosition += objectMove;
    }
    Constrain(false, scale);
  }
  WriteBones();
}

void SwingChain::ReadAnimatedPose() {
  for (Joint& joint : _joints) {
    const Transform* above = joint.parent >= 0 ? _joints[joint.parent].bone.Get() : nullptr;
    if (joint.bone) {
      joint.restPosition = joint.bone->LocalPosition();
      joint.restRotation = joint.bone->LocalRotation();
    }
    // A tip has no bone to read, so its fixed place in the last bone's space is carried along by
    // that bone's animated pose.
    const Vec3 animated = joint.bone ? joint.bone->Position() : above->PointToWorld(joint.restPosition);
    // The root follows the animation in every frame. The other joints do so only when a swing
    // begins, and equal positions mean no speed.
    if (!_isSwinging || !above) joint.position = joint.lastPosition = animated;
    if (!above) continue;
    joint.animatedOffset = animated - above->Position();
    Vec3 frozen;
    if (frozenAxis >= 1 && frozenAxis <= 3) frozen[frozenAxis - 1] = 1;
    joint.frozenNormal = above->DirectionToWorld(frozen);
  }
}

int SwingChain::StepsDue() {
  const float seconds = clock == PoseClock::Unscaled ? Time::UnscaledDelta() : Time::Delta();
  const float rate = clock == PoseClock::FixedStep ? 1 / Time::FixedDelta() : stepRate;
  if (!(rate > 0)) return seconds > 0;
  _owedSeconds += seconds;
  // The small addition keeps a frame that is a rounding error short of a step from losing it. At
  // 60 steps a second, 0.04 seconds give 2.4, so 2 steps are run and 0.4 of one stays owed.
  const float steps = std::floor(_owedSeconds * rate + 1e-3f);
  // Takes off the full number and not the capped one: 0.2 seconds at that rate owe 12 steps, of
  // which 4 are run and 8 are forgotten.
  _owedSeconds -= steps / rate;
  return std::min(ToInt(steps), kMostSteps);
}

void SwingChain::Integrate(Vec3 objectMove, float scale) {
  // The bones were posed hanging already, so only the gravity that the pose does not account for pulls.
  const Vec3 down = Normalized(gravity);
  // With the root as it was when built, the two gravity terms cancel. Turned by 60 degrees about a
  // level axis half of gravity pulls, and from 90 degrees on all of it, since the share is held at
  // 0 or more.
  const Vec3 pull = (gravity - down * std::max(Dot(root->DirectionToWorld(_restGravity), down), 0.0f) + force) * scale;
  for (Joint& joint : std::span(_joints).subspan(1)) {
    const Vec3 velocity = joint.position - joint.lastPosition;
    // Shifting the old position as well moves the joint by the carried part without adding to its
    // speed. The rest of the movement shows as trailing.
    joint.lastPosition = joint.position + objectMove * joint.carry;
    joint.position = joint.lastPosition + velocity * (1 - joint.damping) + pull;
  }
}

void SwingChain::Constrain(bool springs, float scale) {
  for (Joint& joint : std::span(_joints).subspan(1)) {
    const Vec3 anchor = _joints[joint.parent].position, home = anchor + joint.animatedOffset;
    const float length = Length(joint.animatedOffset);
    if (springs) joint.position = Lerp(joint.position, home, joint.elasticity);
    // The largest distance between two points at `length` from the anchor is twice that, so
    // stiffness 0 sets no bound, 0.5 allows one length and 1 pins the joint to its home.
    joint.position = home + ClampLength(joint.position - home, 2 * length * (1 - joint.stiffness));
    for (const Handle<SwingObstacle>& obstacle : obstacles) {
      if (obstacle && obstacle->IsLive()) joint.position = obstacle->Constrain(joint.position, joint.radius * scale);
    }
    const Vec3 offset = joint.position - anchor;
    // Removing the part along the normal flattens the bone into its plane; a zero normal removes
    // nothing. The length is restored last, so neither springs nor obstacles can stretch a bone.
    // With no direction left, the joint goes home.
    const Vec3 heading = Normalized(offset - joint.frozenNormal * Dot(offset, joint.frozenNormal));
    joint.position = heading == kZero ? home : anchor + heading * length;
  }
}

void SwingChain::WriteBones() {
  _areBonesSwung = true;
  for (const Joint& joint : std::span(_joints).subspan(1)) {
    const Joint& parent = _joints[joint.parent];
    Transform& above = *parent.bone;
    // A bone with several children cannot point at them all, and keeps its turn.
    if (parent.childCount == 1) {
      // Read after the parent's own parents were turned, so the rotation adds only the turn that
      // is still missing.
      const Vec3 pointing = MultiplyVector(above.LocalToWorld(), joint.restPosition);
      above.SetRotation(FromToRotation(pointing, joint.position - parent.position) * above.Rotation());
    }
    // Turning the parent has already carried this bone along. Setting its position afterwards puts
    // it exactly on its joint, also where the parent kept its turn.
    if (joint.bone) joint.bone->SetPosition(joint.position);
  }
}

void DescribeSwingChain(reflect::Registry& types) {
  types.Class<SwingObstacle, Component>("SwingObstacle")
      .Field("center", &SwingObstacle::center)
      .Field("radius", &SwingObstacle::radius)
      .Field("height", &SwingObstacle::height)
      .Field("axis", &SwingObstacle::axis)
      .Field("keepsInside", &SwingObstacle::keepsInside);
  types.Struct<AlongChain>("AlongChain").Field("value", &AlongChain::value).Field("profile", &AlongChain::profile);
  // Fields are plain data, so writing one doesn't rebuild the chain by itself; `Rebuild` is
  // offered here for that.
  types.Class<SwingChain, Component>("SwingChain")
      .Field("root", &SwingChain::root)
      .Field("exclusions", &SwingChain::exclusions)
      .Field("obstacles", &SwingChain::obstacles)
      .Field("stepRate", &SwingChain::stepRate)
      .Field("clock", &SwingChain::clock)
      .Field("damping", &SwingChain::damping)
      .Field("elasticity", &SwingChain::elasticity)
      .Field("stiffness", &SwingChain::stiffness)
      .Field("carry", &SwingChain::carry)
      .Field("radius", &SwingChain::radius)
      .Field("tipLength", &SwingChain::tipLength)
      .Field("tipOffset", &SwingChain::tipOffset)
      .Field("gravity", &SwingChain::gravity)
      .Field("force", &SwingChain::force)
      .Field("frozenAxis", &SwingChain::frozenAxis)
      .Field("restsWhenFar", &SwingChain::restsWhenFar)
      .Field("viewer", &SwingChain::viewer)
      .Field("restDistance", &SwingChain::restDistance)
      .Field("detailParent", &SwingChain::detailParent)
      .Method("Rebuild", &SwingChain::Rebuild);
}

}  // namespace quorvel
