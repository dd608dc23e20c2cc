#include "engine/script/reach.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "engine/base/log.h"

namespace quorvel::script {
namespace {

using enum Reach;

// Lua reaching Lua again through C takes native stack that LuaJIT counts nowhere: each such function is counted, as
// the binding's own functions are. Removed are what reaches raw memory or the binding's insides (the foreign function
// interface, `debug`'s setters and the registry), what runs commands or ends the process with no release of the game,
// what makes files outside the game's folders, and what runs Lua with every hook off or waits for good: a hook, a
// handler of the virtual machine's events, `debug.debug`'s prompt, `module`'s option functions, called from C
// uncounted. A socket keeps its own descriptor: `setfd` would hand `close` and `send` any of the process's.
// Whatever waits is held to the call's time: `sleep`, `select`, and each socket's methods that wait on a peer, whose
// timeout is for ever unless a script says otherwise; `connect` of the module connects through such a method. What
// looks a name up ends on its own. `os.setlocale` only answers, as the locale is the whole process's.
// A table, each family of places on lines of its own.
// clang-format off
constexpr Reachable kReach[] = {
    // The globals of the base library.
    {"_G", Plain}, {"assert", Plain}, {"collectgarbage", Plain}, {"dofile", Own}, {"error", Plain}, {"gcinfo", Plain},
    {"getfenv", Plain}, {"getmetatable", Plain}, {"ipairs", Own}, {"load", Own}, {"loadfile", Own},
    {"loadstring", Own}, {"module", Removed}, {"newproxy", Removed}, {"next", Plain}, {"pairs", Own},
    {"pcall", Plain}, {"print", Own}, {"rawequal", Plain}, {"rawget", Plain}, {"rawset", Plain},
    {"require", Counted}, {"select", Plain}, {"setfenv", Plain}, {"setmetatable", Plain}, {"tonumber", Plain},
    {"tostring", Plain}, {"type", Plain}, {"unpack", Plain}, {"xpcall", Plain},
    // The libraries.
    {"bit", Plain}, {"bit.arshift", Plain}, {"bit.band", Plain}, {"bit.bnot", Plain}, {"bit.bor", Plain},
    {"bit.bswap", Plain}, {"bit.bxor", Plain}, {"bit.lshift", Plain}, {"bit.rol", Plain}, {"bit.ror", Plain},
    {"bit.rshift", Plain}, {"bit.tobit", Plain}, {"bit.tohex", Plain},
    {"coroutine", Plain}, {"coroutine.create", Plain}, {"coroutine.isyieldable", Plain},
    {"coroutine.resume", Counted}, {"coroutine.running", Plain}, {"coroutine.status", Plain},
    {"coroutine.wrap", Makes}, {"coroutine.yield", Plain},
    {"debug", Plain}, {"debug.traceback", Plain}, {"debug.getinfo", Own}, {"debug.debug", Removed},
    {"debug.getfenv", Removed}, {"debug.gethook", Removed}, {"debug.getlocal", Removed},
    {"debug.getmetatable", Removed}, {"debug.getregistry", Removed}, {"debug.getupvalue", Removed},
    {"debug.setfenv", Removed}, {"debug.sethook", Removed}, {"debug.setlocal", Removed},
    {"debug.setmetatable", Removed}, {"debug.setupvalue", Removed}, {"debug.upvalueid", Removed},
    {"debug.upvaluejoin", Removed},
    {"io", Plain}, {"io.close", Own}, {"io.flush", Own}, {"io.input", Own}, {"io.lines", Own}, {"io.open", Own},
    {"io.output", Own}, {"io.popen", Removed}, {"io.read", Own}, {"io.tmpfile", Removed}, {"io.type", Plain},
    {"io.write", Own},
    {"jit", Plain}, {"jit.attach", Removed}, {"jit.flush", Plain}, {"jit.off", Plain}, {"jit.on", Own},
    {"jit.opt", Plain}, {"jit.opt.start", Plain}, {"jit.security", Plain}, {"jit.status", Plain},
    {"math", Plain}, {"math.abs", Plain}, {"math.acos", Plain}, {"math.asin", Plain}, {"math.atan", Plain},
    {"math.atan2", Plain}, {"math.ceil", Plain}, {"math.cos", Plain}, {"math.cosh", Plain}, {"math.deg", Plain},
    {"math.exp", Plain}, {"math.floor", Plain}, {"math.fmod", Plain}, {"math.frexp", Plain}, {"math.ldexp", Plain},
    {"math.log", Plain}, {"math.log10", Plain}, {"math.max", Plain}, {"math.min", Plain}, {"math.modf", Plain},
    {"math.pow", Plain}, {"math.rad", Plain}, {"math.random", Plain}, {"math.randomseed", Plain},
    {"math.sin", Plain}, {"math.sinh", Plain}, {"math.sqrt", Plain}, {"math.tan", Plain}, {"math.tanh", Plain},
    {"os", Plain}, {"os.clock", Plain}, {"os.date", Plain}, {"os.difftime", Plain}, {"os.execute", Removed},
    {"os.exit", Removed}, {"os.getenv", Own}, {"os.remove", Own}, {"os.rename", Own}, {"os.setlocale", Own},
    {"os.time", Counted}, {"os.tmpname", Removed},
    {"package", Plain}, {"package.loaded", Plain}, {"package.loaders", Plain}, {"package.loaders.1", Counted},
    {"package.loaders.2", Own}, {"package.loadlib", Removed}, {"package.preload", Plain},
    {"package.searchpath", Own}, {"package.seeall", Removed},
    {"string", Plain}, {"string.byte", Plain}, {"string.char", Plain}, {"string.dump", Plain}, {"string.find", Own},
    {"string.format", Counted}, {"string.gmatch", Own}, {"string.gsub", Own}, {"string.len", Plain},
    {"string.lower", Plain}, {"string.match", Own}, {"string.rep", Plain}, {"string.reverse", Plain},
    {"string.sub", Plain}, {"string.upper", Plain},
    {"table", Plain}, {"table.concat", Plain}, {"table.foreach", Counted}, {"table.foreachi", Counted},
    {"table.getn", Plain}, {"table.insert", Plain}, {"table.maxn", Plain}, {"table.move", Plain},
    {"table.remove", Plain}, {"table.sort", Counted},
    // The libraries again, as modules loaded and to load.
    {"package.loaded._G", Plain}, {"package.loaded.bit", Plain}, {"package.loaded.coroutine", Plain},
    {"package.loaded.debug", Plain}, {"package.loaded.io", Plain}, {"package.loaded.jit", Plain},
    {"package.loaded.jit.opt", Plain}, {"package.loaded.math", Plain}, {"package.loaded.os", Plain},
    {"package.loaded.package", Plain}, {"package.loaded.string", Plain}, {"package.loaded.table", Plain},
    {"package.loaded.ffi", Removed}, {"package.preload.ffi", Removed}, {"package.preload.jit.util", Removed},
    {"package.preload.jit.profile", Removed}, {"package.preload.string.buffer", Removed},
    {"package.preload.table.new", Plain}, {"package.preload.table.clear", Plain},
    // Metatables: strings', and files' (which is its own `__index`).
    {"<string>.__index", Plain},
    {"<file>.__gc", Own}, {"<file>.__index", Plain}, {"<file>.__tostring", Plain}, {"<file>.close", Own},
    {"<file>.flush", Own}, {"<file>.lines", Own}, {"<file>.read", Own}, {"<file>.seek", Plain},
    {"<file>.setvbuf", Own}, {"<file>.write", Own},
    // What calls answer, where it is the library's: the iterators of a table's `ipairs`, of `string.gmatch`, of
    // `io.lines` and of a file's `lines`, none of which calls Lua.
    {"ipairs()", Plain}, {"string.gmatch()", Plain}, {"io.lines()", Plain}, {"<file>.lines()", Plain},
    // The JSON module, and its safe variant, which has the same places.
    {"cjson.decode", Plain}, {"cjson.decode_invalid_numbers", Plain}, {"cjson.decode_max_depth", Plain},
    {"cjson.encode", Own}, {"cjson.encode_invalid_numbers", Plain}, {"cjson.encode_keep_buffer", Plain},
    {"cjson.encode_max_depth", Plain}, {"cjson.encode_number_precision", Plain},
    {"cjson.encode_sparse_array", Plain}, {"cjson.new", Removed},
    // The socket module's core, and the metatables of its sockets, whose methods are their `__index`.
    {"socket.__unload", Plain}, {"socket.connect", Own}, {"socket.dns", Plain}, {"socket.dns.getaddrinfo", Plain},
    {"socket.dns.gethostname", Plain}, {"socket.dns.getnameinfo", Plain}, {"socket.dns.tohostname", Plain},
    {"socket.dns.toip", Plain}, {"socket.gettime", Plain}, {"socket.newtry", Makes}, {"socket.protect", MakesCatching},
    // `select` calls the `getfd` and `dirty` of each entry of its sets from C; `setoption` reads the fields of a table
    // that it is given as a linger or a membership, and the first loader those of `package.preload`, with their
    // `__index`.
    {"socket.select", Counted, -3}, {"socket.skip", Plain}, {"socket.sleep", Waits, 1}, {"socket.tcp", Plain},
    {"socket.tcp4", Plain}, {"socket.tcp6", Plain}, {"socket.udp", Plain}, {"socket.udp4", Plain},
    {"socket.udp6", Plain},
    {"<socket>.__index", Plain}, {"<socket>.__tostring", Plain},
    {"<socket>.__index.bind", Plain}, {"<socket>.__index.dirty", Plain},
    {"<socket>.__index.getfamily", Plain}, {"<socket>.__index.getfd", Plain}, {"<socket>.__index.getoption", Plain},
    {"<socket>.__index.getpeername", Plain}, {"<socket>.__index.getsockname", Plain},
    {"<socket>.__index.getstats", Plain}, {"<socket>.__index.gettimeout", Plain}, {"<socket>.__index.listen", Plain},
    {"<socket>.__index.setfd", Removed}, {"<socket>.__index.setoption", Counted},
    {"<socket>.__index.setpeername", Plain}, {"<socket>.__index.setsockname", Plain},
    {"<socket>.__index.setstats", Plain}, {"<socket>.__index.settimeout", Plain},
    {"<socket>.__index.shutdown", Plain},
    // What waits for a peer, its data or room to send.
    {"<socket>.__index.accept", WaitsOnSocket}, {"<socket>.__index.connect", WaitsOnSocket},
    {"<socket>.__index.receive", WaitsOnSocket}, {"<socket>.__index.receivefrom", WaitsOnSocket},
    {"<socket>.__index.send", WaitsOnSocket}, {"<socket>.__index.sendto", WaitsOnSocket},
    // A close may linger to send what the socket holds, as long as a script set.
    {"<socket>.__gc", ClosesSocket}, {"<socket>.__index.close", ClosesSocket},
};
// clang-format on

/// The classes of the socket module's sockets, each a metatable in the registry.
constexpr const char* kSocketClasses[] = {"tcp{master}", "tcp{client}", "tcp{server}", "udp{connected}",
                                          "udp{unconnected}"};

const Reachable* Find(std::string_view place) {
  static const auto* const places = [] {
    auto* found = new std::unordered_map<std::string_view, const Reachable*>();
    for (const Reachable& reachable : kReach) found->emplace(reachable.place, &reachable);
    return found;
  }();
  const auto found = places->find(place);
  return found != places->end() ? found->second : nullptr;
}

/// Where the library's functions that a script must not reach are kept: a table of their tokens, each an upvalue of
/// the function that stands in for one, and a table of the functions themselves, to know them by.
char tokensKey, hiddenKey;

/// Pushes the table kept under `key`, weak in its keys, making it on first use.
void PushStore(lua_State* thread, char* key) {
  lua_pushlightuserdata(thread, key);
  lua_rawget(thread, LUA_REGISTRYINDEX);
  if (!lua_isnil(thread, -1)) return;
  lua_pop(thread, 1);
  lua_newtable(thread);
  lua_createtable(thread, 0, 1);
  lua_pushliteral(thread, "k");
  lua_setfield(thread, -2, "__mode");
  lua_setmetatable(thread, -2);
  lua_pushlightuserdata(thread, key);
  lua_pushvalue(thread, -2);
  lua_rawset(thread, LUA_REGISTRYINDEX);
}

void MarkHidden(lua_State* thread, int function) {
  PushStore(thread, &hiddenKey);
  lua_pushvalue(thread, function);
  lua_pushboolean(thread, 1);
  lua_rawset(thread, -3);
  lua_pop(thread, 1);
}

bool IsHidden(lua_State* thread, int value) {
  if (!lua_iscfunction(thread, value)) return false;
  value = value < 0 ? lua_gettop(thread) + value + 1 : value;
  PushStore(thread, &hiddenKey);
  lua_pushvalue(thread, value);
  lua_rawget(thread, -2);
  const bool hidden = lua_toboolean(thread, -1) != 0;
  lua_pop(thread, 2);
  return hidden;
}

/// Pushes the library's function of the running stand-in, from its token.
void PushHiddenOfCaller(Lua lua) {
  PushStore(lua, &tokensKey);
  lua_pushvalue(lua, lua_upvalueindex(2));
  lua_rawget(lua, -2);
  lua_remove(lua, -2);
}

/// Holds the argument that gives the seconds to wait to what the call from the engine has left. A negative `at`: the
/// argument is `-at`, and its absence, or a negative value, waits for good.
void HoldToTimeLeft(Lua lua, int at) {
  const std::optional<double> left = lua.machine.SecondsLeft();
  if (!left) return;
  const bool forEver = at < 0;
  at = std::abs(at);
  if (lua_gettop(lua) < at) lua_settop(lua, at);
  const bool given = lua_isnumber(lua, at) != 0;
  const double seconds = given ? lua_tonumber(lua, at) : 0;
  if ((given && seconds > *left) || (forEver && (!given || seconds < 0))) {
    lua_pushnumber(lua, *left);
    lua_replace(lua, at);
  }
}

/// In place of the error at 1, which the library's function raised itself, the error that the library makes when a
/// script calls that function: named as the script called its stand-in, at level `standIn`, and placed at the
/// stand-in's caller.
void PlaceAsCalledByScript(lua_State* thread, int standIn) {
  std::string_view message = TextAt(thread, 1);
  lua_Debug called;
  if (!lua_getstack(thread, standIn, &called) || !lua_getinfo(thread, "n", &called)) return;
  int argument = 0, read = 0;
  if (std::sscanf(message.data(), "bad argument #%d to '?' (%n", &argument, &read) == 1 && read > 0) {
    // The library's own rule for a method: its receiver is not counted.
    const char* name = called.name ? called.name : "?";
    const bool method = called.namewhat && std::string_view(called.namewhat) == "method";
    const std::string reason(message.substr(static_cast<size_t>(read)));
    if (method && argument == 1) {
      lua_pushfstring(thread, "calling '%s' on bad self (%s", name, reason.c_str());
    } else {
      lua_pushfstring(thread, "bad argument #%d to '%s' (%s", method ? argument - 1 : argument, name, reason.c_str());
    }
    lua_replace(thread, 1);
  }
  luaL_where(thread, standIn + 1);
  lua_insert(thread, 1);
  lua_concat(thread, 2);
}

int CallHidden(Lua lua);

/// Whether the function at `index` is a stand-in that calls the library's function protected, through `CallHidden`,
/// and raises what it raised again.
bool IsCallingStandIn(lua_State* thread, int index) { return lua_tocfunction(thread, index) == &Enter<CallHidden>; }

/// How the function on top of the stack, at `level`, is called.
enum class Called {
  /// Not by a stand-in.
  Otherwise,
  /// As the library's function of the stand-in at the next level out, which may catch what its callbacks raise.
  ByStandIn,
  /// So, and the function passes on what its callbacks raise.
  ByStandInPassingOn,
};

Called HowCalled(lua_State* thread, int level) {
  lua_Debug caller;
  if (!lua_getstack(thread, level + 1, &caller) || !lua_getinfo(thread, "f", &caller)) return Called::Otherwise;
  Called called = Called::Otherwise;
  if (IsCallingStandIn(thread, -1) && lua_getupvalue(thread, -1, 2)) {
    PushStore(thread, &tokensKey);
    lua_insert(thread, -2);
    lua_rawget(thread, -2);
    if (lua_rawequal(thread, -1, -4)) {
      lua_getupvalue(thread, -3, 6);
      called = lua_toboolean(thread, -1) ? Called::ByStandInPassingOn : Called::ByStandIn;
      lua_pop(thread, 1);
    }
    lua_pop(thread, 2);
  }
  lua_pop(thread, 1);
  return called;
}

/// Where the library's `xpcall` is kept, once the state has seen that it holds its handler as the first value of its
/// frame, where `PushHandlerOfCatcher` reads it; and its `pcall`.
char xpcallKey, pcallKey;

/// The handler that takes the place of a script's handler of `xpcall` once that has run: it passes on what the
/// script's answered.
int PassOn(lua_State* thread) {
  lua_settop(thread, 1);
  return 1;
}

/// Called by the library's `xpcall` with `PassOn` as the handler: whether that handler is the first value of the
/// xpcall's frame.
int ProbeXpcallFrame(lua_State* thread) {
  lua_Debug frame;
  bool kept = false;
  if (lua_getstack(thread, 1, &frame) && lua_getlocal(thread, &frame, 1)) {
    kept = lua_tocfunction(thread, -1) == &PassOn;
    lua_pop(thread, 1);
  }
  lua_pushboolean(thread, kept);
  return 1;
}

/// Keeps the library's `xpcall` where `PushHandlerOfCatcher` looks for it, if it holds its handler where that reads it.
void KeepXpcall(Lua lua) {
  lua_pushlightuserdata(lua, &pcallKey);
  lua_getglobal(lua, "pcall");
  lua_rawset(lua, LUA_REGISTRYINDEX);
  lua_getglobal(lua, "xpcall");
  lua_pushvalue(lua, -1);
  lua_pushcfunction(lua, &ProbeXpcallFrame);
  lua_pushcfunction(lua, &PassOn);
  lua_call(lua, 2, 2);
  if (lua_toboolean(lua, -1)) {
    lua_pushlightuserdata(lua, &xpcallKey);
    lua_pushvalue(lua, -4);
    lua_rawset(lua, LUA_REGISTRYINDEX);
  }
  lua_pop(lua, 3);
}

/// What an error being raised meets first on its way out.
struct Catcher {
  /// The level of the script's `xpcall` that catches it, whose handler is pushed; 0 where it is another.
  int xpcall = 0;
  /// Whether a script catches it: its `pcall` or `xpcall`, or a function that a library made, which may.
  bool script = false;
};

/// Finds what the error being raised at level `from` reaches first: the script's `xpcall`, whose handler it pushes,
/// the library's `pcall`, a function of C that may catch it, or nothing. Up to the stand-in whose handler runs,
/// nothing catches the error, as that stand-in's is the innermost protected call. From there it passes unchanged
/// through Lua's functions, through the stand-ins that call the library's functions protected and raise their errors
/// again, and through those of the functions that pass on what their callbacks raise.
Catcher PushHandlerOfCatcher(lua_State* thread, int from) {
  lua_pushlightuserdata(thread, &xpcallKey);
  lua_rawget(thread, LUA_REGISTRYINDEX);
  const int xpcall = lua_gettop(thread);
  lua_pushlightuserdata(thread, &pcallKey);
  lua_rawget(thread, LUA_REGISTRYINDEX);
  const int pcall = lua_gettop(thread);
  bool outside = false;
  Catcher catcher;
  lua_Debug frame;
  for (int level = from; lua_getstack(thread, level, &frame) && lua_getinfo(thread, "Sf", &frame); ++level) {
    const bool standIn = IsCallingStandIn(thread, -1);
    if (outside && !standIn && frame.what[0] == 'C') {
      if (lua_rawequal(thread, -1, xpcall) && lua_getlocal(thread, &frame, 1)) {
        catcher.script = true;
        if (!lua_isfunction(thread, -1)) break;
        lua_replace(thread, xpcall);
        lua_settop(thread, xpcall);
        catcher.xpcall = level;
        return catcher;
      }
      const bool pcalled = lua_rawequal(thread, -1, pcall) != 0;
      const Called called = pcalled ? Called::Otherwise : HowCalled(thread, level);
      if (called != Called::ByStandInPassingOn) {
        catcher.script = pcalled || called == Called::ByStandIn;
        break;
      }
    }
    outside = outside || standIn;
    lua_pop(thread, 1);
  }
  lua_settop(thread, xpcall - 1);
  return catcher;
}

/// The work of `PlaceOwnError`, called protected with the error and the stand-in, one level further in: level 0 is
/// this function, 1 the handler, 2 the function that raised the error and 3 the stand-in. Answers the error as the
/// script's call of the library's function makes it; and, for an error raised deeper, which a script's `xpcall`
/// catches, that call's handler, `PassOn` to take its place once it has run, and the xpcall's level. The trace from
/// here is noted for the engine's report of the call's failure, unless a script catches the error.
int PlaceOwnErrorProtected(lua_State* thread) {
  lua_Debug raiser;
  bool own = false;
  if (lua_type(thread, 1) == LUA_TSTRING && lua_getstack(thread, 2, &raiser) && lua_getinfo(thread, "f", &raiser) &&
      lua_getupvalue(thread, 2, 2)) {
    // The stand-in's token, and the library's function that it stands for (some of which are Lua's).
    PushStore(thread, &tokensKey);
    lua_pushvalue(thread, 4);
    lua_rawget(thread, -2);
    own = lua_rawequal(thread, -1, 3) != 0;
    lua_settop(thread, 2);
    // Unless the function raises again what its callback raised, already placed.
    const bool places = own && lua_getupvalue(thread, 2, 7) && lua_toboolean(thread, -1);
    lua_settop(thread, 1);
    if (places) PlaceAsCalledByScript(thread, 3);
  }
  lua_settop(thread, 1);
  const Catcher catcher = PushHandlerOfCatcher(thread, 2);
  if (!catcher.script) MachineOf(thread).NoteRaisedHere(thread, 2);
  // The handler of an error that the library's function raised itself runs as the stand-in raises it again: the
  // function has called nothing that the handler would miss.
  if (catcher.xpcall == 0 || own) {
    lua_settop(thread, 1);
    return 1;
  }
  lua_pushcfunction(thread, &PassOn);
  lua_pushinteger(thread, catcher.xpcall);
  return 4;
}

/// The message handler of a stand-in's call of the library's function. The library names and places an error that
/// the function raises itself by the function's caller, which is the stand-in, a function of C that no script named
/// and that has no line: such an error is made as it is when a script calls the library's function. An error raised
/// deeper, in what the function called, passes on as it is, with the traceback of where it was raised; so does any
/// error where the heap has no room to do more. A script's `xpcall` that such an error reaches sees it where it was
/// raised, as it would without the stand-in: its handler runs here, before the stand-in's call unwinds what the
/// function called, and its answer is raised on, through a handler that passes it on.
int PlaceOwnError(lua_State* thread) {
  lua_settop(thread, 1);
  lua_Debug standIn;
  // Level 0 is this handler, 1 the function that raised the error, 2 the stand-in.
  if (!lua_getstack(thread, 2, &standIn) || !lua_getinfo(thread, "f", &standIn)) return 1;
  lua_pushvalue(thread, lua_upvalueindex(2));
  lua_pushvalue(thread, 1);
  lua_pushvalue(thread, 2);
  if (lua_pcall(thread, 2, LUA_MULTRET, 0) != 0) {
    lua_settop(thread, 1);
    return 1;
  }
  // 3 is the error as the script's call makes it; 4 to 6, where present, the handler, `PassOn` and the level, one
  // further out from the protected function than from here.
  if (lua_gettop(thread) == 3) return 1;
  lua_pushvalue(thread, 4);
  lua_pushvalue(thread, 3);
  if (lua_pcall(thread, 1, 1, 0) != 0) {
    lua_pop(thread, 1);
    lua_pushliteral(thread, "error in error handling");
  }
  lua_Debug catcher;
  if (lua_getstack(thread, static_cast<int>(lua_tointeger(thread, 6)) - 1, &catcher)) {
    lua_pushvalue(thread, 5);
    lua_setlocal(thread, &catcher, 1);
  }
  lua_settop(thread, 7);
  return 1;
}

/// Where the one `PlaceOwnError` of the state's stand-ins is kept.
char placeOwnErrorKey;

/// Pushes the message handler of the stand-ins, making it on first use.
void PushPlaceOwnError(Lua lua) {
  lua_pushlightuserdata(lua, &placeOwnErrorKey);
  lua_rawget(lua, LUA_REGISTRYINDEX);
  if (!lua_isnil(lua, -1)) return;
  lua_pop(lua, 1);
  PushFunction(lua, &PlaceOwnErrorProtected);
  HideFromStack(lua, -1);
  PushFunction(lua, &PlaceOwnError, 1);
  HideFromStack(lua, -1);
  lua_pushlightuserdata(lua, &placeOwnErrorKey);
  lua_pushvalue(lua, -2);
  lua_rawset(lua, LUA_REGISTRYINDEX);
}

int CallHidden(Lua lua) {
  if (const int seconds = static_cast<int>(lua_tointeger(lua, lua_upvalueindex(3)))) HoldToTimeLeft(lua, seconds);
  // The library's function, from the table of tokens that the stand-in holds.
  lua_pushvalue(lua, lua_upvalueindex(2));
  lua_rawget(lua, lua_upvalueindex(5));
  lua_insert(lua, 1);
  // While a message handler runs, Lua refuses to run another: any error that reached the stand-in's would become
  // "error in error handling", where the script's `pcall` catches what was raised. There the library's function is
  // called as a script calls it, its own errors named as a function of C names them.
  if (lua_status(lua) == LUA_ERRERR) {
    lua_call(lua, lua_gettop(lua) - 1, LUA_MULTRET);
    return lua_gettop(lua);
  }
  lua_pushvalue(lua, lua_upvalueindex(4));
  lua_insert(lua, 1);
  if (lua_pcall(lua, lua_gettop(lua) - 2, LUA_MULTRET, 1) != 0) lua_error(lua);
  return lua_gettop(lua) - 1;
}

/// Puts a stand-in that calls it through `Body` in place of the library's function on top of the stack. `passesOn`:
/// the function raises what its callbacks raise as it is, as the libraries' own functions that the list counts do,
/// which call them unprotected; a function that a library makes as a script runs may catch it, as the socket module's
/// `protect` makes one that does. `placesOwn`: what the function raises itself is placed as the library places it.
void StandIn(Lua lua, lua_CFunction body, int seconds, bool passesOn, bool placesOwn) {
  const int function = lua_gettop(lua);
  MarkHidden(lua, function);
  lua_newuserdata(lua, 0);
  PushStore(lua, &tokensKey);
  lua_pushvalue(lua, -2);
  lua_pushvalue(lua, function);
  lua_rawset(lua, -3);
  lua_pop(lua, 1);
  lua_pushinteger(lua, seconds);
  PushPlaceOwnError(lua);
  PushStore(lua, &tokensKey);
  lua_pushboolean(lua, passesOn);
  lua_pushboolean(lua, placesOwn);
  PushFunction(lua, body, 6);
  lua_replace(lua, function);
}

/// Calls the library's function, and answers the function that it makes, counted. What a made function raises is
/// its own, and placed as the library places it, unless it catches what its callback raises (`kCatching`): it then
/// raises again as it is what it does not keep, already placed where it was raised.
template <bool kCatching>
int MakeHidden(Lua lua) {
  PushHiddenOfCaller(lua);
  lua_insert(lua, 1);
  lua_call(lua, lua_gettop(lua) - 1, 1);
  if (lua_iscfunction(lua, -1)) StandIn(lua, &Enter<CallHidden>, 0, false, !kCatching);
  return 1;
}

/// Where the library's `os.setlocale` is kept.
char setLocaleKey;

/// Whether the value at `index` is a socket of the module's: its metatable is one of the classes'.
bool IsSocket(Lua lua, int index) {
  if (lua_type(lua, index) != LUA_TUSERDATA || !lua_getmetatable(lua, index)) return false;
  bool socket = false;
  for (const char* name : kSocketClasses) {
    lua_getfield(lua, LUA_REGISTRYINDEX, name);
    socket = lua_rawequal(lua, -1, -2) != 0;
    lua_pop(lua, 1);
    if (socket) break;
  }
  lua_pop(lua, 1);
  return socket;
}

/// Pushes the method `name` of the socket at 1, from its class, which no script can change.
void PushSocketMethod(Lua lua, const char* name) {
  lua_getmetatable(lua, 1);
  lua_pushliteral(lua, "__index");
  lua_rawget(lua, -2);
  lua_pushstring(lua, name);
  lua_rawget(lua, -2);
  lua_replace(lua, -3);
  lua_pop(lua, 1);
}

/// Sets the total timeout of the socket at 1: how long one call of its methods may wait in all.
void SetTotalTimeout(Lua lua, double seconds) {
  PushSocketMethod(lua, "settimeout");
  lua_pushvalue(lua, 1);
  lua_pushnumber(lua, seconds);
  lua_pushliteral(lua, "t");
  lua_call(lua, 3, 0);
}

/// Holds the total timeout of the socket at 1 to `left`, and answers the one that it had, or none when that is shorter.
std::optional<double> HoldTimeout(Lua lua, double left) {
  PushSocketMethod(lua, "gettimeout");
  if (!lua_iscfunction(lua, -1)) {
    lua_pop(lua, 1);
    return std::nullopt;
  }
  lua_pushvalue(lua, 1);
  lua_call(lua, 1, 2);
  const double own = lua_tonumber(lua, -1);
  lua_pop(lua, 2);
  if (own >= 0 && own <= left) return std::nullopt;
  SetTotalTimeout(lua, left);
  return own;
}

/// A socket's method that waits: while it runs, the socket waits in all no longer than the call from the engine has
/// left. Its own timeouts still hold where they are shorter, and are as they were once it returns.
int WaitOnSocket(Lua lua) {
  const int arguments = lua_gettop(lua);
  const std::optional<double> left = lua.machine.SecondsLeft();
  std::optional<double> total;
  if (left && IsSocket(lua, 1)) total = HoldTimeout(lua, *left);
  if (!lua_checkstack(lua, arguments + 8)) Fail("stack overflow");
  PushHiddenOfCaller(lua);
  for (int at = 1; at <= arguments; ++at) lua_pushvalue(lua, at);
  const int failed = lua_pcall(lua, arguments, LUA_MULTRET, 0);
  if (total) SetTotalTimeout(lua, *total);
  if (failed) lua_error(lua);
  return lua_gettop(lua) - arguments;
}

/// Sets the socket at 1 to linger, as it closes, no longer than the call from the engine has left: a whole number of
/// seconds, or not at all, when what it holds is sent after the close returns.
void HoldLinger(Lua lua) {
  PushSocketMethod(lua, "getoption");
  lua_pushvalue(lua, 1);
  lua_pushliteral(lua, "linger");
  // A udp socket has no such option, and a closed one none to give.
  if (lua_pcall(lua, 2, 1, 0) != 0 || !lua_istable(lua, -1)) {
    lua_pop(lua, 1);
    return;
  }
  lua_getfield(lua, -1, "on");
  lua_getfield(lua, -2, "timeout");
  const bool on = lua_toboolean(lua, -2) != 0;
  const double lingers = lua_tonumber(lua, -1);
  lua_pop(lua, 3);
  const std::optional<double> left = lua.machine.SecondsLeft();
  const double allowed = left ? std::floor(*left) : 0;
  if (!on || lingers <= allowed) return;
  PushSocketMethod(lua, "setoption");
  lua_pushvalue(lua, 1);
  lua_pushliteral(lua, "linger");
  lua_createtable(lua, 0, 2);
  lua_pushboolean(lua, allowed >= 1);
  lua_setfield(lua, -2, "on");
  lua_pushnumber(lua, allowed);
  lua_setfield(lua, -2, "timeout");
  if (lua_pcall(lua, 3, 0, 0) != 0) lua_pop(lua, 1);
}

/// A socket's `close`, and its finalizer. Not one of the binding's functions, since the collector runs it.
int CloseSocket(lua_State* thread) {
  const Lua lua{MachineOf(thread), thread};
  if (lua.machine.TimesCalls() && lua_checkstack(lua, 8) && IsSocket(lua, 1)) HoldLinger(lua);
  PushHiddenOfCaller(lua);
  lua_insert(lua, 1);
  lua_call(lua, lua_gettop(lua) - 1, LUA_MULTRET);
  return lua_gettop(lua);
}

/// Where the module's makers of sockets are kept for `Connect`, out of the scripts' reach.
char socketMakersKey;

/// `socket.connect`: a socket connected to `address` and `port`, from the local address and port if given, whose
/// connecting waits no longer than the call from the engine has left.
int Connect(Lua lua) {
  for (const int at : {1, 2}) {
    if (!lua_isstring(lua, at)) Fail("bad argument #{} to 'connect' (string expected)", at);
  }
  const bool bound = !lua_isnoneornil(lua, 3);
  const std::string_view family = lua_isnoneornil(lua, 5) ? "unspec" : TextAt(lua, 5);
  const char* maker = family == "inet" ? "tcp4" : family == "inet6" ? "tcp6" : family == "unspec" ? "tcp" : nullptr;
  if (!maker) Fail("bad argument #5 to 'connect' (invalid family)");
  lua_settop(lua, 5);
  lua_pushlightuserdata(lua, &socketMakersKey);
  lua_rawget(lua, LUA_REGISTRYINDEX);
  // Without a local address the socket takes the family of the address that it reaches.
  lua_getfield(lua, -1, bound ? maker : "tcp");
  lua_call(lua, 0, 2);
  if (lua_isnil(lua, -2)) return 2;
  lua_pop(lua, 1);
  lua_replace(lua, 5);
  lua_settop(lua, 5);
  lua_insert(lua, 1);
  // The socket at 1, then the address, the port, the local address and port.
  const auto call = [&](const char* method, int first) {
    PushSocketMethod(lua, method);
    lua_pushvalue(lua, 1);
    lua_pushvalue(lua, first);
    if (lua_isnoneornil(lua, first + 1)) {
      lua_pushliteral(lua, "0");
    } else {
      lua_pushvalue(lua, first + 1);
    }
    lua_call(lua, 3, 2);
    if (!lua_isnil(lua, -2)) {
      lua_pop(lua, 2);
      return true;
    }
    PushSocketMethod(lua, "close");
    lua_pushvalue(lua, 1);
    lua_call(lua, 1, 0);
    return false;
  };
  if (bound && !call("bind", 4)) return 2;
  if (!call("connect", 2)) return 2;
  lua_settop(lua, 1);
  return 1;
}

/// `os.setlocale`, which only answers: the locale is the whole process's, and the libraries' printing and reading of
/// numbers follow it. A change is refused as the library refuses a locale that it cannot set, with nil.
int QueryLocale(Lua lua) {
  if (!lua_isnoneornil(lua, 1)) {
    lua_pushnil(lua);
    return 1;
  }
  lua_settop(lua, 2);
  if (lua_isnil(lua, 2)) {
    lua_pushliteral(lua, "all");
    lua_replace(lua, 2);
  }
  PushOriginal(lua, &setLocaleKey);
  lua_insert(lua, 1);
  lua_call(lua, 2, 1);
  return 1;
}

char getInfoKey;

/// `debug.getinfo`, whose `func` is never a library function that stands behind one of the engine's.
int GetInfo(Lua lua) {
  // The library's function counts levels from itself, which runs one level further in than this on its thread.
  const bool ofThread = lua_type(lua, 1) == LUA_TTHREAD;
  const int level = ofThread ? 2 : 1;
  if ((!ofThread || lua_tothread(lua, 1) == lua.thread) && lua_type(lua, level) != LUA_TFUNCTION &&
      lua_isnumber(lua, level)) {
    lua_pushnumber(lua, lua_tonumber(lua, level) + 1);
    lua_replace(lua, level);
  }
  PushOriginal(lua, &getInfoKey);
  lua_insert(lua, 1);
  lua_call(lua, lua_gettop(lua) - 1, 1);
  if (!lua_istable(lua, -1)) return 1;
  lua_getfield(lua, -1, "func");
  if (IsHidden(lua, -1)) {
    lua_pushnil(lua);
    lua_setfield(lua, -3, "func");
  }
  lua_pop(lua, 1);
  return 1;
}

/// Whether the value is one of the engine's functions: of the binding's Lua code, or of C with its machine.
bool IsOwn(Lua lua, int value) {
  if (!lua_iscfunction(lua, value)) return lua_isfunction(lua, value);
  if (!lua_getupvalue(lua, value, 1)) return false;
  const bool own = lua_touserdata(lua, -1) == &lua.machine;
  lua_pop(lua, 1);
  return own;
}

/// Holds the tables that it reaches from one to the list, each once.
class Sweep {
 public:
  explicit Sweep(Lua lua) : _lua(lua) {
    lua_newtable(lua);
    _visited = lua_gettop(lua);
  }
  ~Sweep() { lua_remove(_lua, _visited); }

