#pragma once

#include "core/application.h"
#include "engine/base/lifetime/event.h"
#include "foundation/singleton.h"

namespace quorvel {

/// What the platform bridges ask of the services above them. The application fills each hook as the engine
/// starts; unset, a bridge does without.
struct SdkHooks : Singleton<SdkHooks> {
  /// A new launcher for the latest and the minimum version in the data. Unset, the run stays where it is.
  Callback<Ref<IApplication>(const MainState::ApplicationData& data)> makeLauncher;
};

}  // namespace quorvel
