/*
 * Checks how render textures are pooled and how a mirror lives with the cameras that it reflects.
 * The first test returns textures to the pool and asks for them again, then sets up a mirror,
 * reads its texture back and takes its camera away and gives it back. The second boots a game
 * without the graphics fixture and expects an empty handle and one logged error where the mirror's
 * prefab can not be loaded.
 */
#include "graphics/targets/render_target_manager.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/scene/mesh_renderer.h"
#include "graphics/graphics_test.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, PooledTargetsComeBackAndAMirrorReflectsOnlyItsCameras) {
  Start();
  RenderTargetManager& targets = RenderTargetManager::Instance();
  EXPECT_FALSE(targets.CreateRenderTexture(0, 256, 24, 0, "none"));
  EXPECT_TRUE(log.Contains("size is not large than 0"));
  const Ref<RenderTexture> first = targets.CreateRenderTexture(1024, 1024, 8, 26, "first");
  EXPECT_EQ(first->DepthBits(), 0);
  EXPECT_TRUE(targets.DestroyRenderTexture(first, true));
  // The texture went back to the pool on the line above, so a second return is refused.
  EXPECT_FALSE(targets.DestroyRenderTexture(first, true));
  const Ref<RenderTexture> again = targets.CreateRenderTexture(1024, 1024, 0, 0, "again");
  EXPECT_EQ(again, first);
  // A reused texture takes a new name, made of its size and the name in the latest request.
  EXPECT_EQ(again->Name(), "RT_1024_1024_again");
  // One pixel wider than the size reused above. The test holds its reference to the end, so a new
  // texture can not appear at the same address and pass for the old one.
  const Ref<RenderTexture> wide = targets.CreateRenderTexture(1025, 512, 0, 0, "wide");
  targets.DestroyRenderTexture(wide, true);
  EXPECT_NE(targets.CreateRenderTexture(1025, 512, 0, 0, "wide"), wide) << "too large to keep";

  // A red cube above a mirror that lies below the camera's view.
  Camera& camera = *Main().Cam();
  camera.GetTransform()->SetPosition(kZero);
  camera.GetTransform()->SetRotation(FromEuler(20, 0, 0));
  const Handle<MeshRenderer> cube = CreatePrimitive(Primitive::Cube)->GetComponent<MeshRenderer>();
  cube->SetSharedMaterial(Material::WithShader("Quorvel/Unlit"));
  cube->SharedMaterial()->SetMainColor(kRed);
  cube->GetTransform()->SetPosition({0, 1, 6});
  const Handle<Transform> mirror = targets.CreateMirrorReflect(camera);
  mirror->SetPosition({0, -1, 6});
  mirror->SetLocalScale(Vec3(2));
  const Handle<MirrorReflection> reflection = mirror->GetComponent<MirrorReflection>();
  // The size has to be set before the first step, because the texture is made then and later
  // changes do not resize it.
  reflection->textureSize = 64;
  EXPECT_TRUE(mirror->GetSceneObject()->ActiveSelf());
  Step(2);
  ASSERT_TRUE(reflection->reflectionTexture);
  EXPECT_EQ(mirror->GetComponent<MeshRenderer>()->SharedMaterial()->GetTexture("_ReflectionTex"),
            reflection->reflectionTexture);
  const Bitmap seen = reflection->reflectionTexture->Read();
  int red = 0;
  // Only pixels of exactly the cube's unlit red count, so the background can not add to the sum.
  for (int i = 0; i < 64 * 64; ++i) red += seen.Pixel(i % 64, i / 64) == Color32{255, 0, 0, 255};
  EXPECT_GT(red, 20);
  reflection->textureSize = 32;
  Step();
  EXPECT_EQ(reflection->reflectionTexture->Width(), 64) << "made once";

  // This was the mirror's only camera, so its object goes inactive and its texture is let go until
  // a camera is added again.
  reflection->RemoveCameraToReflect(&camera);
  EXPECT_FALSE(mirror->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(reflection->reflectionTexture);
  reflection->AddCameraToReflect(&camera);
  EXPECT_TRUE(mirror->GetSceneObject()->ActiveSelf());
}

class BareGameTest : public test::GameTest {};

TEST_F(BareGameTest, AMirrorWithoutItsTemplateIsNone) {
  Boot();
  const Handle<Camera> camera = SceneObject::Create("camera")->AddComponent<Camera>();
  EXPECT_FALSE(RenderTargetManager::Instance().CreateMirrorReflect(*camera));
  EXPECT_EQ(log.TakeErrors("can not load prefab/temp/mirror_reflection.prefab"), 1);
}

}  // namespace
}  // namespace quorvel
