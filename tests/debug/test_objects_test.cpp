/*
 * Tests the objects used to try out level-of-detail ticking and JSON writing. A test unit shows
 * its render and tick levels through its material's colour and adds up its tick times, and the
 * runner test creates 500 such units around a host player and lets the game tick them. The first
 * test sets the levels by hand; the second leaves them to the runner and looks at the outcome
 * after some frames.
 */
#include "debug/test_objects.h"
#include "engine/base/files.h"
#include "engine/base/text/json.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "stage/stage_manager.h"
#include "support/game/game_test.h"
#include "world/entities/entity.h"

namespace quorvel {
namespace {

using TestObjectsTest = test::GameTest;

TEST_F(TestObjectsTest, LevelsShowAsColoursAndTheSampleGoesToJson) {
  Boot();
  const Handle<SceneObject> cube = CreatePrimitive(Primitive::Cube);
  const auto unit = cube->AddComponent<MBFullLodRunnerTest::TestUnitObj>();
  const Handle<Renderer> renderer = cube->GetComponent<Renderer>();
  EXPECT_EQ(unit->GetLodTransform(), cube->GetTransform());
  // Level 8 hides the cube and sets its alpha to 0.2. Level 7 shows it again, with green at 0.7
  // and alpha back at 1.
  unit->SetRenderLod(8);
  EXPECT_FALSE(renderer->Enabled());
  EXPECT_FLOAT_EQ(renderer->OwnMaterial()->MainColor().a, 0.2f);
  unit->SetRenderLod(7);
  EXPECT_TRUE(renderer->Enabled());
  EXPECT_FLOAT_EQ(renderer->OwnMaterial()->MainColor().g, 0.7f);
  EXPECT_FLOAT_EQ(renderer->OwnMaterial()->MainColor().a, 1);
  // Blackens the material by hand, so that a repaint would show. Setting the level it already has
  // must leave the colour alone.
  renderer->OwnMaterial()->SetMainColor({0, 0, 0, 1});
  unit->SetRenderLod(7);
  EXPECT_EQ(renderer->OwnMaterial()->MainColor().g, 0);  // no change, no colour
  // The tick level goes to blue, apart from the render level's green: level 1 gives 0.5 and level
  // 3 gives 1.
  unit->SetTickLod(1);
  EXPECT_FLOAT_EQ(renderer->OwnMaterial()->MainColor().b, 0.5f);
  unit->SetTickLod(3);
  EXPECT_FLOAT_EQ(renderer->OwnMaterial()->MainColor().b, 1);
  // The normal and slow ticks add to separate totals.
  unit->Tick(0.5f);
  unit->TickSlow(0.25f);
  EXPECT_EQ(unit->timeElapsed, 0.5f);
  EXPECT_EQ(unit->timeElapsed_Slow, 0.25f);

  JsonTest::Write();
  // The second write must replace the first. Had it been appended, the file would hold two
  // documents and no longer parse as one.
  JsonTest::Write();
  const Json json = Json::Parse(files::ReadText("test.json"));
  EXPECT_EQ(json["genericType2List"][1]["value2"].AsText(), "genericType2List[1].value2");
  EXPECT_EQ(json["commonTypeValue"]["name"].AsText(), "commonTypeValue.name");
  files::Remove("test.json");
}

TEST_F(TestObjectsTest, TheRunnerTestTicksASpiralOfCubesAroundItsHostPlayer) {
  Boot();
  const Handle<SceneObject> holder = SceneObject::Create("runner test");
  holder->GetTransform()->SetPosition({3, 0, 4});
  const auto test = holder->AddComponent<MBFullLodRunnerTest>();
  // The units exist as soon as the component is added, with no frame in between. The assertion
  // guards the indices used below.
  ASSERT_EQ(test->units.size(), 500u);
  EXPECT_EQ(StageManager::Instance().HostPlayer(), test->hostPlayer);
  const Handle<SceneObject> first = test->units[0]->GetSceneObject(), last = test->units[499]->GetSceneObject();
  EXPECT_EQ(first->Name(), "0");
  EXPECT_EQ(test->units[499]->ID, 499);
  // The spiral winds around the world's origin, not the holder. Unit 0 stands 20 ahead on z, and
  // unit 1 is 0.06 farther out and turned by 0.72 radians.
  EXPECT_TRUE(Approximately(first->GetTransform()->Position(), Vec3(0, 0, 20)));
  EXPECT_TRUE(Approximately(test->units[1]->GetTransform()->Position(),
                            Vec3(20.06f * std::sin(0.72f), 0, 20.06f * std::cos(0.72f))));
  Step(40);
  // After some frames the host player stands where the holder is.
  EXPECT_TRUE(Approximately(test->hostPlayer->GetLodTransform()->Position(), Vec3(3, 0, 4)));
  EXPECT_GT(test->units[0]->timeElapsed, 0);
  EXPECT_TRUE(first->GetComponent<Renderer>()->Enabled());
  EXPECT_FALSE(last->GetComponent<Renderer>()->Enabled());  // beyond the visible level
  // Scripts read the last visible level, 7, in line with level 8 hiding the cube in the test
  // above.
  EXPECT_EQ(Lua<int>("return MBFullLodRunnerTest.debug_vaildLod"), 7);
  EXPECT_TRUE(Lua<bool>("return MBFullLodRunnerTest.TestUnitObj ~= nil"));
}

}  // namespace
}  // namespace quorvel
