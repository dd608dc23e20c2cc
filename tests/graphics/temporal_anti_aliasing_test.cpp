/*
 * Checks that temporal anti-aliasing blends the edges of a tilted quad over several frames without
 * disturbing the camera's projection. The first test counts partly covered pixels before and after
 * it is switched on, then changes the field of view. The second attaches the component to cameras
 * whose projection it must leave as it was set.
 */
#include "graphics/cameras/temporal_anti_aliasing.h"
#include "app/game.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/scene/mesh_renderer.h"
#include "graphics/graphics_test.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, AntiAliasingSmoothsASlantedEdgeAndGivesTheProjectionBack) {
  Start();
  // The start-up window would cover the scene.
  Game::Instance().TakeOverFromLauncher();
  Camera& camera = *Main().Cam();
  const Handle<MeshRenderer> quad = CreatePrimitive(Primitive::Quad)->GetComponent<MeshRenderer>();
  quad->SetSharedMaterial(Material::WithShader("Quorvel/Unlit"));
  quad->GetTransform()->SetParent(camera.GetTransform());
  // The tilt of 20 degrees makes the edges cut across pixel rows and columns, so there are stairs
  // to smooth.
  quad->GetTransform()->SetLocalPose({0, 0, 2}, FromEuler(0, 0, 20));
  const auto halfCovered = [] {
    const Bitmap picture = Screen::Capture();
    int count = 0;
    // Red from 39 to 217 counts as half covered, while the plain quad and background give 255 and
    // 0.
    for (int i = 0; i < kSide * kSide; ++i) count += std::abs(picture.Pixel(i % kSide, i / kSide).r - 128) < 90;
    return count;
  };
  Step(2);
  EXPECT_EQ(halfCovered(), 0);
  EXPECT_EQ(Screen::Capture().Pixel(32, 32).r, 255);
  EXPECT_EQ(Screen::Capture().Pixel(1, 1).r, 0);

  Main().taaEnable = true;
  Step(40);
  EXPECT_GT(halfCovered(), 40);
  camera.fieldOfView = 40;
  // A jittered matrix left behind on the camera would hide the new field of view, so equality
  // shows that the camera computes its own projection again.
  EXPECT_EQ(camera.Projection(), PerspectiveProjection(40, 1, camera.nearClip, camera.farClip));
}

TEST_F(GraphicsTest, JitterKeepsCustomAndOrthographicProjections) {
  Start();
  const Handle<Camera> camera = SceneObject::Create()->AddComponent<Camera>();
  const auto smoothing = camera->GetSceneObject()->AddComponent<TemporalAntiAliasing>();
  const Mat4 custom = PerspectiveProjection(25, 2, 1, 9);
  camera->SetProjection(custom);
  Step(3);
  EXPECT_EQ(camera->Projection(), custom);
  camera->orthographic = true;
  Step(2);
  EXPECT_EQ(smoothing->GenerateRandomOffset().x, 0.75f) << "the cycle stands at its fourth point";
}

}  // namespace
}  // namespace quorvel
