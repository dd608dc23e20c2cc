#pragma once

#include "foundation/singleton_component.h"

namespace quorvel {

class IRoutineExecutor {
 public:
  virtual ~IRoutineExecutor() = default;
  /// Runs the first step now, and gives the handle of the run.
  virtual Routine StartRoutine(Routine routine) = 0;
  virtual void StopRoutine(const Routine& routine) = 0;
};

/// Runs routines for code that is not a component. Releasing it stops them all.
class RoutineManager final : public SingletonComponent<RoutineManager>, public IRoutineExecutor {
 public:
  static Routine CreateRoutine(Routine routine) { return Instance().StartRoutine(std::move(routine)); }
  static void DestroyRoutine(const Routine& routine) { routine.Stop(); }

  Routine StartRoutine(Routine routine) override { return Component::StartRoutine(std::move(routine)); }
  void StopRoutine(const Routine& routine) override { routine.Stop(); }

 private:
  void OnSingletonRelease() override { StopAllRoutines(); }
};

}  // namespace quorvel
