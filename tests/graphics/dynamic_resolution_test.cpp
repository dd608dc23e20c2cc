#include "graphics/cameras/dynamic_resolution.h"

#include "engine/scene/time.h"
#include "graphics/graphics_test.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, AnIntervalsAverageCostPicksTheScaleRoundedDownToATenth) {
  Start();
  const Handle<DynamicResolution> scaler = SceneObject::Create()->AddComponent<DynamicResolution>();
  struct Case {
    float cost;
    float minimum;
    std::vector<std::pair<int, float>> frames;  // how many frames of how many seconds
    float scale;
  };
  const Case cases[] = {
      {40, 0.5f, {{21, 0.05f}}, 0.8f},               // 50 ms frames that a float sum would make slightly longer
      {40, 0.5f, {{21, 0.042f}}, 1.0f},              // within the threshold below the maximum
      {40, 0.5f, {{12, 0.1f}}, 0.5f},                // 0.4, raised to the minimum
      {50, 0.5f, {{17, 0.0625f}}, 1.0f},             // exactly one second is not yet past the interval
      {50, 0.5f, {{18, 0.0625f}}, 0.8f},             // the frame after it ends the interval
      {5, 0.1f, {{64, 0.0125f}, {2, 0.25f}}, 0.4f},  // frames past the 64th do not count
  };
  for (const Case& c : cases) {
    scaler->InitData(1, c.minimum, c.cost, 0.1f, Handle<Camera>());
    scaler->ResetData();
    for (const auto& [count, seconds] : c.frames) {
      Time::Drive(seconds);
      for (int i = 0; i < count; ++i) {
        Step(1);
        scaler->DoOnPreRender();
      }
    }
    EXPECT_FLOAT_EQ(scaler->m_ratio, c.scale) << c.cost << " ms against frames of " << c.frames[0].second << " s";
  }
  Time::Drive(0);
}

}  // namespace
}  // namespace quorvel
