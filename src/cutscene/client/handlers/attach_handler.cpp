/*
 * Links an attach transition to a script task, which picks the object to move and its speed.
 * OnPrepare asks for both and records the start pose, OnStart sends the task the way to the end
 * pose, and DoTransition places the object while the transition runs. Destroy tells the task to
 * finish and drops it.
 */
#include "cutscene/client/handlers/attach_handler.h"

#include "cutscene/client/cinema_manager.h"
#include "engine/scene/transform.h"
#include "navigation/navigation_manager.h"

namespace quorvel::cinema::handlers {

AttachActorTransitionBehaviour::AttachActorTransitionBehaviour(const Handle<plugins::AttachActorTransition>& controller,
                                                               Vec3 cinemaRealRootPos, Vec3 cinemaRealRootForward)
    : _cinemaRealRootPos(cinemaRealRootPos), _cinemaRealRootForward(cinemaRealRootForward) {
  const ScriptTable bridge = CinemaManager::Instance().LuaBridge();
  if (!bridge) return;
  _finish = Callback<void()>(this, &AttachActorTransitionBehaviour::__OnFinish);
  _luaTask = CallScript<ScriptTable>(bridge, "new", std::string("AttachActorTransition"), _finish);
  // _attachActor is set last and needs a task, so methods that check it can use _luaTask without a
  // test of its own.
  if (!_luaTask || !controller) return;
  controller->SetHandler(Share<plugins::IAttachActorActions>(*this));
  _attachActor = controller;
}

Vec3 AttachActorTransitionBehaviour::Pos() { return _target ? _target->Position() : Vec3(0); }

void AttachActorTransitionBehaviour::OnTimeouted() {
  if (_luaTask) CallScript(_luaTask, "onFocusFinish", _luaTask);
}

void AttachActorTransitionBehaviour::OnPrepare() {
  if (!_attachActor) return;
  const plugins::ClientTargetInfo& info = _attachActor->TargetInfo();
  const auto answer =
      CallScript<ScriptTable>(_luaTask, "getTargetAndMoveSpeed", _luaTask, info.type, info.param.value_or(""));
  // A task that answers nothing names no target, so an earlier transition's object is neither read nor moved.
  _target = nullptr;
  if (answer) {
    Transform* target = answer.Get(1).TryGet<Transform>();
    if (target) _target = Handle<Transform>(target);
    const reflect::Value speed = answer.Get(2);
    // A script number may arrive as any of these four types; anything else leaves the speed from
    // before.
    if (speed.Is<double>() || speed.Is<float>() || speed.Is<int>() || speed.Is<int64_t>()) {
      _moveSpeed = speed.As<float>();
    }
  }
  if (_target) {
    _startPos = _target->Position();
    _startRota = _target->Rotation();
  }
}

void AttachActorTransitionBehaviour::OnStart(float dist, Vec3& dir, Vec3& pos, Quat& rota) {
  _finalPos = pos;
  _finalRota = rota;
  const Vec3 finalForward = _finalRota * kForward;
  if (!_attachActor) return;
  const plugins::ClientTargetInfo& info = _attachActor->TargetInfo();
  if (_attachActor->AnchorTarget().direct) {
    CallScript(_luaTask, "onChangeTarget", _luaTask, info, dir, dist, _finalPos, finalForward);
    return;
  }
  std::vector<Vec3> path = nav::NavigationManager::Instance().GetPath(_startPos, _finalPos, 0, 100);
  // With no path found, the task still gets a usable one: the straight line from start to end.
  if (path.empty()) path = {_startPos, _finalPos};
  CallScript(_luaTask, "onChangePaths", _luaTask, info, path, finalForward);
}

void AttachActorTransitionBehaviour::DoTransition(bool /*transiting*/, Vec3& pos, Quat& rota) {
  // The script task moves the host player, so writing its pose here as well would compete with the
  // task.
  if (!_attachActor || _attachActor->TargetInfo().type == plugins::ClientTargetType::HostPlayer || !_target) return;
  _target->SetPosition(pos);
  _target->SetRotation(rota);
}

void AttachActorTransitionBehaviour::Destroy() {
  // Cleared first, so that a call from the transition finds no actor while the task is finishing.
  _attachActor = nullptr;
  if (_luaTask) {
    CallScript(_luaTask, "onFocusFinish", _luaTask);
    _luaTask.Reset();
  }
  _finish = nullptr;
}

}  // namespace quorvel::cinema::handlers
