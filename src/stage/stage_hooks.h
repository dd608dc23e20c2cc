#pragma once

#include <optional>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "foundation/singleton.h"

namespace quorvel {

/// What the stage and the scene ask of the services that build on them. Test a callback before calling it.
struct StageHooks : Singleton<StageHooks> {
  /// The height steps of the dynamic block on a floor of a cell, if there is one.
  Callback<std::optional<int>(int floor, int x, int z)> dynamicBlockHeight;
  /// Raised by the stage manager: the stage has been built, it is about to go.
  Event<> stageBuilt, stageEnding;
};

}  // namespace quorvel
