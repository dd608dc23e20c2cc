#pragma once

#include <optional>

#include "engine/script/machine.h"

namespace quorvel::script {

/// Holds every signed and every unsigned 64-bit value.
__extension__ using Wide = __int128;

/// A number while Lua prints it exactly, which is up to 14 digits; else the one userdata of that value.
void PushInteger(Lua lua, Wide value);
/// From such userdata, a whole number or decimal text.
std::optional<Wide> WideAt(Lua lua, int index);

void FillWideIntegerMetatable(Lua lua);
/// The global `Int64(value)`.
int MakeWideInteger(Lua lua);

}  // namespace quorvel::script
