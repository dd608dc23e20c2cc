/*
 * Makes the userdata through which scripts hold C++ values, and finds the value again on each use.
 * A new box starts empty in `PushBox`, with the metatable for its type; the caller then sets
 * `holds` once the payload is built, so the finalizer does not release what was never made.
 * `Resolve` returns the stored address of a value, asks the share for an object, and walks the
 * chain of parents for the rest. Metatables and the boxes of objects are kept in tables of the
 * machine, keyed by address.
 */
#include "engine/script/box.h"

#include <cstring>

#include "engine/reflect/storage.h"
#include "engine/script/classes.h"
#include "engine/script/containers.h"
#include "engine/script/marshal.h"
#include "engine/script/reach.h"
#include "engine/script/wide_integer.h"

namespace quorvel::script {
namespace {

using Holds = Box::Holds;

/// Lua aligns userdata to 8 bytes; values may need 16.
void* Payload(const Box& box) { return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(&box + 1) + 15) & ~15ULL); }

// Only for a box with a built `Value` in its payload: an object's share, an owned value or an
// entry's key. `Bytes` keeps raw memory there, and an address, member or item has no payload.
Value& HeldValue(const Box& box) { return *static_cast<Value*>(Payload(box)); }

int Finalize(Lua lua) {
  Box* box = BoxAt(lua, 1);
  if (!box) return 0;
  // A known box is recognised by its address alone, so it must be forgotten before Lua can give
  // that address to other userdata.
  lua.machine.ForgetBox(box);
  const Holds held = std::exchange(box->holds, Holds::Nothing);
  // A newer box may have taken over the share already, and its mark must stay.
  if (held == Holds::Object && box->share->lastBox == box) box->share->lastBox = nullptr;
  if (held == Holds::Object || held == Holds::Value || held == Holds::Entry) {
    lua.machine.Release(std::move(HeldValue(*box)));
  }
  return 0;
}

int FinalizeAtAnyDepth(lua_State* thread) { return Finalize({MachineOf(thread), thread}); }

void FillMetatable(Lua lua, const TypeInfo& type) {
  if (type.kind == Kind::Integer) {
    FillWideIntegerMetatable(lua);
  } else if (type.kind == Kind::Class || type.kind == Kind::Struct) {
    FillInstanceMetatable(lua, type);
  } else {
    FillContainerMetatable(lua, type.kind);
  }
  // Vectors and the like are made by the thousand, and userdata without a finalizer is much cheaper to collect.
  const bool isOnlyBytes = type.kind == Kind::Integer || (type.isCopied && type.lifecycle->trivial);
  if (!isOnlyBytes) {
    // Only the collector calls it: a script never finds it, not even on the stack.
    PushFunction(lua, &FinalizeAtAnyDepth);
    HideFromStack(lua, -1);
    lua_setfield(lua, -2, "__gc");
  }
  // `getmetatable` gives scripts false and `setmetatable` fails, so they can neither reach nor
  // replace the handlers.
  lua_pushboolean(lua, false);
  lua_setfield(lua, -2, "__metatable");
}

void PushMetatable(Lua lua, const TypeInfo& type) {
  lua.machine.PushKept(lua, Kept::Metatables);
  lua_pushlightuserdata(lua, const_cast<TypeInfo*>(&type));
  lua_rawget(lua, -2);
  if (lua_isnil(lua, -1)) {
    lua_pop(lua, 1);
    lua_newtable(lua);
    FillMetatable(lua, type);
    lua_pushlightuserdata(lua, const_cast<TypeInfo*>(&type));
    lua_pushvalue(lua, -2);
    // Stored only once it is filled, so a failure while filling leaves no half-made table for
    // later boxes.
    lua_rawset(lua, -4);
  }
  lua_remove(lua, -2);
}

Box& PushBox(Lua lua, const TypeInfo& type, size_t payload) {
  luaL_checkstack(lua, LUA_MINSTACK, "userdata");
  // The 8 spare bytes cover the rounding in `Payload`: a box that ends at 0x1028 has its payload
  // at 0x1030.
  auto* box = new (lua_newuserdata(lua, sizeof(Box) + (payload ? payload + 8 : 0)))
      Box{&lua.machine, &type, Holds::Nothing, false, false, {}, {}};
  // Both signs share one metatable, as Lua compares only values that have the same.
  PushMetatable(lua, type.kind == Kind::Integer ? TypeOf<int64_t>() : type);
  lua_setmetatable(lua, -2);
  return *box;
}

// Takes one step from the parent, which resolves itself first, so a chain is checked from its root
// on each use. An item past the end gives an empty view: index 2 of a list cut from three items to
// two fails `2 < 2`.
View Follow(const Box& box) {
  const View parent = box.parent ? box.parent->Resolve() : View();
  if (box.holds == Holds::Item) return box.index < parent.Count() ? parent.At(box.index) : View();
  if (box.holds == Holds::Entry) return parent.Find(HeldValue(box).Content());
  return box.member->function ? Referent(*box.member, parent) : box.member->At(parent);
}

}  // namespace

