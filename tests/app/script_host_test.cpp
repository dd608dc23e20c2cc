/*
 * Runs Lua game scripts inside a booted client and checks from C++ what they did. A test installs
 * sources as game files, boots, runs frames with Step, and reads the outcome back as a value from
 * a Lua snippet or as lines in the log. Taking errors from the log also removes them, so a closing
 * TakeErrors() without a text counts just what the earlier calls left, and their order matters.
 * Globals carry data from one snippet to the next, as a snippet's locals end with it. The module
 * tests change the packs on disk between Install and StartClient.
 */
#include <gmock/gmock.h>

#include <unordered_map>

#include "core/scripting/client_dll.h"
#include "core/scripting/extented_lua_table.h"
#include "core/scripting/script_manager.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/state_animator.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/platform/zip_writer.h"
#include "engine/render/assets/material.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_state.h"
#include "engine/widgets/graphics/images.h"
#include "foundation/string_hash.h"
#include "resources/raw/zip_file_with_index.h"
#include "support/game/game_test.h"
#include "support/log_capture.h"
#include "support/script_reach.h"
#include "ui/core/ui_item.h"
#include "ui/graphics/ui_raw_image.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::Optional;

using ScriptHostTest = test::GameTest;

// Lets a snippet use an object made in C++ by name, as the tests of the raw image and the
// animation helpers do.
void SetGlobal(std::string_view name, const reflect::Value& value) {
  ScriptManager::Instance().Lua()->Globals().Set(name, value);
}

