/*
 * Describes the input types to the reflection registry and hooks input into the engine's frame.
 */
#include "engine/input/register.h"

#include "engine/base/lifetime/global.h"
#include "engine/input/input.h"
#include "engine/input/input_injector.h"
#include "engine/input/input_key.h"
#include "engine/input/input_state.h"
#include "engine/input/window_events.h"
#include "engine/reflect/registry.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

void BeginInputFrame() {
  // Polling comes first, so that events waiting now count in the frame that begins on the next
  // line. Without a window the frame still begins, with whatever is queued.
  if (Screen::DeviceKind() == ScreenDevice::Window) Global<WindowEvents>().Poll();
  Global<InputState>().BeginFrame(Time::UnscaledDelta());
}

}  // namespace

void RegisterInput(reflect::Registry& types) {
  DescribeInputKey(types);
  DescribeAnalogSource(types);
  DescribeInputRecords(types);
  DescribeInput(types);
  DescribeInputInjector(types);
  Engine::AddStep(FramePhase::Input, &BeginInputFrame);
}

}  // namespace quorvel
