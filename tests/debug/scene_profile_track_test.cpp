/*
 * Tests the component that flies along a list of points and gathers profile figures on the way.
 * Points and a parameter go in first, Play starts the flight, and each frame moves the object on
 * and tells a script where to teleport the player. The tests read the progress from index,
 * lastLength and run(). The rest covers the text form of the figures and reading and saving the
 * path as JSON.
 */
#include "debug/scene_profile_track.h"

#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/text/json.h"
#include "engine/base/text/text.h"
#include "engine/reflect/json.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "support/game/game_test.h"
#include "support/near.h"

namespace quorvel {
namespace {

using test::IsNear;

class ProfileTrackTest : public test::GameTest {
 protected:
  // Play comes last, when the points and the parameter are in place.
  Handle<SceneProfileTrack> Track(std::vector<Vec3> points, std::string param = {}) {
    const auto track = SceneObject::Create("SceneProfileTrack")->AddComponent<SceneProfileTrack>();
    for (Vec3 p : points) track->trackDatas.dataList.push_back({p});
    track->param = param;
    track->Play();
    return track;
  }
};

TEST(ProfileTrackFormsTest, DirectionsCompressToAByteAndFramesHaveTheirColumns) {
  // The heading is an angle in the xz plane, from +x towards +z, with the full turn split into 256
  // steps. A quarter turn is 64, and (1, 0, -1) at 315 degrees gives 315 / 360 * 256 = 224.
  EXPECT_EQ(SceneProfileTrack::CompressDirH({1, 0, 0}), 0);
  EXPECT_EQ(SceneProfileTrack::CompressDirH({0, 0, 1}), 64);
  EXPECT_EQ(SceneProfileTrack::CompressDirH({-1, 0, 0}), 128);
  EXPECT_EQ(SceneProfileTrack::CompressDirH({0, 0, -1}), 192);
  EXPECT_EQ(SceneProfileTrack::CompressDirH({1, 0, -1}), 224);
  const std::string header = SceneProfileTrack::FrameData::HeaderString();
  EXPECT_TRUE(header.starts_with("\ttrackPos\tcamPos\tcamDir\tbatches\t"));
  EXPECT_TRUE(header.ends_with("\tmemoryTotalReservedMemory\t"));
  const SceneProfileTrack::FrameData frame({1, 2, 3}, {}, {});
  const std::string line = frame.ToString();
  EXPECT_TRUE(line.starts_with("(1.0, 2.0, 3.0)\t(0.0, 0.0, 0.0)\t(0.0, 0.0, 0.0)\t0\t0\t0\t"));
  // A count of tabs catches a column that is added to or lost from a frame's line.
  EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 22);
}

TEST_F(ProfileTrackTest, ThePathIsFlownAtItsSpeedAndTheScriptTeleportsThePlayer) {
  // The script helper notes its arguments in a global, which the test reads back below.
  Boot({{"scripts/EditorUse/ProfileHelper.lua",
         "ProfileHelper = { Teleport = function(x, y, z) teleported = x .. ',' .. y .. ',' .. z end }"}});
  const auto track = Track({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}});
  Step(45);  // one and a half seconds at five units a second: the remainder goes on along the second segment
  EXPECT_EQ(track->index, 1);
  EXPECT_THAT(track->GetTransform()->Position(), IsNear({5, 0, 2.5f}, 0.2f));
  // The script receives whole numbers, so a z near 2.5 arrives as 2.
  EXPECT_EQ(Lua<std::string>("return teleported"), "5,0,2");
  EXPECT_TRUE(track->run());
  // Twenty more frames are two thirds of a second, about 3.3 units. Just 2.5 are left, so the
  // flight ends at the last point.
  Step(20);
  EXPECT_FALSE(track->run());
  EXPECT_THAT(track->GetTransform()->Position(), IsNear({5, 0, 5}, 0.4f));

  // One point makes no segment: the flight never runs, and the object stays at the origin instead
  // of going to the point.
  const auto single = Track({{1, 1, 1}});
  Step();
  EXPECT_FALSE(single->run());
  EXPECT_EQ(single->GetTransform()->Position(), Vec3(kZero));
}

TEST_F(ProfileTrackTest, WaitPausesEveryOtherFifteenSeconds) {
  Boot();
  // The first fifteen seconds are a pause, the next fifteen a flight, and from 30 on it pauses
  // again. The path is long enough that its end cannot be what stops the track.
  const auto track = Track({{0, 0, 0}, {1000, 0, 0}}, "wait");
  while (Time::Now() < 10) Step();
  EXPECT_EQ(track->lastLength, 0);
  while (Time::Now() < 20) Step();
  EXPECT_GT(track->lastLength, 0);
  const float moved = track->lastLength;
  while (Time::Now() < 30.5f) Step();
  // Read half a second into the pause, when the last moving frame is surely over. The length must
  // then be the same at 35 seconds.
  const float atPause = track->lastLength;
  while (Time::Now() < 35) Step();
  EXPECT_GT(atPause, moved);
  EXPECT_EQ(track->lastLength, atPause);
}

TEST_F(ProfileTrackTest, AnUnreadablePathStartsNothingAndLeavesNoTrackBehind) {
  // The JSON breaks off in the middle of a point. Starting the track must log one parse error and
  // remove the object it would have flown with.
  Boot({{"assets/prefab/stage/stage_-1/profile_track_-1.json", "{\"dataList\": [ {\"pos\""}});
  Lua("SceneProfileTrack.PlaySceneProfileTrack('Wait')");
  EXPECT_FALSE(SceneObject::Find("SceneProfileTrack"));
  EXPECT_EQ(log.TakeErrors("JSON parse error"), 1);
}

TEST_F(ProfileTrackTest, APathReadsFromItsJsonForm) {
  Boot();
  SceneProfileTrack::TrackDatas read;
  reflect::FromJson(Json::Parse(R"({"dataList":[{"pos":{"x":1,"y":2,"z":3}},{"pos":{"x":4,"y":5,"z":6}}],
                                    "height":7})"),
                    read);
  ASSERT_EQ(read.dataList.size(), 2u);
  EXPECT_EQ(read.dataList[1].pos, Vec3(4, 5, 6));
  EXPECT_EQ(read.height, 7);
  // Writing has to give back the names and nesting that reading accepts.
  const Json written = reflect::ToJson(read);
  EXPECT_EQ(written["dataList"][0]["pos"]["z"].AsFloat(), 3);
  EXPECT_EQ(written["height"].AsFloat(), 7);
}

// The path goes to the working folder, and the terminal names it whole.
TEST_F(ProfileTrackTest, SavingThePathSaysWhereItWent) {
  Boot();
  const Handle<SceneProfileTrack> track = Track({{1, 2, 3}, {4, 5, 6}});
  track->Save();
  const std::string name = SceneProfileTrack::SaveFileName(-1);
  ASSERT_TRUE(files::IsFile(name));
  EXPECT_TRUE(text::Contains(files::ReadText(name), "\"dataList\""));
  EXPECT_TRUE(log.Contains("The profile track's path is saved to " + std::filesystem::absolute(name).string()));
  // The file lies in the working folder, so the test removes it itself.
  files::Remove(name);
}

}  // namespace
}  // namespace quorvel
