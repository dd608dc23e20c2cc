/*
 * Gives scripts one table per reflected type and the metatable behind its instances. A key missing
 * from a class table reaches IndexClass, which binds the member and stores constants and methods
 * for later reads. Instances use two Lua closures per type, which ask BindInstanceMember about
 * keys they have not met. The bindings live in the machine's boundMembers, and the Kept::Classes
 * table links types and class tables in both directions. OpenClasses has to run first, as it keeps
 * the metatable and the accessor maker that PushClass and FillInstanceMetatable fetch.
 */
#include "engine/script/classes.h"

#include <algorithm>

#include "engine/reflect/registry.h"
#include "engine/script/calls.h"
#include "engine/script/wide_integer.h"

namespace quorvel::script {
namespace {

// In Lua, where the compiler can see through it: finding a method then costs next to nothing.
constexpr std::string_view kMakeAccessors = R"(
local bind = ...
local methods, getters, setters = {}, {}, {}
local function index(self, key)
  local method = methods[key]
  if method then return method end
  local getter = getters[key]
  if getter then return getter(self) end
  local bound, setter = bind(key)
  if setter then getters[key] = bound else methods[key] = bound end
  return index(self, key)
end
local function assign(self, key, value)
  local setter = setters[key]
  if not setter then
    local _
    _, setter = bind(key, true)
    setters[key] = setter
  end
  return setter(self, value)
end
return index, assign
)";

/// The visible members of that name, the most derived first. Only methods come in numbers.
std::vector<const Member*> Overloads(const TypeInfo& type, std::string_view name) {
  std::vector<const Member*> found;
  if (!type.Find(name)) return found;
  auto place = found.begin();
  for (const Member* member : type.Members()) {
    if (member->name != name || member->Has(reflect::kHidden)) continue;
    // A change of owner sends the insertion point back to the front, so a later owner's group
    // lands before the earlier ones while each group keeps its own order. Members A.f1, A.f2,
    // B.f3, B.f4 come out as f3, f4, f1, f2.
    if (!found.empty() && found.front()->owner != member->owner) place = found.begin();
    place = found.insert(place, member) + 1;
  }
  // The first entry decides: a field or property there hides everything behind it, while a method
  // there keeps only the other methods as its overloads.
  if (!found.empty() && !found.front()->IsMethod()) return {found.front()};
  std::erase_if(found, [](const Member* member) { return !member->IsMethod(); });
  return found;
}

// The closures made by PushBound hold the bare address of this element, so it must neither move
// nor go away while Lua can still call them.
BoundMember& Bind(Lua lua, const TypeInfo& type, std::string_view name, std::vector<const Member*> overloads) {
  return lua.machine.boundMembers.emplace_back(lua.machine, type, std::string(name), std::move(overloads));
}

// Fails instead of answering a binding without overloads, so callers may read overloads[0]
// unchecked. A key that gives no text is described in the message instead.
BoundMember& BindExisting(Lua lua, const TypeInfo& type, int key) {
  const std::string_view name = TextAt(lua, key);
  std::vector<const Member*> overloads = Overloads(type, name);
  if (overloads.empty())
    Fail<KeyFailure>("{} has no member '{}'", type.Name(), name.empty() ? Describe(lua, key) : name);
  return Bind(lua, type, name, std::move(overloads));
}

/// (key, forWriting) -> a method, or a getter and a setter.
int BindInstanceMember(Lua lua) {
  // Upvalue 1 is the machine, which PushFunction puts first, so the type given in
  // FillInstanceMetatable is upvalue 2.
  BoundMember& bound = BindExisting(lua, *static_cast<TypeInfo*>(lua_touserdata(lua, lua_upvalueindex(2))), 1);
  // A method asked for writing also takes the accessor path, because `assign` uses the second
  // result as its setter and would otherwise call nil.
  const bool isCalled = bound.overloads[0]->IsMethod() && !lua_toboolean(lua, 2);
  if (isCalled) {
    PushMethod(lua, bound);
    return 1;
  }
  // The getter goes first: `index` takes the presence of a second result as the sign that the
  // first must be called rather than handed out.
  PushBound(lua, &EnterBound<GetMember>, bound);
  PushBound(lua, &EnterBound<SetMember>, bound);
  return 2;
}

/// A struct needs no described constructor to be made empty or from a table of its fields.
int Construct(Lua lua, BoundMember& bound) {
  // Only the arguments are on the stack here, without the class: none asks for an empty struct,
  // and a single table gives its fields. A described constructor that fits the same arguments
  // still wins.
  const bool isPlain = lua_gettop(lua) == 0 || (lua_gettop(lua) == 1 && lua_istable(lua, 1));
  if (bound.type->kind == Kind::Struct && isPlain && !HasFittingOverload(lua, bound)) {
    Value made = Value::Default(*bound.type);
    if (lua_gettop(lua) == 1) Read(lua, 1, made.Content());
    bound.type->lifecycle->trivial ? PushCopy(lua, made.Content()) : PushOwned(lua, std::move(made));
    return 1;
  }
  // The list can be empty only for "New", which IndexClass binds without the check in
  // BindExisting.
  if (bound.overloads.empty()) Fail<CastFailure>("scripts cannot make one");
  return CallMember(lua, bound);
}

/// Lua hands the operand of a negation over twice.
int CallUnary(Lua lua, BoundMember& bound) {
  lua_settop(lua, 1);
  return CallMember(lua, bound);
}

const TypeInfo& RequireClass(Lua lua, int index) {
  const TypeInfo* type = ClassAt(lua, index);
  if (!type) Fail<CastFailure>("expected a class, got {}", Describe(lua, index));
  return *type;
}

/// Pushes the getter or the setter of a static member, which each class keeps in a table of its own.
void PushStaticAccessor(Lua lua, const TypeInfo& type, bool forWriting) {
  // Callers must have the class at index 1 and the key at index 2. Upvalue 2 maps a class to its
  // accessors, and the reading and the writing function each have their own such table, so getters
  // and setters never mix.
  lua_pushvalue(lua, 1);
  lua_rawget(lua, lua_upvalueindex(2));
  if (lua_isnil(lua, -1)) {
    lua_newtable(lua);
    lua_pushvalue(lua, 1);
    lua_pushvalue(lua, -2);
    lua_rawset(lua, lua_upvalueindex(2));
  }
  lua_pushvalue(lua, 2);
  lua_rawget(lua, -2);
  if (!lua_isnil(lua, -1)) return;

  BoundMember& bound = BindExisting(lua, type, 2);
  // This fails before anything is stored, so a refused name is checked again on its next use.
  if (!bound.overloads[0]->isStatic) Fail<KeyFailure>("{}.{} is not static", type.Name(), bound.name);
  PushBound(lua, forWriting ? &EnterBound<SetMember> : &EnterBound<GetMember>, bound);
  lua_pushvalue(lua, 2);
  lua_pushvalue(lua, -2);
  // The stack is now accessors, nil, function, key, function, which puts the accessor table at -5.
  // One copy of the function stays on top for the caller.
  lua_rawset(lua, -5);
}

/// What cannot change is kept in the class table, so it is looked up here only once.
int IndexClass(Lua lua) {
  if (!lua_istable(lua, 1)) return 0;
  const TypeInfo& type = RequireClass(lua, 1);
  const std::string_view name = TextAt(lua, 2);
  const Member* member = type.Find(name);
  if (const reflect::EnumEntry* entry = type.FindEntry(name)) {
    // An unsigned enum's entry is widened as unsigned, so a stored -1 becomes 18446744073709551615
    // instead of a negative number.
    PushInteger(lua, type.isSigned ? Wide{entry->value} : Wide{static_cast<uint64_t>(entry->value)});
  } else if (name == "New") {
    std::vector<const Member*> constructors = Overloads(type, name);
    // Inherited constructors are dropped, since they would make the base type and not this one. An
    // empty list is fine, as Construct handles it.
    std::erase_if(constructors, [&](const Member* made) { return *made->owner != type || !made->IsMethod(); });
    PushBound(lua, &EnterBound<Construct>, Bind(lua, type, name, std::move(constructors)));
  } else if (BoundMember* method = member && member->IsMethod() ? &BindExisting(lua, type, 2) : nullptr) {
    method->overloads[0]->IsMethod() ? PushMethod(lua, *method) : PushBound(lua, &EnterBound<GetMember>, *method);
  } else {
    // A static field can change, so only its getter is kept. The early return skips the store
    // below, which would freeze the first value read.
    PushStaticAccessor(lua, type, false);
    lua_call(lua, 0, 1);
    return 1;
  }
  lua_pushvalue(lua, 2);
  lua_pushvalue(lua, -2);
  // A raw store, because a plain one would run `__newindex` and end up in AssignInClass.
  lua_rawset(lua, 1);
  return 1;
}

int AssignInClass(Lua lua) {
  PushStaticAccessor(lua, RequireClass(lua, 1), true);
  // The nil takes the place of the object, as SetMember expects the value at index 2.
  lua_pushnil(lua);
  lua_pushvalue(lua, 3);
  lua_call(lua, 2, 0);
  return 0;
}

// The class is replaced by its "New" and the arguments stay where they are: class, 3, 4 becomes
// New, 3, 4, called with 3 - 1 = 2 arguments. The lookup honours `__index`, so the first call
// binds "New".
int CallClass(Lua lua) {
  lua_getfield(lua, 1, "New");
  lua_replace(lua, 1);
  lua_call(lua, lua_gettop(lua) - 1, 1);
  return 1;
}

int ClassToString(Lua lua) {
  PushText(lua, RequireClass(lua, 1).FullName());
  return 1;
}

// The share is looked at only for boxes that hold an object, so the kind of box must be tested
// first.
bool IsDestroyed(const Box& box) { return box.holds == Box::Holds::Object && !box.share->Get(); }

int InstanceToString(Lua lua) {
  const Box& box = RequireBox(lua, 1, Kind::Class, Kind::Struct);
  PushText(lua, IsDestroyed(box) ? fmt::format("destroyed {}", box.type->Name()) : box.Resolve().ToString());
  return 1;
}

/// Lua asks only when both are of one type.
int InstancesEqual(Lua lua) {
  const Box& a = RequireBox(lua, 1, Kind::Struct);
  lua_pushboolean(lua, a.Resolve().Equals(RequireBox(lua, 2, Kind::Struct).Resolve()));
  return 1;
}

int TypeOfValue(Lua lua) {
  const Box* box = BoxAt(lua, 1);
  const TypeInfo* type = box ? box->type : ClassAt(lua, 1);
  type ? PushClass(lua, *type) : lua_pushnil(lua);
  return 1;
}

// True for nil, for a missing argument and for a box whose object is gone. `x == nil` in Lua
// cannot tell the last case, as the box itself is still a value.
int IsNull(Lua lua) {
  const Box* box = BoxAt(lua, 1);
  lua_pushboolean(lua, lua_isnoneornil(lua, 1) || (box && IsDestroyed(*box)));
  return 1;
}

/// Sets `name` in the table on top of the stack to the class, unless it is taken.
void Offer(Lua lua, std::string_view name, const TypeInfo& type) {
  PushText(lua, name);
  // Raw access matters, as the table may be a class, whose `__index` raises an error for a name
  // that is not a member.
  lua_rawget(lua, -2);
  if (lua_isnil(lua, -1)) {
    PushText(lua, name);
    PushClass(lua, type);
    lua_rawset(lua, -4);
  }
  lua_pop(lua, 1);
}

/// Pushes the table of a dotted namespace, which may be a class; false when a script has put something else there.
bool PushNamespace(Lua lua, std::string_view path) {
  // Recurses to the globals and comes back down one name at a time: "A.B" enters "A" in the
  // globals, then "B" in that table. When it answers false, leftovers stay on the stack for the
  // caller to clear.
  if (path.empty()) {
    lua_pushvalue(lua, LUA_GLOBALSINDEX);
    return true;
  }
  const size_t dot = path.rfind('.');
  if (!PushNamespace(lua, dot == path.npos ? "" : path.substr(0, dot))) return false;
  // Without a dot, npos + 1 wraps to 0 and the whole path is the name.
  const std::string_view name = path.substr(dot + 1);
  // Offered before the lookup, so a type that encloses others gets its class table here and not a
  // plain one.
  if (const TypeInfo* outer = reflect::Types().Find(path)) Offer(lua, name, *outer);
  PushText(lua, name);
  lua_rawget(lua, -2);
  if (lua_isnil(lua, -1)) {
    lua_pop(lua, 1);
    lua_newtable(lua);
    PushText(lua, name);
    lua_pushvalue(lua, -2);
    lua_rawset(lua, -4);
  }
  lua_remove(lua, -2);
  return lua_istable(lua, -1);
}

}  // namespace

