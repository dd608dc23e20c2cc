#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <lua.hpp>
#include <random>
#include <set>

#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/platform/folders.h"
#include "engine/script/reach.h"
#include "engine/script/script_state.h"
#include "support/log_capture.h"
#include "support/script_failure.h"
#include "support/script_reach.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using script::Reach;
using testing::HasSubstr;

class ReachTest : public testing::Test {
 protected:
  ~ReachTest() override {
    lua = nullptr;
    ReleaseGlobals();
  }

  std::string Show(std::string_view expression) { return test::Shown(*lua, expression); }
  std::string ErrorOf(std::string_view source) { return test::ErrorOf(*lua, source); }

  Ref<ScriptState> lua = MakeRef<ScriptState>();
};

// What a script reaches is what the list names: a function of C that it does not name as plain is the engine's own,
// which stands in for a library's function where the list counts it, holds it to the time left, or has its own.
TEST_F(ReachTest, EveryFunctionThatAScriptReachesIsNamed) {
  const test::ScriptReach reach = test::WalkReach(*lua);
  EXPECT_THAT(reach.unnamed, testing::IsEmpty());
  // Each that the list counts or holds is met, in its stand-in.
  for (const script::Reachable& reachable : script::LibraryReach()) {
    if (reachable.reach != Reach::Plain && reachable.reach != Reach::Own && reachable.reach != Reach::Removed) {
      EXPECT_TRUE(reach.places.contains(std::string(reachable.place))) << reachable.place;
    }
  }
  EXPECT_EQ(lua->DoString(R"(local names = {} for name in pairs(debug) do names[#names + 1] = name end
                             table.sort(names) return table.concat(names, " "))")
                .As<std::string>(),
            "getinfo traceback");
  // Nor can a script put a finalizer of its own on a file or a socket, which would run with every hook off.
  EXPECT_EQ(Show("getmetatable(io.stdout)"), "false");
  EXPECT_EQ(Show("getmetatable(require('socket.core').tcp())"), "false");
}

