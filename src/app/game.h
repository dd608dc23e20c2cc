#pragma once

#include "core/ticking/tickable_runner.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

class World;

/// Owns the world and the scene-level managers, and offers the scripts a few maintenance operations.
class Game final : public Singleton<Game> {
 public:
  void Init();
  void Release();
  /// Stays true after `Release`.
  bool Inited() const { return _inited; }

  /// None outside `Init` ... `Release`.
  const Ref<World>& GetWorld() const { return _world; }

  void Tick(float deltaTime);
  void LateUpdate();
  void OnFocus(bool) {}
  void OnPause(bool) {}

  /// Scripts call it once they have taken over the screen from the launcher.
  void TakeOverFromLauncher();
  /// Drops every idle pooled object.
  void ClearForGC();
  void GameFuncShield(bool /*show*/) {}

  /// Scripts set and read it.
  bool GamePowerSaveModeStarted = false;

 private:
  Ref<World> _world;
  TickableRunner _tickableRunner;
  bool _inited = false;
};

void DescribeGame(reflect::Registry& types);

}  // namespace quorvel
