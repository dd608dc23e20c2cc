#include <gmock/gmock.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <lua.hpp>
#include <regex>

#include "core/scripting/script_manager.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/script/script_state.h"
#include "support/game/game_test.h"
#include "support/planted.h"

namespace quorvel {
namespace {

class ScriptFilesTest : public test::GameTest {
 protected:
  void SetUp() override {
    Boot();
    victim = folder.Write("outside/victim", "victim");
    std::filesystem::create_symlink(folder.Path("outside"), Folders::PersistentData() + "/out");
    ScriptState& lua = *ScriptManager::Instance().Lua();
    lua.Globals().Set("home", Folders::PersistentData());
    lua.Globals().Set("outside", folder.Path("outside"));
    lua.Globals().Set("victim", victim);
    lua.DoString(R"(
      function ReadAll(path)
        local file = assert(io.open(path))
        local text = file:read("*a")
        file:close()
        return text
      end)");
  }

  std::string victim;
};

TEST_F(ScriptFilesTest, TheFileMembersWorkInTheGameFoldersAndRefuseEverythingElse) {
  Lua(R"(
    local stream = FileUtil.SafeOpenWrite("a.txt")
    stream:Write("hello")
    FileUtil.SafeClose(stream)
    assert(FileUtil.SafeOpenRead(home .. "/a.txt"):ReadAll() == "hello", "a relative path lies in the persistent data")
    assert(FileUtil.SafeCopy("a.txt", Framework.PathTools.GameDataPath .. "/b.txt"))
    assert(FileUtil.SafeMove(home .. "/gamedata/b.txt", "c.txt"))
    assert(FileUtil.CreateDirectory(home .. "/cache/x") == home .. "/cache/x")
    assert(FileUtil.SafeDelete("c.txt"))
    assert(Framework.PathTools.GetFiles(home .. "/cache", "*", SearchDepth.Top) ~= nil)
  )");
  EXPECT_EQ(files::ReadText(folder.Path("home/a.txt")), "hello");

  // Each way out, with the failure value of its member.
  Lua(R"(
    for _, path in ipairs({victim, "../outside/victim", home .. "/../outside/victim", "out/victim",
                           "gamedata/../../outside/victim", "a.txt\0/../../outside/victim"}) do
      assert(FileUtil.SafeOpenWrite(path) == nil, path)
      assert(FileUtil.SafeOpenRead(path) == nil, path)
      assert(FileUtil.SafeDelete(path) == false, path)
      assert(FileUtil.SafeCopy(path, "stolen.txt") == false, path)
      assert(FileUtil.SafeCopy("a.txt", path) == false, path)
      assert(FileUtil.SafeMove(path, "stolen.txt") == false, path)
      assert(FileUtil.SafeMove("a.txt", path) == false, path)
      assert(SDKShareManager.LoadTextureByIO(path) == nil, path)
      SDKShareManager.SafeDeletePhotoData(path)
      Screen.SaveScreenshot(path)
    end
    assert(FileUtil.CreateDirectory(outside .. "/made") == nil)
    -- Were its first step dropped, the relative path would make the folder at the bait's place.
    assert(FileUtil.CreateDirectory("relative" .. outside .. "/made") == nil, "a relative folder is refused")
    assert(Framework.PathTools.GetFiles(outside, "*", SearchDepth.Top) == nil)
    assert(not pcall(Framework.PathTools.MakeSureDirs, outside .. "/made"))
    UIManager.Instance:ScreenShot_byEngine(nil, outside .. "/shot.png", 1)
  )");
  Step(2);
  EXPECT_EQ(files::ReadText(victim), "victim");
  EXPECT_THAT(files::ListFiles(folder.Path("outside"), files::Depth::All), testing::ElementsAre(victim));
  EXPECT_THAT(files::ListFolders(folder.Path("outside"), files::Depth::All), testing::IsEmpty());
  EXPECT_FALSE(files::IsFile(folder.Path("home/stolen.txt")));
  EXPECT_TRUE(files::IsFile(folder.Path("home/a.txt")));
  EXPECT_EQ(log.TakeErrors("CreateDirectory takes an absolute path"), 1);
  EXPECT_GE(log.TakeErrors("is refused"), 6 * 10);
  log.TakeErrors();
}

TEST_F(ScriptFilesTest, TheLuaLibrariesHoldToTheSameFoldersAndRunNoCommands) {
  Lua(R"(
    local file, why = io.open("notes.txt", "w")
    assert(file, tostring(why))
    file:write("kept")
    file:close()
    assert(io.open(home .. "/notes.txt"):read("*a") == "kept", "a relative path lies in the persistent data")
    assert(os.rename("notes.txt", "moved.txt"))
    for line in io.lines("moved.txt") do assert(line == "kept") end
    for _, path in ipairs({victim, "../outside/victim", "out/victim", home .. "/../outside/victim"}) do
      assert(io.open(path) == nil and io.open(path, "a") == nil, path)
      assert(os.remove(path) == nil and os.rename(path, "x") == nil and os.rename("moved.txt", path) == nil, path)
      assert(loadfile(path) == nil, path)
      for _, reader in ipairs({dofile, io.lines, io.input, io.output}) do assert(not pcall(reader, path), path) end
    end
    assert(os.execute == nil and io.popen == nil and os.tmpname == nil and io.tmpfile == nil and os.exit == nil)
    assert(os.getenv("HOME") == nil and os.getenv("PATH") == nil, "the environment is not the scripts' to read")
    -- A search for files finds them in the game's folders only, and says nothing of the bait.
    assert(package.searchpath("moved", "nothing/?.txt;?.txt") == "moved.txt")
    assert(package.searchpath("a_b", home .. "/?.txt", "_", "/") == nil)
    for _, pattern in ipairs({outside .. "/?", home .. "/../outside/?", "out/?", "../outside/?"}) do
      local found, why = package.searchpath("victim", pattern)
      assert(found == nil and why == "\n\tno file '" .. pattern:gsub("%?", "victim") .. "'", pattern)
    end
    -- Its arguments are checked as the library checks them.
    local checked, why = pcall(function() local found = package.searchpath("victim") return found end)
    assert(not checked and why:find("bad argument #2 to 'searchpath' (string expected, got no value", 1, true), why)
    assert(package.searchpath(7, "nothing/?.txt") == nil)

    -- A file of byte code inside the game's folders loads no more than a chunk of it does.
    local dumped = io.open("dumped.lua", "wb")
    dumped:write(string.dump(function() ranDump = true end))
    dumped:close()
    local chunk, why = loadfile("dumped.lua", "b")
    assert(chunk == nil and why == "dumped.lua: byte code is refused, only source text is loaded", tostring(why))
    local ran, message = pcall(dofile, home .. "/dumped.lua")
    assert(not ran and message:find(home .. "/dumped.lua: byte code is refused", 1, true), message)
    assert(not ranDump)

    -- Nor does the stack hand out the library's own functions, which scripts have no hooks or upvalues to reach.
    assert(debug.sethook == nil and debug.gethook == nil and debug.getupvalue == nil)
    for level = 1, 5 do
      local info = debug.getinfo(level, "f")
      local func = info and info.func
      if func and debug.getinfo(func, "S").what == "C" then pcall(func, victim, "w") end
    end
  )");
  EXPECT_EQ(files::ReadText(victim), "victim");
  EXPECT_THAT(files::ListFiles(folder.Path("outside"), files::Depth::All), testing::ElementsAre(victim));
  EXPECT_TRUE(files::IsFile(folder.Path("home/moved.txt")));
  EXPECT_GE(log.TakeErrors("is refused"), 4 * 10 + 4);
}

TEST_F(ScriptFilesTest, AFileWrittenFromEmptyTakesTheOldOnesPlaceOnlyWhenClosed) {
  Lua(R"(
    local read = ReadAll
    local first = assert(io.open("kept.txt", "w"))
    first:write("old")
    first:close()
    local byMethod = assert(io.open("kept.txt", "w"))
    byMethod:write("new")
    assert(read("kept.txt") == "old", "the old file stays while the new one is written")
    assert(byMethod:close() == true)
    assert(read("kept.txt") == "new")
    -- A read left unclosed, which no script can reach, holds the file no longer.
    assert(io.open("kept.txt"):read("*a") == "new")
    local afterRead = assert(io.open("kept.txt", "w"))
    afterRead:write("again")
    assert(read("kept.txt") == "new", "the old file stays while the new one is written")
    assert(afterRead:close() == true)
    assert(read("kept.txt") == "again")
    local byLibrary = assert(io.open("kept.txt", "w+b"))
    byLibrary:write("newer")
    byLibrary:seek("set")
    assert(byLibrary:read("*a") == "newer", "it reads back what it wrote")
    assert(io.close(byLibrary) == true)
    assert(read("kept.txt") == "newer")
    io.output("output.txt")
    io.write("by io.write")
    assert(io.close() == true)
    io.output(io.stdout)
    assert(read("output.txt") == "by io.write")
    local stream = FileUtil.SafeOpenWrite("kept.txt")
    stream:Write("streamed")
    assert(read("kept.txt") == "newer")
    FileUtil.SafeClose(stream)
    assert(read("kept.txt") == "streamed")
    local dropped = assert(io.open("dropped.txt", "w"))
    dropped:write("dropped")
    dropped = nil
    collectgarbage()
    collectgarbage()
    assert(read("dropped.txt") == "dropped", "a file collected unclosed is closed whole")

    local appended = assert(io.open("kept.txt", "a"))
    appended:write("!")
    appended:close()
    assert(read("kept.txt") == "streamed!", "an append writes in place")
    local missing, why = io.open("no/such/folder.txt", "w")
    assert(missing == nil and why:find("no/such/folder.txt: No such file", 1, true), why)
    assert(not why:find(".tmp", 1, true), why)
  )");
  EXPECT_THAT(files::ListFiles(folder.Path("home"), files::Depth::All, ".*.tmp"), testing::IsEmpty());
}

// As plain Lua keeps them: what a script flushes, or has written through by its buffering, is at its path at once,
// and the rest of the file is written in place after it. Full buffering, as the recipe writes, still waits for the
// close.
TEST_F(ScriptFilesTest, WhatAScriptFlushesIsInTheFileAtItsPath) {
  Lua(R"(
    local read = ReadAll
    local ways = {
      {"flush", function(path)
        local file = assert(io.open(path, "w"))
        file:write("one\n")
        assert(file:flush())
        return file
      end},
      {"io.flush", function(path)
        io.output(path)
        io.write("one\n")
        assert(io.flush())
        return io.output()
      end},
      {"line", function(path)
        local file = assert(io.open(path, "w"))
        assert(file:setvbuf("line"))
        file:write("one\n")
        return file
      end},
      {"no", function(path)
        local file = assert(io.open(path, "wb"))
        assert(file:setvbuf("no"))
        file:write("one\n")
        return file
      end},
    }
    for _, way in ipairs(ways) do
      local name, open = way[1], way[2]
      local path = name .. ".txt"
      local old = assert(io.open(path, "w"))
      old:write("old")
      old:close()
      local file = open(path)
      assert(read(path) == "one\n", name .. ": " .. read(path))
      file:write("two\n")
      assert(file:flush())
      assert(read(path) == "one\ntwo\n", name)
      assert(file:close() == true, name)
      assert(read(path) == "one\ntwo\n", name)
    end
    io.output(io.stdout)

    local full = assert(io.open("full.txt", "w"))
    full:write("old")
    full:close()
    full = assert(io.open("full.txt", "w"))
    assert(full:setvbuf("full"))
    full:write("new\n")
    assert(read("full.txt") == "old", "a file that is not flushed takes the old one's place only when closed")
    full:close()
    assert(read("full.txt") == "new\n")
  )");
  EXPECT_THAT(files::ListFiles(folder.Path("home"), files::Depth::All, ".*.tmp"), testing::IsEmpty());
}

// A read on a file opened only to write fails, as the library's does, and changes nothing of what was written.
TEST_F(ScriptFilesTest, AReadThatFailsOnAFileOpenedToWriteDropsNothing) {
  Lua(R"(
    local read = ReadAll
    local old = assert(io.open("kept.txt", "w"))
    old:write("old")
    old:close()
    local file = assert(io.open("kept.txt", "w"))
    file:write("new")
    local line, why = file:read("*l")
    assert(line == nil and why:find("Bad file descriptor", 1, true), tostring(why))
    file:write(" and more")
    local iterated, message = pcall(function() for _ in file:lines() do end end)
    assert(not iterated and message:find("Bad file descriptor", 1, true), message)
    io.input(file)
    assert(io.read() == nil)
    assert(not pcall(function() for _ in io.lines() do end end))
    io.input(io.stdin)
    local closed, failure = file:close()
    assert(closed == true, tostring(failure))
    assert(read("kept.txt") == "new and more", read("kept.txt"))

    local updated = assert(io.open("kept.txt", "w+"))
    updated:write("first\nsecond\n")
    updated:seek("set")
    local lines = {}
    for line in updated:lines() do lines[#lines + 1] = line end
    assert(table.concat(lines, ",") == "first,second")
    updated:write("third\n")
    assert(updated:close() == true)
    assert(read("kept.txt") == "first\nsecond\nthird\n", read("kept.txt"))
  )");
}

/// For as long as it lives this thread respects the permissions of files and folders even when run as root, which
/// otherwise passes over them.
class RespectingPermissions {
 public:
  RespectingPermissions() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capget, &header, _kept) != 0) return;
    __user_cap_data_struct without[2] = {_kept[0], _kept[1]};
    without[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    _dropped = ::syscall(SYS_capset, &header, without) == 0;
  }
  ~RespectingPermissions() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    if (_dropped) ::syscall(SYS_capset, &header, _kept);
  }
  RespectingPermissions(const RespectingPermissions&) = delete;
  RespectingPermissions& operator=(const RespectingPermissions&) = delete;