// Inside each function that calls back from C, and inside each of the engine's paths that call Lua (the handler that
// makes an error's text, an event raised from C++ or from a script whose listener raises, a callback that C++ keeps
// and calls later as a timer does, a coroutine behind a listener that the engine resumes), the stack holds only what
// the list accounts for, and so does what calls answer (the iterators of `ipairs`, `string.gmatch`, `io.lines` and a
// file's `lines`, the functions that `coroutine.wrap` and the socket module make): a library's function at a place
// that the list names, or one of the engine's that is counted. `getinfo` hands out neither a library function behind
// a stand-in nor one of the engine's that is not counted.
TEST_F(ReachTest, TheStackAndWhatCallsAnswerHoldOnlyWhatTheListAccountsFor) {
  test::TempFolder folder;
  Folders::Configure(folder.Path("content"), folder.Path("home"));
  files::CreateFolder(folder.Path("home"));
  test::LogCapture log;
  const test::ScriptReach reach = test::WalkReach(*lua);
  lua->DoString(R"lua(
    socket = require "socket.core"
    Found, Answers = {}, {}
    function Seen(where)
      for level = 1, 60 do
        local info = debug.getinfo(level, "fS")
        if not info then break end
        if info.what == "C" and info.func then Found[#Found + 1] = {where .. " at level " .. level, info.func} end
      end
      for _, thread in ipairs {coroutine.running()} do
        local info = debug.getinfo(thread, 1, "f")
        if info and info.func then Found[#Found + 1] = {where .. " in its thread", info.func} end
      end
    end
    function Raising(where)
      return function()
        Seen(where)
        error(setmetatable({}, {__tostring = function() Seen(where .. ", its error's text") return "raised" end}))
      end
    end
    ("x"):gsub("x", function() Seen("gsub") end)
    table.sort({1, 2, 3}, function(a, b) Seen("sort") return a < b end)
    table.foreach({1}, function() Seen("foreach") end) table.foreachi({1}, function() Seen("foreachi") end)
    string.format("%s", setmetatable({}, {__tostring = function() Seen("format") return "" end}))
    print(setmetatable({}, {__tostring = function() Seen("print") return "" end}))
    os.time(setmetatable({}, {__index = function(_, key) Seen("os.time") return 1 end}))
    package.preload.seen = function() Seen("require") return true end require "seen"
    coroutine.resume(coroutine.create(function() Seen("resume") end))
    coroutine.wrap(function() Seen("wrap") end)()
    socket.protect(function() Seen("protect") end)() pcall(socket.newtry(function() Seen("newtry") end), nil)
    socket.select({{getfd = function() Seen("select") return -1 end}}, nil, 0)
    local lines = io.open("lines.txt", "w") lines:write("a\n") lines:close()
    Answers["ipairs()"] = ipairs({})
    Answers["pairs()"] = pairs({})
    Answers["string.gmatch()"] = string.gmatch("a", "a")
    Answers["io.lines()"] = io.lines("lines.txt")
    Answers["<file>.lines()"] = io.open("lines.txt"):lines()
    Answers["coroutine.wrap()"] = coroutine.wrap(print)
    Answers["socket.protect()"] = socket.protect(print)
    Answers["socket.newtry()"] = socket.newtry(print)
    UpdateEvent:Add(Raising("an event raised from C++"))
    UpdateEvent:Add(coroutine.wrap(function() Seen("a coroutine that the engine resumes") end))
    function Later() Raising("a callback called later")() end
  )lua");
  EXPECT_THAT(ErrorOf("Raising('the outermost call')()"), HasSubstr("raised"));
  lua->onUpdate.Raise(0, 0);
  lua->DoString("pcall(UpdateEvent.Raise, UpdateEvent, 0, 0)");
  EXPECT_THROW(lua->Globals().Function("Later").Call(), ScriptFailure);
  lua->DoString("local f = io.open('lines.txt') for line in f:lines() do Seen('a file\\'s lines') end f:close()");
  log.TakeErrors();

  // Each function of C is the library's, met at a place that the list names, or the engine's; the engine's are
  // called again and again from inside their own callbacks, each time in a coroutine of its own, which a counted one
  // ends with "C stack overflow" in 100 levels, where the library counts each coroutine apart.
  lua_State* const thread = lua->Native();
  const int top = lua_gettop(thread);
  std::set<std::string> unaccounted;
  lua_newtable(thread);
  const int engine = lua_gettop(thread);
  const auto account = [&](const std::string& where, const std::string& answerOf) {
    if (!lua_iscfunction(thread, -1)) return;
    if (test::IsEngineFunction(*lua, thread, -1)) {
      lua_pushvalue(thread, -1);
      lua_pushstring(thread, where.c_str());
      lua_rawset(thread, engine);
      return;
    }
    const auto listed = std::ranges::find(script::LibraryReach(), answerOf, &script::Reachable::place);
    const bool answerListed = listed != script::LibraryReach().end() && listed->reach == Reach::Plain;
    if (!reach.functions.contains(lua_topointer(thread, -1)) && !answerListed) unaccounted.insert(where);
  };
  lua_getglobal(thread, "Found");
  EXPECT_GE(lua_objlen(thread, -1), 30u);
  for (lua_pushnil(thread); lua_next(thread, -2); lua_pop(thread, 1)) {
    lua_rawgeti(thread, -1, 1);
    const std::string where = lua_tostring(thread, -1);
    lua_rawgeti(thread, -2, 2);
    account(where, "");
    lua_pop(thread, 2);
  }
  lua_pop(thread, 1);
  lua_getglobal(thread, "Answers");
  for (lua_pushnil(thread); lua_next(thread, -2); lua_pop(thread, 1)) {
    const std::string answerOf = lua_tostring(thread, -2);
    account("what " + answerOf.substr(0, answerOf.size() - 2) + " answers", answerOf);
  }
  lua_pop(thread, 1);
  lua_setglobal(thread, "EngineFunctions");
  lua_settop(thread, top);
  EXPECT_THAT(unaccounted, testing::IsEmpty());
  EXPECT_EQ(lua->DoString(R"(
    local uncounted = {}
    for f, where in pairs(EngineFunctions) do
      local depth, proxy = 0
      local function again()
        depth = depth + 1
        if depth > 150 then error("uncounted", 0) end
        local ok, r = coroutine.resume(coroutine.create(function() return f(proxy, proxy, proxy) end))
        if not ok then error(r, 0) end
        return r
      end
      local events = {}
      for _, event in ipairs {"__index", "__newindex", "__call", "__tostring", "__concat", "__lt", "__le", "__eq",
                              "__len", "__unm", "__add"} do
        events[event] = again
      end
      proxy = setmetatable({}, events)
      local ok, message = pcall(again)
      if not ok and tostring(message):find("uncounted", 1, true) then uncounted[#uncounted + 1] = where end
    end
    EngineFunctions = nil
    table.sort(uncounted)
    return table.concat(uncounted, "; "))")
                .As<std::string>(),
            "");
  log.TakeErrors();
}

// Every function that calls back from C, nested in each coroutine of a chain a thousand deep and more, ends in a
// catchable "C stack overflow", and the state goes on.
TEST_F(ReachTest, EachCountedFunctionNestsInAChainOfCoroutines) {
  test::LogCapture log;
  lua->DoString("socket = require 'socket.core'");
  const std::pair<const char*, const char*> steps[]{
      {"resume",
       "local ok, r = coroutine.resume(coroutine.create(nest), n - 1) if not ok then error(r, 0) end return r"},
      {"wrap", "return coroutine.wrap(nest)(n - 1)"},
      {"gsub", "local r ('x'):gsub('x', function() r = nest(n - 1) end) return r"},
      {"gsub from the stack", R"(local r ('x'):gsub('x', function()
         local own = debug.getinfo(2, 'f').func or string.gsub
         own('x', 'x', function() r = nest(n - 1) end) end) return r)"},
      {"format", "return string.format('%s', setmetatable({}, {__tostring = function() return nest(n - 1) end}))"},
      {"print", "local r print(setmetatable({}, {__tostring = function() r = nest(n - 1) return '' end})) return r"},
      {"sort", "local r table.sort({1, 2}, function(a, b) r = r or nest(n - 1) return a < b end) return r"},
      {"foreach", "local r table.foreach({1}, function() r = nest(n - 1) end) return r"},
      {"foreachi", "local r table.foreachi({1}, function() r = nest(n - 1) end) return r"},
      {"os.time", R"(local r os.time(setmetatable({}, {__index = function(_, key)
                      if key == 'year' then r = nest(n - 1) end return 2000 end})) return r)"},
      {"require", R"(local name = 'nested' .. n package.preload[name] = function() return nest(n - 1) end
                    local r = require(name) package.loaded[name] = nil return r)"},
      {"socket.protect", "return socket.protect(function() return nest(n - 1) end)()"},
      {"socket.newtry", R"(local r local ok, e = pcall(socket.newtry(function() r = nest(n - 1) end), nil, 'x')
                          if type(e) == 'string' then error(e, 0) end return r)"},
      {"socket.select",
       "local r socket.select({{getfd = function() r = r or nest(n - 1) return -1 end}}, nil, 0) return r"},
  };
  for (const auto& [name, step] : steps) {
    lua->DoString(fmt::format(R"(function nest(n) if n == 0 then return 'bottom' end
      local ok, r = coroutine.resume(coroutine.create(function() {} end))
      if not ok then error(r, 0) end return r end)",
                              step));
    for (const int depth : {1000, 5000}) {
      EXPECT_THAT(Show(fmt::format("select(2, pcall(nest, {}))", depth)), HasSubstr("C stack overflow")) << name;
    }
    EXPECT_EQ(Show("nest(20)"), "bottom") << name;
  }
}

