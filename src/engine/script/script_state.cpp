#include "engine/script/script_state.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

#include "engine/base/failure_trace.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/script/classes.h"
#include "engine/script/containers.h"
#include "engine/script/marshal.h"
#include "engine/script/reach.h"
#include "engine/script/replacing_open.h"
#include "engine/script/standard_input.h"
#include "engine/script/string_matching.h"

extern "C" {
int luaopen_cjson(lua_State* thread);
int luaopen_cjson_safe(lua_State* thread);
int luaopen_socket_core(lua_State* thread);
}

namespace quorvel {
namespace {

using namespace script;

constexpr std::string_view kPrelude = R"(
local findModule, iterate = ...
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

-- A 64-bit literal loads the foreign function interface once; this one does so before the list of reach removes it.
local _ = 1LL
return package.loaded.ffi
)";

/// What LuaJIT says of a chunk that the mode refuses, and of byte code behind a byte order mark or a first line of
/// `#`, which it refuses whatever the mode, without naming the chunk.
constexpr std::string_view kWrongMode = "attempt to load chunk with wrong mode";
constexpr std::string_view kBehindHeader = "cannot load malformed bytecode";

/// The chunk's name as an error shows it. A string chunk without a name is named by its bytes, which are no name.
std::string_view ShownName(std::string_view chunkName) {
  if (chunkName.starts_with('@') || chunkName.starts_with('=')) return chunkName.substr(1);
  return "(string)";
}

/// In place of the message on top of the stack, when it is LuaJIT's refusal of byte code, one that names the chunk.
void NameRefusal(lua_State* thread, std::string_view chunkName) {
  if (TextAt(thread, -1) != kWrongMode && TextAt(thread, -1) != kBehindHeader) return;
  lua_pop(thread, 1);
  PushText(thread, fmt::format("{}: byte code is refused, only source text is loaded", ShownName(chunkName)));
}

/// Pushes the chunk, or the message and answers the status. Byte code is never loaded: the virtual machine does not
/// verify it, and a crafted or damaged one reads and writes any memory.
int LoadText(lua_State* thread, std::string_view source, const char* chunkName) {
  const int status = luaL_loadbufferx(thread, source.data(), source.size(), chunkName, "t");
  if (status != 0) NameRefusal(thread, chunkName);
  return status;
}

void LoadChunk(Lua lua, std::string_view source, const std::string& chunkName) {
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
  if (LoadText(lua, source, chunkName.c_str()) != 0) throw ScriptFailure(std::string(TextAt(lua, -1)));
}

/// Pushes the whole text that the reader function at `reader` gives. The pieces and their sum live on the Lua heap,
/// so that its ceiling holds for them too.
void PushRead(lua_State* thread, int reader) {
  lua_newtable(thread);
  const int pieces = lua_gettop(thread);
  for (int count = 1;; ++count) {
    lua_pushvalue(thread, reader);
    lua_call(thread, 0, 1);
    if (lua_isnil(thread, -1) || (lua_type(thread, -1) == LUA_TSTRING && lua_objlen(thread, -1) == 0)) break;
    if (lua_type(thread, -1) != LUA_TSTRING) Fail("reader function must return a string");
    lua_rawseti(thread, pieces, count);
  }
  lua_pop(thread, 1);
  luaL_Buffer whole;
  luaL_buffinit(thread, &whole);
  for (int index = 1, count = static_cast<int>(lua_objlen(thread, pieces)); index <= count; ++index) {
    lua_rawgeti(thread, pieces, index);
    luaL_addvalue(&whole);
  }
  luaL_pushresult(&whole);
  lua_replace(thread, pieces);
}

/// `load(chunk [, name [, mode [, env]]])`, and `loadstring`, for source text only. A reader function is read to its
/// end first, so that no script runs while the library's loader is on the stack.
int LoadFromScript(Lua lua) {
  lua_settop(lua, 4);
  std::string_view source;
  if (lua_type(lua, 1) == LUA_TSTRING || lua_type(lua, 1) == LUA_TNUMBER) {
    size_t size = 0;
    const char* text = lua_tolstring(lua, 1, &size);
    source = {text, size};
  } else if (lua_isfunction(lua, 1)) {
    PushRead(lua, 1);
    source = TextAt(lua, 5);
  } else {
    Fail("bad argument #1 to 'load' (string or function expected)");
  }
  const std::string name = lua_type(lua, 2) == LUA_TSTRING ? std::string(TextAt(lua, 2))
                           : lua_isfunction(lua, 1)        ? std::string("=(load)")
                                                           : std::string(source);
  if (LoadText(lua, source, name.c_str()) != 0) {
    lua_pushnil(lua);
    lua_insert(lua, -2);
    return 2;
  }
  if (lua_istable(lua, 4)) {
    lua_pushvalue(lua, 4);
    lua_setfenv(lua, -2);
  }
  return 1;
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

/// A function of Lua's libraries that takes paths, which it may use only inside the game's folders.
struct ConfinedFunction {
  const char* library;  ///< none for a global
  const char* name;
  int paths;  ///< how many arguments from the first are paths
  PathUse use;
  bool raises;  ///< whether a refusal is an error, as the function's own failures are, or nil and a message
};
constexpr ConfinedFunction kConfined[] = {
    {"io", "open", 1, PathUse::Read, false},  // its mode may make it a write
    {"io", "lines", 1, PathUse::Read, true},    {"io", "input", 1, PathUse::Read, true},
    {"io", "output", 1, PathUse::Write, true},  {"os", "remove", 1, PathUse::Write, false},
    {"os", "rename", 2, PathUse::Write, false}, {nullptr, "loadfile", 1, PathUse::Read, false},
};
constexpr size_t kLoadFile = 6;

/// `package.searchpath(name, path [, sep [, rep]])`, where a place that the file rule refuses holds no file, so that
/// it tells nothing of the rest of the machine.
int SearchPath(Lua lua) {
  // The arguments are checked as the library checks them, with its errors.
  const auto argument = [&](int index, const char* fallback = nullptr) {
    size_t size = 0;
    const char* chars = fallback ? luaL_optlstring(lua, index, fallback, &size) : luaL_checklstring(lua, index, &size);
    return std::string_view(chars, size);
  };
  std::string name(argument(1));
  const std::string_view path = argument(2), separator = argument(3, "."), replacement = argument(4, "/");
  if (!separator.empty()) name = text::Replace(name, separator, replacement);
  std::string tried;
  for (const std::string& pattern : text::Split(path, ';', text::Empties::Drop)) {
    const std::string candidate = text::Replace(pattern, "?", name);
    if (const std::optional<std::string> owned = Folders::OwnedPath(candidate, PathUse::Read)) {
      if (std::FILE* file = std::fopen(owned->c_str(), "r")) {
        std::fclose(file);
        PushText(lua, candidate);
        return 1;
      }
    }
    tried += fmt::format("\n\tno file '{}'", candidate);
  }
  lua_pushnil(lua);
  PushText(lua, tried);
  return 2;
}

/// `os.getenv`: the player's environment is none of the scripts' business, and the game's own read none of it.
int GetEnvironment(Lua lua) {
  lua_pushnil(lua);
  return 1;
}

/// `print`: each argument through `tostring`, joined by tabs, as a line of the log, which the terminal shows as the
/// run goes, in order with the log's other lines.
int Print(Lua lua) {
  const int count = lua_gettop(lua);
  lua_getglobal(lua, "tostring");
  std::string line;
  for (int i = 1; i <= count; ++i) {
    lua_pushvalue(lua, count + 1);
    lua_pushvalue(lua, i);
    lua_call(lua, 1, 1);
    size_t size = 0;
    const char* text = lua_tolstring(lua, -1, &size);
    if (!text) Fail("'tostring' must return a string to 'print'");
    if (i > 1) line += '\t';
    line.append(text, size);
    lua_pop(lua, 1);
  }
  Log::Write(LogKind::Notice, line);
  return 0;
}

/// The library's own function, kept where no script reaches it.
void PushOriginal(Lua lua, const ConfinedFunction& function) { script::PushOriginal(lua, &function); }

/// The library's function on the paths of the game's folders, with its results; a refused path never reaches it.
template <size_t kAt>
int CallConfined(Lua lua) {
  const ConfinedFunction& function = kConfined[kAt];
  int given = lua_gettop(lua);
  const std::string named = fmt::format("@{}", TextAt(lua, 1));
  const PathUse use =
      kAt == 0 && TextAt(lua, 2).find_first_of("wa+") != std::string_view::npos ? PathUse::Write : function.use;
  std::optional<ReplacingOpen> replacing;
  for (int i = 1; i <= std::min(function.paths, given); ++i) {
    // Anything else, a file or nil, is the function's own business.
    if (lua_type(lua, i) != LUA_TSTRING && lua_type(lua, i) != LUA_TNUMBER) continue;
    size_t size = 0;
    const char* text = lua_tolstring(lua, i, &size);
    const std::string_view path(text, size);
    const std::optional<std::string> owned = Folders::OwnedPath(path, use);
    if (!owned) {
      if (function.raises) Fail<IoFailure>("{}: outside the game's folders", path);
      lua_pushnil(lua);
      PushText(lua, fmt::format("{}: outside the game's folders", path));
      return 2;
    }
    if (use == PathUse::Write) replacing = ReplacingOpen::Begin(lua, function.name, *owned);
    PushText(lua, replacing ? ReplacingOpen::kStandIn : *owned);
    lua_replace(lua, i);
  }
  if constexpr (kAt == kLoadFile) {
    // Source text only, whatever mode the script asks for.
    if (given < 2) lua_settop(lua, given = 2);
    lua_pushliteral(lua, "t");
    lua_replace(lua, 2);
  }
  PushOriginal(lua, function);
  lua_insert(lua, 1);
  // A hook would see the library's own function called, and could keep it.
  const lua_Hook hook = lua_gethook(lua);
  const int mask = lua_gethookmask(lua), count = lua_gethookcount(lua);
  lua_sethook(lua, nullptr, 0, 0);
  const int status = lua_pcall(lua, given, LUA_MULTRET, 0);
  lua_sethook(lua, hook, mask, count);
  if (replacing) replacing->Finish(lua, status);
  if (status != 0) RaiseOriginalsError(lua, status);
  if (kAt == kLoadFile && lua_isnil(lua, 1)) NameRefusal(lua, named);
  return lua_gettop(lua);
}

/// `dofile` as `loadfile` and a call, so that the library's own function is never on the stack of what it runs. As the
/// library's, it raises the reason that the file does not load, and what the chunk raises, unchanged: the value as it
/// is, with no place put before it.
int DoFile(Lua lua) {
  lua_settop(lua, 1);
  if (CallConfined<kLoadFile>(lua) == 2) return lua_error(lua);
  lua_call(lua, 0, LUA_MULTRET);
  return lua_gettop(lua);
}

/// Pushes the table of `library`, or the globals.
void PushLibrary(Lua lua, const char* library) {
  if (library) {
    lua_getglobal(lua, library);
  } else {
    lua_pushvalue(lua, LUA_GLOBALSINDEX);
  }
}

/// The JSON module builds its text in a buffer of its own, outside the Lua heap, whose sizes overflow past 1 GiB: it
/// then grows it for good. A few bytes of Lua (a long text named many times, or a sparse array whose holes it is
/// told to fill) ask for that much, so `encode` first bounds the text and refuses what the heap could not hold.
class EncodedBound {
 public:
  EncodedBound(lua_State* thread, size_t most, int maxDepth) : _thread(thread), _most(most), _maxDepth(maxDepth) {}

  /// Whether the text of the value at `index` may take more than `most` bytes.
  bool Exceeds(int index) {
    Value(index, 1);
    return _total > _most;
  }

 private:
  void Add(double bytes) {
    _total = bytes >= static_cast<double>(_most) ? _most + 1 : std::min(_total + static_cast<size_t>(bytes), _most + 1);
  }
  bool Over() const { return _total > _most; }

  void Value(int index, int depth) {
    switch (lua_type(_thread, index)) {
      case LUA_TSTRING:
        return Text(index);
      case LUA_TTABLE:
        return Table(index, depth);
      case LUA_TNUMBER:
        return Add(32);
      default:
        return Add(5);  // true, false, null; anything else the module refuses
    }
  }

  /// Each byte that the module escapes becomes at most six.
  void Text(int index) {
    size_t size = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(lua_tolstring(_thread, index, &size));
    size_t escaped = 0;
    for (size_t i = 0; i < size && _total + size + escaped <= _most; ++i) {
      const unsigned char c = bytes[i];
      if (c < 32 || c == '"' || c == '\\' || c == '/' || c == 127) escaped += 5;
    }
    Add(static_cast<double>(size) + static_cast<double>(escaped) + 2);
  }

  /// As an object, each entry's key, colon, value and comma; as an array, the same values with a null and a comma in
  /// each hole up to its largest index.
  void Table(int index, int depth) {
    // The module refuses a table deeper than its limit when it meets it, having written only what came before.
    if (depth > _maxDepth) return;
    if (!lua_checkstack(_thread, 3)) return Add(static_cast<double>(_most) + 1);
    index = index < 0 ? lua_gettop(_thread) + index + 1 : index;
    Add(2);
    double largest = 0;
    lua_pushnil(_thread);
    while (!Over() && lua_next(_thread, index)) {
      if (lua_type(_thread, -2) == LUA_TNUMBER) {
        largest = std::max(largest, lua_tonumber(_thread, -2));
        Add(34);
      } else if (lua_type(_thread, -2) == LUA_TSTRING) {
        Text(-2);
      }
      Add(2);
      Value(lua_gettop(_thread), depth + 1);
      lua_pop(_thread, 1);
    }
    if (Over()) return lua_pop(_thread, 1);
    Add(largest * 5);
  }

  lua_State* _thread;
  size_t _most;
  int _maxDepth;
  size_t _total = 0;
};

/// Where `HideOriginal` keeps each JSON module's `encode` and `encode_max_depth`.
char encodeKeys[2][2];

/// `encode`, refused where its text could take more than the heap has room for, or 1 GiB. The safe module answers
/// nil and the reason, as it does for its own refusals.
template <int kModule>
int BoundedEncode(Lua lua) {
  constexpr size_t kMostEncoded = (size_t{1} << 30) - (size_t{1} << 20);
  lua_settop(lua, 1);
  script::PushOriginal(lua, &encodeKeys[kModule][1]);
  lua_call(lua, 0, 1);
  const int maxDepth = static_cast<int>(lua_tointeger(lua, -1));
  lua_pop(lua, 1);
  const size_t most = std::min(kMostEncoded, lua.machine.HeapRoom().value_or(kMostEncoded) / 2);
  if (EncodedBound(lua, most, maxDepth).Exceeds(1)) {
    const std::string reason = fmt::format("Cannot serialise: the text could take more than {} bytes", most);
    if (kModule == 0) Fail("{}", reason);
    lua_pushnil(lua);
    PushText(lua, reason);
    return 2;
  }
  script::PushOriginal(lua, &encodeKeys[kModule][0]);
  lua_insert(lua, 1);
  lua_call(lua, 1, LUA_MULTRET);
  return lua_gettop(lua);
}

/// Opens a bundled module held to the list of reach.
template <int (*kOpen)(lua_State*), const char* kPlaces>
int OpenModule(Lua lua) {
  kOpen(lua);
  HoldModuleToReach(lua, kPlaces);
  return 1;
}

/// The JSON module, or its safe variant, whose `encode` is bounded.
template <int (*kOpen)(lua_State*), int kModule>
int OpenJson(Lua lua) {
  kOpen(lua);
  const char* const names[] = {"encode", "encode_max_depth"};
  for (int i = 0; i < 2; ++i) {
    lua_getfield(lua, -1, names[i]);
    script::HideOriginal(lua, &encodeKeys[kModule][i]);
  }
  PushFunction(lua, &Enter<BoundedEncode<kModule>>);
  lua_setfield(lua, -2, "encode");
  HoldModuleToReach(lua, "cjson");
  return 1;
}
constexpr char kSocket[] = "socket";

/// Holds Lua's file functions to the game's folders.
template <size_t... kAt>
void ConfineFiles(Lua lua, std::index_sequence<kAt...>) {
  const auto confine = [&](const ConfinedFunction& function, lua_CFunction replacement) {
    PushLibrary(lua, function.library);
    lua_getfield(lua, -1, function.name);
    HideOriginal(lua, &function);
    PushFunction(lua, replacement);
    lua_setfield(lua, -2, function.name);
    lua_pop(lua, 1);
  };
  InstallReplacingClose(lua);
  (confine(kConfined[kAt], &Enter<CallConfined<kAt>>), ...);
  lua_pushvalue(lua, LUA_GLOBALSINDEX);
  PushFunction(lua, &Enter<DoFile>);
  lua_setfield(lua, -2, "dofile");
  for (const char* name : {"load", "loadstring"}) {
    PushFunction(lua, &Enter<LoadFromScript>);
    lua_setfield(lua, -2, name);
  }
  lua_pop(lua, 1);
  for (const auto& [library, name, function] :
       {std::tuple{"package", "searchpath", &Enter<SearchPath>}, {"os", "getenv", &Enter<GetEnvironment>}}) {
    PushLibrary(lua, library);
    PushFunction(lua, function);
    lua_setfield(lua, -2, name);
    lua_pop(lua, 1);
  }
  lua_pushvalue(lua, LUA_GLOBALSINDEX);
  PushFunction(lua, &Enter<Print>);
  lua_setfield(lua, -2, "print");
  lua_pop(lua, 1);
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

/// Where the library's own `jit.on` is kept.
char compilerSwitchKey;

/// `jit.on`, refused while the engine's calls into Lua are timed: compiled loops never meet the watchdog's hook.
int SwitchCompilerOn(Lua lua) {
  if (lua.machine.TimesCalls()) Fail("the compiler stays off while the engine's calls into Lua are timed");
  const int given = lua_gettop(lua);
  PushOriginal(lua, &compilerSwitchKey);
  lua_insert(lua, 1);
  lua_call(lua, given, LUA_MULTRET);
  return lua_gettop(lua);
}

/// Puts the engine's `jit.on` in the library's place, once, as the state is made.
void GuardCompilerSwitch(Lua lua) {
  lua_getglobal(lua, "jit");
  lua_getfield(lua, -1, "on");
  HideOriginal(lua, &compilerSwitchKey);
  PushFunction(lua, &Enter<SwitchCompilerOn>);
  lua_setfield(lua, -2, "on");
  lua_pop(lua, 1);
}

}  // namespace

void ScriptState::WatchAllocations(void (*onAllocation)()) { script::Machine::WatchAllocations(onAllocation); }

ScriptState::ScriptState() : _machine(MakeRef<Machine>(*this)) {
  SetFailureTrace([](const std::exception& failure) -> std::string_view {
    const auto* raised = dynamic_cast<const ScriptFailure*>(&failure);
    return raised ? std::string_view(raised->Traceback()) : std::string_view();
  });
  reflect::detail::CompleteTypeOf<ScriptTable>();
  reflect::detail::CompleteTypeOf<ScriptFunction>();
  Live().Run([this](Lua lua) {
    luaL_openlibs(lua);
    LoadChunk(lua, kPrelude, kBindingChunk);
    for (const lua_CFunction function : {&Enter<FindModule>, &Enter<IterateContainer>}) PushFunction(lua, function);
    lua_call(lua, 2, 1);
    // LuaJIT reads a table of the removed library when it closes, so that library must never be collected.
    luaL_ref(lua, LUA_REGISTRYINDEX);
    ConfineFiles(lua, std::make_index_sequence<std::size(kConfined)>());
    HoldStandardInputToCalls(lua);
    GuardCompilerSwitch(lua);
    InstallStringMatching(lua);
    HoldLibrariesToReach(lua);
    OpenClasses(lua);

    const std::pair<const char*, View> events[]{{"UpdateEvent", reflect::ViewOf(onUpdate)},
                                                {"LateUpdateEvent", reflect::ViewOf(onLateUpdate)},
                                                {"FixedUpdateEvent", reflect::ViewOf(onFixedUpdate)}};
    for (const auto& [name, event] : events) {
      PushAddress(lua, event);
      lua_setglobal(lua, name);
    }
  });
  Live().Run([](Lua lua) {
    for (const auto& [name, open] : {std::pair{"cjson", &Enter<OpenJson<&luaopen_cjson, 0>>},
                                     {"cjson.safe", &Enter<OpenJson<&luaopen_cjson_safe, 1>>},
                                     {"socket.core", &Enter<OpenModule<&luaopen_socket_core, kSocket>>}}) {
      PushFunction(lua, open);
      SetPreload(lua, name);
    }
  });
  BindClasses();
}

ScriptState::~ScriptState() { Close(); }

void ScriptState::SetLimits(const ScriptLimits& limits) { Live().SetLimits(limits); }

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

void ScriptState::StartTally(Tally measure) { Live().StartTally(measure); }

std::map<std::string, double> ScriptState::EndTally() {
  return _machine ? _machine->EndTally() : std::map<std::string, double>{};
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