  /// Holds the table at `table` and what it reaches to the places below `prefix`.
  void Table(int table, const std::string& prefix) {
    const Lua lua = _lua;
    if (!lua_checkstack(lua, 8)) Fail("stack overflow");
    lua_pushvalue(lua, table);
    lua_pushboolean(lua, 1);
    lua_rawset(lua, _visited);
    lua_pushnil(lua);
    while (lua_next(lua, table)) {
      if (lua_isfunction(lua, -1) || lua_istable(lua, -1)) Entry(table, prefix);
      lua_pop(lua, 1);
    }
  }

 private:
  /// The key and the value on top of the stack, in the table at `table`.
  void Entry(int table, const std::string& prefix) {
    const Lua lua = _lua;
    const int value = lua_gettop(lua), key = value - 1;
    std::string place = prefix.empty() ? "" : prefix + ".";
    if (lua_type(lua, key) == LUA_TSTRING) {
      place += TextAt(lua, key);
    } else if (lua_type(lua, key) == LUA_TNUMBER) {
      place += fmt::format("{}", lua_tonumber(lua, key));
    } else {
      place += "?";
    }
    const Reachable* reachable = Find(place);
    if (!reachable || reachable->reach == Removed) {
      // Lua lets a walk clear a field that it has passed.
      lua_pushvalue(lua, key);
      lua_pushnil(lua);
      lua_rawset(lua, table);
      return;
    }
    if (lua_isfunction(lua, value)) {
      switch (reachable->reach) {
        case Counted:
        case Waits:
          Replace(table, key, &Enter<CallHidden>, reachable->seconds);
          break;
        case Makes:
          Replace(table, key, &Enter<MakeHidden<false>>, 0);
          break;
        case MakesCatching:
          Replace(table, key, &Enter<MakeHidden<true>>, 0);
          break;
        case WaitsOnSocket:
          Replace(table, key, &Enter<WaitOnSocket>, 0);
          break;
        case ClosesSocket:
          Replace(table, key, &CloseSocket, 0);
          break;
        case Own:
          if (!IsOwn(lua, value)) Fail("{}: the engine's own function was to stand there", place);
          break;
        default:
          break;
      }
      return;
    }
    lua_pushvalue(lua, value);
    lua_rawget(lua, _visited);
    const bool visited = lua_toboolean(lua, -1);
    lua_pop(lua, 1);
    if (visited) return;
    // A library's table is named by its own place, wherever it is met first.
    std::string named = place;
    if (constexpr std::string_view kLoaded = "package.loaded."; place.starts_with(kLoaded)) {
      named = place.substr(kLoaded.size());
    } else if (place == "<string>.__index") {
      named = "string";
    }
    Table(value, named);
  }