/// The function at a level of the stack, as Lua has it, whatever `debug.getinfo` hands out.
int RawFunctionAt(lua_State* thread) {
  lua_Debug frame;
  if (!lua_getstack(thread, static_cast<int>(lua_tointeger(thread, 1)), &frame)) return 0;
  lua_getinfo(thread, "f", &frame);
  return 1;
}

// The handler that makes an error's text calls the error's `__tostring` from C. A script that asks the stack for it,
// inside that `__tostring`, is not given it; and called again and again from inside that `__tostring`, in each of a
// chain of coroutines, it ends in the same catchable error as the library's counted functions, where it once took the
// process down.
TEST_F(ReachTest, TheErrorHandlerIsNeverHandedOutAndNestsNoDeeperThanTheLibrarys) {
  test::LogCapture log;
  lua_pushcfunction(lua->Native(), &RawFunctionAt);
  lua_setglobal(lua->Native(), "RawFunctionAt");
  constexpr std::string_view kIssue = R"(
    local listener = function()
      error(setmetatable({}, {__tostring = function() Found = {debug.getinfo(2, "f").func, RawFunctionAt(2)} return "" end}))
    end
    UpdateEvent:Add(listener)
    pcall(function() UpdateEvent:Raise(0, 0) end)
    UpdateEvent:Remove(listener)
    local mk = Found[1] or GIVEN
    local function inner(k, rest)
      if k == 0 then return select(2, coroutine.resume(coroutine.create(function() return inner(5600, rest - 1) end))) end
      local r mk(setmetatable({}, {__tostring = function() r = inner(k - 1, rest) return "" end})) return r
    end
    error(inner(5600, 400), 0))";
  // As a script has it, and with the handler itself.
  const auto given = [&](std::string_view handler) {
    std::string source(kIssue);
    source.replace(source.find("GIVEN"), 5, handler);
    return ErrorOf(source);
  };
  EXPECT_THAT(given("nil"), HasSubstr("attempt to call"));
  EXPECT_EQ(Show("type(Found[1]) .. ',' .. type(Found[2])"), "nil,function");
  EXPECT_THAT(given("Found[2]"), HasSubstr("C stack overflow"));
  log.TakeErrors();
  EXPECT_EQ(Show("1 + 1"), "2");
}

// A function of C that reads the fields of a table that a script hands it calls the table's `__index` from C: each
// such one is counted too, so that a recursion through it, thousands deep in each coroutine of a chain, ends in the
// same catchable error.
TEST_F(ReachTest, AFunctionThatReadsAScriptsTableFromCIsCounted) {
  lua->DoString("socket = require 'socket.core'");
  // Each calls `again(fields)` with a table whose `__index` runs `enter()`.
  const std::pair<const char*, const char*> shapes[]{
      {"package.loaders[1]", R"(package.preload = fields return package.loaders[1]('x'))"},
      {"setoption linger", "return socket.tcp():setoption('linger', fields)"},
      {"setoption membership", "return socket.udp():setoption('ip-add-membership', fields)"},
  };
  for (const auto& [name, again] : shapes) {
    lua->DoString(fmt::format(R"(
      local function again(fields) {} end
      function nest(n)
        if n == 0 then return 'bottom' end
        local ok, r = coroutine.resume(coroutine.create(function()
          local depth, fields = 0
          fields = setmetatable({{}}, {{__index = function()
            depth = depth + 1
            if depth < 5000 then return again(fields) end
            return nest(n - 1)
          end}})
          return again(fields)
        end))
        if not ok then error(r, 0) end return r
      end)",
                              again));
    EXPECT_THAT(Show("select(2, pcall(nest, 190))"), HasSubstr("C stack overflow")) << name;
  }
  EXPECT_EQ(Show("require('socket.core').tcp4():setoption('linger', {on = true, timeout = 1})"), "1");
  EXPECT_EQ(Show("(function() package.preload = {kept = function() return 'kept' end} return require 'kept' end)()"),
            "kept");
}

// The JSON module's text, which it builds outside the Lua heap, is bounded before it is made: a few bytes that would
// ask for gigabytes (a text named many times, holes that it is told to fill) are refused as the heap's room or 1 GiB
// says, where its buffer once grew for good; what fits is encoded as the module does.
TEST_F(ReachTest, AJsonTextTakesNoMoreThanTheHeapHasRoomFor) {
  lua->DoString(R"(json, safe = require "cjson", require "cjson.safe"
                   json.encode_sparse_array(true, 0, 0) safe.encode_sparse_array(true, 0, 0))");
  for (const size_t ceiling : {size_t{0}, size_t{64} << 20}) {
    lua->SetLimits({.maxCallSeconds = 5, .maxHeapBytes = ceiling});
    EXPECT_THAT(Show("select(2, pcall(json.encode, {[5e8] = 1}))"), HasSubstr("Cannot serialise: the text could take"));
    EXPECT_THAT(Show("select(2, safe.encode({[5e8] = 1}))"), HasSubstr("Cannot serialise: the text could take"));
  }
  EXPECT_THAT(
      Show("(function() local s = ('\\1'):rep(1e6) return select(2, pcall(json.encode, {s, s, s, s, s, s})) end)()"),
      HasSubstr("the text could take more than"));
  EXPECT_EQ(Show(R"(json.encode({1, "a/\"", {b = false}, [5] = 2}))"), R"([1,"a\/\"",{"b":false},null,2])");
  EXPECT_EQ(Show("(function() local s = ('x'):rep(1e6) return #json.encode({s, s, s, s, s}) end)()"), "5000016");
  EXPECT_THAT(Show("select(2, pcall(json.encode, (function() local t = {} t[1] = t return t end)()))"),
              HasSubstr("excessive nesting"));
}

