#pragma once

#include <string_view>

#include "engine/base/lifetime/event.h"

namespace quorvel {

class ScriptState;

/// Called before each call from Lua into a described member, for profilers. The one set is `Global<ScriptHooks>()`.
struct ScriptHooks {
  using Plain = Callback<void(ScriptState&)>;
  using Named = Event<ScriptState&, std::string_view /*className*/, std::string_view /*memberName*/>;

  /// Each holds one listener; the named ones hold any number.
  Plain onCallFunction, onCallPropertyGet, onCallPropertySet;
  Named onCallFunctionWithCalssName, onCallPropertyGetWithCalssName, onCallPropertySetWithCalssName;
};

}  // namespace quorvel
