/*
 * Moves an object from its start pose to a computed final pose while the cutscene is held at a
 * lock frame. Target, anchor and mode only mark a change; the lock frame sets the transition
 * going, and the next update prepares the path through the handler and then interpolates frame by
 * frame. Arrival and timeout both release the lock frame. The handler supplies start pose and
 * speed and is told each pose.
 */
#include "cutscene/plugins/actors/placement/attach_transition.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"
#include "engine/scene/time.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;

struct AttachActorTransitionClassInfo : ClassInfoT<AttachActorTransition> {
  AttachActorTransitionClassInfo() : ClassInfoT("绑定角色") {}
};
struct AttachActorTransitionPluginAttribute : CustomCinemaPluginAttribute {};

using AttachActorTransitionAnchorMode = BoolPropertyT<AttachActorTransition>;
using AttachActorTransitionTargetInfo = ValueTypePropertyT<ClientTargetInfo, AttachActorTransition>;
using AttachActorTransitionAnchorTarget = ValueTypePropertyT<AnchoredObject, AttachActorTransition>;
using AttachActorTransitionLockFrame = IntPropertyT<AttachActorTransition>;

struct AttachActorTransitionSubPlugin : ICinemaPlugin {
  void Install() override {
    using Controller = AttachActorTransition;
    AttachActorTransitionAnchorMode::RegisterPlugins(
        {Id::PARAM_ATAC_TRANSITION_ANCHOR_MODE, Id::PROPERTY_ATAC_TRANSITION_ANCHOR_MODE, "IsRelative", "运动模式"},
        &Controller::IsRelative, &Controller::SetIsRelative);
    AttachActorTransitionTargetInfo::RegisterPlugins(
        {Id::PARAM_ATAC_TRANSITION_TARGET_TYPE, Id::PROPERTY_ATAC_TRANSITION_TARGET_TYPE, "TargetInfo", "目标"},
        {[](Controller* controller, ClientTargetInfo& value) {
           if (controller) value = controller->TargetInfo();
           return controller != nullptr;
         },
         [](Controller& controller, const ClientTargetInfo& value) { controller.SetTargetInfo(value); }});
    AttachActorTransitionAnchorTarget::RegisterPlugins(
        {Id::PARAM_ATAC_TRANSITION_ANCHOR_TARGET, Id::PROPERTY_ATAC_TRANSITION_ANCHOR_TARGET, "AnchorTarget",
         "锁定目标"},
        {[](Controller* controller, AnchoredObject& value) {
           if (controller) value = controller->AnchorTarget();
           return controller != nullptr;
         },
         [](Controller& controller, const AnchoredObject& value) { controller.SetAnchorTarget(value); }});
    AttachActorTransitionLockFrame::RegisterPlugins(
        {Id::PARAM_ATAC_TRANSITION_LOCKON, Id::PROPERTY_ATAC_TRANSITION_LOCKON, "LockFrame", "开始帧"},
        &Controller::LockFrame, &Controller::SetLockFrame);
  }
};

using AttachActorTransitionPlugin = PluginBase<AttachActorTransitionClassInfo, AttachActorTransitionPluginAttribute>;

/// Looking along `dir`, then turned by `angle` degrees about the vertical axis.
Quat LookTurned(Vec3 dir, float angle) { return LookRotation(dir, kUp) * AngleAxis(angle, kUp); }

}  // namespace

void AttachActorTransition::SetTargetInfo(const ClientTargetInfo& info) {
  _targetInfo = info;
  // The mark stays until an update during a transition prepares, so target, anchor and mode may be
  // set in any order before the lock frame. Set during a move, it restarts the path from a new
  // preparation.
  _changed = true;
}

void AttachActorTransition::SetAnchorTarget(const AnchoredObject& anchor) {
  _anchorTarget = anchor;
  _changed = true;
}

void AttachActorTransition::SetIsRelative(bool relative) {
  if (relative == _relative) return;
  _relative = relative;
  _changed = true;
}