// A wait never outlasts the call's time: the call then ends at its next step, as any that runs too long.
TEST_F(ReachTest, SocketWaitsEndWithTheCallsTime) {
  lua->DoString("socket = require 'socket.core'");
  EXPECT_EQ(
      Show("(function() local t = socket.gettime() socket.sleep(0.05) return socket.gettime() - t >= 0.04 end)()"),
      "true");
  lua->SetLimits({.maxCallSeconds = 0.3, .maxHeapBytes = 0});
  for (const std::string_view wait :
       {"socket.sleep(40)", "socket.select(nil, nil, 40)", "socket.select({}, nil)", "socket.select({}, {}, -1)"}) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(ErrorOf(fmt::format("{} while true do end", wait)), HasSubstr("has run for more than 0.3 s")) << wait;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << wait;
  }
}

// A socket's methods wait no longer than the call has left, as their own timeout is for ever: a script that waits on
// a peer that never comes, never sends or never reads is ended as any that runs too long, and the state goes on.
// The socket's own shorter timeout holds, and its own timeouts are as they were after each call.
TEST_F(ReachTest, SocketMethodsWaitNoLongerThanTheCallsTime) {
  lua->DoString(R"(
    socket = require "socket.core"
    server = assert(socket.tcp()) assert(server:bind("127.0.0.1", 0)) assert(server:listen(8))
    host, port = server:getsockname()
    peer = assert(socket.connect(host, port))
    accepted = assert(server:accept())
    udp = assert(socket.udp()) assert(udp:setsockname("127.0.0.1", 0))
    chunk = ("x"):rep(65536)
    -- A server whose queue is full, which answers no one more: a connect to it waits for good.
    hole = assert(socket.tcp()) assert(hole:bind("127.0.0.1", 0)) assert(hole:listen(0))
    holeHost, holePort = hole:getsockname()
    queued = {}
    for i = 1, 3 do queued[i] = socket.tcp() queued[i]:settimeout(0.05) queued[i]:connect(holeHost, holePort) end
  )");
  // Its own shorter timeout holds, and the method answers as it always has.
  EXPECT_EQ(Show(R"((function() peer:settimeout(0.05) local t = socket.gettime() local _, e = peer:receive()
                                  return e .. " " .. tostring(socket.gettime() - t < 2) end)())"),
            "timeout true");
  EXPECT_EQ(Show("table.concat({peer:gettimeout()}, ' ')"), "0.05 -1");
  EXPECT_EQ(Show("(function() local c = socket.tcp() c:settimeout(0.1) local _, e = c:connect(holeHost, holePort) "
                 "c:close() return e end)()"),
            "timeout");
  lua->DoString("peer:settimeout(-1)");
  lua->SetLimits({.maxCallSeconds = 0.3, .maxHeapBytes = 0});
  for (const std::string_view wait :
       {"server:accept()", "while true do server:accept() end", "peer:receive()", "peer:receive(10)",
        "while true do peer:send(chunk) end", "udp:receive()", "udp:receivefrom()",
        "local s = socket.tcp() s:settimeout(100) s:bind('127.0.0.1', 0) s:listen(1) s:accept()",
        "socket.tcp():connect(holeHost, holePort)", "socket.connect(holeHost, holePort)"}) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(ErrorOf(fmt::format("{} while true do end", wait)), HasSubstr("has run for more than 0.3 s")) << wait;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << wait;
    EXPECT_EQ(Show("table.concat({server:gettimeout()}, ' ') .. ' ' .. table.concat({peer:gettimeout()}, ' ')"),
              "-1 -1 -1 -1")
        << wait;
  }
  // The state plays on, its sockets too.
  EXPECT_EQ(Show("accepted:send('line\\n') and peer:receive()"), "line");
  EXPECT_EQ(Show("select(2, socket.connect(host, 1))"), "connection refused");
  EXPECT_EQ(Show("socket.connect(host, port, '127.0.0.1', 0):getpeername() == host"), "true");
  lua->DoString("for _, s in ipairs {server, peer, accepted, udp, hole, unpack(queued)} do s:close() end");
}

// A socket set to linger as it closes, with more to send than its peer takes, lingers no longer than the call has
// left: closed by the script or by the collector.
TEST_F(ReachTest, ALingeringCloseEndsWithTheCallsTime) {
  lua->DoString(R"(
    socket = require "socket.core"
    server = assert(socket.tcp()) assert(server:bind("127.0.0.1", 0)) assert(server:listen(8))
    Taken = {}
    function Stuffed()
      local host, port = server:getsockname()
      local peer = assert(socket.connect(host, port))
      Taken[#Taken + 1] = assert(server:accept())
      assert(peer:setoption("linger", {on = true, timeout = 1000000}))
      peer:settimeout(0)
      local chunk = ("x"):rep(65536)
      for _ = 1, 200 do if not peer:send(chunk) then break end end
      return peer
    end
  )");
  lua->SetLimits({.maxCallSeconds = 0.5, .maxHeapBytes = 0});
  for (const std::string_view close : {"Stuffed():close()", "Stuffed() collectgarbage() collectgarbage()",
                                       "local peer = Stuffed() peer:settimeout(5) peer:close()"}) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(ErrorOf(fmt::format("{} while true do end", close)), HasSubstr("has run for more than 0.5 s")) << close;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << close;
  }
  lua->SetLimits({.maxCallSeconds = 3, .maxHeapBytes = 0});
  // With time to spare it lingers as long as the call has, in whole seconds.
  EXPECT_EQ(Show(R"((function() local peer = Stuffed() local t = socket.gettime() peer:close()
                                  local waited = socket.gettime() - t return waited > 0.9 and waited < 2.9 end)())"),
            "true");
  lua->DoString("for _, each in ipairs(Taken) do each:close() end server:close()");
}

