#pragma once

#include <optional>

#include "core/application.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// The scripts' wrappers of the first publisher's SDK. `DescribeVLTXLuaTools` lists those with no SDK behind them.
struct VLTXLuaTools {
  /// Returns to the launcher in the next frame; the data are the latest and the minimum version of the login.
  static void ChangeApplication(std::optional<MainState::ApplicationData> application_data);
};

void DescribeVLTXLuaTools(reflect::Registry& types);

}  // namespace quorvel