View Referent(const Member& member, const View& self) {
  const reflect::Function& getter = member.function;
  void* receiver = getter.receiver ? self.AddressAs(*getter.receiver) : nullptr;
  if (getter.receiver && !receiver) Fail<CastFailure>("expected {}", getter.receiver->Name());
  reflect::Scratch scratch;
  const View result = CallThunk(*getter.signature, getter.code, receiver, nullptr, scratch);
  // A result passed by copy, such as a pointer, may lie in `scratch`, which ends here, so only
  // what it points to is handed on.
  return getter.signature->result.passing == reflect::Passing::Copy ? result.Inner() : result;
}

View Box::Resolve() const {
  if (holds == Holds::Bytes || holds == Holds::Value || holds == Holds::Address) return {*type, address};
  if (holds == Holds::Object || holds == Holds::Nothing) {
    const Object* object = holds == Holds::Object ? share->Get() : nullptr;
    if (!object) Fail<NullFailure>("the {} has been destroyed", type->Name());
    return *object;
  }
  View view = Follow(*this);
  while (view && (view.Type().kind == Kind::Optional || view.Type().kind == Kind::Pointer)) view = view.Inner();
  if (!view) Fail<NullFailure>("the {} is no longer there", type->Name());
  return view;
}

View Box::ResolveForWriting() const {
  if (isConst) Fail<CastFailure>("this {} can only be read", type->Name());
  return Resolve();
}

Box& RequireBox(Lua lua, int index, Kind kind, Kind otherKind) {
  Box* box = BoxAt(lua, index);
  if (!box || (box->type->kind != kind && box->type->kind != otherKind)) {
    Fail<CastFailure>("called on {}; call a method with ':'", Describe(lua, index));
  }
  return *box;
}

void PushObject(Lua lua, Object& object) {
  luaL_checkstack(lua, LUA_MINSTACK, "userdata");
  lua.machine.PushKept(lua, Kept::Objects);
  PushObjectOf(lua, object, reflect::ClassOf(object), lua_gettop(lua));
  lua_replace(lua, -2);
}

void PushObjectOf(Lua lua, Object& object, const TypeInfo& type, int boxes) {
  lua_pushlightuserdata(lua, &object);
  lua_rawget(lua, boxes);
  auto* known = static_cast<Box*>(lua_touserdata(lua, -1));
  // The table goes by address, which a new object may have taken over from a destroyed one, so a
  // box is used again only if its share still stands for this object.
  if (!known || known->holds != Holds::Object || known->share->Peek() != &object) {
    lua_pop(lua, 1);
    Box& box = PushBox(lua, type, sizeof(Value));
    const Ref<ObjectShare> share = lua.machine.Share(object);
    new (Payload(box)) Value(share);
    box.share = share.Get();
    box.holds = Holds::Object;
    share->lastBox = &box;
    lua_pushlightuserdata(lua, &object);
    lua_pushvalue(lua, -2);
    lua_rawset(lua, boxes);
  } else if (known->type != &type) {
    // It was first seen while a base's constructor ran.
    known->type = &type;
    PushMetatable(lua, type);
    lua_setmetatable(lua, -2);
  }
}

void PushObjectBoxes(Lua lua) { lua.machine.PushKept(lua, Kept::Objects); }

void PushCopy(Lua lua, const View& value) {
  const size_t size = reflect::SizeOf(value.Type());
  if (!value.Type().lifecycle->trivial) return PushOwned(lua, Value(value));
  Box& box = PushBox(lua, value.Type(), size);
  box.address = std::memcpy(Payload(box), value.Address(), size);
  box.holds = Holds::Bytes;
}

void PushOwned(Lua lua, Value value) {
  Box& box = PushBox(lua, value.Type(), sizeof(Value));
  // The address is taken from the `Value` in its final place, as the parameter ends with this
  // call.
  box.address = (new (Payload(box)) Value(std::move(value)))->Content().Address();
  box.holds = Holds::Value;
}

void PushAddress(Lua lua, const View& value) {
  Box& box = PushBox(lua, value.Type(), 0);
  box.address = value.Address();
  box.holds = Holds::Address;
}

void PushRoute(Lua lua, const TypeInfo& type, const Route& route) {
  Box& box = PushBox(lua, type, route.step == Holds::Entry ? sizeof(Value) : 0);
  // The new box is already on the stack, so `route.parent` must count from the bottom; a negative
  // index would miss the parent.
  box.parent = route.parent ? BoxAt(lua, route.parent) : nullptr;
  box.isConst = route.isConst || (box.parent && box.parent->isConst);
  if (route.step == Holds::Member) box.member = route.member;
  if (route.step == Holds::Item) box.index = route.index;
  if (route.step == Holds::Entry) new (Payload(box)) Value(route.key);
  box.holds = route.step;
  if (!box.parent) return;

  // `box.parent` is a plain pointer that the collector cannot see. The environment table refers to
  // the parent and so keeps it alive as long as this box.
  lua_createtable(lua, 1, 0);
  lua_pushvalue(lua, route.parent);
  lua_rawseti(lua, -2, 1);
  lua_setfenv(lua, -2);
}

}  // namespace quorvel::script