 private:
  __user_cap_data_struct _kept[2]{};
  bool _dropped = false;
};

// Plain Lua empties the file and writes it in place; a file written from empty beside its path keeps the old one's
// permissions, and in a folder that takes no new name, where there is no room beside it, it is written in place.
TEST_F(ScriptFilesTest, ARewrittenFileKeepsItsModeAndOneInAFolderThatTakesNoNewNameIsWrittenInPlace) {
  const std::string home = Folders::PersistentData();
  const auto mode = [](const std::string& path) { return std::filesystem::status(path).permissions(); };
  using std::filesystem::perms;
  folder.Write("home/private.txt", "old");
  folder.Write("home/streamed.txt", "old");
  for (const char* name : {"private.txt", "streamed.txt"}) ::chmod((home + "/" + name).c_str(), 0600);
  const std::string locked = folder.Write("home/locked/notes.txt", "old");
  folder.Write("home/locked/streamed.txt", "old");
  {
    const RespectingPermissions asAnyone;
    ::chmod(folder.Path("home/locked").c_str(), 0555);
    Lua(R"(
      for _, way in ipairs({"flush", "close"}) do
        local file = assert(io.open("private.txt", "w"))
        file:write("by " .. way)
        assert(file[way](file))
        if way == "flush" then file:close() end
      end
      local stream = FileUtil.SafeOpenWrite("streamed.txt")
      stream:Write("streamed")
      FileUtil.SafeClose(stream)

      local notes, why = io.open("locked/notes.txt", "w")
      assert(notes, tostring(why))
      notes:write("new")
      assert(notes:close() == true)
      local into = FileUtil.SafeOpenWrite("locked/streamed.txt")
      assert(into, "opened in place")
      into:Write("streamed")
      FileUtil.SafeClose(into)
    )");
    ::chmod(folder.Path("home/locked").c_str(), 0755);
  }
  EXPECT_EQ(files::ReadText(home + "/private.txt"), "by close");
  EXPECT_EQ(mode(home + "/private.txt"), perms::owner_read | perms::owner_write);
  EXPECT_EQ(files::ReadText(home + "/streamed.txt"), "streamed");
  EXPECT_EQ(mode(home + "/streamed.txt"), perms::owner_read | perms::owner_write);
  EXPECT_EQ(files::ReadText(locked), "new");
  EXPECT_EQ(files::ReadText(home + "/locked/streamed.txt"), "streamed");
  EXPECT_THAT(files::ListFiles(folder.Path("home"), files::Depth::All, ".*.tmp"), testing::IsEmpty());
}

