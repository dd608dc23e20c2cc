/*
 * Runs coroutines as routines that pause and go on over several frames. Each `co_await` passes
 * through an `await_transform`, which notes in the `RoutineState` what to wait for;
 * `RoutineScheduler::Run` later asks `IsDue` and resumes the routines that are. `Start` runs the
 * first stretch at once, up to the first pause. A routine that ends resumes the one that started
 * it by awaiting it.
 */
#include "engine/scene/routine.h"

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

namespace quorvel {

using Moment = RoutineScheduler::Moment;

// The state of one run, which owns the coroutine frame. A run goes from `Fresh` to `Running` and
// then to `Finished` or `Aborted`, and never leaves those two; one that is still `Fresh` can be
// aborted directly.
struct RoutineState : Object {
  enum class Status { Fresh, Running, Finished, Aborted };

  ~RoutineState() override { FreeFrame(); }

  bool IsDone() const { return status == Status::Finished || status == Status::Aborted; }

  // Clears every condition of the previous pause, so callers must set their own wake time,
  // predicate or awaited routine after this call, not before.
  Routine::promise_type::Pause PauseUntil(Moment resumeAt) {
    moment = resumeAt;
    pausedInFrame = Time::Frame();
    wakeTime = wakeRealTime = -kInfinity;
    isDue = nullptr;
    awaited = nullptr;
    return {this, false};
  }

  bool IsDue(Moment now) {
    if (status != Status::Running || now != moment) return false;
    if (awaited) return awaited->IsDone();
    // A frame pause never ends in the frame in which it began: one made in frame 7 is due in frame
    // 8 at the earliest. Waiting for another routine is decided above and is not held to this.
    if (now == Moment::Frame && pausedInFrame == Time::Frame()) return false;
    if (Time::Now() < wakeTime || (wakeRealTime > 0 && Time::RealTime() < wakeRealTime)) return false;
    bool due = true;
    // A predicate that throws stops the routine. The status is read again below because the
    // predicate may also have stopped it.
    if (isDue && !Guarded([&] { due = isDue(); })) Stop();
    return due && status == Status::Running;
  }

  void Resume() {
    // The resumed code may drop the last other reference to this state, which is still used after
    // it returns.
    const Ref self(this);
    executing = true;
    frame.resume();
    executing = false;
    if (frame.done() && status == Status::Running) status = Status::Finished;
    if (!IsDone()) return;
    FreeFrame();
    // The routine that started this one goes on in the same frame.
    const Ref<RoutineState> caller = starter.Lock();
    // If the nested routine ends while its caller is still inside `await_transform`, the caller is
    // executing and goes on by itself; resuming it here would enter it twice.
    if (caller && !caller->executing && caller->status == Status::Running) caller->Resume();
  }

  void Stop() {
    if (IsDone()) return;
    const Ref self(this);
    status = Status::Aborted;
    // Only a nested routine that this one started is stopped with it; one that was already running
    // when awaited goes on.
    if (const Ref<RoutineState> nested = awaited; nested && nested->starter == this) nested->Stop();
    // A frame cannot be destroyed while its code runs, so `Resume` frees it once control comes
    // back.
    if (!executing) FreeFrame();
  }

  void FreeFrame() {
    // The handle is cleared first, so a local's destructor that leads back here finds nothing to
    // free.
    if (frame) std::exchange(frame, nullptr).destroy();
  }

  std::coroutine_handle<> frame;
  Status status = Status::Fresh;
  bool executing = false;
  Handle<Component> owner;
  Weak<RoutineState> starter;

