/*
 * Checks which casters the shadow manager draws as plane quads, and what it tells each caster
 * through SetShadow. One test moves three casters through the quality levels and reads the shared
 * shadow mesh after each step, so each part builds on the state that the one before it left.
 */
#include "graphics/lighting/shadow_manager.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/quality.h"
#include "graphics/graphics_test.h"
#include "world/actors/shadow_caster.h"

namespace quorvel {
namespace {

/// A caster that the test moves and reads.
struct TestCaster final : Object, IShadowCaster {
  TestCaster(int32_t guid, EShadowType type, Vec3 at) : guid(guid), type(type), at(at) {}
  EShadowType ShadowType() const override { return type; }
  float ShadowSize() const override { return 0.5f; }
  int32_t ShadowGUID() const override { return guid; }
  Vec3 CasterPos() const override { return at; }
  bool CasterActive() const override { return true; }
  void SetShadow(bool castIt, bool receiveIt) override {
    cast = castIt;
    receive = receiveIt;
  }

  int32_t guid;
  EShadowType type;
  Vec3 at;
  // Both start as true, so a caster that was never told anything can be told apart from one that
  // was switched off.
  bool cast = true, receive = true;
};

TEST_F(GraphicsTest, PlaneShadowsAreQuadsNearTheCameraAndLevelZeroLeavesCastersAlone) {
  Start();
  Main().Cam()->GetTransform()->SetPosition(kZero);
  ShadowManager& shadows = ShadowManager::Instance();
  const auto near = MakeRef<TestCaster>(1, EShadowType::Plane, Vec3(2, 0, 3));
  // It lies 20.5 away on the ground, just beyond the reach of 20, and its height of 50 is there to
  // show that height does not count.
  const auto far = MakeRef<TestCaster>(2, EShadowType::RealTimeAuto, Vec3(0, 50, 20.5f));
  const auto none = MakeRef<TestCaster>(3, EShadowType::None, Vec3(1, 0, 1));
  for (const auto& caster : {near, far, none}) shadows.AddCaster(*caster);
  Step();
  EXPECT_TRUE(near->cast) << "level 0 tells plane casters nothing";
  EXPECT_FALSE(none->cast);

  shadows.ShadowQualitySetting(ShadowManager::SHADOW_PLANE);
  ASSERT_TRUE(StepUntil([&] { return shadows.GetShadowMesh().GetMesh() != nullptr; }));
  EXPECT_FALSE(near->cast);
  EXPECT_FALSE(far->cast) << "without the engine's shadows it gets a plane one, but lies out of reach";
  const Ref<Mesh>& mesh = shadows.GetShadowMesh().GetMesh();
  // A size of 0.5 reaches that far to each side of the caster at (2, 0, 3), which gives x from 1.5
  // to 2.5 and z from 2.5 to 3.5, lifted by 0.015 above the ground.
  EXPECT_THAT(mesh->Positions(), testing::ElementsAre(Vec3(1.5f, 0.015f, 2.5f), Vec3(2.5f, 0.015f, 2.5f),
                                                      Vec3(1.5f, 0.015f, 3.5f), Vec3(2.5f, 0.015f, 3.5f)));
  EXPECT_THAT(mesh->Indices(), testing::ElementsAre(2, 1, 0, 1, 2, 3));

  near->at.x += 0.005f;
  // At exactly 20 the second caster comes into reach, and its quad brings the vertices from four
  // to eight.
  far->at.z = 20;
  Step();
  EXPECT_EQ(mesh->Positions().size(), 8u) << "a caster at exactly the distance is drawn, whatever its height";
  EXPECT_EQ(mesh->Positions()[0].x, 1.5f) << "a small move keeps the old quad";
  shadows.RemoveCaster(*far, true);
  Step();
  EXPECT_EQ(mesh->Positions().size(), 4u);

  EXPECT_EQ(Lua<int>("ShadowManager.Instance:ShadowQualitySetting(2) return ShadowManager.Instance.GlobleShadowLevel"),
            2);
  // Level 2 set from a script must also reach the engine's own quality settings.
  EXPECT_EQ(QualityStore::Current().shadows, ShadowQuality::HardOnly);
  Lua("ShadowManager.Instance:ClearGeometry()");
  EXPECT_EQ(mesh->VertexCount(), 0) << "the old mesh is cleared and a new one made on the next use";
}

}  // namespace
}  // namespace quorvel