// A write that the disk refuses leaves the file short: its close fails with the write's reason and the old file stays,
// though the script went on past the refusal, and though what remains to be sent would fit.
TEST_F(ScriptFilesTest, AFileThatAWriteFailedInNeverTakesTheOldOnesPlace) {
  Lua(R"(local file = assert(io.open("kept.txt", "w")) file:write("old") file:close())");
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit roomy{};
  getrlimit(RLIMIT_FSIZE, &roomy);
  rlimit full = roomy;
  full.rlim_cur = 64 << 10;
  setrlimit(RLIMIT_FSIZE, &full);
  Lua(R"(
    local big = string.rep("x", 100000)
    local file = assert(io.open("kept.txt", "w"))
    file:write(big)
    Closed = {file:close()}
    -- The library's read forgets what its stream saw fail; a flush, which would put the file in place, refuses.
    local read = assert(io.open("kept.txt", "w"))
    read:write(big)
    read:read("*a")
    Flushed = {read:flush()}
    ClosedAfterRead = {read:close()}
    local stream = FileUtil.SafeOpenWrite("kept.txt")
    Wrote = pcall(stream.Write, stream, big)
    FileUtil.SafeClose(stream)
  )");
  setrlimit(RLIMIT_FSIZE, &roomy);
  for (const char* results : {"Closed", "Flushed", "ClosedAfterRead"}) {
    SCOPED_TRACE(results);
    EXPECT_EQ(Lua<std::string>(fmt::format("return tostring({}[1])", results)), "nil");
    EXPECT_EQ(Lua<std::string>(fmt::format("return {}[2]", results)), "File too large");
  }
  EXPECT_FALSE(Lua<bool>("return Wrote"));
  // The close that the refused write makes fail.
  EXPECT_EQ(log.TakeErrors("kept.txt\": File too large"), 1);
  EXPECT_EQ(files::ReadText(Folders::PersistentData() + "/kept.txt"), "old");
  EXPECT_THAT(files::ListFiles(folder.Path("home"), files::Depth::All, ".*.tmp"), testing::IsEmpty());
}