TEST_F(ScriptHostTest, TheEventsRunBeforeTheEntriesAndAFailingHandlerCostsItsCallAndTheEntrys) {
  Boot({{"scripts/Init.lua", R"(
    calls = ""
    local function Note(letter) return function() calls = calls .. letter end end
    Main = { Update = Note("U"), LateUpdate = Note("L"), FixedUpdate = Note("F"), OnSdkMsg = Note("S") }
    UpdateEvent:Add(function() calls = calls .. "e" if breaks then error("in the event") end end)
    UpdateEvent:Add(Note("f"))
    LateUpdateEvent:Add(function() if breaks then error("late") end end)
    LateUpdateEvent:Add(Note("l")))"}});
  // Drops any letters noted up to here, so that the string compared at the end starts with the
  // next frame.
  Lua("calls = ''");
  Step();
  Lua("breaks = true");
  Step();
  // Each failing handler is logged with its trace and named by where it is defined; the line says which entry it
  // costs the frame.
  EXPECT_EQ(log.TakeErrors("UpdateEvent handler the function at Init.lua:5: Init.lua:5: in the event (so Main.Update "
                           "is skipped in this frame)"),
            1);
  EXPECT_EQ(log.TakeErrors("LateUpdateEvent handler the function at Init.lua:7: Init.lua:7: late (so Main.LateUpdate "
                           "is skipped in this frame)"),
            1);
  // The two lines left are the stack traces of the two failures.
  EXPECT_EQ(log.TakeErrors(), 2);
  Lua("breaks = false");
  Step();
  // With this flag set, the next frame adds no letter at all, yet OnSdkMsg called directly still
  // reaches Main and adds its "S".
  ScriptManager::Instance().CloseLuaAllUpdate = true;
  Step();
  ScriptManager::Instance().OnSdkMsg();
  // The first frame gives "efUlL". The failing one gives "efl": the first handler notes its "e"
  // before it raises, the handlers after a failing one still run, and U and L are skipped. The
  // mended frame gives "efUlL" again, the closed one nothing, and the message "S".
  EXPECT_EQ(Lua<std::string>("return calls"), "efUlLeflefUlLS");
}

// Without the entry, a failing handler skips nothing, and its line says nothing of it.
TEST_F(ScriptHostTest, AFailingHandlerOfAMainWithoutItsEntryIsLoggedAsItIs) {
  Boot({{"scripts/Init.lua", R"(
    Main = {}
    UpdateEvent:Add(function() error("in the event") end))"}});
  Step();
  // Has to come before the next check, which would match and take the handler's line even if it
  // spoke of a skipped entry.
  EXPECT_EQ(log.TakeErrors("skipped"), 0);
  EXPECT_EQ(log.TakeErrors("UpdateEvent handler the function at Init.lua:3: Init.lua:3: in the event"), 1);
  EXPECT_EQ(log.TakeErrors(), 1) << "its trace";
}

// Compares whole lines, so a line that ends in "(and 2 times more in 1 s)" is not counted as the
// plain failure it repeats.
size_t CountLines(const std::string& shown, std::string_view line) {
  return std::ranges::count(text::Split(shown, '\n'), line);
}

// Every failure of a frame's entry is logged whole, with its trace. The terminal shows it the first time, and then once
// in each while of 10 s how many more times it came; one that stopped is forgotten, so that its next time is shown
// again. The frame's entry is named as a handler is.
TEST_F(ScriptHostTest, EachFailureOfAFrameIsLoggedWithItsTraceAndTheTerminalCountsTheRepeats) {
  Boot({{"scripts/Init.lua", R"(
    Main = { Update = function() if broken then error("broken") end end,
             LateUpdate = function() if lateBroken then error("late") end end })"}});
  test::TerminalCapture terminal;
  Lua("broken = true");
  // The clock is driven at 30 frames a second: the while of the first ends within the 300th frame after it.
  Step(310);
  EXPECT_EQ(log.TakeErrors("Main.Update: Init.lua:2: broken"), 310);
  EXPECT_EQ(log.TakeErrors("stack traceback"), 310);
  EXPECT_EQ(log.TakeErrors(), 0);
  Lua("broken = false");
  // Each of these runs of 320 frames lasts longer than 10 s at 30 frames a second. The first lets
  // the while with the remaining repeats end; the second is a whole while without a failure, after
  // which the failure counts as new.
  Step(320);
  Step(320);
  Lua("broken = true lateBroken = true");
  Step(3);
  EXPECT_EQ(log.TakeErrors("Main.Update: Init.lua:2: broken"), 3);
  EXPECT_EQ(log.TakeErrors("Main.LateUpdate: Init.lua:3: late"), 3);
  // Three frames with two failing entries each give six traces.
  EXPECT_EQ(log.TakeErrors("stack traceback"), 6);
  // What the last while counted is still said when the scripts stop.
  ScriptManager::Instance().Release();
  EXPECT_EQ(log.TakeErrors(), 0) << "the counts are the terminal's alone";

  const std::string shown = terminal.Take();
  // Shown plainly twice: for the first of the 310 failures, and for the first one after the pause.
  EXPECT_EQ(CountLines(shown, "error: Main.Update: Init.lua:2: broken"), 2) << shown;
  // Of 310 failures one is shown plainly and 299 or 300 fall into its while, depending on which
  // side of the limit the last frame lands. The other 10 or 9 are told when the next while ends.
  EXPECT_EQ(CountLines(shown, "error: Main.Update: Init.lua:2: broken (and 299 times more in 10 s)") +
                CountLines(shown, "error: Main.Update: Init.lua:2: broken (and 300 times more in 10 s)"),
            1)
      << shown;
  EXPECT_TRUE(text::Contains(shown, " times more in 10 s)\nerror: Main.Update: Init.lua:2: broken\n"))
      << "the repeats of the last while are said once it ends: " << shown;
  EXPECT_EQ(CountLines(shown, "error: Main.LateUpdate: Init.lua:3: late"), 1);
  // Of the three last failures the first is shown and two are counted. Release cuts their while
  // short after about a tenth of a second, which is told as 1 s.
  EXPECT_EQ(CountLines(shown, "error: Main.Update: Init.lua:2: broken (and 2 times more in 1 s)"), 1) << shown;
  EXPECT_EQ(CountLines(shown, "error: Main.LateUpdate: Init.lua:3: late (and 2 times more in 1 s)"), 1) << shown;
  EXPECT_FALSE(text::Contains(shown, "stack traceback")) << shown;
}

// A failure of several lines, as a missing module's, shows whole on the terminal the first time, with the line that
// required the module; its repeats are counted under its first line.
TEST_F(ScriptHostTest, AFailureOfSeveralLinesShowsWholeOnTheTerminalAndItsRepeatsByItsFirstLine) {
  Boot({{"scripts/Init.lua", "Main = { Update = function()\n  require('Features.Helpres')\nend }"}});
  test::TerminalCapture terminal;
  Step(310);
  ScriptManager::Instance().Release();
  std::vector<LogEntry> failures = log.Entries();
  // Leaves just the error lines that are no traces; the first of them is the failure as the log
  // holds it.
  std::erase_if(failures, [](const LogEntry& entry) { return entry.kind != LogKind::Error || entry.trace; });
  ASSERT_FALSE(failures.empty());
  // The log file's line begins with the frame's stamp, which the terminal leaves out.
  const std::string& entry = failures.front().message;
  // Cuts the text after the first "] ", where the stamp ends, so that the rest can be looked for
  // on the terminal word for word.
  const std::string reason = entry.substr(entry.find("] ") + 2);
  const std::string first = "Main.Update: Init.lua:2: module 'Features.Helpres' not found:";
  EXPECT_THAT(reason, testing::StartsWith(first + "\n\t"));
  log.TakeErrors();
  const std::string shown = terminal.Take();
  EXPECT_THAT(shown, testing::HasSubstr(fmt::format("error: {}\n", reason)));
  EXPECT_EQ(CountLines(shown, "error: " + first), 1) << shown;
  // The dots of the message are escaped because each would match any character in the pattern. The
  // line break in front makes sure that the count starts a line of its own.
  EXPECT_THAT(shown, testing::ContainsRegex(fmt::format("\nerror: {} \\(and (299|300) times more in 10 s\\)\n",
                                                        text::Replace(first, ".", "\\."))));
}

TEST_F(ScriptHostTest, TheEditorStartsThroughItsOwnEntryAndOnlyOnce) {
  // Init is Lua's own `error`, so a start through the wrong entry would raise instead of passing
  // unnoticed.
  Install({{"scripts/Init.lua", "Main = { Init = error, EditInit = function() starts = (starts or 0) + 1 end }"}});
  ScriptManager::Instance().Init(true);
  ScriptManager::Instance().Init(true);
  // The second Init(true) finds the scripts started and leaves the counter at 1.
  EXPECT_EQ(Lua<int>("return starts"), 1);
  ScriptManager::Instance().Release();
  // Once the scripts are released, asking for a stack trace answers nullopt and does not fail.
  EXPECT_EQ(ScriptManager::Instance().GetLuaStackTrace(), std::nullopt);
}

TEST_F(ScriptHostTest, ScriptsGetTheNativeModulesAndTheDefines) {
  Boot({{"scripts/Init.lua", "-- no table Main"}});
  Step(2);
  // The export needs the global table QuorvelDefines to exist; without it the call fails, and the
  // snippet below creates the table first.
  EXPECT_THROW(Lua("Defines.ExportToLua()"), ScriptFailure);
  // The checks tell nil from false on purpose: GAME_DLL is absent from the table, while
  // QUORVEL_BINARY_I18N is there with the value false. A plain `not` would accept either for both.
  Lua(R"(
    for _, name in ipairs { "client", "cjson", "cjson.safe", "socket.core" } do assert(require(name), name) end
    QuorvelDefines = {}
    Defines.ExportToLua()
    assert(QuorvelDefines.QUORVEL_JUVO and QuorvelDefines.GAME_DLL == nil and QuorvelDefines.QUORVEL_BINARY_I18N == false)
  )");
}

// The client's state, with every class bound and the native modules required, reaches no function of C beyond the
// list of reach and the engine's own: what the game adds is the binding's, so it is counted and confined as every
// binding call is.
TEST_F(ScriptHostTest, TheClientsScriptsReachNothingBeyondTheListOfReach) {
  Boot({{"scripts/Init.lua", R"(for _, name in ipairs { "client", "cjson", "cjson.safe", "socket.core" } do
                                  require(name)
                                end)"}});
  Step(2);
  const test::ScriptReach reach = test::WalkReach(*ScriptManager::Instance().Lua());
  EXPECT_THAT(reach.unnamed, testing::IsEmpty());
  // Shows that the walk did get to the libraries: one that visited nothing would also leave
  // `unnamed` empty.
  EXPECT_TRUE(reach.places.contains("io.open"));
}

TEST_F(ScriptHostTest, TheNativeLibraryHearsWhetherAJsonFileDecodes) {
  Boot({{"data/good.json", R"({"a": 1})"}, {"data/bad.json", "{"}});
  EXPECT_EQ(RuntimeClient::decodeJson("good.json"), 1);
  // An empty name answers 0 just as a file that does not decode.
  EXPECT_EQ(RuntimeClient::decodeJson(""), 0);
  EXPECT_EQ(RuntimeClient::decodeJson("bad.json"), 0);
  EXPECT_EQ(log.TakeErrors("The json file bad.json format is error."), 1);
}

TEST_F(ScriptHostTest, TablesBecomeListsAndBack) {
  Boot();
  // An empty table answers nullopt, not an empty list, so callers must be ready for no value.
  EXPECT_EQ(ExtentedLuaTable::ToArray_Int(Lua<ScriptTable>("return {}")), std::nullopt);
  const auto table = Lua<ScriptTable>("return { 7, 1.9, -1.9 }");
  ExtentedLuaTable::SetTable(table, std::array{4});
  // SetTable overwrote the first slot alone and kept the others. Fractions are cut towards zero:
  // 1.9 becomes 1 and -1.9 becomes -1, where rounding down would give -2.
  EXPECT_THAT(ExtentedLuaTable::ToArray_Int(table), Optional(ElementsAre(4, 1, -1)));
}

TEST_F(ScriptHostTest, ObjectHelpersPassNumbersAndTolerateMissingTargets) {
  Boot();
  // SetParent on instances keeps the world position, so a child at the origin under a parent at 1
  // 2 3 gets the local position -1 -2 -3; with false, `other` keeps its local zero and lands at 1
  // 2 3. A nil parent changes nothing, hence the child still turns with the parent. An inactive
  // parent leaves the button's own flag set and clears just the one for the hierarchy. Is() rounds
  // to whole numbers before it compares. A destroyed or nil target answers neutral values: no
  // rotation, scale 1, forward 0 0 1, an empty name, the ID 0.
  Lua(R"(
    for _, name in ipairs { "InstanceHelper", "ComponentHelper", "TransformHelper", "AnimationHelper",
                            "AnimatorHelper", "TweenHelper", "UIRawImageHelper", "NativeListHelper" } do
      assert(Framework.LuaCallUtil[name] and Framework.LuaCallUtil[name] == _G[name], name)
    end
    local function Is(expected, ...)
      local words = {}
      for i, number in ipairs { ... } do words[i] = math.floor(number + 0.5) end
      assert(table.concat(words, " ") == expected, table.concat(words, " ") .. " is not " .. expected)
    end
    local parent, child = InstanceCreator.New("parent"), InstanceCreator.New("Blocker")
    InstanceHelper.SetPos(parent, 1, 2, 3)
    InstanceHelper.SetParent(child, parent)
    Is("-1 -2 -3", ComponentHelper.GetLocalPos(child.Transform))
    InstanceHelper.SetParent(child.Transform, nil)
    assert(InstanceHelper.GetParentInstance(child) == parent and InstanceHelper.GetParentInstance(parent) == nil)
    TransformHelper.SetRight(parent.Transform, 0, 0, -1)
    Is("0 90 0", InstanceHelper.GetEulerAngles(child))
    local other = InstanceCreator.New("other")
    TransformHelper.SetParent(other.Transform, parent.Transform, false)
    Is("1 2 3", InstanceHelper.GetPos(other))

    assert(ComponentHelper.GetBlockerBtn(parent.Transform) == nil)
    local button = InstanceHelper.AddComponent(child, Button)
    assert(ComponentHelper.GetBlockerBtn(parent.Transform) == button and ComponentHelper.GetEnable(button))
    assert(not ComponentHelper.GetEnable(child.Transform))
    InstanceHelper.SetActive(parent, false)
    assert(ComponentHelper.GetActive(button) and not ComponentHelper.GetActiveInHierarchy(button))

    gone = parent
    InstanceCreator.Destroy(gone)
    function CheckGone()
      InstanceHelper.SetPos(gone, 1, 1, 1)
      Is("0 0 0 1", InstanceHelper.GetRot(gone))
      Is("1 1 1", InstanceHelper.GetLocalScale(gone))
      Is("0 0 1", TransformHelper.GetForward(nil))
      assert(InstanceHelper.GetName(gone) == "" and InstanceHelper.GetInstanceInstanceID(gone) == 0)
    end)");
  Step();
  // Runs one frame after the Destroy. The function is a global because this is a new snippet, and
  // it still holds the first one's local `Is`.
  Lua("CheckGone()");
}

TEST_F(ScriptHostTest, ARawImageWithoutAMaterialOfItsOwnTakesTheTextureOffsetOnACopyOfTheDefault) {
  Boot();
  const auto raw = UIFactory::Instance().Create(SceneObject::Create()->AddComponent<TextureImage>()).Cast<UIRawImage>();
  const Ref<Material> shared = Graphic::DefaultMaterial();
  SetGlobal("raw", raw);
  Lua("Framework.LuaCallUtil.UIRawImageHelper.SetMainTexUV(raw, 0.5, 0.25, 2, 4)");
  const Ref<Material> own = raw->RawImage()->GetMaterial();
  ASSERT_TRUE(own);
  // The offset must go to a copy: written into the shared default, it would shift every other
  // graphic drawn with that material.
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->MainTextureOffset(), Vec2(0.5f, 0.25f));
  EXPECT_EQ(own->MainTextureScale(), Vec2(2, 4));
  EXPECT_EQ(shared->MainTextureOffset(), Vec2(0, 0));
  EXPECT_EQ(shared->MainTextureScale(), Vec2(1, 1));
}

TEST_F(ScriptHostTest, AnimationHelpersDriveWhatExistsAndQueryOnlyWhatRuns) {
  Boot();
  const auto clip = MakeRef<MotionClip>("walk", ClipWrap::Loop);
  clip->SetLength(2);
  const auto player = SceneObject::Create()->AddComponent<ClipPlayer>();
  player->AddClip(clip);
  const auto graph = MakeRef<StateGraph>();
  // Both states play the same clip, so only the state's name can tell "run" from "idle" in the
  // queries below.
  graph->AddParameter({"speed"}).AddLayer({"base", {{"idle", {{clip}}}, {"run", {{clip}}}}});
  const auto animator = SceneObject::Create()->AddComponent<StateAnimator>();
  animator->SetGraph(graph);
  SetGlobal("player", player);
  SetGlobal("animator", animator);

  // Playing an unknown clip must neither fail nor stop "walk". Query passes both results of
  // IsCurrentStateName to the format: whether the name matches, and whether the animator could
  // answer at all.
  Lua(R"(
    AnimationHelper.PlayAnimationAndUseNormalizedTime(player, "walk", 0.25)
    AnimationHelper.PlayAnimation(player, "unknown")
    assert(AnimationHelper.GetAnimationClipLen(player, "walk") == 2 and AnimationHelper.GetAnimationClipLen(nil, "walk") == 0)
    AnimatorHelper.PlayState(animator, "run", 0)
    AnimatorHelper.SetFloatParam(animator, "speed", 3)
    function Query(name) return string.format("%s %s", AnimatorHelper.IsCurrentStateName(animator, name, 0)) end)");
  EXPECT_TRUE(player->IsPlaying("walk"));
  // A quarter of the clip's length of 2 is 0.5. It is read before the next Step, which would move
  // the time on.
  EXPECT_EQ(player->FindState("walk")->time, 0.5f);
  EXPECT_EQ(animator->GetFloat("speed"), 3);
  Step();
  EXPECT_EQ(Lua<std::string>("return Query('run') .. ', ' .. Query('idle')"), "true true, false true");
  animator->SetEnabled(false);
  // A disabled animator gives false for the second result too, so "not in this state" and "no
  // answer" stay distinct; the normalized time then is -1.
  EXPECT_EQ(Lua<std::string>("return Query('run')"), "false false");
  EXPECT_EQ(Lua<float>("return AnimatorHelper.GetCurrentStateNormalizedTime(animator, 0)"), -1);
}

/// Two modules of the folder "lib" whose file names have one hash.
std::pair<std::string, std::string> ClashingModules() {
  // Maps each hash to the name that first gave it.
  std::unordered_map<int32_t, std::string> seen;
  // Needs no end condition: a hash of 32 bits must repeat at some point, and is likely to within
  // some hundred thousand names. The fixed seed gives the same pair in every run.
  for (uint64_t seed = 1;; seed = seed * 6364136223846793005u + 1442695040888963407u) {
    const std::string name = fmt::format("m{:x}", seed >> 16);
    // Hashes the path with its folder and extension, as "lib/m0.lua" for the first name. On a
    // clash emplace keeps the older entry, so `first` still leads to the earlier name.
    const auto [first, isNew] = seen.emplace(StringHash("lib/" + name + ".lua"), name);
    if (!isNew) return {first->second, name};
  }
}

// The ways a tree of scripts is stored for RequireTest: the packs that Install makes, a pack made
// by the `zip` program and then indexed, or the package's plain files with that pack removed.
enum class Storage { Packs, ZipProgram, PackageFiles };

class RequireTest : public test::GameTest, public testing::WithParamInterface<Storage> {};

TEST_P(RequireTest, OneTreeGivesTheSameModulesHoweverItIsStored) {
  const auto [first, second] = ClashingModules();
  packageFiles = GetParam() == Storage::PackageFiles;
  // The clashing pair must each give its own text, so a lookup by hash alone would fail. Long.lua
  // checks that a large source arrives whole, and Outer.lua that a module can require one from the
  // data folder.
  Install({{"scripts/lib/" + first + ".lua", "return 'first'"},
           {"scripts/lib/" + second + ".lua", "return 'second'"},
           {"scripts/lib/Deep/Long.lua", fmt::format("return #'{}'", std::string(300'000, 'x'))},
           {"scripts/lib/Outer.lua", "return require('configs.Inner') .. '+outer'"},
           {"data/configs/Inner.lua", "return 'inner'"}});
  const std::string pack = folder.Path("content/buildin/gamedata/script64/lib.zip");
  if (GetParam() != Storage::Packs) {
    // Asserted, so that the modules cannot come from the pack of Install in the two other cases.
    ASSERT_TRUE(files::Remove(pack));
  }
  if (GetParam() == Storage::ZipProgram) {
    // Zips from within the scripts folder so that the entries are named from "lib/" on. The index
    // is made afterwards, as it describes the finished pack.
    ASSERT_EQ(std::system(fmt::format("cd '{}' && zip -qr '{}' lib", folder.Path("source/scripts"), pack).c_str()), 0);
    ZipFileWithIndex::CreateIndexFile(pack);
  }
  StartClient();

  // The brackets around the last require keep it to one value, since a call at the end of a table
  // constructor would add all its results.
  EXPECT_EQ(Lua<std::string>(fmt::format("return table.concat({{ require 'lib.{}', require 'lib.{}', "
                                         "require 'lib.Deep.Long', (require 'lib.Outer') }}, ' ')",
                                         first, second)),
            "first second 300000 inner+outer");
  EXPECT_FALSE(Lua<bool>("return (pcall(require, 'lib.Missing'))"));
}

INSTANTIATE_TEST_SUITE_P(, RequireTest, testing::Values(Storage::Packs, Storage::ZipProgram, Storage::PackageFiles));

TEST_F(ScriptHostTest, ADownloadedPackOverridesTheBuiltInOneUnderADataRootWithCapitals) {
  Folders::Configure(folder.Path("content"), folder.Path("My Home"));
  Install({{"scripts/lib/Version.lua", "return 'built in'"}, {"scripts/other/Kept.lua", "return 'kept'"}});
  const std::string pack = folder.Path("My Home/gamedata/script64/lib.zip");
  files::CreateFolder(files::Parent(pack));
  ZipWriter writer(pack);
  writer.Add("lib/Version.lua", "return 'downloaded'");
  // The pack has to be finished before it is indexed, and both must be done before the client
  // starts.
  writer.Finish();
  ZipFileWithIndex::CreateIndexFile(pack);
  StartClient();
  // The downloaded pack replaces its namesake, while the module of "other", which was not
  // downloaded, still comes from the built-in files.
  EXPECT_EQ(Lua<std::string>("return require 'lib.Version' .. ', ' .. require 'other.Kept'"), "downloaded, kept");
}

}  // namespace
}  // namespace quorvel
