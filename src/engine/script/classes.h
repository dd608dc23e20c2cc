#pragma once

#include "engine/script/machine.h"

// A class is an empty Lua table until a script reaches into it; each member is bound on its first use.

namespace quorvel::script {

/// Sets up what all classes share, and the globals `typeof`, `IsNull` and `Int64`.
void OpenClasses(Lua lua);
/// Makes globals, under their full and short names, of the types that have none yet.
void BindNewClasses(Lua lua);

void PushClass(Lua lua, const TypeInfo& type);
/// The class that a class table or a name stands for, or null.
const TypeInfo* ClassAt(Lua lua, int index);

/// Fills the table on top of the stack.
void FillInstanceMetatable(Lua lua, const TypeInfo& type);

/// Whether scripts may assign it.
bool IsAssignable(const Member& member);
/// Converts before it writes, so a value that does not fit changes nothing.
void AssignMember(Lua lua, int index, const Member& member, const View& self);

}  // namespace quorvel::script