/// What each side runs before a case: `say` keeps what calls answer (a file shown as "file", `dir` in a text as
/// "DIR"), and `said` gives it all; `put` writes a whole file and `get` reads one, or gives nil.
constexpr std::string_view kSides = R"lua(
local sayings = {}
function say(...)
  local shown = {}
  for i = 1, select("#", ...) do
    local value = select(i, ...)
    if io.type(value) then
      value = "file"
    elseif type(value) == "string" then
      local at = value:find(dir, 1, true)
      if at then value = value:sub(1, at - 1) .. "DIR" .. value:sub(at + #dir) end
      value = string.format("%q", value)
    end
    shown[i] = tostring(value)
  end
  sayings[#sayings + 1] = table.concat(shown, ",")
end
function said() return table.concat(sayings, " ") end
function put(path, text)
  local file = assert(io.open(path, "w"))
  file:write(text)
  file:close()
end
function get(path)
  local file = io.open(path)
  if not file then return nil end
  local text = file:read("*a")
  file:close()
  return text
end
)lua";

/// Runs a case with Lua's own io library, in a state of its own where no engine function stands in for it.
std::string RunPlain(const std::string& dir, std::string_view source) {
  lua_State* lua = luaL_newstate();
  luaL_openlibs(lua);
  lua_pushlstring(lua, dir.data(), dir.size());
  lua_setglobal(lua, "dir");
  const std::string chunk = fmt::format("{}\n{}\nreturn said()", kSides, source);
  std::string answer;
  if (luaL_loadbuffer(lua, chunk.data(), chunk.size(), "=plain") != 0 || lua_pcall(lua, 0, 1, 0) != 0) {
    answer = fmt::format("error: {}", lua_tostring(lua, -1));
  } else {
    answer = lua_tostring(lua, -1);
  }
  lua_close(lua);
  return answer;
}

/// Runs `body` in a child process as the user and group nobody (65534), and answers what it gives; none when the
/// machine cannot (the test is not root).
std::optional<std::string> AsNobody(const std::function<std::string()>& body) {
  int ends[2];
  if (::geteuid() != 0 || ::pipe(ends) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    std::string answer = "\1";
    if (::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
        ::setresuid(65534, 65534, 65534) == 0) {
      try {
        answer = body();
      } catch (const std::exception& failure) {
        answer = fmt::format("failed: {}", failure.what());
      }
    }
    for (size_t done = 0; done < answer.size();) {
      const ssize_t wrote = ::write(ends[1], answer.data() + done, answer.size() - done);
      if (wrote <= 0) break;
      done += wrote;
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof(buffer))) > 0;) answer.append(buffer, got);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (answer == "\1") return std::nullopt;
  return answer;
}

// Where a file written from empty beside its path would do what plain Lua's truncation in place does not, the game
// writes in place too: each case runs with Lua's own library and with the game's, on files of their own, and both
// answer and leave what plain Lua does.
class ScriptFilesSideBySideTest : public ScriptFilesTest {
 protected:
  struct Sides {
    std::string plain, game;
  };

  /// Runs `source` on two folders made alike by `prepare`: one with Lua's own library, one in the game's home
  /// through the client's state; in a child process as nobody when `asNobody`.
  std::optional<Sides> Run(const std::function<void(const std::string&)>& prepare, std::string_view source,
                           bool asNobody = false) {
    Sides sides{folder.Path("plain/case"), Folders::PersistentData() + "/case"};
    std::filesystem::remove_all(sides.plain);
    std::filesystem::remove_all(sides.game);
    files::CreateFolder(sides.plain);
    files::CreateFolder(sides.game);
    prepare(sides.plain);
    prepare(sides.game);
    const auto plain = [&, dir = sides.plain] { return RunPlain(dir, source); };
    const auto game = [&, dir = sides.game] {
      ScriptManager::Instance().Lua()->Globals().Set("dir", dir);
      return Lua<std::string>(fmt::format("{}\n{}\nreturn said()", kSides, source));
    };
    if (!asNobody) return Sides{plain(), game()};
    const std::optional<std::string> plainAnswer = AsNobody(plain), gameAnswer = AsNobody(game);
    if (!plainAnswer || !gameAnswer) return std::nullopt;
    return Sides{*plainAnswer, *gameAnswer};
  }