void OpenClasses(Lua lua) {
  if (luaL_loadbufferx(lua, kMakeAccessors.data(), kMakeAccessors.size(), kBindingChunk, "t") != 0) lua_error(lua);
  lua.machine.Keep(lua, Kept::MakeAccessors);

  lua_newtable(lua);
  SetFunctions(lua, {{"__call", &Enter<CallClass>}, {"__tostring", &Enter<ClassToString>}});
  for (const luaL_Reg& access : {luaL_Reg{"__index", &Enter<IndexClass>}, {"__newindex", &Enter<AssignInClass>}}) {
    // A fresh table for each of the two functions becomes the upvalue 2 that PushStaticAccessor
    // reads.
    lua_newtable(lua);
    PushFunction(lua, access.func, 1);
    lua_setfield(lua, -2, access.name);
  }
  // With this field set, a script's `getmetatable` gets false and its `setmetatable` on a class
  // fails.
  lua_pushboolean(lua, false);
  lua_setfield(lua, -2, "__metatable");
  lua.machine.Keep(lua, Kept::ClassMetatable);

  lua_pushvalue(lua, LUA_GLOBALSINDEX);
  SetFunctions(lua, {{"typeof", &Enter<TypeOfValue>}, {"IsNull", &Enter<IsNull>}, {"Int64", &Enter<MakeWideInteger>}});
  lua_pop(lua, 1);
}

