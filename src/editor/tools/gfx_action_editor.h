#pragma once

#include "core/application.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "foundation/singleton.h"

namespace quorvel {

class World;

/// The application of the action editor's scene, where designers preview skill and effect actions on models: the game's
/// resources, shaders, audio, a world and the Lua host (in editor mode), without the launcher, the client or a stage.
class GFXActionEditorRun final : public Singleton<GFXActionEditorRun>, public IApplication {
 public:
  bool Inited() const override { return _inited; }
  /// Starts the services; the shaders go on loading over the following frames.
  void Init() override;
  /// Releases the scripts, the world and the resources; `Inited` stays set, and audio, shaders and cameras stay.
  void Release() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override {}
  void OnFocus(bool) override {}
  void OnPause(bool) override {}
  void Tick1000ms(float) {}
  void Tick100ms(float) {}

  /// None until `Init`, and after `Release`: a released world is dropped so that nothing ticks it or hands it out.
  const Ref<World>& GetWorld() const { return _world; }

 private:
  Ref<World> _world;
  bool _inited = false;
};

/// Placed in the action editor's scene by the host editor, it plays the start-up component there: it forwards the
/// frame, late-frame, focus and pause steps to the current application once that is initialised. The fixed step is
/// not forwarded.
class GFXActionEditorMain : public Component {
 public:
  /// The current application, or none.
  static inline Ref<IApplication> application;

  /// Releases the current application, initialised or not, then makes `app` current and initialises it (unless none).
  static void ChangeApplication(Ref<IApplication> app);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnAppFocus(bool focused) override;
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;
  void OnDestroy() override;

  /// Releases an initialised application and clears it, so that quitting and destruction release it once.
  static void ReleaseApplication();
};

void DescribeGFXActionEditor(reflect::Registry& types);

}  // namespace quorvel
