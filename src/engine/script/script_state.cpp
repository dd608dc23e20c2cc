#include "engine/script/script_state.h"

#include <algorithm>

#include "engine/platform/folders.h"
#include "engine/script/classes.h"
#include "engine/script/containers.h"
#include "engine/script/marshal.h"

extern "C" {
int luaopen_cjson(lua_State* thread);
int luaopen_cjson_safe(lua_State* thread);
int luaopen_socket_core(lua_State* thread);
}

namespace quorvel {
namespace {

using namespace script;

constexpr std::string_view kPrelude = R"(
local findModule, iterate, setUpvalue, ownedPath = ...
local type, tablePairs, tableIpairs = type, pairs, ipairs

function pairs(items)
  if type(items) == "userdata" then return iterate(items) end
  return tablePairs(items)
end
function ipairs(items)
  if type(items) == "userdata" then return iterate(items) end
  return tableIpairs(items)
end

package.loaders = {package.loaders[1], findModule}

-- Out goes whatever reaches raw memory or the binding's insides. A 64-bit literal loads the foreign function
-- interface once; this one does so before it is removed.
local _ = 1LL
local removed = package.loaded.ffi
package.loaded.ffi, package.loadlib, newproxy = nil
for _, name in tableIpairs {"ffi", "jit.util", "jit.profile", "string.buffer"} do package.preload[name] = nil end
debug.getregistry, debug.getmetatable, debug.setmetatable, debug.setfenv, debug.setlocal = nil
debug.setupvalue = setUpvalue

-- Files only inside the game's own folders, by the rule of the bound file members; no commands, no stray temporaries.
local open, lines, input, output = io.open, io.lines, io.input, io.output
local remove, rename, loadFile, doFile = os.remove, os.rename, loadfile, dofile
local function Owned(path, writes)
  if type(path) ~= "string" and type(path) ~= "number" then return path end
  return ownedPath(tostring(path), writes)
end
local function Refusal(path) return tostring(path) .. ": outside the game's folders" end
function io.open(path, mode)
  local owned = Owned(path, mode ~= nil and string.find(tostring(mode), "[wa+]") ~= nil)
  if owned == nil then return nil, Refusal(path) end
  return open(owned, mode)
end
function io.lines(path)
  if path == nil then return lines() end
  return lines(Owned(path, false) or error(Refusal(path), 2))
end
function io.input(file)
  if file ~= nil and type(file) ~= "userdata" then file = Owned(file, false) or error(Refusal(file), 2) end
  return input(file)
end
function io.output(file)
  if file ~= nil and type(file) ~= "userdata" then file = Owned(file, true) or error(Refusal(file), 2) end
  return output(file)
end
function os.remove(path)
  local owned = Owned(path, true)
  if owned == nil then return nil, Refusal(path) end
  return remove(owned)
end
function os.rename(from, to)
  local source, target = Owned(from, true), Owned(to, true)
  if source == nil or target == nil then return nil, Refusal(source == nil and from or to) end
  return rename(source, target)
end
function loadfile(path)
  if path == nil then return loadFile() end
  local owned = Owned(path, false)
  if owned == nil then return nil, Refusal(path) end
  return loadFile(owned)
end
function dofile(path)
  if path == nil then return doFile() end
  return doFile(Owned(path, false) or error(Refusal(path), 2))
end
io.popen, os.execute, os.tmpname = nil
return removed
)";

void LoadChunk(Lua lua, std::string_view source, const std::string& chunkName) {
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
  if (luaL_loadbuffer(lua, source.data(), source.size(), chunkName.c_str()) != 0) {
    throw ScriptFailure(std::string(TextAt(lua, -1)));
  }
}

/// Pushes the file's chunk, or else what there is to say about its absence.
bool LoadFile(Lua lua, std::string_view fileName) {
  const ScriptState& state = lua.machine.Owner();
  const std::optional<std::string> source = state.readFile ? state.readFile(fileName) : std::nullopt;
  if (source) {
    LoadChunk(lua, *source, fmt::format("@{}", fileName));
  } else {
    PushText(lua, state.describeMissingFile ? state.describeMissingFile(fileName) : "");
  }
  return source.has_value();
}

int FindModule(Lua lua) {
  std::string fileName(TextAt(lua, 1));
  std::ranges::replace(fileName, '.', '/');
  LoadFile(lua, fileName);
  return 1;
}

/// As `debug.setupvalue`, for Lua functions only: ours keep pointers in theirs.
int SetUpvalue(Lua lua) {
  if (!lua_isfunction(lua, 1) || lua_iscfunction(lua, 1)) FailMismatch(lua, 1, TypeOf<ScriptFunction>());
  lua_settop(lua, 3);
  lua_pushstring(lua, lua_setupvalue(lua, 1, static_cast<int>(lua_tointeger(lua, 2))));
  return 1;
}

/// The path inside the game's folders for `io` and `os`, or nil.
int OwnedPath(Lua lua) {
  const std::optional<std::string> owned =
      Folders::OwnedPath(TextAt(lua, 1), lua_toboolean(lua, 2) ? PathUse::Write : PathUse::Read);
  owned ? PushText(lua, *owned) : lua_pushnil(lua);
  return 1;
}

/// Calls the function on top of the stack, or under that many arguments.
Value CallForValue(Lua lua, int arguments) {
  lua_call(lua, arguments, 1);
  Value result;
  ReadResult(lua, lua_gettop(lua), reflect::ViewOf(result));
  return result;
}

/// Pops the opener.
void SetPreload(Lua lua, std::string_view name) {
  lua_getfield(lua, LUA_REGISTRYINDEX, "_PRELOAD");
  PushText(lua, name);
  lua_pushvalue(lua, -3);
  lua_settable(lua, -3);
  lua_pop(lua, 2);
}

int OpenThroughCallback(Lua lua) {
  lua_pushvalue(lua, lua_upvalueindex(2));
  lua_call(lua, 0, 1);
  return 1;
}

}  // namespace