  /// The owner and group of `path`, as "uid:gid".
  static std::string Owner(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return "none";
    return fmt::format("{}:{}", status.st_uid, status.st_gid);
  }

  void ExpectNoTemporaries() {
    EXPECT_THAT(files::ListFiles(folder.Path("home"), files::Depth::All, ".*.tmp"), testing::IsEmpty());
  }
};

TEST_F(ScriptFilesSideBySideTest, AFileThatOtherHandlesOrNamesMeetIsWrittenInPlaceAsPlainLuaWritesIt) {
  const auto nothing = [](const std::string&) {};
  struct Case {
    const char* name;
    std::function<void(const std::string&)> prepare;
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"two \"w\" handles, the first flushed or not", nothing, R"(
        local p = dir .. "/two.txt"
        put(p, "old")
        local a = io.open(p, "w")
        say(a:write("xx"), a:flush())
        local b = io.open(p, "w")
        say(b:write("BB"), b:flush(), a:write("AA"), a:flush(), a:write("CC"), a:close(), b:close(), get(p))
        local q = dir .. "/unflushed.txt"
        local c = io.open(q, "w")
        c:write("cc")
        local d = io.open(q, "w")
        say(d:write("DDDD"), d:close(), c:close(), get(q))
        io.output(q)
        io.write("one")
        io.output(q)
        say(io.write("2"), io.close(), get(q))
        io.output(io.stdout))",
       R"(true,true true,true,true,true,true,true,true,"BBAACC" true,true,true,"ccDD" true,true,"2")"},
      {"a reader open before, an append after", nothing, R"(
        local p = dir .. "/read.txt"
        put(p, "old text")
        local reader = io.open(p)
        local w = io.open(p, "w")
        say(w:write("new"), w:close(), reader:read("*a"), reader:close(), get(p))
        local q = dir .. "/append.txt"
        put(q, "old")
        local e = io.open(q, "w")
        e:write("1")
        local f = io.open(q, "a")
        say(f:write("two"), f:close(), e:close(), get(q)))",
       R"(true,true,"new",true,"new" true,true,true,"1wo")"},
      {"a hard link",
       [](const std::string& dir) {
         files::WriteText(dir + "/linked.txt", "old");
         ASSERT_EQ(::link((dir + "/linked.txt").c_str(), (dir + "/other.txt").c_str()), 0) << std::strerror(errno);
       },
       R"(
        local f = io.open(dir .. "/linked.txt", "w")
        say(f:write("new"), f:close(), get(dir .. "/linked.txt"), get(dir .. "/other.txt")))",
       R"(true,true,"new","new")"},
      {"removed, moved away and moved onto while open", nothing, R"(
        local p = dir .. "/removed.txt"
        put(p, "old")
        local f = io.open(p, "w")
        f:write("new")
        say(os.remove(p), f:close(), get(p))
        local from, to = dir .. "/from.txt", dir .. "/to.txt"
        put(from, "old")
        local g = io.open(from, "w")
        g:write("new")
        say(os.rename(from, to), g:close(), get(from), get(to))
        local over, onto = dir .. "/over.txt", dir .. "/onto.txt"
        put(over, "over")
        put(onto, "old")
        local h = io.open(onto, "w")
        h:write("new")
        say(os.rename(over, onto), h:close(), get(over), get(onto)))",
       R"(true,true,nil true,true,nil,"new" true,true,nil,"over")"},
      {"a link to it opened after it",
       [](const std::string& dir) {
         files::WriteText(dir + "/target.txt", "old");
         ASSERT_EQ(::symlink("target.txt", (dir + "/alias.txt").c_str()), 0) << std::strerror(errno);
       },
       R"(
        local a = io.open(dir .. "/target.txt", "w")
        a:write("AA")
        local b = io.open(dir .. "/alias.txt", "w")
        say(b:write("B"), a:close(), b:close(), get(dir .. "/target.txt"), get(dir .. "/alias.txt")))",
       R"(true,true,true,"BA","BA")"},
      {"its folder moved while open",
       [](const std::string& dir) {
         files::CreateFolder(dir + "/from");
         files::WriteText(dir + "/from/file.txt", "old");
       },
       R"(
        local from, to = dir .. "/from", dir .. "/to"
        local f = io.open(from .. "/file.txt", "w")
        f:write("new")
        say(os.rename(from, to), f:write(" and more"), f:close(), get(from .. "/file.txt"), get(to .. "/file.txt")))",
       R"(true,true,true,nil,"new and more")"},
      {"opened through a link to its folder, which moves while it is open",
       [](const std::string& dir) {
         files::WriteText(dir + "/real/file.txt", "old");
         ASSERT_EQ(::symlink("real", (dir + "/alias").c_str()), 0) << std::strerror(errno);
       },
       R"(
        local f = io.open(dir .. "/alias/file.txt", "w")
        f:write("new")
        say(os.rename(dir .. "/real", dir .. "/moved"), f:write(" and more"), f:close(), get(dir .. "/moved/file.txt"),
            get(dir .. "/alias/file.txt")))",
       R"(true,true,true,"new and more",nil)"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const std::optional<Sides> sides = Run(each.prepare, each.source);
    ASSERT_TRUE(sides);
    EXPECT_EQ(sides->plain, each.expected);
    EXPECT_EQ(sides->game, sides->plain);
  }
  ExpectNoTemporaries();
}

