/*
 * Checks the text form of a collider, a tab-separated line that starts with its kind, by writing
 * it from one object and reading it into another, and then checks how bad lines are met. The last
 * test drops a ball on a floor to see which objects a collector lists. The tests run a step or
 * more before they look at what the components did.
 */
#include "debug/collider_helper.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

using ColliderToolsTest = test::EngineTest;

TEST_F(ColliderToolsTest, ALineRoundTripsAndReplacesTheKind) {
  const Handle<SceneObject> sphereHolder = SceneObject::Create("sphere");
  const auto sphere = sphereHolder->AddComponent<SphereVolume>();
  sphere->SetCenter({0, 1, 0});
  sphere->SetRadius(0.5f);
  const auto a = sphereHolder->AddComponent<ColliderHelper>();
  const auto b = SceneObject::Create("box")->AddComponent<ColliderHelper>();
  // Added before the first step, so this object has a box for the line below to replace.
  b->GetSceneObject()->AddComponent<BoxVolume>();
  Step();
  // Kind 1, center 0 1 0, radius 0.5, and two zeros to fill up the seven fields.
  EXPECT_EQ(a->ToExcelStr(), "1\t0\t1\t0\t0.5\t0\t0");

  b->FromStr(a->ToExcelStr());
  EXPECT_FALSE(b->GetSceneObject()->GetComponent<BoxVolume>());
  const auto read = b->GetSceneObject()->GetComponent<SphereVolume>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Center(), Vec3(0, 1, 0));
  EXPECT_EQ(read->Radius(), 0.5f);

  b->FromStr("2\t1\t2\t3\t0.25\t4\t2");
  EXPECT_EQ(b->ToExcelStr(), "2\t1\t2\t3\t0.25\t4\t2");
  // An eighth field is ignored on reading and does not come back on writing.
  b->FromStr("3\t0\t0\t0\t1\t2\t3\textra");
  EXPECT_EQ(b->ToExcelStr(), "3\t0\t0\t0\t1\t2\t3");
}

TEST_F(ColliderToolsTest, BadLinesAreRefused) {
  const auto helper = SceneObject::Create("holder")->AddComponent<ColliderHelper>();
  Step();
  ASSERT_TRUE(helper->GetSceneObject()->GetComponent<SphereVolume>());  // added at start
  // Six fields instead of seven: the line is dropped whole, so the radius stays 0.5 and does not
  // become 1.
  helper->FromStr("1\t0\t0\t0\t1\t0");
  EXPECT_EQ(log.TakeErrors(), 1);
  EXPECT_EQ(helper->ToExcelStr(), "1\t0\t0\t0\t0.5\t0\t0");

  EXPECT_THROW(helper->FromStr("3\tx\t0\t0\t1\t1\t1"), Failure);

  // Seven numbers but kind 0: this also logs one error, yet the old collider is gone afterwards
  // and there is nothing left to write.
  helper->FromStr("0\t0\t0\t0\t0\t0\t0");
  EXPECT_EQ(log.TakeErrors(), 1);
  EXPECT_FALSE(helper->GetSceneObject()->GetComponent<Collider>());
  EXPECT_EQ(helper->ToExcelStr(), "");
}

TEST_F(ColliderToolsTest, TheCollectorListsEachTouchedObjectOnce) {
  const Handle<SceneObject> floor = SceneObject::Create("floor");
  floor->GetTransform()->SetPosition({0, -1, 0});
  // Centered at -1 and 2 high, the floor has its top at 0, below the ball.
  floor->AddComponent<BoxVolume>()->SetSize({20, 2, 20});
  const Handle<SceneObject> ball = SceneObject::Create("ball");
  ball->GetTransform()->SetPosition({0, 2, 0});
  ball->AddComponent<SphereVolume>();
  ball->AddComponent<PhysicsBody>();
  const auto collector = ball->AddComponent<CollisionCollector>();
  StepSeconds(4);
  ASSERT_EQ(collector->CollisionInstanceList().size(), 1u);
  EXPECT_EQ(collector->CollisionInstanceList()[0], floor);
  collector->ClearCollisionInstanceList();
  EXPECT_TRUE(collector->CollisionInstanceList().empty());
}

}  // namespace
}  // namespace quorvel