ScriptState::ScriptState() : _machine(MakeRef<Machine>(*this)) {
  reflect::detail::CompleteTypeOf<ScriptTable>();
  reflect::detail::CompleteTypeOf<ScriptFunction>();
  Live().Run([this](Lua lua) {
    luaL_openlibs(lua);
    OpenClasses(lua);
    LoadChunk(lua, kPrelude, kBindingChunk);
    for (const lua_CFunction function :
         {&Enter<FindModule>, &Enter<IterateContainer>, &Enter<SetUpvalue>, &Enter<OwnedPath>}) {
      PushFunction(lua, function);
    }
    lua_call(lua, 4, 1);
    // LuaJIT reads a table of the removed library when it closes, so that library must never be collected.
    luaL_ref(lua, LUA_REGISTRYINDEX);

    const std::pair<const char*, View> events[]{{"UpdateEvent", reflect::ViewOf(onUpdate)},
                                                {"LateUpdateEvent", reflect::ViewOf(onLateUpdate)},
                                                {"FixedUpdateEvent", reflect::ViewOf(onFixedUpdate)}};
    for (const auto& [name, event] : events) {
      PushAddress(lua, event);
      lua_setglobal(lua, name);
    }
  });
  Preload("cjson", &luaopen_cjson);
  Preload("cjson.safe", &luaopen_cjson_safe);
  Preload("socket.core", &luaopen_socket_core);
  BindClasses();
}

ScriptState::~ScriptState() { Close(); }

void ScriptState::Close() {
  if (const Ref<Machine> machine = std::exchange(_machine, nullptr)) machine->Close();
}

Machine& ScriptState::Live() const {
  if (!_machine) Fail<NullFailure>("the Lua state has been closed");
  return *_machine;
}

void ScriptState::BindClasses() { Live().Run(&BindNewClasses); }

void ScriptState::Preload(std::string_view name, ModuleOpener open) {
  Live().Run([&](Lua lua) {
    lua_pushcfunction(lua, open);
    SetPreload(lua, name);
  });
}

void ScriptState::Preload(std::string_view name, Callback<ScriptTable()> open) {
  Live().Run([&](Lua lua) {
    Push(lua, reflect::ViewOf(open));
    PushFunction(lua, &Enter<OpenThroughCallback>, 1);
    SetPreload(lua, name);
  });
}

Value ScriptState::DoString(std::string_view source, std::string_view chunkName) {
  return Load(source, chunkName).Call<Value>();
}

Value ScriptState::DoFile(std::string_view fileName) {
  Value result;
  Live().Run([&](Lua lua) {
    if (!LoadFile(lua, fileName)) {
      throw ScriptFailure(fmt::format("cannot open {}: No such file or directory {}", fileName, TextAt(lua, -1)));
    }
    result = CallForValue(lua, 0);
  });
  return result;
}

Value ScriptState::Require(std::string_view moduleName) {
  return Globals().Function("require").Call<Value>(moduleName);
}

ScriptFunction ScriptState::Load(std::string_view source, std::string_view chunkName) {
  ScriptFunction chunk;
  Live().Run([&](Lua lua) {
    LoadChunk(lua, source, fmt::format("={}", chunkName));
    chunk = ScriptFunction(MakeRef<Anchor>(lua, 1));
  });
  return chunk;
}

ScriptTable ScriptState::Globals() {
  ScriptTable globals;
  Live().Run([&](Lua lua) { globals = ScriptTable(MakeRef<Anchor>(lua, LUA_GLOBALSINDEX)); });
  return globals;
}

ScriptTable ScriptState::NewTable() {
  ScriptTable table;
  Live().Run([&](Lua lua) {
    lua_newtable(lua);
    table = ScriptTable(MakeRef<Anchor>(lua, 1));
  });
  return table;
}

void ScriptState::DropReleased() {
  if (_machine) _machine->DropReleased();
}

void ScriptState::Collect() {
  const Ref<ScriptState> self = this;
  if (_machine) _machine->DropDestroyed();
  DropReleased();
  if (_machine) _machine->Run([](Lua lua) { lua_gc(lua, LUA_GCCOLLECT, 0); });
  DropReleased();
}

size_t ScriptState::MemoryBytes() const {
  return static_cast<size_t>(lua_gc(Native(), LUA_GCCOUNT, 0)) * 1024 + lua_gc(Native(), LUA_GCCOUNTB, 0);
}

std::string ScriptState::StackTrace() const {
  std::string trace;
  if (!_machine) return trace;
  _machine->Run([&](Lua lua) {
    luaL_traceback(lua, lua, nullptr, 1);
    trace = TextAt(lua, -1);
  });
  return trace;
}

void ScriptState::PushDecodedJson(std::string_view json) {
  const auto module = Require("cjson").As<ScriptTable>();
  // Kept in a table, since not every JSON value has a C++ form.
  const auto decoded =
      Load("local module, json = ... return {module, (module.decode(json))}").Call<ScriptTable>(module, json);
  const Lua lua{Live(), Native()};
  if (!lua_checkstack(lua, 3)) throw ScriptFailure("stack overflow");
  decoded.GetAnchor()->Push(lua);
  lua_rawgeti(lua, -1, 1);
  lua_rawgeti(lua, -2, 2);
  lua_remove(lua, -3);
}

lua_State* ScriptState::Native() const { return Live().Current(); }

}  // namespace quorvel
