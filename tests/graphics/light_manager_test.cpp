/*
 * Checks which point lights stay on when there are too many, and how the host's light settings
 * reach both a real light and the shader parameters. Settings are changed first and read back
 * after a step.
 */
#include "graphics/lighting/light_manager.h"
#include "engine/render/scene/light.h"
#include "foundation/helpers/layer_util.h"
#include "graphics/game_quality_setting.h"
#include "graphics/graphics_test.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, TheFourStrongestPointLightsAreOnAndAnUnknownKindIsNot) {
  Start();
  std::vector<Handle<Light>> lights;
  for (const float intensity : {3.0f, 1.0f, 6.0f, 2.0f, 5.0f, 4.0f, 9.0f}) {
    // The object stays dormant until its control has a light, an intensity and a kind, so it wakes
    // fully set up.
    const Handle<SceneObject> object = SceneObject::CreateDormant();
    const Handle<LightContorl> control = object->AddComponent<LightContorl>();
    control->pointLight = lights.emplace_back(object->AddComponent<Light>());
    control->baseIntensity = intensity;
    // The strongest light gets the unknown kind, so ranking by intensity alone would give
    // "0010111".
    if (intensity == 9) control->lightType = static_cast<ELightType>(3);
    object->Wake();
  }
  Step();
  std::string on;
  for (const Handle<Light>& light : lights) on += light->Enabled() ? '1' : '0';
  // Of the rest, 6, 5, 4 and 3 win, at positions 2, 4, 5 and 0.
  EXPECT_EQ(on, "1010110");
}

TEST_F(GraphicsTest, TheHostsRealLightComesWithTheHostAndFollowsTheProfileLevel) {
  Start();
  LightManager& lights = LightManager::Instance();
  lights.SetHostLightColor(kWhite, kRed);
  lights.SetHostLightRange(8, 6);
  lights.SetHostLightEnabled(false);
  EXPECT_FALSE(lights._hostLightEnable());
  lights.SetHostPlayer(nullptr);
  lights.SetHostPlayer(nullptr);
  const Handle<SceneObject> object = SceneObject::Find("PointLight");
  ASSERT_TRUE(object);
  const Handle<Light> light = object->GetComponent<Light>();
  EXPECT_EQ(light->color, kRed);
  EXPECT_EQ(light->range, 6);
  EXPECT_EQ(light->cullingMask, LayerUtil::PointLightMask());
  // The first range goes to the shader as its reciprocal, 0.125, while the second is the real
  // light's range.
  EXPECT_EQ(GameGraphics::Instance().ShaderProperty().lightParams.y, 1 / 8.0f);

  GameQualitySetting::SetProfileLevel(1);
  Step();
  EXPECT_FALSE(light->Enabled());
  GameQualitySetting::SetProfileLevel(LightManager::QUALITY_LOW);
  Step();
  EXPECT_TRUE(light->Enabled());
  // Switching the host light off shows as zero intensity, while the component's enabled state
  // follows the profile level.
  EXPECT_EQ(light->intensity, 0) << "the host light is off";
  lights.SetHostLightIntensity(3, 2);
  lights.SetHostLightEnabled(true);
  lights.lightFactor = 0.5f;
  Step();
  // The factor scales both intensities: 2 * 0.5 = 1 here and 3 * 0.5 = 1.5 for the shader.
  EXPECT_EQ(light->intensity, 1);
  EXPECT_EQ(GameGraphics::Instance().ShaderProperty().lightParams.z, 1.5f);
  lights.SetVisibleRange(64);
  EXPECT_EQ(Lua<float>("return LightManager.Instance.VisibleRange"), 64);
}

}  // namespace
}  // namespace quorvel
