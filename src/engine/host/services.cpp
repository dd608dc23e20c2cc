/*
 * Starts the engine's services in a fixed order and ends them through `Engine::ShutDown`, both
 * when the object dies and when its start fails half way.
 */
#include "engine/host/services.h"

#include "engine/animation/register.h"
#include "engine/assets/register.h"
#include "engine/base/large_pages.h"
#include "engine/input/register.h"
#include "engine/panels/register.h"
#include "engine/particles/register.h"
#include "engine/physics/register.h"
#include "engine/platform/folders.h"
#include "engine/reflect/register.h"
#include "engine/reflect/registry.h"
#include "engine/render/register.h"
#include "engine/scene/engine.h"
#include "engine/scene/register.h"
#include "engine/scene/time.h"
#include "engine/sound/mixer.h"
#include "engine/sound/register.h"
#include "engine/video/register.h"
#include "engine/widgets/register.h"

namespace quorvel {
namespace {

/// Each describes its classes and adds its steps to the frame.
void RegisterServices(reflect::Registry& types) {
  RegisterReflect(types);
  RegisterSceneGraph(types);
  RegisterAssets(types);
  RegisterRender(types);
  RegisterInput(types);
  RegisterWidgets(types);
  RegisterPhysics(types);
  RegisterAnimation(types);
  RegisterParticles(types);
  RegisterSound(types);
  RegisterVideo(types);
  RegisterPanels(types);
}

}  // namespace

RunningEngine::RunningEngine(const EngineOptions& options) {
  LargePages::Start();
  try {
    // A length of 0 leaves time on the wall clock; `RunHost` passes 1/30 s for a headless run.
    Time::Drive(options.drivenFrameSeconds);
    RegisterServices(reflect::Types());
    Folders::Configure(options.content, options.home);
    Screen::Open(options.screen);
    // Only a run with a window asks for the speakers; an off-screen one passes false.
    Mixer::UseSpeakers(options.screen.device == ScreenDevice::Window);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the shut-down has to happen here
    // before the error goes on to the caller.
    Engine::ShutDown();
    throw;
  }
}

RunningEngine::~RunningEngine() { Engine::ShutDown(); }

}  // namespace quorvel