  /// Puts the stand-in for the function on top of the stack in its place.
  void Replace(int table, int key, lua_CFunction body, int seconds) {
    const Lua lua = _lua;
    lua_pushvalue(lua, key);
    lua_pushvalue(lua, key + 1);
    StandIn(lua, body, seconds, true, true);
    lua_rawset(lua, table);
  }

  Lua _lua;
  int _visited;
};

/// A finalizer that raises nothing, around the library's (its second upvalue). Lua raises a finalizer's failure, such
/// as finding no room below the heap's ceiling for the message of a failed close, from whatever allocation ran the
/// collector, and where that allocation is the engine's own, outside any protected call, nothing would catch it. The
/// work is done whole before the message is made, so the failure is only logged.
int FinalizeWithoutRaising(lua_State* thread) {
  // A finalizer's frame has room for these, so nothing here allocates.
  lua_pushvalue(thread, lua_upvalueindex(2));
  lua_insert(thread, 1);
  if (lua_pcall(thread, lua_gettop(thread) - 1, 0, 0) == 0) return 0;
  Log::Error("What a script left open failed to close as the collector took it: {}",
             lua_type(thread, -1) == LUA_TSTRING ? TextAt(thread, -1) : std::string_view("a failure that is no text"));
  lua_pop(thread, 1);
  return 0;
}

/// Holds the metatable in the registry under `name` to the places below `prefix`, and out of the scripts' hands, as
/// the binding's are: a `__gc` that a script put there would run as the collector's, with every hook off.
void SweepRegistered(Lua lua, Sweep& sweep, const char* name, const std::string& prefix) {
  lua_getfield(lua, LUA_REGISTRYINDEX, name);
  if (lua_istable(lua, -1)) {
    sweep.Table(lua_gettop(lua), prefix);
    lua_getfield(lua, -1, "__gc");
    if (lua_isfunction(lua, -1)) {
      PushFunction(lua, &FinalizeWithoutRaising, 1);
      MarkHidden(lua, lua_gettop(lua));
      lua_setfield(lua, -2, "__gc");
    } else {
      lua_pop(lua, 1);
    }
    lua_pushboolean(lua, false);
    lua_setfield(lua, -2, "__metatable");
  }
  lua_pop(lua, 1);
}

}  // namespace

std::span<const Reachable> LibraryReach() { return kReach; }

void HideOriginal(Lua lua, const void* key) {
  MarkHidden(lua, lua_gettop(lua));
  lua_pushlightuserdata(lua, const_cast<void*>(key));
  lua_insert(lua, -2);
  lua_rawset(lua, LUA_REGISTRYINDEX);
}

void HideFromStack(lua_State* thread, int index) {
  MarkHidden(thread, index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(thread) + index + 1 : index);
}

void PushOriginal(Lua lua, const void* key) {
  lua_pushlightuserdata(lua, const_cast<void*>(key));
  lua_rawget(lua, LUA_REGISTRYINDEX);
}

void HoldLibrariesToReach(Lua lua) {
  KeepXpcall(lua);
  lua_getglobal(lua, "debug");
  lua_getfield(lua, -1, "getinfo");
  HideOriginal(lua, &getInfoKey);
  PushFunction(lua, &Enter<GetInfo>);
  lua_setfield(lua, -2, "getinfo");
  lua_pop(lua, 1);
  lua_getglobal(lua, "os");
  lua_getfield(lua, -1, "setlocale");
  HideOriginal(lua, &setLocaleKey);
  PushFunction(lua, &Enter<QueryLocale>);
  lua_setfield(lua, -2, "setlocale");
  lua_pop(lua, 1);

  Sweep sweep(lua);
  lua_pushvalue(lua, LUA_GLOBALSINDEX);
  sweep.Table(lua_gettop(lua), "");
  lua_pop(lua, 1);
  lua_pushliteral(lua, "");
  lua_getmetatable(lua, -1);
  sweep.Table(lua_gettop(lua), "<string>");
  lua_pop(lua, 2);
  SweepRegistered(lua, sweep, "FILE*", "<file>");
}

void HoldModuleToReach(Lua lua, std::string_view module) {
  const int table = lua_gettop(lua);
  if (module == "socket") {
    lua_pushlightuserdata(lua, &socketMakersKey);
    lua_createtable(lua, 0, 3);
    for (const char* maker : {"tcp", "tcp4", "tcp6"}) {
      lua_getfield(lua, table, maker);
      lua_setfield(lua, -2, maker);
    }
    lua_rawset(lua, LUA_REGISTRYINDEX);
    PushFunction(lua, &Enter<Connect>);
    lua_setfield(lua, table, "connect");
  }
  Sweep sweep(lua);
  sweep.Table(table, std::string(module));
  if (module == "socket") {
    for (const char* name : kSocketClasses) SweepRegistered(lua, sweep, name, "<socket>");
  }
}

/// With the error that a call of the library's function left on top, by its `status`, raises it again from the
/// function that the script called. Called from here, the library's error has no line, and one of an argument names
/// the function '?': the error gets the line, and the name, that the library gives it when the script calls it. The
/// arguments keep their places, so their numbers are the script's; a lack of memory stays as the library words it.
void RaiseOriginalsError(lua_State* thread, int status) {
  size_t size = 0;
  const char* message = lua_type(thread, -1) == LUA_TSTRING ? lua_tolstring(thread, -1, &size) : nullptr;
  if (status == LUA_ERRMEM || !message) lua_error(thread);
  int argument = 0, read = 0;
  if (std::sscanf(message, "bad argument #%d to '?' (%n", &argument, &read) == 1 && read > 0 &&
      message[size - 1] == ')') {
    lua_pushlstring(thread, message + read, size - read - 1);
    luaL_argerror(thread, argument, lua_tostring(thread, -1));
  }
  luaL_where(thread, 1);
  lua_insert(thread, -2);
  lua_concat(thread, 2);
  lua_error(thread);
}

}  // namespace quorvel::script