void BindNewClasses(Lua lua) {
  // The count of bound types serves as the start of the new ones, which relies on the registry
  // only ever appending.
  const auto types = reflect::Types().All().subspan(lua.machine.boundTypes);
  lua.machine.boundTypes += types.size();
  const int top = lua_gettop(lua);
  for (const TypeInfo* type : types) {
    const size_t dot = type->FullName().rfind('.');
    if (PushNamespace(lua, dot == std::string::npos ? "" : type->FullName().substr(0, dot)))
      Offer(lua, type->Name(), *type);
    // Clears the namespace table, or whatever PushNamespace left when it gave up.
    lua_settop(lua, top);
  }
  // Short names last, so that they never take the place of a full one.
  lua_pushvalue(lua, LUA_GLOBALSINDEX);
  for (const TypeInfo* type : types) Offer(lua, type->Name(), *type);
  lua_pop(lua, 1);
}

void PushClass(Lua lua, const TypeInfo& type) {
  luaL_checkstack(lua, LUA_MINSTACK, "class");
  lua.machine.PushKept(lua, Kept::Classes);
  lua_pushlightuserdata(lua, const_cast<TypeInfo*>(&type));
  lua_rawget(lua, -2);
  if (lua_isnil(lua, -1)) {
    lua_pop(lua, 1);
    lua_newtable(lua);
    lua.machine.PushKept(lua, Kept::ClassMetatable);
    lua_setmetatable(lua, -2);
    // Two entries are stored, type to table and table to type. The first keeps one table per type,
    // so classes compare equal by identity; the second lets ClassAt recognise a class.
    lua_pushlightuserdata(lua, const_cast<TypeInfo*>(&type));
    lua_pushvalue(lua, -2);
    lua_rawset(lua, -4);
    lua_pushvalue(lua, -1);
    lua_pushlightuserdata(lua, const_cast<TypeInfo*>(&type));
    lua_rawset(lua, -4);
  }
  lua_remove(lua, -2);
}