/// How many files the process holds open.
ptrdiff_t OpenDescriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
}

// A finalizer that finds no room below the heap's ceiling fails inside the collector: here the close of each file
// that a script left unclosed after a failed write, which must make the text of its reason. That text is the system's
// words, which the heap may hold already, so the collection runs where the heap holds more than its ceiling lets it
// take and the text has been swept with the rest of the garbage. A failure stays in its finalizer, where it once left
// the collection as an error that nothing caught; each is logged, the collection that the engine runs (as an unload
// of unused resources does) returns, and the state goes on once it has room, with no temporary left behind.
TEST_F(ReachTest, AFinalizerThatFailsInTheCollectorEndsNoCall) {
  test::TempFolder folder;
  Folders::Configure(folder.Path("content"), folder.Path("home"));
  files::CreateFolder(folder.Path("home"));
  test::LogCapture log;
  lua->SetLimits({.maxCallSeconds = 600, .maxHeapBytes = size_t{24} << 20});
  // Files may hold no more than a few bytes, so that each write fails and the close of each file fails too.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit roomy{};
  getrlimit(RLIMIT_FSIZE, &roomy);
  rlimit small = roomy;
  small.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &small);
  constexpr int kFiles = 200;
  const ptrdiff_t descriptors = OpenDescriptors();
  lua->DoString(fmt::format(R"(
    collectgarbage("stop")
    for i = 1, {} do
      local file = io.open("unclosed" .. i, "w")
      assert(not file:write(("x"):rep(8192)))
    end)",
                            kFiles));
  // A new file has no name until it is whole, so what the script holds shows as the descriptors that it keeps open.
  EXPECT_GE(OpenDescriptors(), descriptors + kFiles);
  lua->SetLimits({.maxCallSeconds = 600, .maxHeapBytes = lua->MemoryBytes() / 2});
  EXPECT_NO_THROW(lua->Collect());
  setrlimit(RLIMIT_FSIZE, &roomy);
  EXPECT_EQ(log.TakeErrors("What a script left open failed to close as the collector took it: not enough memory"),
            kFiles);
  log.TakeErrors("The Lua heap holds");
  lua->SetLimits({.maxCallSeconds = 600, .maxHeapBytes = size_t{24} << 20});
  EXPECT_EQ(lua->DoString("collectgarbage('restart') return 1 + 1").As<int>(), 2);
  EXPECT_THAT(files::ListFiles(folder.Path("home"), files::Depth::Top), testing::IsEmpty());
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

// A script asks for the locale, but changes it for no one: it is the whole process's.
TEST_F(ReachTest, TheLocaleIsOnlyAnswered) {
  const std::string locale = Show("os.setlocale()");
  EXPECT_EQ(Show("os.setlocale(nil, 'numeric')"), Show("os.setlocale(nil)"));
  EXPECT_EQ(Show("os.setlocale('de_DE.UTF-8')"), "nil");
  EXPECT_EQ(Show("os.setlocale('', 'numeric')"), "nil");
  EXPECT_EQ(Show("os.setlocale()"), locale);
  EXPECT_FALSE(locale.empty());
  EXPECT_THAT(ErrorOf("os.setlocale(nil, 'everything')"), HasSubstr("bad argument #2"));
}

// An error whose `__tostring` fails is named with the place that raised it, and what its `__tostring` said.
TEST_F(ReachTest, AnErrorWhoseTextCannotBeMadeIsNamedWithItsPlace) {
  EXPECT_EQ(ErrorOf("local x = 1\nerror(setmetatable({}, {__tostring = function() error('no text', 0) end}))"),
            "chunk:2: an error whose text cannot be made (its __tostring: no text)");
  EXPECT_EQ(ErrorOf("error(setmetatable({}, {__tostring = function() return {} end}))"),
            "chunk:1: an error whose text cannot be made (its __tostring gives no text)");
  EXPECT_EQ(ErrorOf("error(setmetatable({}, {__tostring = function() return 'its own text' end}))"), "its own text");
  EXPECT_THAT(ErrorOf("error({})"), HasSubstr("an error that is a table"));
}

// `print` is a line of the log, which reaches the log file and, as it goes, the terminal.
TEST_F(ReachTest, PrintWritesALineOfTheLog) {
  test::LogCapture log;
  lua->DoString("print('a', 1, nil, setmetatable({}, {__tostring = function() return 'own' end}))");
  const std::vector<LogEntry> entries = log.Entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().kind, LogKind::Notice);
  EXPECT_EQ(entries.back().message, "a\t1\tnil\town");
  EXPECT_THAT(ErrorOf("print(setmetatable({}, {__tostring = function() return {} end}))"),
              HasSubstr("'tostring' must return a string to 'print'"));
}

/// A chunk that runs `body` as the inside of a function on line 2 and answers how it ends: "no error", the first line
/// of the text that it raised, "the raised table" for the global table `Raised`, or the type of what else it raised.
std::string CaseChunk(std::string_view body) {
  return fmt::format(R"(Raised = Raised or {{}}
local function case() {} end
local ok, raised = pcall(case)
if ok then return "no error" elseif raised == Raised then return "the raised table" end
if type(raised) ~= "string" then return type(raised) end
return (raised:gsub("\n.*", "")))",
                     body);
}

