/*
 * Checks what cameras do around drawing: the order of callbacks, culling, conversions between
 * world and screen, and the choice of the main camera. The tests run on the null device, so they
 * judge by recorded callbacks, draw counts and computed positions instead of pixels. Witness
 * components on cameras and quads write into one shared list, which shows the order across
 * objects. Through their act function they can also destroy the scene in the middle of a frame.
 */
#include "engine/render/rendering.h"
#include "render_test.h"

namespace quorvel::test {
namespace {

using testing::ElementsAre;

struct Cameras : RenderTest {
  Cameras() : RenderTest(ScreenDevice::Null) {}
};

/// Writes down every drawing callback, and runs `act` in each.
class Witness : public Component, public CameraListener, public ImageStep {
 public:
  // Keeps a reference, so the list must outlive the component.
  explicit Witness(std::vector<std::string>& heard) : _heard(heard) {}

  void OnBeforeCull() override { Hear("cull"); }
  void OnBeforeDraw() override { Hear("draw"); }
  void OnAfterDraw() override { Hear("after"); }
  void OnImage(const Ref<RenderTexture>&, const Ref<RenderTexture>&) override { Hear("image"); }
  void OnBecameVisible() override { Hear("visible"); }
  void OnBecameInvisible() override { Hear("invisible"); }
  void OnBeforeDrawn(Camera&) override { Hear("seen"); }
  // Opts in to OnBeforeDrawn; an object without a component that answers true here has no drawn
  // listeners.
  bool HearsBeforeDrawn() const override { return true; }

  std::function<void(std::string_view)> act;

 private:
  // The name is written down before act runs, because act may destroy this very component; no
  // member is used after that call.
  void Hear(std::string_view what) {
    _heard.emplace_back(what);
    if (act) act(what);
  }

