#pragma once

#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// The places in a frame at which the engine's services run, in order.
enum class FramePhase {
  Input,
  /// Asynchronous loads finish.
  Loading,
  /// Pointer events reach the widgets.
  Events,
  /// Once in each fixed step, after the components' `OnFixedStep`.
  Physics,
  /// After `OnFrame` and the routines, before `OnLateFrame`.
  Animation,
  /// After `OnLateFrame`: particles, sound and video.
  Effects,
  Layout,
  Render,
  /// After the end-of-frame routines.
  Present,
  kCount
};

/// The frame loop and the state of the run. A service keeps its state in a `Global` and adds its steps at start-up.
class Engine {
 public:
  /// Steps of one phase run in the order they were added; a failure is logged and the frame goes on.
  static void AddStep(FramePhase phase, void (*step)());

  static void RunFrame();

  /// Tells the components, destroys the scene and frees every `Global`. The engine can then be started again.
  static void ShutDown();

  /// False in edit mode, where components still run but `Destroy` acts at once.
  static bool IsPlaying();
  /// A host editor leaves play mode while the user edits and enters it to play what they made; the game plays
  /// throughout. `ShutDown` brings play mode back.
  static void SetPlaying(bool playing);
  /// Whether a host editor runs the engine; false by default.
  static bool IsEditor();
  static void SetEditor(bool editor);
  /// Whether someone watches the run and can answer a question; a headless run has nobody. True by default.
  static bool IsAttended();
  static void SetAttended(bool attended);
  /// The box that a run nobody watches waits out before it answers the box by itself, or empty. The host paces those
  /// frames, counts them against its frame limit, and names this box when the limit ends the run.
  static const std::string& UnansweredBox();
  static void SetUnansweredBox(std::string text);

  /// Asks the host to stop after this frame. The first exit code that is not 0 stays.
  static void Quit(int exitCode = 0);
  static bool QuitRequested();
  static int ExitCode();
  /// True during `ShutDown`.
  static bool IsQuitting();

  /// Frames a second that the host aims for; 0 or less means no limit.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int rate);
  /// Whether frames go on while the window has no focus.
  static bool RunsInBackground();
  static void SetRunsInBackground(bool runs);

  static bool HasFocus();
  static void SetFocus(bool focused);
  static bool IsPaused();
  /// Focus is lost before a pause and comes back after it.
  static void SetPaused(bool paused);

  /// Raised by the platform, or by a test.
  static Event<>& LowMemory();
};

void DescribeEngine(reflect::Registry& types);

}  // namespace quorvel
