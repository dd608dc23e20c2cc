#pragma once

#include "cutscene/client/handlers/handler_base.h"
#include "cutscene/plugins/actors/placement/attach_transition.h"

namespace quorvel::cinema::handlers {

/// Brings a game object, the host player say, from where it stands to the pose that an attach transition computes:
/// a script task names the object and its speed and moves the host player, along a navigation path unless the
/// anchor says to go straight; other objects this handler places each frame itself.
class AttachActorTransitionBehaviour final : public CinemaBehaviourHandler, public plugins::IAttachActorActions {
 public:
  AttachActorTransitionBehaviour(const Handle<plugins::AttachActorTransition>& controller, Vec3 cinemaRealRootPos,
                                 Vec3 cinemaRealRootForward);

  void Destroy() override;

  float Speed() override { return _moveSpeed; }
  Vec3 StartPos() override { return _startPos; }
  Quat StartRota() override { return _startRota; }
  Vec3 Pos() override;
  void OnTimeouted() override;
  void OnPrepare() override;
  void OnStart(float dist, Vec3& dir, Vec3& pos, Quat& rota) override;
  void DoTransition(bool transiting, Vec3& pos, Quat& rota) override;

  const Handle<Transform>& Target() const { return _target; }

 private:
  void __OnFinish() {}

  Callback<void()> _finish;
  Handle<plugins::AttachActorTransition> _attachActor;
  Vec3 _cinemaRealRootPos{0};
  Vec3 _cinemaRealRootForward{0, 0, 1};
  Handle<Transform> _target;
  ScriptTable _luaTask;
  Vec3 _startPos{0};
  Quat _startRota = kNoRotation;
  Vec3 _finalPos{0};
  Quat _finalRota = kNoRotation;
  float _moveSpeed = 0;
};

}  // namespace quorvel::cinema::handlers