/// How `body` ends in a state of Lua's own, named "frame".
std::string HowItEnds(lua_State* plain, std::string_view body) {
  const std::string chunk = CaseChunk(body);
  if (luaL_loadbuffer(plain, chunk.data(), chunk.size(), "=frame") != 0 || lua_pcall(plain, 0, 1, 0) != 0) {
    return fmt::format("the case failed: {}", lua_tostring(plain, -1));
  }
  std::string shown = lua_tostring(plain, -1);
  lua_settop(plain, 0);
  return shown;
}

/// How `body` ends in the engine's state.
std::string HowItEnds(ScriptState& state, std::string_view body) {
  try {
    return state.DoString(CaseChunk(body), "frame").As<std::string>();
  } catch (const ScriptFailure& failure) {
    return fmt::format("the case failed: {}", failure.what());
  }
}

// Where the engine stands in for a library's function, an error that the function raises itself is named and placed
// as the library names and places it when a script calls the function: at the script's line, with the name that the
// script called it by (a method's receiver not counted), and with no place when `pcall` calls it. What the function's
// callbacks raise passes on as it is, a table as the same table. Each counted function, called in each way with
// generated arguments, and each function that `coroutine.wrap` makes, ends as it does in a state of Lua's own.
TEST_F(ReachTest, AnErrorThatACountedFunctionRaisesReadsAsTheLibrarysOwn) {
  lua_State* plain = luaL_newstate();
  const ScopeExit closePlain([&] { lua_close(plain); });
  luaL_openlibs(plain);
  std::vector<std::string> functions;
  for (const script::Reachable& reachable : script::LibraryReach()) {
    const std::string_view place = reachable.place;
    if ((reachable.reach != Reach::Counted && reachable.reach != Reach::Waits) || place.starts_with('<') ||
        place.starts_with("socket")) {
      continue;
    }
    std::string expression(place);
    if (expression.ends_with(".1")) expression = expression.substr(0, expression.size() - 2) + "[1]";
    functions.push_back(expression);
  }
  ASSERT_THAT(functions, testing::IsSupersetOf({"require", "string.format", "table.sort", "coroutine.resume"}));
  const std::string_view arguments[] = {"nil",
                                        "{}",
                                        "'%d'",
                                        "'Features.Helpres'",
                                        "3",
                                        "{3, 1, 2, 5, 4, 9, 8, 7, 6, 10, 12, 11, 13}",
                                        "function() error('deep') end",
                                        "function() error(Raised) end",
                                        "function() return true end",
                                        "coroutine.create(function() error('inside') end)"};
  std::mt19937 generate(20270101);
  const auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(generate); };
  std::vector<std::string> differences;
  for (const std::string& function : functions) {
    for (int i = 0; i < 60; ++i) {
      std::string given;
      for (size_t n = below(4); n > 0; --n)
        given += fmt::format("{}{}", given.empty() ? "" : ", ", arguments[below(10)]);
      const std::string forms[] = {
          fmt::format("{}({})", function, given),
          fmt::format("local ok, raised = pcall({}{}{}) error(raised, 0)", function, given.empty() ? "" : ", ", given),
          fmt::format("local t = {{f = {}}} t:f({})", function, given)};
      const std::string& body = forms[i % 3];
      const std::string theirs = HowItEnds(plain, body);
      const std::string ours = HowItEnds(*lua, body);
      if (ours != theirs) differences.push_back(fmt::format("{}\n  ours: {}\n  Lua's: {}", body, ours, theirs));
    }
  }
  // The function that `coroutine.wrap` makes stands in for the library's too, which places what the coroutine raised
  // at the line that called it.
  for (const std::string_view body :
       {"coroutine.wrap(function() error('x') end)()",
        "local f = coroutine.wrap(function() local g = coroutine.wrap(function() error('x') end) g() end) f()",
        "coroutine.wrap(function() error(Raised) end)()",
        "local f = coroutine.wrap(function() end) f() f()",
        "local t = {f = coroutine.wrap(function() error('x') end)} t:f()",
        "table.sort({3, 1, 2}, function(a, b) error(Raised) end)",
        "table.sort({3, 1, 2}, function(a, b) error(nil) end)",
        "table.sort({3, 1, 2}, function(a, b) error(coroutine.create(print)) end)",
        "table.sort({3, 1, 2}, function(a, b) error('lvl', 2) end)",
        "string.gsub('abc', '%w', function() error(Raised) end)",
        "string.format('%s', setmetatable({}, {__tostring = function() error(Raised) end}))",
        "package.preload.M = function() error(Raised) end require('M')",
        "package.preload.M = function() error('in module') end require('M')",
        "package.preload.M = function() error('in module', 2) end require('M')",
        "package.preload.M = function() error('in module', 3) end require('M')",
        "package.preload.M = function() error() end require('M')",
        "local ok, m = xpcall(function() table.sort({3, 1, 2}, function() error(Raised) end) end, function(m) return m "
        "end) error(m)",
        "local ok, m = xpcall(function()\n string.format('%d', 'x') end, function(m) local i = debug.getinfo(2, 'Sl') "
        "return i.short_src .. ':' .. i.currentline .. ' @ ' .. m end) error(m, 0)",
        "local ok, m = xpcall(function()\n string.format('%d', 'x') end, function(m) local i = debug.getinfo(3, 'Sl') "
        "return i.short_src .. ':' .. i.currentline .. ' @ ' .. m end) error(m, 0)",
        "local ok, m = xpcall(function()\n require('nope') end, function(m) local i = debug.getinfo(3, 'Sl') return "
        "i.short_src .. ':' .. i.currentline .. ' @ ' .. m end) error(m, 0)",
        "local ok, m = xpcall(string.format, function(m) return m .. '!' end, '%d', 'x') error(m, 0)",
        "local co = coroutine.create(function() error(Raised) end) local ok, m = coroutine.resume(co) error(m)",
        "local co = coroutine.create(function() table.sort({2, 1}, function() error(Raised) end) end) local ok, m = "
        "coroutine.resume(co) error(m)",
        "coroutine.wrap(function() table.sort({2, 1}, function() error(Raised) end) end)()",
        "coroutine.wrap(function() string.format('%d', 'x') end)()",
        "local ok, m = pcall(table.sort, {3, 1, 2}, function() error(Raised) end) error(m)",
        "local ok, m = pcall(table.sort, {3, 1, 2}, function() error('lvl', 2) end) error(m, 0)",
        "table.foreach({1}, function() error(Raised) end)",
        "table.sort({3, 1, 2, 5}, function(a, b) return string.format('%d', {}) end)",
        "local t = setmetatable({}, {__index = function() error(Raised) end}) table.sort({t, t}, function(a, b) return "
        "a.x end)",
        "error(select(2, pcall(string.format, '%d', 'x')), 0)",
        "string.rep('x', -1, {})"}) {
    const std::string theirs = HowItEnds(plain, body);
    const std::string ours = HowItEnds(*lua, body);
    if (ours != theirs) differences.push_back(fmt::format("{}\n  ours: {}\n  Lua's: {}", body, ours, theirs));
  }
  // A handler of `xpcall` runs where the error was raised, whatever a counted function between called: the Lua
  // functions that it sees on the stack, and how often it runs, are those of Lua's own.
  constexpr std::string_view kFrames =
      "local runs = 0 local function frames(m) runs = runs + 1 local seen = {} for level = 1, 60 do local i = "
      "debug.getinfo(level, 'Sl') if not i then break end if i.short_src == 'frame' then seen[#seen + 1] = "
      "i.currentline .. ':' .. i.what end end return (m == Raised and 'Raised' or tostring(m)) .. ' @ ' .. "
      "table.concat(seen, ' ') .. ' in ' .. "
      "runs .. ' run' end ";
  for (const std::string_view calls :
       {"table.sort({3, 1, 2}, function() error('deep') end)",
        "table.sort({3, 1, 2}, function() local t = nil return t.x end)",
        "table.sort({3, 1, 2}, function() error(Raised) end)",
        "package.preload.M = function() error('in module') end require('M')",
        "package.preload.M = function() table.sort({2, 1}, function() error('deeper') end) end require('M')",
        "string.format('%s', setmetatable({}, {__tostring = function() error('no text') end}))",
        "table.foreach({1}, function() error('each') end)",
        "string.gsub('abc', '%w', function() error('replaced') end)",
        "coroutine.wrap(function() table.sort({2, 1}, function() error('in co') end) end)()",
        "local ok = pcall(table.sort, {2, 1}, function() error('caught') end) error('after ' .. tostring(ok))",
        "table.sort({2, 1}, function() local ok, m = pcall(error, 'inner') error('then ' .. m) end)",
        "table.sort({2, 1}, function() return xpcall(function() error('inner') end, frames) and nil < 1 end)",
        // What the socket module's `protect` makes catches what its function raises through `try`: the handler runs
        // once, for what is raised after it.
        "local s = require('socket.core') local _, m = s.protect(function() table.sort({2, 1}, function() "
        "s.newtry()(nil, 'tried') end) end)() error('after ' .. m)"}) {
    const std::string body =
        fmt::format("{}local ok, m = xpcall(function() {} end, frames) error(m, 0)", kFrames, calls);
    const std::string theirs = HowItEnds(plain, body);
    const std::string ours = HowItEnds(*lua, body);
    if (ours != theirs) differences.push_back(fmt::format("{}\n  ours: {}\n  Lua's: {}", body, ours, theirs));
  }
  for (const std::string_view body :
       {"local ok, m = xpcall(table.sort, function(m) return m .. '!' end, {3, 1, 2}, function() error('x', 0) end) "
        "error(m, 0)",
        "local ok, m = xpcall(function() table.sort({2, 1}, function() error('x') end) end, function() error('again') "
        "end) error(m, 0)",
        "local ok, m = xpcall(function() table.sort({2, 1}, function() error('x') end) end, function() end) "
        "error(type(m), "
        "0)",
        // Inside a handler, a counted function's error reaches the script's `pcall` as it is, and Lua's refusal to
        // run a second handler holds.
        "local ok, m = xpcall(function() error('x') end, function() return select(2, pcall(table.sort, {2, 1}, "
        "function() error('y') end)) end) error(m, 0)",
        "local ok, m = xpcall(function() table.sort({2, 1}, function() error('x') end) end, function() return "
        "select(2, pcall(require, 'nope')) end) error(m, 0)",
        "local ok, m = xpcall(function() table.sort({2, 1}, function() error('x') end) end, function() return "
        "select(2, xpcall(function() table.sort({2, 1}, function() error('y') end) end, function(e) return 'inner ' "
        ".. e end)) end) error(m, 0)",
        "local runs = 0 local function h() runs = runs + 1 xpcall(function() table.sort({2, 1}, function() "
        "error('x') end) end, h) end xpcall(h, h) error('runs ' .. runs, 0)",
        // Once a `pcall` inside the handler has caught an error, Lua runs handlers there again: one that recurses
        // through a counted function ends where Lua's own ends.
        "local runs = 0 local function h(m) runs = runs + 1 pcall(error, 'caught') table.sort({2, 1}, function() "
        "xpcall(function() table.sort({2, 1}, function() error('x') end) end, h) end) return m end local ok, m = "
        "xpcall(function() table.sort({2, 1}, function() error('x') end) end, h) error(m .. (runs > 50 and ' deep' "
        "or runs), 0)"}) {
    const std::string theirs = HowItEnds(plain, body);
    const std::string ours = HowItEnds(*lua, body);
    if (ours != theirs) differences.push_back(fmt::format("{}\n  ours: {}\n  Lua's: {}", body, ours, theirs));
  }
  EXPECT_THAT(differences, testing::IsEmpty());
  // A function that the socket module's `protect` made raises again, as it is, what its callback raised and it does
  // not keep: placed once, where it was raised.
  EXPECT_EQ(HowItEnds(*lua, "require('socket.core').protect(function() error('plain') end)()"), "frame:2: plain");
  EXPECT_EQ(HowItEnds(*lua, "require('socket.core').protect(function() error('bare', 0) end)()"), "bare");
  EXPECT_EQ(HowItEnds(*lua, "require('socket.core').protect(function() error(Raised) end)()"), "the raised table");
  // A handler's traceback names the comparator that raised the error.
  EXPECT_THAT(
      Show("select(2, xpcall(function() table.sort({2, 1},\n function() error('x') end) end, debug.traceback))"),
      testing::ContainsRegex("chunk:2: x\nstack traceback:\n(.|\n)*chunk:2: in function <chunk:2>"));
  // The one that this is for: a missing module names the line that required it.
  EXPECT_THAT(ErrorOf("local x = 1\nrequire('Features.Helpres')"),
              testing::StartsWith("chunk:2: module 'Features.Helpres' not found:"));
  // What a module raises as it runs is reported with the trace from where it was raised, through `require`.
  lua->readFile = [](std::string_view name) -> std::optional<std::string> {
    if (name != "Features/Deep") return std::nullopt;
    return "local function Inner() error('deep down') end\nInner()";
  };
  try {
    lua->DoString("local x = 1\nrequire('Features.Deep')");
    ADD_FAILURE() << "the module raised nothing";
  } catch (const ScriptFailure& failure) {
    EXPECT_STREQ(failure.what(), "Features/Deep:1: deep down");
    EXPECT_THAT(failure.Traceback(), testing::ContainsRegex("Features/Deep:1: in function 'Inner'(.|\n)*in function "
                                                            "'require'\n\tchunk:2: in main chunk"));
  }
  // So does a handler of `xpcall` that it reaches.
  EXPECT_THAT(
      Show("select(2, xpcall(function() package.loaded['Features.Deep'] = nil require('Features.Deep') end, "
           "debug.traceback))"),
      testing::ContainsRegex("Features/Deep:1: deep down\nstack traceback:\n(.|\n)*Features/Deep:1: in function "
                             "'Inner'(.|\n)*in function 'require'"));
  // An error that a script caught is not the call's failure: raised again, it is reported with the trace from there.
  for (const std::string_view caught :
       {"select(2, xpcall(function() table.sort({2, 1}, function() error('x') end) end, function(m) return m end))",
        "select(2, pcall(table.sort, {2, 1}, function() error('x') end))", "select(2, pcall(string.format, '%d', 'x'))",
        "select(2, pcall(require('socket.core').protect(function() table.sort({2, 1}, function() error('x') end) "
        "end)))"}) {
    try {
      lua->DoString(fmt::format("local m = {}\nerror(m, 0)", caught));
      ADD_FAILURE() << caught;
    } catch (const ScriptFailure& failure) {
      EXPECT_THAT(failure.Traceback(), testing::AllOf(testing::ContainsRegex("error'\n\tchunk:2: in main chunk"),
                                                      testing::Not(testing::ContainsRegex("'(sort|format)'"))))
          << caught;
    }
  }
}

