/*
 * Checks that destroying one user of a shared graphics resource leaves the others' share intact,
 * for render target cameras and for lightmaps.
 */
#include "graphics/lighting/lightmaps.h"
#include "engine/render/scene/atmosphere.h"
#include "graphics/graphics_test.h"
#include "graphics/targets/render_target_manager.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, CamerasAndLightmapsGoOnlyWithTheirOwnUsers) {
  Start();
  RenderTargetManager& targets = RenderTargetManager::Instance();
  const Handle<Camera> first = targets.CreateRTCamera("first", true), second = targets.CreateRTCamera("second", true);
  targets.DestroyRTCamera(first);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(GameGraphics::Instance().CameraList.size(), 2u);

  const auto one = SceneObject::Create()->AddComponent<LightmapDataLoader>();
  const auto other = SceneObject::Create()->AddComponent<LightmapDataLoader>();
  // The lightmaps are set once both loaders exist. Destroying the first must leave this entry in
  // place, and only destroying the second empties the list.
  Atmosphere::Current().lightmaps = {ImageTexture::White()};
  DestroyNow(one);
  EXPECT_EQ(Atmosphere::Current().lightmaps.size(), 1u);
  DestroyNow(other);
  EXPECT_TRUE(Atmosphere::Current().lightmaps.empty());
}

}  // namespace
}  // namespace quorvel
