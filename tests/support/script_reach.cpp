#include "support/script_reach.h"

#include <lua.hpp>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/script/reach.h"
#include "engine/script/script_state.h"

namespace quorvel::test {
namespace {

/// Walks what a script reaches from the globals, the modules that it can require, a socket of each kind, the
/// metatables of every value (those kept from scripts too, which they reach by indexing), each function's environment,
/// and every upvalue that `debug` still reads. Answers each function of C that it met, under
/// the first path it met it at.
constexpr std::string_view kWalk = R"(
local getmetatable = RawMetatable
RawMetatable = nil
local socket, json, safeJson = require "socket.core", require "cjson", require "cjson.safe"
local server = assert(socket.tcp())
assert(server:bind("127.0.0.1", 0))
assert(server:listen(1))
local client = assert(socket.tcp())
client:settimeout(1)
assert(client:connect(server:getsockname()))
local connected = assert(socket.udp())
assert(connected:setpeername("127.0.0.1", 9))
local sockets = {socket.tcp(), server, client, socket.udp(), connected}

local reached, seen = {}, {}
local visit
local function metatableOf(value, path)
  local metatable = getmetatable(value)
  if type(metatable) ~= "table" then return end
  if io.type(value) then path = "<file>" elseif tostring(value):find("^[tu][cd]p{") then path = "<socket>" end
  visit(metatable, path)
end
function visit(value, path)
  local kind = type(value)
  if kind == "string" or kind == "number" or kind == "boolean" or kind == "nil" then
    if kind == "string" then metatableOf(value, "<string>") end
    return
  end
  if seen[value] then return end
  seen[value] = true
  if kind == "function" then
    if debug.getinfo(value, "S").what == "C" then reached[path] = value end
    visit(getfenv(value), path .. "<environment>")
    for i = 1, debug.getupvalue and 255 or 0 do
      local name, upvalue = debug.getupvalue(value, i)
      if name == nil then break end
      visit(upvalue, path .. "<upvalue>")
    end
  elseif kind == "table" then
    for key, field in next, value do
      visit(key, path .. "<key>")
      visit(field, (path == "" and "" or path .. ".") .. tostring(key))
    end
  end
  metatableOf(value, path .. "<metatable>")
end
visit(_G, "")
for _, value in ipairs {"", 1, true, print, coroutine.create(print), io.stdout} do
  metatableOf(value, "<" .. type(value) .. ">")
end
for _, value in ipairs(sockets) do metatableOf(value) end
for _, each in ipairs(sockets) do each:close() end
return reached
)";

/// The list's place for the path that the walk met a function at.
std::string PlaceOf(std::string path) {
  constexpr std::pair<std::string_view, std::string_view> kAliases[] = {{"package.loaded.", ""},
                                                                        {"cjson.safe.", "cjson."},
                                                                        {"socket.core.", "socket."},
                                                                        {"<string>.__index.", "string."}};
  for (bool renamed = true; renamed;) {
    renamed = false;
    for (const auto& [alias, place] : kAliases) {
      if (!path.starts_with(alias)) continue;
      path = std::string(place) + path.substr(alias.size());
      renamed = true;
    }
  }
  return path;
}

const script::Reachable* Listed(std::string_view place) {
  for (const script::Reachable& reachable : script::LibraryReach()) {
    if (reachable.place == place) return &reachable;
  }
  return nullptr;
}

int RawMetatable(lua_State* thread) {
  if (!lua_getmetatable(thread, 1)) lua_pushnil(thread);
  return 1;
}

/// The machine that the engine's functions carry, which `load` has as any.
const void* MachineOf(lua_State* thread) {
  lua_getglobal(thread, "load");
  lua_getupvalue(thread, -1, 1);
  const void* machine = lua_touserdata(thread, -1);
  lua_pop(thread, 2);
  return machine;
}

}  // namespace

bool IsEngineFunction(ScriptState& state, lua_State* thread, int index) {
  if (!lua_iscfunction(thread, index) || !lua_getupvalue(thread, index, 1)) return false;
  const bool own = lua_touserdata(thread, -1) == MachineOf(state.Native());
  lua_pop(thread, 1);
  return own;
}

ScriptReach WalkReach(ScriptState& state) {
  lua_State* const thread = state.Native();
  const int top = lua_gettop(thread);
  lua_pushcfunction(thread, &RawMetatable);
  lua_setglobal(thread, "RawMetatable");
  // The walk's result goes through the globals, since a table of functions is no value of the binding's.
  state.DoString(fmt::format("WalkedReach = (function() {} end)()", kWalk), "reach walk");
  ScriptReach reach;
  lua_getglobal(thread, "WalkedReach");
  lua_pushnil(thread);
  lua_setglobal(thread, "WalkedReach");
  for (lua_pushnil(thread); lua_next(thread, -2); lua_pop(thread, 1)) {
    const std::string path = lua_tostring(thread, -2);
    const std::string place = PlaceOf(path);
    const bool own = IsEngineFunction(state, thread, -1);
    const script::Reachable* listed = Listed(place);
    reach.places.insert(place);
    reach.functions.insert(lua_topointer(thread, -1));
    if (!own && (!listed || listed->reach != script::Reach::Plain)) reach.unnamed.insert(path);
    if (listed && listed->reach == script::Reach::Removed) reach.unnamed.insert(path + " (removed)");
    // A place that the list calls plain holds the library's function as it is, not one of the engine's.
    if (own && listed && listed->reach == script::Reach::Plain) {
      reach.unnamed.insert(path + " (the engine's, listed as plain)");
    }
  }
  lua_settop(thread, top);
  return reach;
}

}  // namespace quorvel::test
