#pragma once

#include "core/ticking/tickable_runner.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

/// Attach it to any scene object to trace that object's life in the log.
class InstanceMonitorScript final : public Component {
 private:
  void OnCreate() override { Trace("created"); }
  void OnFirstFrame() override { Trace("started"); }
  void OnDisable() override { Trace("disabled"); }
  void OnDestroy() override { Trace("destroyed"); }
  void Trace(std::string_view moment) const;
};

/// Lifts the frame-rate limit and ticks a runner of seven idle objects, to be looked at under a profiler.
class MBTickableRunnerTest final : public Component {
 private:
  void OnCreate() override;
  void OnFrame() override;

  TickableRunner _runner;
};

void DescribeProbeComponents(reflect::Registry& types);

}  // namespace quorvel
