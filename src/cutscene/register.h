#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

void RegisterCutscenes(reflect::Registry& types);

/// Fills the plug-in table; its top-level plug-ins are in the order of installation.
void ListCutscenePlugins();

/// Installs the object maker with every plug-in, unless there is one. Cutscenes cannot be read before.
void InstallCutscenePlugins();

}  // namespace quorvel
