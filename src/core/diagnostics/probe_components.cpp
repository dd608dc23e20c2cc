/*
 * Logs the moments of a scene object's life, and ticks a runner of idle objects from the frame
 * callback. The runner is filled once on creation. As the objects' ticks are empty, the time spent
 * is the runner's own.
 */
#include "core/diagnostics/probe_components.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

struct IdleTickable final : Object, ITickable {
  void Tick(float) override {}
  void TickSlow(float) override {}
  void TickVerySlow(float) override {}
};

}  // namespace

void InstanceMonitorScript::Trace(std::string_view moment) const {
  Log::Info("---------------SceneObject {}, name:{}, time = {}", moment, Name(), Time::Now());
}

void MBTickableRunnerTest::OnCreate() {
  Engine::SetTargetFrameRate(0);
  for (int id = 1; id <= 7; ++id) _runner.AddObject(*MakeRef<IdleTickable>());
}

void MBTickableRunnerTest::OnFrame() { _runner.Tick(Time::Delta()); }

void DescribeProbeComponents(reflect::Registry& types) {
  // The base is named as well, so both register as kinds of Component.
  types.Class<InstanceMonitorScript, Component>("InstanceMonitorScript");
  types.Class<MBTickableRunnerTest, Component>("MBTickableRunnerTest");
}

}  // namespace quorvel
