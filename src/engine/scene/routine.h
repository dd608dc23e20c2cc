#pragma once

#include <coroutine>
#include <functional>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class Component;
struct RoutineState;

/// What a routine can `co_await`, besides another routine.
struct NextFrame {};
struct NextFixedStep {};
/// After the cameras have drawn, before the picture is shown.
struct EndOfFrame {};
/// In scaled game time.
struct WaitSeconds {
  float seconds = 0;
};
struct WaitRealSeconds {
  float seconds = 0;
};
/// Asked at once, then once a frame. Name it before awaiting it when the lambda captures by value: GCC 12 frees such
/// captures twice when they are made inside a `co_await` expression.
class WaitUntil {
 public:
  template <class Predicate>
  explicit WaitUntil(Predicate isDone) : _isDone(std::move(isDone)) {}

 private:
  friend class Routine;
  std::function<bool()> _isDone;
};

/// A procedure that runs over several frames, and the handle of its run; copies share that run.
///
///     Routine Door::Open(float seconds) {  // take arguments by value
///       co_await WaitSeconds{seconds};
///       co_await Swing();                  // starts it if need be; gives false when it failed or was stopped
///     }
///     _opening = StartRoutine(Open(2));
///
/// Nothing runs until it is started. A failure is logged and ends only that routine. Stopping it runs the destructors
/// of its locals. A method of anything but the owning component should begin with `const Ref self(this);`.
class Routine {
 public:
  class promise_type;

  Routine() = default;
  Routine(std::nullptr_t) {}

  /// Whether this stands for a routine at all.
  explicit operator bool() const { return static_cast<bool>(_state); }
  bool IsRunning() const;
  /// Ended, failed or stopped.
  bool IsDone() const;
  /// Also stops the routine that it started by awaiting it. From inside itself, takes effect at the next `co_await`.
  void Stop() const;
  bool operator==(const Routine&) const = default;

 private:
  friend class RoutineScheduler;
  Ref<RoutineState> _state;
};

class Routine::promise_type {
 public:
  struct Pause {
    RoutineState* state;
    bool ready;

    bool await_ready() const { return ready; }
    void await_suspend(std::coroutine_handle<>) const {}
    bool await_resume() const;
  };

  Routine get_return_object();
  std::suspend_always initial_suspend() { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  Pause await_transform(NextFrame);
  Pause await_transform(NextFixedStep);
  Pause await_transform(EndOfFrame);
  Pause await_transform(WaitSeconds wait);
  Pause await_transform(WaitRealSeconds wait);
  Pause await_transform(const WaitUntil& wait);
  Pause await_transform(const Routine& awaited);

 private:
  RoutineState* _state = nullptr;
};

}  // namespace quorvel
