/*
 * Runs the action editor's services as an application and ties it to the life cycle of a scene
 * component. GFXActionEditorMain makes the GFXActionEditorRun singleton current on creation,
 * initialises it in the first frame and forwards later steps only while it reports Inited. The
 * current application is static, so all instances of the component share it.
 */
#include "editor/tools/gfx_action_editor.h"

#include "audio/audio_engine.h"
#include "camera/camera_manager.h"
#include "core/routine_manager.h"
#include "core/scripting/script_manager.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "graphics/shader_manager.h"
#include "resources/resource_manager.h"
#include "world/world.h"

namespace quorvel {

// The application

void GFXActionEditorRun::Init() {
  // Set before the services start, so a start that throws part of the way still counts as
  // initialised and ReleaseApplication still releases it.
  _inited = true;
  ResourceManager2::Instance();
  RoutineManager::CreateRoutine(ShaderManager::Instance().LoadShaders());
  AudioEngine::Init();
  _world = MakeRef<World>();
  ScriptManager::Instance().Init(true);
  CameraManager::Instance();
}

void GFXActionEditorRun::Release() {
  // The scripts go first, while the world still exists, and the resources last.
  ScriptManager::Instance().Release();
  // The member is emptied before the call, so code that asks for the world during its release
  // finds none.
  if (const Ref<World> world = std::exchange(_world, nullptr)) world->Release();
  // The check keeps a release without a resource manager from creating one just to release it.
  if (ResourceManager2::HasInstance()) ResourceManager2::Instance().Release();
}

// The world moves before the scripts, which therefore see this frame's state; LateUpdate keeps the
// same order.
void GFXActionEditorRun::Update() {
  if (_world) _world->Tick(Time::Delta());
  ScriptManager::Instance().Update();
}

void GFXActionEditorRun::LateUpdate() {
  if (_world) _world->LateUpdate();
  ScriptManager::Instance().LateUpdate();
}

// The scene component

void GFXActionEditorMain::ChangeApplication(Ref<IApplication> app) {
  if (const Ref<IApplication> old = std::exchange(application, nullptr)) old->Release();
  if (!app) return;
  // Made current before Init, so that code run during the start already finds it in `application`.
  application = std::move(app);
  application->Init();
}

void GFXActionEditorMain::ReleaseApplication() {
  // An application that was never initialised is neither released nor cleared here, unlike in
  // ChangeApplication.
  if (!application || !application->Inited()) return;
  const Ref<IApplication> released = std::exchange(application, nullptr);
  released->Release();
}

void GFXActionEditorMain::OnCreate() {
  Engine::SetRunsInBackground(true);
  GetSceneObject()->SurviveSceneLoads();
  application = &GFXActionEditorRun::Instance();
}

void GFXActionEditorMain::OnFirstFrame() {
  // ChangeApplication initialises what it is given, so an application set that way before the
  // first frame must not be started twice.
  if (application && !application->Inited()) application->Init();
}

void GFXActionEditorMain::OnFrame() {
  if (application && application->Inited()) application->Update();
}

void GFXActionEditorMain::OnLateFrame() {
  if (application && application->Inited()) application->LateUpdate();
}

void GFXActionEditorMain::OnAppFocus(bool focused) {
  if (application && application->Inited()) application->OnFocus(focused);
}

void GFXActionEditorMain::OnAppPause(bool paused) {
  if (application && application->Inited()) application->OnPause(paused);
}

void GFXActionEditorMain::OnAppQuit() { ReleaseApplication(); }

void GFXActionEditorMain::OnDestroy() { ReleaseApplication(); }

void DescribeGFXActionEditor(reflect::Registry& types) {
  using R = GFXActionEditorRun;
  types.Class<R>("GFXActionEditorRun")
      .StaticProperty("Instance", &R::Instance)
      .Property("Inited", &R::Inited)
      .Property("World", &R::GetWorld)
      .Method("Init", &R::Init)
      .Method("Release", &R::Release)
      .Method("Update", &R::Update)
      .Method("LateUpdate", &R::LateUpdate)
      .Method("FixedUpdate", &R::FixedUpdate)
      .Method("OnFocus", &R::OnFocus)
      .Method("OnPause", &R::OnPause)
      .Method("Tick1000ms", &R::Tick1000ms)
      .Method("Tick100ms", &R::Tick100ms);
  types
      .Class<GFXActionEditorMain, Component>("GFXActionEditorMain")
      // Scripts hand over only this editor's application, so any other reads as none.
      .StaticProperty("application",
                      [] { return dynamic_cast<GFXActionEditorRun*>(GFXActionEditorMain::application.Get()); })
      .StaticMethod("ChangeApplication", [](GFXActionEditorRun* app) {
        GFXActionEditorMain::ChangeApplication(app ? Ref<IApplication>(app) : nullptr);
      });
}

}  // namespace quorvel