// A game run as root rewrites a file of another user: it stays that user's.
// A wrong argument to the io functions that the game stands in for, and to those that it holds to its folders, is
// named as the library names it: the function as the script called it, a method's file not counted, and the line.
TEST_F(ScriptFilesSideBySideTest, AWrongArgumentIsNamedAsTheLibraryNamesIt) {
  const std::optional<Sides> sides = Run([](const std::string&) {}, R"(
    local f = io.open(dir .. "/a.txt", "w")
    say(pcall(function() f:write({}) end))
    say(pcall(function() f.write(f, "x", {}) end))
    say(pcall(function() io.write({}) end))
    say(pcall(function() f:read("*x") end))
    say(pcall(function() f:setvbuf("x") end))
    say(pcall(function() f:seek("x") end))
    say(pcall(function() io.close(4) end))
    say(pcall(function() f.flush(4) end))
    say(pcall(function() io.read("*x") end))
    f:close()
    say(pcall(function() f:write("x") end))
    say(pcall(function() io.lines(dir .. "/missing.txt") end))
    say(pcall(function() io.input(dir .. "/missing.txt") end))
    say(pcall(function() io.open(dir .. "/a.txt", {}) end))
    say(pcall(function() os.remove({}) end))
    say(pcall(function() dofile({}) end)))");
  ASSERT_TRUE(sides);
  EXPECT_THAT(sides->plain, testing::HasSubstr(": bad argument #1 to 'write' (string expected, got table)"));
  EXPECT_EQ(sides->game, std::regex_replace(sides->plain, std::regex("plain:"), "chunk:"));
}
TEST_F(ScriptFilesSideBySideTest, AFileOfAnotherOwnerKeepsItsOwnerAsPlainLuaKeepsIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user, and this test is not root";
  const auto prepare = [](const std::string& dir) {
    files::WriteText(dir + "/theirs.txt", "old");
    ASSERT_EQ(::chown((dir + "/theirs.txt").c_str(), 65534, 65534), 0) << std::strerror(errno);
  };
  const std::optional<Sides> sides = Run(prepare, R"(
    local f = io.open(dir .. "/theirs.txt", "w")
    say(f:write("new"), f:close(), get(dir .. "/theirs.txt")))");
  ASSERT_TRUE(sides);
  EXPECT_EQ(sides->plain, R"(true,true,"new")");
  EXPECT_EQ(sides->game, sides->plain);
  EXPECT_EQ(Owner(folder.Path("plain/case/theirs.txt")), "65534:65534");
  EXPECT_EQ(Owner(Folders::PersistentData() + "/case/theirs.txt"), "65534:65534");
  ExpectNoTemporaries();
}

// A file that anyone may write, of another user, in a folder that anyone may add to but where only a file's owner
// may replace it (mode 1777, as /tmp): plain Lua writes it, and so does a game run by an ordinary user, even when it
// saves the recipe's way, which does not look at what `close` answers.
TEST_F(ScriptFilesSideBySideTest, AFileThatTheFolderWillNotLetTheGameReplaceIsWrittenInPlace) {
  // The user nobody must reach the folders that root made for the test.
  for (const std::string& made : {folder.Path(), folder.Path("plain"), Folders::PersistentData()}) {
    files::CreateFolder(made);
    ::chmod(made.c_str(), 0755);
  }
  const auto prepare = [](const std::string& dir) {
    ::chmod(dir.c_str(), 01777);
    files::WriteText(dir + "/shared.txt", "old");
    ::chmod((dir + "/shared.txt").c_str(), 0666);
  };
  const std::optional<Sides> sides = Run(prepare, R"(
    local p = dir .. "/shared.txt"
    local f = io.open(p, "w")
    say(f:write("new"), f:flush(), f:write(" and more"), f:close(), get(p))
    local g = io.open(p, "w")
    g:write("by the recipe")
    g:close()
    say(get(p)))",
                                         /*asNobody=*/true);
  if (!sides) GTEST_SKIP() << "the test must be root to run a part of it as the user nobody (65534)";
  EXPECT_EQ(sides->plain, R"(true,true,true,true,"new and more" "by the recipe")");
  EXPECT_EQ(sides->game, sides->plain);
  EXPECT_EQ(Owner(Folders::PersistentData() + "/case/shared.txt"), "0:0");
  ExpectNoTemporaries();
}

