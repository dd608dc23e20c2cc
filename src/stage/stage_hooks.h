#pragma once

#include <optional>

#include "engine/base/event.h"
#include "engine/base/global.h"
#include "engine/base/math.h"

namespace quorvel {

class GameScene;

/// What the stage and the scene ask of the services that build on them. Test a callback before calling it.
struct StageHooks {
  static StageHooks& Get() { return Global<StageHooks>(); }

  /// The height steps of the dynamic block on a floor of a cell, if there is one.
  Callback<std::optional<int>(int floor, int x, int z)> dynamicBlockHeight;
  Callback<std::optional<Vec3>()> hostPlayerPosition;
  /// Raised once the scene has its stage data, and once it has dropped its nodes.
  Event<GameScene&> sceneLoaded, sceneUnloaded;
  /// Raised by the stage manager: a load has been asked for, the stage has been built, it is about to go.
  Event<> stageRequested, stageBuilt, stageEnding;
};

}  // namespace quorvel