const TypeInfo* ClassAt(Lua lua, int index) {
  if (lua_type(lua, index) == LUA_TSTRING) return reflect::Types().Find(TextAt(lua, index));
  if (!lua_istable(lua, index)) return nullptr;
  lua.machine.PushKept(lua, Kept::Classes);
  // The Classes table has just been pushed, so `index` must count from the bottom of the stack; a
  // negative one would now point elsewhere.
  lua_pushvalue(lua, index);
  lua_rawget(lua, -2);
  // An ordinary table has no entry, and the nil found for it turns into a null pointer.
  const auto* type = static_cast<const TypeInfo*>(lua_touserdata(lua, -1));
  lua_pop(lua, 2);
  return type;
}

void FillInstanceMetatable(Lua lua, const TypeInfo& type) {
  lua.machine.PushKept(lua, Kept::MakeAccessors);
  lua_pushlightuserdata(lua, const_cast<TypeInfo*>(&type));
  PushFunction(lua, &Enter<BindInstanceMember>, 1);
  // Each run of the kept chunk makes new method, getter and setter tables, so types do not share
  // cached members. Its results leave `assign` on top of `index`, hence `__newindex` is set first.
  lua_call(lua, 1, 2);
  lua_setfield(lua, -3, "__newindex");
  lua_setfield(lua, -2, "__index");

  SetFunctions(lua, {{"__tostring", &Enter<InstanceToString>}});
  if (type.kind == Kind::Struct) SetFunctions(lua, {{"__eq", &Enter<InstancesEqual>}});
  // Runs after the general `__eq` of structs is set, so that a described `__eq` replaces it.
  for (const char* name : {"__add", "__sub", "__mul", "__div", "__unm", "__eq", "__lt", "__le"}) {
    std::vector<const Member*> overloads = Overloads(type, name);
    if (overloads.empty() || !overloads[0]->IsMethod()) continue;
    const bool isUnary = name == std::string_view("__unm");
    PushBound(lua, isUnary ? &EnterBound<CallUnary> : &EnterBound<CallMember>,
              Bind(lua, type, name, std::move(overloads)));
    lua_setfield(lua, -2, name);
  }
}

}  // namespace quorvel::script