  std::vector<std::string>& _heard;
};

TEST_F(Cameras, TheNullDeviceRunsEveryCallbackInOrder) {
  std::vector<std::string> heard;
  const Handle<Witness> witness = camera->GetSceneObject()->AddComponent<Witness>(heard);
  const Handle<MeshRenderer> quad = AddQuad(kZero, Unlit(kRed));
  quad->GetSceneObject()->AddComponent<Witness>(heard);
  Step();
  // The camera's witness hears cull, draw, image and after; the quad's hears visible and seen in
  // between.
  EXPECT_THAT(heard, ElementsAre("cull", "visible", "seen", "draw", "image", "after"));
  EXPECT_TRUE(quad->IsVisible());

  heard.clear();
  witness->SetEnabled(false);
  // At x = 9 the quad spans 8 to 10, outside the view's -4 to 4. Two frames bring one message,
  // since only the change is told.
  quad->GetTransform()->SetPosition({9, 0, 0});
  Step(2);
  EXPECT_THAT(heard, ElementsAre("invisible"));
}

TEST_F(Cameras, ARendererTellsItIsDrawnWhileItsObjectHasAComponentTakingIt) {
  std::vector<std::string> heard;
  const Handle<MeshRenderer> quad = AddQuad(kZero, Unlit(kRed));
  SceneObject& object = *quad->GetSceneObject();
  const Handle<Witness> first = object.AddComponent<Witness>(heard), second = object.AddComponent<Witness>(heard);
  DestroyNow(first);
  Step();
  EXPECT_EQ(std::ranges::count(heard, "seen"), 1);
  DestroyNow(second);
  EXPECT_FALSE(object.HasDrawnListeners());
  object.AddComponent<Witness>(heard);
  heard.clear();
  Step();
  // The renderer has been visible since the first Step, so the newcomer hears no "visible".
  EXPECT_THAT(heard, ElementsAre("seen"));
}

TEST_F(Cameras, AnyCallbackMayDestroyEverything) {
  for (const std::string_view moment : {"cull", "visible", "seen", "draw", "image", "after"}) {
    std::vector<std::string> heard;
    const std::vector objects = {AddCamera()->GetSceneObject(), AddQuad(kZero, Unlit(kRed))->GetSceneObject(),
                                 AddQuad(kUp, Unlit(kRed))->GetSceneObject()};
    for (const Handle<SceneObject>& object : objects) {
      // The first witness to hear the chosen moment destroys all three objects, its own included.
      // Nothing may be heard after that, and textures borrowed for the image steps must still go
      // back.
      object->AddComponent<Witness>(heard)->act = [&](std::string_view what) {
        if (what == moment) std::ranges::for_each(objects, DestroyNow);
      };
    }
    Step(2);
    EXPECT_EQ(heard.back(), moment);
    EXPECT_EQ(RenderTexture::BorrowedCount(), 0);
  }
}

TEST_F(Cameras, CullingHonoursFrustumMaskAndLayerDistance) {
  const Handle<MeshRenderer> quad = AddQuad(kZero, Unlit(kRed));
  quad->GetSceneObject()->SetLayer(31);
  const auto isDrawnAt = [&](Vec3 position) {
    quad->GetTransform()->SetPosition(position);
    Step();
    return Rendering::LastFrame().drawCalls == 1;
  };
  // The quad reaches 1 to each side: at 4.9 its edge is at 3.9, inside the view's 4, and at 5.1 it
  // is at 4.1, outside.
  EXPECT_TRUE(isDrawnAt({4.9f, 0, 0}));
  EXPECT_FALSE(isDrawnAt({5.1f, 0, 0}));
  // Bounds of size 2 under the quad's scale of 2 reach 2 each way, so at 5.1 they begin at 3.1. At
  // z = -13 they end at -11, still behind the camera at -10.
  quad->OwnMesh()->SetLocalBounds({kZero, Vec3(2)});
  EXPECT_TRUE(isDrawnAt({5.1f, 0, 0}));
  EXPECT_FALSE(isDrawnAt({0, 0, -13}));
  // The distance counts to the near side of the bounds: at z = 6.9 that is 16.9 - 2 = 14.9, within
  // 15, and at 7.1 it is 15.1.
  camera->cullDistances[31] = 15;
  EXPECT_TRUE(isDrawnAt({0, 0, 6.9f}));
  EXPECT_FALSE(isDrawnAt({0, 0, 7.1f}));
  camera->cullingMask = 0x7FFFFFFF;
  EXPECT_FALSE(isDrawnAt(kZero));
}

TEST_F(Cameras, PointsAndRaysConvertBothWays) {
  camera->orthographic = false;
  camera->fieldOfView = 90;
  camera->viewport = {0.5f, 0, 0.5f, 0.5f};
  camera->GetTransform()->SetLocalPose({1, 2, 3}, FromEuler(0, 90, 0));
  const Vec3 world(11, 7, -2);  // 10 ahead, 5 up and 5 to the right
  EXPECT_LT(Distance(camera->WorldToViewport(world), {0.75f, 0.75f, 10}), 1e-4f);
  // The viewport is 32 by 32 pixels starting at (32, 0), so 0.75 of it gives 32 + 24 = 56 across
  // and 24 up.
  EXPECT_LT(Distance(camera->WorldToScreen(world), {56, 24, 10}), 1e-3f);
  EXPECT_LT(Distance(camera->ScreenToWorld({56, 24, 10}), world), 1e-3f);
  const Ray ray = camera->ScreenRay({56, 24});
  // Rays start on the near plane, not at the eye; turned by 90 degrees, the camera looks along x.
  EXPECT_NEAR(ray.origin.x, 1 + camera->nearClip, 1e-4f);
  EXPECT_LT(Distance(ray.PointAt(Distance(ray.origin, world)), world), 1e-3f);
  EXPECT_LT(camera->WorldToViewport({0, 2, 3}).z, 0);

  // The point (1, 4, -2) lies on this plane: 0.6 * 4 + 0.8 * 2 - 4 = 0. The oblique projection
  // makes the plane the near one, so the depth there is -1.
  const Vec4 tilted(0, 0.6f, -0.8f, -4);
  EXPECT_NEAR(ProjectPoint(camera->ObliqueProjection(tilted), {1, 4, -2}).z, -1, 1e-4f);
}

TEST_F(Cameras, TheMainCameraIsTaggedAndEnabled) {
  EXPECT_FALSE(Camera::Main());
  camera->GetSceneObject()->SetTag(kMainCameraTag);
  EXPECT_EQ(Camera::Main(), camera);
  camera->SetEnabled(false);
  EXPECT_FALSE(Camera::Main());
}

}  // namespace
}  // namespace quorvel::test
