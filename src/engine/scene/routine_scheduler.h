#pragma once

#include <vector>

#include "engine/scene/routine.h"

namespace quorvel {

/// Resumes the routines whose wait is over; private to this folder.
class RoutineScheduler {
 public:
  enum class Moment { Frame, FixedStep, EndOfFrame };

  ~RoutineScheduler();

  void Start(const Routine& routine, Component& owner);
  void StopAllOf(const Component& owner);
  void Run(Moment moment);

 private:
  std::vector<Ref<RoutineState>> _running;
};

}  // namespace quorvel
