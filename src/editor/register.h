#pragma once

#include "engine/reflect/forward.h"

namespace quorvel {

/// Describes the stage editor's classes. Only the editor's host calls it, after `RegisterGame`; the brushes join here.
void RegisterEditor(reflect::Registry& types);

}  // namespace quorvel
