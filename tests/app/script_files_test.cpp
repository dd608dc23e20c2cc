#include <gmock/gmock.h>

#include <filesystem>

#include "core/scripting/script_manager.h"
#include "engine/base/files.h"
#include "engine/platform/folders.h"
#include "engine/script/script_state.h"
#include "support/game/game_test.h"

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

    -- Nor can an upvalue hand out the library's own functions; scripts have no hooks to see them called.
    assert(debug.sethook == nil and debug.gethook == nil)
    local seen = {}
    for i = 1, 3 do seen[#seen + 1] = select(2, debug.getupvalue(io.open, i)) end
    for _, found in ipairs(seen) do
      if type(found) == "function" then pcall(found, victim, "w") end
    end
  )");
  EXPECT_EQ(files::ReadText(victim), "victim");
  EXPECT_THAT(files::ListFiles(folder.Path("outside"), files::Depth::All), testing::ElementsAre(victim));
  EXPECT_TRUE(files::IsFile(folder.Path("home/moved.txt")));
  EXPECT_GE(log.TakeErrors("is refused"), 4 * 10 + 4);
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
