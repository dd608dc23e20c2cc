/*
 * Checks the small calculations behind a ticking stage on bare objects, without booting a game:
 * sampling and blending of day time frames, the sun's rotation, the slice grid, merged blocks and
 * the area polygon test. The tests stand alone and share only the helper that makes a frame with a
 * sky colour.
 */
#include <gtest/gtest.h>

#include "stage/daytime/day_time_frame.h"
#include "stage/daytime/day_time_manager.h"
#include "stage/records/spawns/task_records.h"
#include "stage/tick/addon_blocks.h"
#include "stage/tick/area_manager.h"
#include "stage/tick/local_actor_creator.h"

namespace quorvel::test {
namespace {

Ref<DayTimeFrame> Key(float progress, Color sky) {
  auto frame = MakeRef<DayTimeFrame>(progress);
  frame->ambientSkyColor->enable = true;
  frame->ambientSkyColor->color = sky;
  return frame;
}

TEST(DayTimeFrames, SampleBetweenAndAcrossMidnight) {
  const std::vector<Ref<DayTimeFrame>> frames = {Key(0.25f, kRed), Key(0.75f, kBlue)};
  DayTimeFrame out;
  EXPECT_FLOAT_EQ(DayTimeUtils::GetFrame(&frames, 0.5f, &out), 0.5f);
  EXPECT_EQ(out.ambientSkyColor->color, Color(0.5f, 0, 0.5f, 1));
  // Across midnight the gap runs from 0.75 to 1.25, so 0.9 lies (0.9 - 0.75) / 0.5 = 0.3 of the
  // way.
  EXPECT_NEAR(DayTimeUtils::GetFrame(&frames, 0.9f, &out), 0.3f, 1e-5f);
  // Progress after midnight is not raised by 1: (0.1 - 0.75) / 0.5 = -1.3, and the colour holds at
  // the last key's blue.
  EXPECT_NEAR(DayTimeUtils::GetFrame(&frames, 0.1f, &out), -1.3f, 1e-5f);
  EXPECT_EQ(out.ambientSkyColor->color, kBlue);
}

TEST(DayTimeFrames, EntriesOnOneSideFadeOrHold) {
  DayTimeFrame a, b, out;
  a.shadowStrength->enable = true;
  a.shadowStrength->f = 2;
  b.cloudColor->enable = true;
  b.cloudColor->color = kWhite;
  a.cloudColor->enable = false;
  a.sceneLight->enable = true;
  a.sceneLight->intensity = 3;
  DayTimeUtils::FrameLerp(&a, &b, 0.5f, &out);
  // Only `a` has a shadow strength, so it fades towards 0: 2 becomes 1 halfway. The cloud colour
  // of `b` alone rises from black in the same way, while a light on one side keeps its intensity.
  EXPECT_FLOAT_EQ(out.shadowStrength->f, 1);
  EXPECT_TRUE(out.shadowStrength->enable);
  EXPECT_EQ(out.cloudColor->color, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(out.sceneLight->intensity, 3);
  // An entry paired with another kind leaves the output as it was.
  FloatFrameData f;
  ColorFrameData c;
  f.enable = true;
  f.Lerp(&c, 0.5f, &c);
  EXPECT_FALSE(c.enable);
}

TEST(DayTimeFrames, AnEntryReplacedAfterListingStaysAliveForTheList) {
  DayTimeFrame key, out;
  key.fog->enable = true;
  out.DataList();
  // A weak reference keeps nothing alive, so the lock below succeeds only if the list itself owns
  // the entry.
  const Weak<FogFrameData> listed = out.fog;
  // As a script may assign it; the list, built already, keeps writing into the entry it listed.
  out.fog = MakeRef<FogFrameData>();
  ASSERT_TRUE(listed.Lock());
  DayTimeUtils::FrameLerp(&key, &key, 0, &out);
  EXPECT_TRUE(listed.Lock()->enable);
  EXPECT_FALSE(out.fog->enable);
}

TEST(DayTimeFrames, YawKeepsAwayFromQuarterTurns) {
  // Yaws within 1.5 degrees of a quarter turn move to 1.5 degrees from it, on the side they are
  // on: 89 gives 88.5. An exact quarter turn goes up, and a negative yaw ends at 1.5.
  const auto yaw = [](float y) { return DayTimeManager::GetRotationOverY90(Vec3(0, y, 0)).y; };
  EXPECT_FLOAT_EQ(yaw(0), 1.5f);
  EXPECT_FLOAT_EQ(yaw(90), 91.5f);
  EXPECT_FLOAT_EQ(yaw(89), 88.5f);
  EXPECT_FLOAT_EQ(yaw(45), 45);
  EXPECT_FLOAT_EQ(yaw(-30), 1.5f);
}

TEST(DayTimeFrames, TheSunsPathSqueezesTheDayIntoASmallYaw) {
  // The yaw climbs to 25 at 90 degrees and is back at 0 at 180, so 45 and 135 both give 12.5. The
  // other half mirrors it, 335 being -25, and a negative angle passes unchanged.
  const std::pair<float, float> cases[] = {{0, 0},     {90, 25},    {180, 0},     {270, 335},
                                           {360, 360}, {45, 12.5f}, {135, 12.5f}, {-10, -10}};
  for (const auto& [angle, yaw] : cases) {
    EXPECT_TRUE(Approximately(DayTimeUtils::GetRotation(0, 0, angle), FromEuler(Vec3(0, yaw, 0)))) << angle;
  }
  // Turned by a first, then tilted by x, then turned by y.
  EXPECT_TRUE(Approximately(DayTimeUtils::GetRotation(30, 40, 90),
                            FromEuler(Vec3(0, 40, 0)) * FromEuler(Vec3(30, 0, 0)) * FromEuler(Vec3(0, 25, 0))));
}

TEST(LocalActorSlices, GridIndexesAndClampsToTheBorder) {
  Grid grid(512, 256, 14);
  // 512 / 14 is 36.6 and 256 / 14 is 18.3; a part of a slice counts as a whole one.
  EXPECT_EQ(grid.ColCount(), 37);
  EXPECT_EQ(grid.RowCount(), 19);
  // Column 1 of row 2: 2 * 37 + 1 = 75.
  EXPECT_EQ(grid.GetSliceIndex(Vec3(20, 0, 30)), 75);
  // Beyond the far borders: the last column and row, never the next row.
  EXPECT_EQ(grid.GetSliceIndex(Vec3(600, 0, 0)), 36);
  EXPECT_EQ(grid.GetSliceIndex(Vec3(0, 0, 900)), 18 * 37);
  Grid empty(0, 0, 14);
  std::vector<Ref<IGridItem>> into;
  Grid::Span span;
  empty.GetItems(into, -1, 3, span);
  EXPECT_TRUE(into.empty());
  // Even an item put into it stays out of sight.
  const Ref<IGridItem> item = MakeRef<StaticGridItem>(Vec3(1, 0, 1));
  empty.AddItem(item);
  empty.GetItems(into, empty.GetSliceIndex(Vec3(1, 0, 1)), 3, span);
  EXPECT_TRUE(into.empty());
}

TEST(AddonBlocks, MergeRemoveAndKeyByWholeCell) {
  AddonBlockManager floor;
  floor.AddBlock({0, 1, 1, 3, 0x4, 0x1});
  floor.AddBlock({0, 1, 1, 2, 0x2, 0x2});
  BlockInfo info;
  ASSERT_TRUE(floor._TryGetBlockInfo(1, 1, info));
  // The second add only joins its run-time bit: height and mask stay as they were, and 0x1 with
  // 0x2 makes 0x3.
  EXPECT_EQ(info.h, 3);
  EXPECT_EQ(info.mask, 0x4);
  EXPECT_EQ(info.rtmask, 0x3);
  // False while a run-time bit is left; the block goes with its last bit.
  EXPECT_FALSE(floor.RemoveBlock({0, 1, 1, 0, 0, 0x1}));
  floor._TryGetBlockInfo(1, 1, info);
  EXPECT_EQ(info.h, 3);
  EXPECT_EQ(info.rtmask, 0x2);
  EXPECT_TRUE(floor.RemoveBlock({0, 1, 1, 1, 0x4, 0x2}));
  // With a key such as x * 256 + z, cells (0, 256) and (1, 0) would both be 256 and share a block.
  floor.AddBlock({0, 0, 256, 5, 0, 1});
  int height = 0;
  EXPECT_FALSE(floor.TryGetBlockHeight(1, 0, height));
  EXPECT_TRUE(floor.TryGetBlockHeight(0, 256, height));
  EXPECT_EQ(height, 5);
}

TEST(StageAreas, PolygonTestCountsLowEdgesOnly) {
  const std::vector<Vec3> square = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  EXPECT_TRUE(StageAreaUtil::IsPointIn(square, Vec3(5, 0, 5)));
  EXPECT_TRUE(StageAreaUtil::IsPointIn(square, Vec3(0.5f, 0, 5)));
  // A point right on the high x edge is outside.
  EXPECT_FALSE(StageAreaUtil::IsPointIn(square, Vec3(10, 0, 5)));
  EXPECT_EQ(StageAreaBarrierUtils::ClientGetAreaBarrierPath(3, 7, 2),
            "prefab/stage/stage_3/model/area_barrier3_7_2.prefab");
}

}  // namespace
}  // namespace quorvel::test