  Moment moment = Moment::Frame;
  int32_t pausedInFrame = 0;
  float wakeTime = 0;
  float wakeRealTime = 0;
  std::function<bool()> isDue;
  Ref<RoutineState> awaited;
};

using Status = RoutineState::Status;
using Promise = Routine::promise_type;

bool Routine::IsRunning() const { return _state && _state->status == Status::Running; }
bool Routine::IsDone() const { return !_state || _state->IsDone(); }

void Routine::Stop() const {
  if (_state) _state->Stop();
}

// The result of `co_await`: false only when an awaited routine was aborted, true for every other
// wait.
bool Promise::Pause::await_resume() const {
  const Ref<RoutineState> awaited = std::move(state->awaited);
  return !awaited || awaited->status == Status::Finished;
}

Routine Promise::get_return_object() {
  Routine routine;
  routine._state = MakeRef<RoutineState>();
  _state = routine._state.Get();
  _state->frame = std::coroutine_handle<Promise>::from_promise(*this);
  return routine;
}

void Promise::unhandled_exception() {
  _state->status = Status::Aborted;
  Guarded([] { throw; });
}

Promise::Pause Promise::await_transform(NextFrame) { return _state->PauseUntil(Moment::Frame); }
Promise::Pause Promise::await_transform(NextFixedStep) { return _state->PauseUntil(Moment::FixedStep); }
Promise::Pause Promise::await_transform(EndOfFrame) { return _state->PauseUntil(Moment::EndOfFrame); }

Promise::Pause Promise::await_transform(WaitSeconds wait) {
  const Pause pause = _state->PauseUntil(Moment::Frame);
  // Two seconds asked for at time 10 give a wake time of 12, and the first frame at or past it
  // resumes the routine.
  _state->wakeTime = Time::Now() + wait.seconds;
  return pause;
}

Promise::Pause Promise::await_transform(WaitRealSeconds wait) {
  const Pause pause = _state->PauseUntil(Moment::Frame);
  _state->wakeRealTime = Time::RealTime() + wait.seconds;
  return pause;
}

Promise::Pause Promise::await_transform(const WaitUntil& wait) {
  Pause pause = _state->PauseUntil(Moment::Frame);
  _state->isDue = wait._isDone;
  // A routine that was stopped from inside must suspend here whatever the predicate would say, so
  // that `Resume` regains control and frees the frame.
  pause.ready = !_state->IsDone() && _state->isDue();
  return pause;
}

Promise::Pause Promise::await_transform(const Routine& awaited) {
  Pause pause = _state->PauseUntil(Moment::Frame);
  if (!awaited || _state->IsDone()) return pause;
  _state->awaited = awaited._state;
  // Only the first to await a fresh routine becomes its starter and is resumed directly; others
  // find out through `IsDue`.
  if (awaited._state->status == Status::Fresh) {
    awaited._state->starter = _state;
    Global<RoutineScheduler>().Start(awaited, *_state->owner);
  }
  pause.ready = !_state->IsDone() && awaited.IsDone();
  return pause;
}

RoutineScheduler::~RoutineScheduler() {
  for (size_t i = 0; i < _running.size(); ++i) _running[i]->Stop();
}

void RoutineScheduler::Start(const Routine& routine, Component& owner) {
  const Ref<RoutineState> state = routine._state;
  if (state->status != Status::Fresh) return;
  if (!owner._object || !owner._object->ActiveInHierarchy()) {
    Log::Error("A routine cannot start on the inactive object '{}'", owner.Name());
    state->Stop();
    return;
  }
  owner._hasRoutines = true;
  state->owner = &owner;
  state->status = Status::Running;
  // Listed before its first stretch runs, so the routine is already found by a `StopAllOf` called
  // from within it.
  _running.push_back(state);
  state->Resume();
}

void RoutineScheduler::StopAllOf(const Component& owner) {
  for (size_t i = 0, count = _running.size(); i < count; ++i) {
    if (_running[i]->owner == &owner) _running[i]->Stop();
  }
}

void RoutineScheduler::Run(Moment moment) {
  // Routines started during the pass are appended and lie beyond `count`, so they are not visited
  // in it. Indexing stays valid when the vector grows, and `state` refers to the routine, not to
  // its slot.
  for (size_t i = 0, count = _running.size(); i < count; ++i) {
    RoutineState& state = *_running[i];
    if (state.IsDue(moment)) state.Resume();
  }
  std::erase_if(_running, [](const Ref<RoutineState>& state) { return state->IsDone(); });
}

}  // namespace quorvel