// Rewriting a large file on a nearly full disk fails, and the old file stays; the write, the flush and the close say
// why as the library's do on a full disk (here the device that is always full), in the system's words and no path.
TEST_F(ScriptFilesTest, AFullDiskIsNamedAsSuch) {
  const std::string disk = Folders::PersistentData() + "/disk";
  files::CreateFolder(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m") != 0) {
    GTEST_SKIP() << "a small disk is a tmpfs that only root may mount where mounts are allowed: "
                 << std::strerror(errno);
  }
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  const std::string old(4 << 20, 'o');
  files::WriteText(disk + "/big.txt", old);
  files::WriteText(disk + "/filler", std::string(1 << 20, 'f'));
  Lua(R"(
    local file = assert(io.open("disk/big.txt", "w"))
    Wrote = {file:write(string.rep("n", 4 * 1024 * 1024))}
    Closed = {file:close()}
    io.output("disk/big.txt")
    IoWrote = {io.write(string.rep("n", 4 * 1024 * 1024))}
    Flushed = {io.flush()}
    io.close()
    io.output(io.stdout)
    Buffered = assert(io.open("disk/big.txt", "w"))
    assert(Buffered:write("n"))
  )");
  // The disk fills up while the byte waits in the stream, which its flush then finds.
  {
    files::File filler(disk + "/more filler", files::File::Mode::Create);
    const Bytes chunk(1 << 16, 'f');
    EXPECT_THROW(while (true) filler.Write(chunk), IoFailure);
  }
  Lua(R"(
    FlushedBuffer = {Buffered:flush()}
    ClosedAfterFlush = {Buffered:close()}
  )");
  const std::string plain = RunPlain("/no folder of this test", R"(
    local file = assert(io.open("/dev/full", "w"))
    say(file:write(string.rep("n", 1024 * 1024)))
    file:close()
    file = assert(io.open("/dev/full", "w"))
    file:write("n")
    say(file:close())
    file = assert(io.open("/dev/full", "w"))
    file:write("n")
    say(file:flush()))");
  const std::string reason = fmt::format("nil,\"{}\",{}", std::strerror(ENOSPC), ENOSPC);
  ASSERT_EQ(plain, fmt::format("{0} {0} {0}", reason));
  for (const char* results : {"Wrote", "IoWrote", "Closed", "Flushed", "FlushedBuffer", "ClosedAfterFlush"}) {
    SCOPED_TRACE(results);
    EXPECT_EQ(
        Lua<std::string>(fmt::format("return string.format('%s,%q,%s', tostring({0}[1]), {0}[2], {0}[3])", results)),
        reason);
  }
  EXPECT_EQ(files::ReadText(disk + "/big.txt"), old);
  EXPECT_THAT(files::ListFiles(disk, files::Depth::All, ".*.tmp"), testing::IsEmpty());
}

// Another user who may write a folder of the home plants links, files, FIFOs and folders at every name the game could
// choose for a temporary and at random ones, and swaps each new name that appears for a link of its own, while a
// root-run game saves there by the recipe: each save is the game's own file, and no planted name, nor the file that
// the links lead to, changes. A script's own files of any name, those named as temporaries among them, are kept.
TEST_F(ScriptFilesTest, NothingPlantedInAFolderOfTheHomeRedirectsOrTakesAScriptsSave) {
  for (const std::string& made : {folder.Path(), Folders::PersistentData()}) ::chmod(made.c_str(), 0755);
  const std::string shared = Folders::PersistentData() + "/shared";
  files::CreateFolder(shared);
  ::chmod(shared.c_str(), 0777);
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root may plant files as the user nobody (65534), and this test is not root";
  const std::optional<test::Plants> plants = test::Plants::Make(shared, ::getpid(), 400, 76);
  ASSERT_TRUE(plants) << "the user nobody could not plant its files";
  const std::vector<std::string> own = {".424242-1.tmp", ".1798816148-3.tmp", fmt::format(".{}-999999.tmp", ::getpid()),
                                        "notes.tmp"};
  ScriptManager::Instance().Lua()->DoString(fmt::format("own = {{'{}'}}", text::Join(own, "', '")));
  Lua(R"(
    for _, name in ipairs(own) do
      local file = assert(io.open("shared/" .. name, "w"))
      file:write("the script's own")
      assert(file:close())
    end
  )");
  {
    const test::NameSwapper swapper(shared, ::getpid(), plants->Victim());
    Lua(R"(
      for i = 1, 40 do
        local file = assert(io.open("shared/save.json", "w"))
        file:write("save " .. i)
        local closed, why = file:close()
        assert(closed, i .. ": " .. tostring(why))
        assert(ReadAll("shared/save.json") == "save " .. i, ReadAll("shared/save.json"))
        io.output("shared/output.txt")
        io.write("output " .. i)
        io.close()
        io.output(io.stdout)
      end
    )");
  }
  for (const char* name : {"save.json", "output.txt"}) {
    struct stat status {};
    ASSERT_EQ(::lstat((shared + "/" + name).c_str(), &status), 0) << name;
    EXPECT_TRUE(S_ISREG(status.st_mode) && status.st_uid == 0 && status.st_nlink == 1) << name;
  }
  EXPECT_EQ(files::ReadText(shared + "/save.json"), "save 40");
  EXPECT_EQ(files::ReadText(shared + "/output.txt"), "output 40");
  for (const std::string& name : own) EXPECT_EQ(files::ReadText(shared + "/" + name), "the script's own") << name;
  EXPECT_THAT(plants->Changes(), testing::IsEmpty());
}