void AttachActorTransition::SetLockFrame(int frame) {
  _transiting = true;
  _lockFrame = frame;
  // Each lock frame gets the full timeout again, whatever the previous transition had left.
  _timeouter = _timeoutTime;
  if (cinemaUnit()) cinemaUnit()->StartLockFrame(frame);
}

void AttachActorTransition::SetTransiting(bool transiting) {
  // True only lets updates run: it neither holds the cutscene nor refills the timeout.
  _transiting = transiting;
  if (!transiting && cinemaUnit()) cinemaUnit()->CancelLockFrame();
}

void AttachActorTransition::_Release() { SetTransiting(false); }

bool AttachActorTransition::TryGetFinalInfo(bool relative, Vec3 rootPos, Vec3 rootForward, Vec3 start,
                                            const AnchoredObject& anchor, float& dist, Vec3& dir, Vec3& finalPos,
                                            Quat& finalRota, bool* posed) {
  if (posed) *posed = false;
  if (anchor.direct) {
    if (anchor.mode != 0) return false;
    const Vec3 point = relative ? rootPos : anchor.pos;
    Vec3 direction = point - start;
    // Distance and direction are measured on the ground plane, so the object keeps its starting
    // height.
    direction.y = 0;
    // If the start is already at the point, the direction stays zero, the final position is the
    // start and the caller's rotation is kept.
    if (direction != Vec3(0)) {
      dist = Length(direction);
      direction = Normalized(direction);
      // Stops `anchor.dist` short of the point: 10 units away with a distance of 3 leaves a move
      // of 7.
      dist -= anchor.dist;
      finalRota = LookRotation(direction, kUp);
      // Closer than the wanted distance, the object backs away: 10 - 12 = -2 becomes 2 units in
      // the opposite direction. The rotation was fixed before the flip, so it still faces the
      // point.
      if (dist < 0) {
        direction = -direction;
        dist = -dist;
      }
    }
    dir = direction;
    finalPos = start + dir * dist;
  } else if (relative) {
    if (anchor.mode == 1) {
      // `pos` is an offset in the root's own heading, so the place turns with the root; the object
      // then looks back at the root.
      const Vec3 offset = LookRotation(rootForward, kUp) * anchor.pos;
      dir = -offset;
      finalPos = rootPos + offset;
      if (posed) *posed = true;
      // A zero offset gives no direction to look along; the position counts as a pose and the
      // rotation stays as the caller had it.
      if (dir == Vec3(0)) return true;
      dir = Normalized(dir);
      finalRota = LookTurned(dir, anchor.angle);
    } else if (anchor.mode == 0) {
      // Stands in front of the root and faces it: a root at the origin with forward (0,0,1) and a
      // distance of 2 gives (0,0,2), looking along (0,0,-1) before `angle` is applied.
      finalPos = rootPos + rootForward * anchor.dist;
      finalRota = LookTurned(-rootForward, anchor.angle);
    } else {
      // Any other mode answers true with `posed` still false, so the caller keeps its earlier
      // pose.
      return true;
    }
  } else {
    finalPos = anchor.pos;
    finalRota = AngleAxis(anchor.angle, kUp);
  }
  if (posed) *posed = true;
  return true;
}

// A cutscene placed less than two levels deep takes its highest ancestor, rather than failing on a missing one.
Handle<Transform> AttachActorTransition::_RealRoot() const {
  const Handle<Transform> root = cinemaUnit() ? cinemaUnit()->root() : nullptr;
  if (!root) return nullptr;
  const Handle<Transform> parent = root->Parent();
  if (!parent) return root;
  const Handle<Transform> grandParent = parent->Parent();
  return grandParent ? grandParent : parent;
}

