#include "debug/test_objects.h"
#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"
#include "support/game/game_test.h"

namespace quorvel {
namespace {

using TestObjectsTest = test::GameTest;

TEST_F(TestObjectsTest, LevelsShowAsColoursAndTheSampleGoesToJson) {
  Boot();
  const Handle<SceneObject> cube = CreatePrimitive(Primitive::Cube);
  const auto unit = cube->AddComponent<MBFullLodRunnerTest::TestUnitObj>();
  const Handle<Renderer> renderer = cube->GetComponent<Renderer>();
  EXPECT_EQ(unit->GetLodTransform(), cube->GetTransform());
  unit->SetRenderLod(8);
  EXPECT_FALSE(renderer->Enabled());
  EXPECT_FLOAT_EQ(renderer->OwnMaterial()->MainColor().a, 0.2f);
  unit->SetRenderLod(7);
  EXPECT_TRUE(renderer->Enabled());
  EXPECT_FLOAT_EQ(renderer->OwnMaterial()->MainColor().g, 0.7f);
  EXPECT_FLOAT_EQ(renderer->OwnMaterial()->MainColor().a, 1);
  renderer->OwnMaterial()->SetMainColor({0, 0, 0, 1});
  unit->SetRenderLod(7);
  EXPECT_EQ(renderer->OwnMaterial()->MainColor().g, 0);  // no change, no colour
  unit->SetTickLod(1);
  EXPECT_FLOAT_EQ(renderer->OwnMaterial()->MainColor().b, 0.5f);
  unit->SetTickLod(3);
  EXPECT_FLOAT_EQ(renderer->OwnMaterial()->MainColor().b, 1);
  unit->Tick(0.5f);
  unit->TickSlow(0.25f);
  EXPECT_EQ(unit->timeElapsed, 0.5f);
  EXPECT_EQ(unit->timeElapsed_Slow, 0.25f);

  JsonTest::Write();
  JsonTest::Write();
  const Json json = Json::Parse(files::ReadText("test.json"));
  EXPECT_EQ(json["genericType2List"][1]["value2"].AsText(), "genericType2List[1].value2");
  EXPECT_EQ(json["commonTypeValue"]["name"].AsText(), "commonTypeValue.name");
  files::Remove("test.json");
}

}  // namespace
}  // namespace quorvel
