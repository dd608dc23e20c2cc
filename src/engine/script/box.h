#pragma once

#include "engine/script/machine.h"

namespace quorvel::script {

/// The head of every userdata that the binding makes.
///
/// A box that looks into something else keeps the way there and never the address, so a list that has grown, an entry
/// that was erased or a destroyed object is found out on each use.
struct Box {
  enum class Holds : uint8_t {
    Object,   ///< `share`.
    Bytes,    ///< A trivial value behind the box.
    Value,    ///< Any other value, in the `Value` behind the box.
    Address,  ///< Something that outlives the machine.
    Member,   ///< `member` of `parent`; a static one has no parent.
    Item,     ///< Item `index` of `parent`.
    Entry,    ///< The entry of `parent` whose key is in the `Value` behind the box.
    Nothing,
  };

  /// What it stands for now; throws when that is gone.
  View Resolve() const;
  /// Like `Resolve`, and throws for what scripts may only read.
  View ResolveForWriting() const;
  /// Whether it owns its value, so that no call can move it.
  bool IsOwner() const { return holds == Holds::Bytes || holds == Holds::Value; }

  /// Tells our userdata from any other.
  const Machine* machine;
  const TypeInfo* type;
  Holds holds;
  bool isConst;
  /// For an object: whether Lua's share has let go of it, so that the box stands for nothing any more.
  bool isLetGo;
  union {
    ObjectShare* share;
    void* address;
    const Box* parent;
  };
  union {
    const Member* member;
    size_t index;
  };
};

/// The way from a box on the stack to a value inside it.
struct Route {
  Box::Holds step;
  /// The stack index of the box; 0 for a static member.
  int parent = 0;
  bool isConst = false;
  const Member* member = nullptr;
  size_t index = 0;
  View key;
};

inline Box* BoxAt(Lua lua, int index) {
  auto* box = static_cast<Box*>(lua_touserdata(lua, index));
  return box && lua_objlen(lua, index) >= sizeof(Box) && box->machine == &lua.machine ? box : nullptr;
}

/// Throws unless the value at `index` is a box of one of these kinds.
Box& RequireBox(Lua lua, int index, Kind kind, Kind otherKind = Kind::Void);

/// Always the same userdata for one object.
void PushObject(Lua lua, Object& object);
/// The same for an object whose class `ClassOf` gave, with room on the stack for three more values; `boxes` is the
/// index, or an upvalue's pseudo-index, of the table that `PushObjectBoxes` pushes.
void PushObjectOf(Lua lua, Object& object, const TypeInfo& type, int boxes);
/// The table of the boxes of objects by address, which is weak.
void PushObjectBoxes(Lua lua);
void PushCopy(Lua lua, const View& value);
void PushOwned(Lua lua, Value value);
void PushAddress(Lua lua, const View& value);
void PushRoute(Lua lua, const TypeInfo& type, const Route& route);

/// What a getter or a method without parameters points or refers to.
View Referent(const Member& member, const View& self);

}  // namespace quorvel::script
