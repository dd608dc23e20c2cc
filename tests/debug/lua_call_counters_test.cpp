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
  const int frame = Time::Frame();
  Lua("local function inner() return SceneObject.Find('profiler') end\n"
      "local function outer() return inner() end\nouter()");
  ASSERT_FALSE(profiler->luaCalls.empty());
  const size_t count = profiler->luaCalls.size();
  EXPECT_TRUE(profiler->luaCalls[0].starts_with("Call#"));
  Step();
  const std::string name = fmt::format("LuaFrameCall_{}f_{}.txt", frame, count);
  ASSERT_TRUE(files::IsFile(name));
  const std::string written = files::ReadText(name);
  EXPECT_EQ(text::Lines(written).size(), count);
  EXPECT_FALSE(text::Contains(written, "\t"));
  EXPECT_EQ(profiler->_frame, -1);
  EXPECT_FALSE(Global<ScriptHooks>().onCallFunction);
  EXPECT_TRUE(log.Contains(fmt::format("调用详情输出至 {}", std::filesystem::absolute(name).string())));
  files::Remove(name);

  // A frame without calls writes no empty file, and says so.
  profiler->CallCollectBegin();
  const int quiet = Time::Frame();
  EXPECT_EQ(profiler->CallCollectStop(), "");
  EXPECT_FALSE(files::IsFile(fmt::format("LuaFrameCall_{}f_0.txt", quiet)));
  EXPECT_TRUE(log.Contains(fmt::format("No call of the engine from Lua in frame {}", quiet)));
  EXPECT_EQ(profiler->_frame, -1);
}

TEST_F(LuaCallCountersTest, TheStatisticsRunHooksOnceAndLeavesOthersHooked) {
  Boot();
  int othersHeard = 0;
  const ScriptHooks::Named::Listener others = [&](ScriptState&, std::string_view, std::string_view) { ++othersHeard; };
  Global<ScriptHooks>().onCallFunctionWithCalssName.Add(others);
  Lua("GameScene.PlayLuaCallNativeProfileTrack()");
  Step();
  const Handle<SceneObject> object = SceneObject::Find("LuaCallNativeTrack");
  ASSERT_TRUE(object);
  const auto track = object->GetComponent<LuaCallNativeProfileTrack>();
  track->StartStatistics();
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
  EXPECT_FALSE(object);
  EXPECT_EQ(Global<ScriptHooks>().onCallFunctionWithCalssName.Count(), 1u);
  EXPECT_GT(othersHeard, 0);
}

}  // namespace
}  // namespace quorvel
