#pragma once

#include "core/application.h"
#include "core/ticking/tickable_runner.h"
#include "engine/base/lifetime/event.h"
#include "engine/scene/routine.h"
#include "foundation/singleton.h"

namespace quorvel {

/// The application that runs the game: it starts the services and the scripts over three frames or more, drives them,
/// and releases them. A failure while it starts is logged and leaves it uninitialised.
class Client final : public Singleton<Client>, public IApplication, public ITickable {
 public:
  bool Inited() const override { return _inited; }
  void Init() override;
  void Release() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnFocus(bool focus) override;
  void OnPause(bool pause) override;

  void Tick(float deltaTime) override;
  void TickSlow(float) override {}
  void TickVerySlow(float deltaTime) override;

  /// Raised in each start, once the resource manager has been made afresh.
  Event<> OnClientInit;
  /// The number of the device's `ProcessorArchitecture`, as of `Init`.
  int AndroidCPUArchType = 0;

 private:
  Routine Initialize();
  void InitResources();
  void InitGameAndScripts();

  bool _inited = false;
  TickableRunner _tickableRunner;
};

}  // namespace quorvel
