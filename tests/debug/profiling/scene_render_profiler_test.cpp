/*
 * Runs the profiler that visits a stage patch by patch and reports render figures for each. While
 * it works it changes global settings and switches the main camera off, so the main concern is
 * that these come back however the run finishes: by itself, silenced by StopProfiler or cut short
 * by EndProfiler. The fixture snapshots the settings after loading a small stage, gathers the
 * reports through a callback, and compares the settings again at the end.
 */
#include "debug/profiling/scene_render_profiler.h"
#include "camera/camera_manager.h"
#include "camera/camera_util.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "scene/grass/combine_obj.h"
#include "scene/items/template_obj.h"
#include "scene/scene_config.h"
#include "scene/water/water_obj.h"
#include "stage/stage_test.h"

namespace quorvel {
namespace {

class RenderProfilerTest : public test::StageTest {
 protected:
  void SetUp() override {
    Save(Blank(32, 48, 16));  // 2 x 3 patches
    Boot();
    Load(1);
    // Must come after Load, so that it holds the state the profiler finds and has to put back.
    before = Settings();
  }

  // Holds the settings that a pass disturbs. The defaulted comparison covers every field, so a new
  // one is checked as soon as Settings() fills it.
  struct Snapshot {
    int combine, item, water;
    uint32_t mask;
    bool cameraActive;
    Vec3 cameraPosition;
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot Settings() {
    return {CombineObj::FRAME_LOAD,
            TemplateObj::FRAME_LOAD,
            WaterObj::FRAME_LOAD,
            SceneConfig::editorVisisbleMask,
            CameraManager::Instance().MainCamera()->GetSceneObject()->ActiveSelf(),
            CameraUtil::MainTrans()->Position()};
  }

  // The callback gets a frame for each report and one last call with end set, in which the frame
  // is not read. It holds the fixture's address, so the fixture must outlive the run.
  Handle<SceneRenderProfiler> Begin() {
    return SceneRenderProfiler::BeginPorfile(
        [this](const std::optional<SceneRenderProfiler::ProfileFrame>& frame, bool end) {
          if (end) {
            ++ends;
          } else {
            reports.push_back(*frame);
          }
        });
  }

  Snapshot before;
  std::vector<SceneRenderProfiler::ProfileFrame> reports;
  int ends = 0;
};

TEST_F(RenderProfilerTest, AWholePassReportsEachPatchThriceAndPutsEverythingBack) {
  const auto profiler = Begin();
  ASSERT_TRUE(profiler);
  Step(2);
  // In mid-pass the three loading limits stand at -1, as seen here on one of them, every mask bit
  // is set and the main camera's object is off.
  EXPECT_EQ(CombineObj::FRAME_LOAD, -1);
  EXPECT_EQ(SceneConfig::editorVisisbleMask, ~0u);
  EXPECT_FALSE(CameraManager::Instance().MainCamera()->GetSceneObject()->ActiveSelf());
  StepSeconds(12);
  // Six patches with three reports each make 18.
  ASSERT_EQ(reports.size(), 18u);
  EXPECT_EQ(ends, 1);
  std::vector<int> order;
  // Takes the first report of each group of three, which leaves one ID for each patch.
  for (size_t i = 0; i < reports.size(); i += 3) order.push_back(reports[i].nodeID);
  const int depth = GameScene::CurrentData()->Data().Depth;
  std::vector<int> expected;
  // Patches are visited row by row, with x running fastest: (0,0), (1,0), (0,1) and so on.
  for (int z = 0; z < 3; ++z) {
    for (int x = 0; x < 2; ++x) expected.push_back(StageUnits::XZDToID(x, z, depth));
  }
  EXPECT_EQ(order, expected);
  EXPECT_EQ(reports[0].pos.y, 255);
  EXPECT_TRUE(Settings() == before);
  EXPECT_EQ(SceneRenderProfiler::ProfileFrame::HeaderString(),
            "nodeID\tpos\tbatches\ttris\tverts\tshadowCaster\tusedTextureCount\tusedTextureMemorySize");
  EXPECT_EQ(SceneRenderProfiler::ProfileFrame(7, {1, 2, 3}).ToString(), "7\t(1.0, 2.0, 3.0)\t0\t0\t0\t0\t0\t0");
}

TEST_F(RenderProfilerTest, OutsidePlayModeNothingStartsAndNothingChanges) {
  Engine::SetPlaying(false);
  EXPECT_FALSE(Begin());
  EXPECT_FALSE(SceneObject::Find("SceneRenderProfiler"));
  // Play mode is switched back on before stepping, so that a start merely put off would show up.
  Engine::SetPlaying(true);
  Step(2);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(Settings() == before);
}

TEST_F(RenderProfilerTest, StoppingReportsNoMoreButStillRestores) {
  const auto profiler = Begin();
  StepSeconds(2);
  const size_t heard = reports.size();
  // The handler hears nothing more, not even the end call, but the settings are still restored in
  // the time that follows.
  profiler->StopProfiler();
  StepSeconds(12);
  EXPECT_EQ(reports.size(), heard);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(Settings() == before);
}

TEST_F(RenderProfilerTest, EndingInMidPassRestoresAtOnce) {
  const auto profiler = Begin();
  StepSeconds(2);
  SceneRenderProfiler::EndProfiler(profiler);
  Step(2);
  // The handle is empty because ending destroys the profiler. The later steps check that nothing
  // left over changes the settings again.
  EXPECT_FALSE(profiler);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(Settings() == before);
  StepSeconds(3);
  EXPECT_TRUE(Settings() == before);
}

}  // namespace
}  // namespace quorvel