// A file that a new one in its place would not be to everyone who meets it is written in place, as plain Lua writes
// it: one mounted at its path, one with an extended attribute; and one that may only be appended to is refused at the
// A file whose only attributes are those that its folder gives all that is made in it (here an access list, as a
// security module gives its label) is replaced whole, as any other, and the new file has them too.
TEST_F(ScriptFilesTest, AFileWithOnlyTheAttributesThatItsFolderGivesIsReplacedWhole) {
  const std::string dir = Folders::PersistentData() + "/listed";
  files::CreateFolder(dir);
  // The folder's list for what is made in it: the owner, the user nobody and the group may read and write; others read.
  struct Entry {
    uint16_t tag, permissions;
    uint32_t id;
  };
  constexpr uint32_t kVersion = 2, kNoOne = UINT32_MAX;
  const Entry entries[] = {{1, 6, kNoOne}, {2, 6, 65534}, {4, 6, kNoOne}, {0x10, 6, kNoOne}, {0x20, 4, kNoOne}};
  std::string list(reinterpret_cast<const char*>(&kVersion), sizeof(kVersion));
  list.append(reinterpret_cast<const char*>(entries), sizeof(entries));
  if (::setxattr(dir.c_str(), "system.posix_acl_default", list.data(), list.size(), 0) != 0) {
    GTEST_SKIP() << "this file system keeps no access lists: " << std::strerror(errno);
  }
  Lua(R"(
    local old = assert(io.open("listed/file.txt", "w"))
    old:write("old")
    assert(old:close())
    local file = assert(io.open("listed/file.txt", "w"))
    file:write("new")
    assert(ReadAll("listed/file.txt") == "old", "the file is written in place")
    assert(file:close())
    assert(ReadAll("listed/file.txt") == "new")
  )");
  char access[64] = {};
  EXPECT_EQ(::getxattr((dir + "/file.txt").c_str(), "system.posix_acl_access", access, sizeof(access)),
            static_cast<ssize_t>(list.size()));
}

// open, as plain Lua refuses it. Each needs what only root may do where the system allows it, or is skipped.
TEST_F(ScriptFilesSideBySideTest, AMountedFileOneWithAttributesAndAnAppendOnlyOneAreMetAsPlainLuaMeetsThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounts and append-only files are root's, and this test is not root";
  struct Case {
    const char* name;
    /// Readies `file` in its case's folder, or answers why it cannot.
    std::function<std::optional<std::string>(const std::string& file)> prepare;
    /// Undoes what `prepare` did that would keep the folder from being removed.
    std::function<void(const std::string& file)> undo;
    const char* expected;
  };
  const Case cases[] = {
      {"a file mounted over another",
       [](const std::string& file) -> std::optional<std::string> {
         files::WriteText(file + ".source", "source");
         if (::mount((file + ".source").c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
           return fmt::format("a file cannot be mounted here: {}", std::strerror(errno));
         }
         return std::nullopt;
       },
       [](const std::string& file) { ::umount2(file.c_str(), MNT_DETACH); }, R"(true,true,"new",true,"new")"},
      {"a file with an extended attribute",
       [](const std::string& file) -> std::optional<std::string> {
         if (::setxattr(file.c_str(), "user.kept", "1", 1, 0) != 0) {
           return fmt::format("this file system keeps no attributes of users: {}", std::strerror(errno));
         }
         return std::nullopt;
       },
       [](const std::string&) {}, R"(true,true,"new",true,"new")"},
      {"a file that may only be appended to",
       [](const std::string& file) -> std::optional<std::string> {
         const int descriptor = ::open(file.c_str(), O_RDONLY);
         int flags = 0;
         const bool set = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 &&
                          (flags |= FS_APPEND_FL, ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0);
         const int error = errno;
         ::close(descriptor);
         if (!set) return fmt::format("this file system makes no append-only files: {}", std::strerror(error));
         return std::nullopt;
       },
       [](const std::string& file) {
         const int descriptor = ::open(file.c_str(), O_RDONLY);
         int flags = 0;
         ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags);
         flags &= ~FS_APPEND_FL;
         ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
         ::close(descriptor);
       },
       R"(nil,"DIR/file.txt: Operation not permitted",1 "old")"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    std::optional<std::string> refused;
    std::vector<std::string> readied;
    const std::optional<Sides> sides = Run(
        [&](const std::string& dir) {
          const std::string file = dir + "/file.txt";
          files::WriteText(file, "old");
          if (!refused) refused = each.prepare(file);
          if (!refused) readied.push_back(file);
        },
        R"(
      local p = dir .. "/file.txt"
      local f, why, code = io.open(p, "w")
      if not f then
        say(f, why, code)
      else
        say(f:write("new"), f:flush(), get(p), f:close(), get(p))
      end
      if not f then say(get(p)) end)");
    for (const std::string& file : readied) each.undo(file);
    if (refused) {
      std::cout << "[  SKIPPED ] " << each.name << ": " << *refused << "\n";
      continue;
    }
    ASSERT_TRUE(sides);
    EXPECT_EQ(sides->plain, each.expected);
    EXPECT_EQ(sides->game, sides->plain);
    if (std::string_view(each.name).find("attribute") != std::string_view::npos) {
      char value[8] = {};
      EXPECT_EQ(::getxattr((Folders::PersistentData() + "/case/file.txt").c_str(), "user.kept", value, sizeof(value)),
                1);
    }
  }
  ExpectNoTemporaries();
}

TEST_F(ScriptFilesTest, AStreamIsCopiedIntoTheScriptsOwnTable) {
  Lua(R"(
    local stream = FileUtil.SafeOpenWrite("ten")
    stream:Write("0123456789")
    FileUtil.SafeClose(stream)
    local into = {}
    for i = 1, 12 do into[i] = 0 end
    assert(FileUtil.SafeCopy(FileUtil.SafeOpenRead("ten"), into, {0, 0, 0, 0}) == 10)
    assert(into[1] == 48 and into[10] == 57 and into[11] == 0, "filled in place, the rest left alone")
    assert(FileUtil.SafeCopy(FileUtil.SafeOpenRead("ten"), {0, 0, 0, 0, 0, 0, 0, 0}) == 0)
    assert(FileUtil.SafeCopy(FileUtil.SafeOpenRead("ten"), nil) == 0)
  )");
  EXPECT_EQ(log.TakeErrors("destination buffer smaller then source stream length! src=10, dst=8"), 1);
  EXPECT_EQ(log.TakeErrors("destination buffer is null!"), 1);
}

}  // namespace
}  // namespace quorvel
