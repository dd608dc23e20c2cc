#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterCutscenes(reflect::Registry& types);

/// Installs the object maker with every plug-in, unless there is one. Cutscenes cannot be read before.
void InstallCutscenePlugins();

}  // namespace quorvel
