/*
 * Boots a game and drives two counters of Lua calls through real scripts. The profiler collects
 * for a single frame: a test begins a collection, may let Lua call into the engine, and the next
 * step writes the list to a file and ends the collection. The track runs from its start to its
 * stop instead, counting frames and noting calls. Both listen through the global script hooks, so
 * the tests also check that a finished counter leaves no listener behind.
 */
#include "debug/lua_call_counters.h"

#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/script/script_hooks.h"
#include "scene/game_scene.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

using LuaCallCountersTest = test::GameTest;

TEST_F(LuaCallCountersTest, OneFramesCallsGoToAFileOneLineEach) {
  Boot();
  const auto profiler = SceneObject::Create("profiler")->AddComponent<LuaCallProfiler>();
  Step();
  profiler->CallCollectBegin();
  // The file is named after the frame in which the collection began, so the number is read before
  // the step that writes it.
  const int frame = Time::Frame();
  Lua("local function inner() return SceneObject.Find('profiler') end\n"
      "local function outer() return inner() end\nouter()");
  // Ends the test if nothing was collected, as reading the first element of an empty list would be
  // undefined.
  ASSERT_FALSE(profiler->luaCalls.empty());
  const size_t count = profiler->luaCalls.size();
  EXPECT_TRUE(profiler->luaCalls[0].starts_with("Call#"));
  Step();
  const std::string name = fmt::format("LuaFrameCall_{}f_{}.txt", frame, count);
  ASSERT_TRUE(files::IsFile(name));
  const std::string written = files::ReadText(name);
  EXPECT_EQ(text::Lines(written).size(), count);
  EXPECT_FALSE(text::Contains(written, "\t"));
  // The frame number -1 marks an idle profiler.
  EXPECT_EQ(profiler->_frame, -1);
  EXPECT_FALSE(Global<ScriptHooks>().onCallFunction);
  // The file's name as it is; the folder on a line of its own.
  EXPECT_TRUE(log.Contains(LogKind::Info, fmt::format("调用详情输出至 {}", name)));
  EXPECT_TRUE(log.Contains(fmt::format("{} is in {}", name, std::filesystem::current_path().string())));
  files::Remove(name);

  // A collection over a frame without calls still writes its file, with no lines.
  profiler->CallCollectBegin();
  const int quiet = Time::Frame();
  Step();
  const std::string empty = fmt::format("LuaFrameCall_{}f_0.txt", quiet);
  ASSERT_TRUE(files::IsFile(empty));
  EXPECT_EQ(files::ReadText(empty), "");
  EXPECT_TRUE(log.Contains(LogKind::Info, "调用详情输出至 " + empty));
  EXPECT_EQ(profiler->_frame, -1);
  EXPECT_FALSE(Global<ScriptHooks>().onCallFunction);
  files::Remove(empty);
}

// A folder where the file goes: the collection fails once, with an error that names the file in its folder rather than
// the frame's failure, and collects no more; the next collection writes its file and message as ever.
TEST_F(LuaCallCountersTest, AFileThatCannotBeWrittenEndsTheCollectionOnce) {
  Boot();
  const auto profiler = SceneObject::Create("profiler")->AddComponent<LuaCallProfiler>();
  Step();
  profiler->CallCollectBegin();
  // No call is expected in this collection, so its count is 0 and the name can be worked out
  // before the step.
  const std::string blocked = fmt::format("LuaFrameCall_{}f_0.txt", Time::Frame());
  files::CreateFolder(blocked);
  // Several frames, not one: a collection still running would fail again and log more than the one
  // problem expected.
  Step(6);
  // Removed ahead of the assertions, since one that ends the test early would leave the folder in
  // the working directory.
  files::RemoveFolder(blocked);
  std::vector<LogEntry> problems;
  std::ranges::copy_if(log.Entries(), std::back_inserter(problems), &LogEntry::IsProblem);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, LogKind::Error);
  EXPECT_TRUE(text::Contains(problems[0].message, blocked)) << problems[0].message;
  // In its folder, as the line of a file that was written says.
  EXPECT_TRUE(text::Contains(problems[0].message, files::Join(std::filesystem::current_path().string(), blocked)))
      << problems[0].message;
  log.TakeErrors();
  EXPECT_FALSE(log.Contains(LogKind::Info, "调用详情输出至 " + blocked));
  EXPECT_EQ(profiler->_frame, -1);
  EXPECT_TRUE(profiler->luaCalls.empty());
  EXPECT_FALSE(Global<ScriptHooks>().onCallFunction);

  profiler->CallCollectBegin();
  const std::string written = fmt::format("LuaFrameCall_{}f_0.txt", Time::Frame());
  Step();
  EXPECT_TRUE(files::IsFile(written));
  EXPECT_TRUE(log.Contains(LogKind::Info, "调用详情输出至 " + written));
  files::Remove(written);
}

TEST_F(LuaCallCountersTest, TheStatisticsRunHooksOnceAndLeavesOthersHooked) {
  Boot();
  int othersHeard = 0;
  const ScriptHooks::Named::Listener others = [&](ScriptState&, std::string_view, std::string_view) { ++othersHeard; };
  // Added before the track starts, so the count of 2 further on is this listener plus one from the
  // track.
  Global<ScriptHooks>().onCallFunctionWithCalssName.Add(others);
  Lua("GameScene.PlayLuaCallNativeProfileTrack()");
  Step();
  const Handle<SceneObject> object = SceneObject::Find("LuaCallNativeTrack");
  ASSERT_TRUE(object);
  const auto track = object->GetComponent<LuaCallNativeProfileTrack>();
  track->StartStatistics();
  // A repeated start must not hook again: the count would be 3, and one stop might leave a
  // listener behind.
  track->StartStatistics();
  EXPECT_EQ(Global<ScriptHooks>().onCallFunctionWithCalssName.Count(), 2u);
  ASSERT_TRUE(LuaCallNativeProfileTrack::HintDic());
  EXPECT_EQ(LuaCallNativeProfileTrack::HintDic()->size(), 2u);
  Step(3);
  EXPECT_EQ(track->crtFrameCount, 3);
  Lua("SceneObject.Find('x')");
  EXPECT_NE(track->_cs, "");
  EXPECT_FALSE(text::Contains(track->_cs, "\n"));
  track->StopStatistics();
  Step();
  // The handle turns false once the object is destroyed, which has happened by the step after the
  // stop.
  EXPECT_FALSE(object);
  EXPECT_EQ(Global<ScriptHooks>().onCallFunctionWithCalssName.Count(), 1u);
  EXPECT_GT(othersHeard, 0);
}

}  // namespace
}  // namespace quorvel
