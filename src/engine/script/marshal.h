#pragma once

#include "engine/reflect/storage.h"
#include "engine/script/box.h"

// Values to and from the Lua stack. Every index is an absolute one.

namespace quorvel::script {

/// With a route, lists, maps, events and structs are pushed as live references; without, as copies.
void Push(Lua lua, const View& value, const Route* route = nullptr);

/// Converts a Lua value into `into`, which starts as a default value. Throws when it does not fit.
void Read(Lua lua, int index, const View& into);
View ReadNew(Lua lua, int index, const TypeInfo& type, reflect::Scratch& scratch);
/// Like `Read`, but nil leaves the default, and anything serves as a bool.
void ReadResult(Lua lua, int index, const View& into);

inline constexpr int kNoMatch = 1 << 20;

/// How far a Lua value is from being a `type`: 0 is exact. It looks only at the first item of a table.
int MatchCost(Lua lua, int index, const TypeInfo& type);

/// Whether nil means "none" for this type, and so is a value of its own.
bool IsNullable(const TypeInfo& type);

/// What the Lua value is, for messages.
std::string Describe(Lua lua, int index);
[[noreturn]] void FailMismatch(Lua lua, int index, const TypeInfo& wanted);

}  // namespace quorvel::script