// `dofile` raises what the chunk raises as it is, and the reason that the file does not load, as Lua's own does.
TEST_F(ReachTest, DofilePassesOnWhatTheChunkRaisesUnchanged) {
  test::TempFolder folder;
  Folders::Configure(folder.Path("content"), folder.Path("home"));
  files::CreateFolder(folder.Path("home"));
  lua_State* plain = luaL_newstate();
  const ScopeExit closePlain([&] { lua_close(plain); });
  luaL_openlibs(plain);
  const std::string home = folder.Path("home");
  files::WriteText(home + "/text.lua", "local x = 1\nerror('from the chunk')");
  files::WriteText(home + "/level.lua", "error('from its caller', 2)");
  files::WriteText(home + "/bare.lua", "error('bare', 0)");
  files::WriteText(home + "/table.lua", "error(Raised)");
  files::WriteText(home + "/broken.lua", "x = = 1");
  for (const char* name : {"text", "level", "bare", "table", "broken", "missing"}) {
    const std::string body = fmt::format("dofile('{}/{}.lua')", home, name);
    EXPECT_EQ(HowItEnds(*lua, body), HowItEnds(plain, body)) << name;
  }
  EXPECT_EQ(HowItEnds(*lua, fmt::format("dofile('{}/table.lua')", home)), "the raised table");
  EXPECT_EQ(HowItEnds(*lua, fmt::format("dofile('{}/text.lua')", home)),
            fmt::format("{}/text.lua:2: from the chunk", home));
  // What it runs still answers its results.
  files::WriteText(home + "/answers.lua", "return 1, 2");
  EXPECT_EQ(Show(fmt::format("select('#', dofile('{}/answers.lua'))", home)), "2");
}

}  // namespace
}  // namespace quorvel
