/*
 * Checks the helpers that shape line and sector effects, from C++ and from scripts. The drawing
 * helpers work through static calls: Init stores the line and its measures, and the draw call,
 * which takes no arguments, uses what was stored, so Init has to come first.
 */
#include "actions/effects/line_helpers.h"
#include "actions/action_test.h"
#include "actions/effects/line_renderer_controller.h"
#include "engine/render/assets/mesh.h"
#include "engine/script/script_state.h"

namespace quorvel::test {
namespace {

TEST_F(ActionTest, HelpersShapeAFreshAndAPooledEffect) {
  // The second pass gets an effect that has been used before, so the points and mesh of the first
  // must not show through.
  for (const int x : {1, 7}) {
    const Ref<GFX> gfx = LineRendererDrawOutLine::Init(kSpark, 1, 1, {x, 2, 3, 4, 5});
    GFXManager::Instance().Manage(gfx);
    gfx->SetRuntimeData("radius", x);
    gfx->SetRuntimeData("angle", 60.0f);
    gfx->Play();
    Advance(0.4f);
    const Handle<LineRenderer> line = gfx->GetLineRendererController()->Render();
    // The numbers are read as x and z pairs, with y at 0. The fifth has no partner and is dropped.
    EXPECT_TRUE(line->points == (std::vector<Vec3>{{x, 0, 2}, {3, 0, 4}}));
    // Half of the 60 degree angle is 30, and tan(30) is 0.57735, so a radius of 7 puts this corner
    // at about 4.041.
    EXPECT_NEAR(Shown().at(0)->GetComponent<MeshRenderer>()->SharedMesh()->Positions()[2].x, 0.57735 * x, 1e-3);

    LineRendererDrawArc::Init(line, kZero, {10, 0, 0}, 4, 4);
    LineRendererDrawArc::DrawHeavyWeaponLine();
    // The points are a quarter of the way apart and stop before the end, so the last is at x =
    // 7.5. Its height is 2 * 0.75 * 0.25 * 4 = 1.5.
    EXPECT_TRUE(Approximately(line->points.back(), Vec3(7.5f, 1.5f, 0)));
    GFXManager::DestroyGFX(gfx);
  }
}

TEST_F(ActionTest, ScriptsReachTheLineHelpersThroughTheirClassesAndInstances) {
  const Handle<LineRenderer> line = SceneObject::Create("arc")->AddComponent<LineRenderer>();
  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  scripts->Globals().Set("line", line);
  scripts->DoString(R"(
    singletons = LineRendererDrawArc.Instance ~= nil and LineRendererDrawCam.Instance ~= nil
      and LineRendererDrawOutLine.Instance ~= nil
    LineRendererDrawArc.Init(line, Vec3(0, 0, 0), Vec3(10, 0, 0), 4, 4)
    LineRendererDrawArc.DrawHeavyWeaponLine())");
  EXPECT_TRUE(scripts->Globals().Get<bool>("singletons"));
  // The second point, a quarter along, is as high as the one at three quarters, because the curve
  // is symmetric.
  EXPECT_TRUE(Approximately(line->points.at(1), Vec3(2.5f, 1.5f, 0)));
  scripts->Close();
}

TEST_F(ActionTest, ALineControllerTakesNoneAsNothingAndAnEmptyArrayAsNoPoints) {
  struct Case {
    std::string_view call;
    size_t points;
  };
  // Each starts from a line of two points.
  for (const Case& given : {Case{"controller:SetPositions(nil)", 2},
                            {"controller:SetPointTransforms(nil)", 2},
                            {"controller:SetPositions({})", 0},
                            {"controller:SetPointTransforms({})", 0}}) {
    const Ref<GFX> gfx = LineRendererDrawOutLine::Init(kSpark, 1, 1, {1, 2, 3, 4, 5});
    GFXManager::Instance().Manage(gfx);
    gfx->Play();
    Advance(0.4f);
    const Ref<LineRendererController> controller = gfx->GetLineRendererController();
    // Replaces the points from Init, so a result of 2 means the call changed nothing and 0 means
    // it cleared the line.
    controller->SetPositions(std::vector<Vec3>{kZero, kUp});
    const auto scripts = MakeRef<ScriptState>();
    scripts->BindClasses();
    scripts->Globals().Set("controller", controller);
    scripts->DoString(given.call);
    EXPECT_EQ(controller->Render()->points.size(), given.points) << given.call;
    scripts->Close();
    GFXManager::DestroyGFX(gfx);
  }
}

}  // namespace
}  // namespace quorvel::test
