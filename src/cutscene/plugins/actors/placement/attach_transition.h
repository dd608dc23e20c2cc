#pragma once

#include <memory>

#include "cutscene/plugins/actors/placement/anchor.h"
#include "cutscene/plugins/actors/placement/client_target.h"
#include "cutscene/plugins/controllers.h"
#include "engine/reflect/forward.h"

namespace quorvel::cinema::plugins {

/// What the game does for an attach transition: it finds the object to move and moves it along the poses it is told.
class IAttachActorActions {
 public:
  virtual ~IAttachActorActions() = default;
  /// Units per second.
  virtual float Speed() = 0;
  /// The object's pose when the transition was prepared.
  virtual Vec3 StartPos() = 0;
  virtual Quat StartRota() = 0;
  virtual Vec3 Pos() = 0;
  virtual void OnTimeouted() = 0;
  /// Called first for each preparation: find the object of `TargetInfo` and fix its start pose and speed.
  virtual void OnPrepare() = 0;
  virtual void OnStart(float dist, Vec3& dir, Vec3& finalPos, Quat& finalRota) = 0;
  /// Each frame of the move; `transiting` is false on the last call.
  virtual void DoTransition(bool transiting, Vec3& pos, Quat& rota) = 0;
};

/// Moves a game object from where it stands onto a place tied to the cutscene while the cutscene waits at a frame.
/// Writing the lock frame starts a transition; it ends when the move is done or after ten seconds.
class AttachActorTransition : public MBCinemaBehaviour {
 public:
  static constexpr float _timeoutTime = 10.0f;

  void SetHandler(std::shared_ptr<IAttachActorActions> handler) { _handler = std::move(handler); }
  const std::shared_ptr<IAttachActorActions>& Handler() const { return _handler; }

  const ClientTargetInfo& TargetInfo() const { return _targetInfo; }
  /// Marks a preparation, even for an equal value.
  void SetTargetInfo(const ClientTargetInfo& info);
  const AnchoredObject& AnchorTarget() const { return _anchorTarget; }
  void SetAnchorTarget(const AnchoredObject& anchor);
  bool IsRelative() const { return _relative; }
  void SetIsRelative(bool relative);
  int LockFrame() const { return _lockFrame; }
  /// Starts a transition and holds the cutscene at that frame.
  void SetLockFrame(int frame);
  bool Transiting() const { return _transiting; }
  /// False also releases the cutscene's lock frame.
  void SetTransiting(bool transiting);

  /// The pose at which the object ends, from the real root's position and forward direction, the start and the anchor.
  /// False when none can be computed, with nothing changed. `posed` tells whether a pose was set, also when true is
  /// answered without one.
  static bool TryGetFinalInfo(bool relative, Vec3 rootPos, Vec3 rootForward, Vec3 start, const AnchoredObject& anchor,
                              float& dist, Vec3& dir, Vec3& finalPos, Quat& finalRota, bool* posed = nullptr);

 protected:
  void _OnUpdate() override;

 private:
  void _Prepare();
  void _Release();
  Handle<Transform> _RealRoot() const;

  std::shared_ptr<IAttachActorActions> _handler;
  ClientTargetInfo _targetInfo;
  AnchoredObject _anchorTarget;
  bool _relative = true;
  int _lockFrame = -1;
  bool _transiting = false;
  float _timer = 10;
  float _timeouter = 10;
  bool _changed = true;
  float _totalTime = 0;
  Vec3 _finalDir{0, 0, 1};
  float _finalDist = 0;
  Vec3 _finalPos{0};
  Quat _finalRota = kNoRotation;
  /// Whether a final pose has ever been computed; until then the object's start pose serves.
  bool _hasFinalPose = false;
};

void ListAttachActorTransitionPlugins();

void DescribeAttachActorTransition(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