void AttachActorTransition::_Prepare() {
  // Cleared before the handler is called, so that a setter used inside OnPrepare marks another
  // preparation instead of being lost.
  _changed = false;
  _timer = 0;
  _handler->OnPrepare();
  const Handle<Transform> realRoot = _RealRoot();
  const Vec3 start = _handler->StartPos();
  bool posed = false;
  if (TryGetFinalInfo(_relative, realRoot->Position(), realRoot->Forward(), start, _anchorTarget, _finalDist, _finalDir,
                      _finalPos, _finalRota, &posed)) {
    // Measured again because not every branch above writes the distance.
    _finalDist = Length(_finalPos - start);
    // Six units at a speed of 3 take 2 seconds. The speed must be above zero for this to be a
    // duration.
    _totalTime = _finalDist / _handler->Speed();
  }
  // Once a pose exists it stays valid: a later preparation that yields none moves towards the
  // earlier one.
  _hasFinalPose = _hasFinalPose || posed;
  // Without any pose computed the object stays where it stands, rather than going to the world's origin.
  if (!_hasFinalPose) {
    _finalPos = start;
    _finalRota = _handler->StartRota();
  }
  // Direction, position and rotation go by reference, so the handler may adjust them and the move
  // uses the result. The duration is already fixed, so a moved end point changes the pace.
  _handler->OnStart(_finalDist, _finalDir, _finalPos, _finalRota);
}

void AttachActorTransition::_OnUpdate() {
  if (!_transiting) return;
  const float delta = Time::Delta();
  if (!_handler) {
    // Nothing moves, but the cutscene is not held for ever.
    _timeouter -= delta;
    if (_timeouter <= 0) _Release();
    return;
  }
  // _Prepare uses the real root without a null test, so it must wait for the cutscene's root; the
  // mark stays set until then.
  if (_changed && cinemaUnit() && cinemaUnit()->root()) _Prepare();
  // The preparation may have replaced or removed the handler.
  const std::shared_ptr<IAttachActorActions> handler = _handler;
  if (!handler) return;
  _timeouter -= delta;
  if (_timeouter <= 0) {
    // Released before the handler is told, so a new lock frame set from OnTimeouted is not
    // cancelled. The rest of this update still runs: a 20-second move ends about halfway, not at
    // its final pose.
    _Release();
    handler->OnTimeouted();
  }
  const Handle<Transform> node = GetTransform();
  if (!node) return;
  Vec3 pose;
  Quat rotation;
  // The timer advances after its use: 2 seconds in steps of 0.5 give 0, 0.25, 0.5 and 0.75, then
  // the final pose below. A zero duration skips the division.
  if (_timer < _totalTime) {
    const float f = _timer / _totalTime;
    // The start pose is asked for on every frame, so the handler must keep it fixed during the
    // move.
    pose = Lerp(handler->StartPos(), _finalPos, f);
    rotation = Lerp(handler->StartRota(), _finalRota, f);
    _timer += delta;
  } else {
    // Has to precede DoTransition, which learns from `_transiting` that this is the last call.
    _Release();
    pose = _finalPos;
    rotation = _finalRota;
  }
  node->SetPosition(pose);
  node->SetRotation(rotation);
  // The node already has its pose, so changes the handler makes to these two locals do not reach
  // it.
  handler->DoTransition(_transiting, pose, rotation);
}

void ListAttachActorTransitionPlugins() {
  // PluginBase above names the same attribute type, so the two must change together.
  AssemblyUtility::List<AttachActorTransitionPluginAttribute, AttachActorTransitionSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, AttachActorTransitionPlugin>();
}

void DescribeAttachActorTransition(reflect::Registry& types) {
  // Writes through reflection run the setters: LockFrame starts a transition, and Transiting set
  // to false releases the cutscene.
  types.Class<AttachActorTransition, MBCinemaBehaviour>("Quorvel.Plugins.AttachActorTransition")
      .Property("IsRelative", &AttachActorTransition::IsRelative, &AttachActorTransition::SetIsRelative,
                reflect::NoPlayback)
      .Property("LockFrame", &AttachActorTransition::LockFrame, &AttachActorTransition::SetLockFrame,
                reflect::NoPlayback)
      .Property("Transiting", &AttachActorTransition::Transiting, &AttachActorTransition::SetTransiting,
                reflect::NoPlayback)
      .Property("TargetInfo", &AttachActorTransition::TargetInfo, &AttachActorTransition::SetTargetInfo,
                reflect::NoPlayback);
}

}  // namespace quorvel::cinema::plugins
