/*
 * Runs the program frame by frame and keeps the flags that hold for the whole run. Other systems
 * add steps to phases, and `RunFrame` weaves these with component passes and routines in a fixed
 * order. Changes of focus and pause are passed on to the created components of active objects.
 * `ShutDown` announces the end, empties the scene, releases the globals and puts the flags back to
 * their defaults.
 */
#include "engine/scene/engine.h"

#include "engine/base/large_pages.h"

#include "engine/reflect/registry.h"
#include "engine/render/quality.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_state.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

/// Outlives the globals, whose destructors still ask for it.
struct RunFlags {
  bool playing = true;
  bool editor = false;
  bool attended = true;
  // `Quit` only makes this request; `quitting` becomes true when `ShutDown` begins.
  bool quitRequested = false;
  bool quitting = false;
  bool runsInBackground = false;
  bool focused = true;
  bool paused = false;
  int exitCode = 0;
  int targetFrameRate = 60;
};
constinit RunFlags run;
/// Apart from the flags, which stay constant-initialised.
std::string unansweredBox;

struct EngineHooks {
  // One list for each phase, run in the order in which the steps were added.
  std::array<std::vector<void (*)()>, static_cast<size_t>(FramePhase::kCount)> steps;
  Event<> lowMemory;
};

void RunPhase(FramePhase phase) {
  const auto& steps = Global<EngineHooks>().steps[static_cast<size_t>(phase)];
  // A step may add another to its own phase. The index and the copied pointer survive the list
  // growing, and the new step still runs in this round.
  for (size_t i = 0; i < steps.size(); ++i) Guarded([step = steps[i]] { step(); });
}

void RunComponents(ComponentPass pass) {
  // Repeated ahead of each pass, so a component that went live during an earlier one gets its
  // first frame before it joins in.
  SceneState::Get().RunFirstFrames();
  SceneState::Get().RunPass(pass);
}

template <class Call>
void NotifyActiveObjects(const Call& call) {
  for (const Handle<Transform>& transform : Scene::FindAll<Transform>()) {
    // A callback may destroy objects further down the list, so each handle is checked when its
    // turn comes.
    if (transform) transform->GetSceneObject()->Notify(call, SceneObject::Audience::Created);
  }
}

}  // namespace

void Engine::AddStep(FramePhase phase, void (*step)()) {
  Global<EngineHooks>().steps[static_cast<size_t>(phase)].push_back(step);
}

void Engine::RunFrame() {
  using Moment = RoutineScheduler::Moment;
  RoutineScheduler& routines = Global<RoutineScheduler>();

  Time::BeginFrame();
  LargePages::Extend();
  RunPhase(FramePhase::Input);
  RunPhase(FramePhase::Loading);
  RunPhase(FramePhase::Events);
  SceneState::Get().RunFirstFrames();
  // This can run several times in a frame or not at all. Components act before physics, and
  // routines that wait for the step see its result.
  while (Time::NextFixedStep()) {
    RunComponents(ComponentPass::FixedStep);
    RunPhase(FramePhase::Physics);
    routines.Run(Moment::FixedStep);
  }
  RunComponents(ComponentPass::Frame);
  routines.Run(Moment::Frame);
  // Animation comes between the two passes, so `OnLateFrame` can correct the pose it has set
  // before anything is rendered.
  RunPhase(FramePhase::Animation);
  RunComponents(ComponentPass::LateFrame);
  RunPhase(FramePhase::Effects);
  RunPhase(FramePhase::Layout);
  RunPhase(FramePhase::Render);
  // These routines run after rendering but before the frame is presented.
  routines.Run(Moment::EndOfFrame);
  RunPhase(FramePhase::Present);
  SceneState::Get().EndFrame();
}

void Engine::ShutDown() {
  // Set first, so that quit and destroy callbacks can already ask `IsQuitting`.
  run.quitting = true;
  NotifyActiveObjects([](Component& component) { component.OnAppQuit(); });
  // Components go before the globals, because their teardown still uses the routine scheduler.
  SceneState::Get().DestroyAll();
  ReleaseGlobals();
  QualitySwitches::Reset();
  Time::Reset();
  // This also clears the exit code, so it must be read before shutting down.
  run = {};
  unansweredBox.clear();
}

bool Engine::IsPlaying() { return run.playing; }
void Engine::SetPlaying(bool playing) { run.playing = playing; }
bool Engine::IsEditor() { return run.editor; }
void Engine::SetEditor(bool editor) { run.editor = editor; }
bool Engine::IsAttended() { return run.attended; }
void Engine::SetAttended(bool attended) { run.attended = attended; }
const std::string& Engine::UnansweredBox() { return unansweredBox; }
void Engine::SetUnansweredBox(std::string text) { unansweredBox = std::move(text); }

void Engine::Quit(int exitCode) {
  run.quitRequested = true;
  // The first code other than 0 stays: `Quit(2)` then `Quit(5)` gives 2, but `Quit(0)` then
  // `Quit(3)` gives 3.
  if (run.exitCode == 0) run.exitCode = exitCode;
}
bool Engine::QuitRequested() { return run.quitRequested; }
int Engine::ExitCode() { return run.exitCode; }
bool Engine::IsQuitting() { return run.quitting; }

int Engine::TargetFrameRate() { return run.targetFrameRate; }
void Engine::SetTargetFrameRate(int rate) { run.targetFrameRate = rate; }
bool Engine::RunsInBackground() { return run.runsInBackground; }
void Engine::SetRunsInBackground(bool runs) { run.runsInBackground = runs; }

bool Engine::HasFocus() { return run.focused; }

void Engine::SetFocus(bool focused) {
  // Gaining focus also ends a pause. `SetPaused` then calls back here with the flag cleared, so
  // focus is announced after the resume.
  if (focused && run.paused) return SetPaused(false);
  if (std::exchange(run.focused, focused) == focused) return;
  NotifyActiveObjects([=](Component& component) { component.OnAppFocus(focused); });
}

bool Engine::IsPaused() { return run.paused; }

void Engine::SetPaused(bool paused) {
  if (run.paused == paused) return;
  // Focus is lost before the pause is announced, the reverse of the order when resuming.
  if (paused) SetFocus(false);
  // This has to change before `SetFocus(true)` below, or the two methods would keep calling each
  // other.
  run.paused = paused;
  NotifyActiveObjects([=](Component& component) { component.OnAppPause(paused); });
  if (!paused) SetFocus(true);
}

Event<>& Engine::LowMemory() { return Global<EngineHooks>().lowMemory; }

void DescribeEngine(reflect::Registry& types) {
  // Scripts can change the frame rate and ask to quit; the other properties have no setter.
  types.Class<Engine>("Engine")
      .StaticProperty("IsPlaying", &Engine::IsPlaying)
      .StaticProperty("IsEditor", &Engine::IsEditor)
      .StaticProperty("HasFocus", &Engine::HasFocus)
      .StaticProperty("TargetFrameRate", &Engine::TargetFrameRate, &Engine::SetTargetFrameRate)
      .StaticMethod("Quit", &Engine::Quit, Defaults(0));
}

}  // namespace quorvel
