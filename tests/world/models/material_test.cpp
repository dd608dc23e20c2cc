/*
 * Drives material layers, property overrides, render queues and hair colours on models and reads
 * the outcome back from their renderers. Layers arrive through a load that takes frames, so a test
 * asks for them, calls Settle, and compares Marks with a list in which 0 is the model's own
 * material and 1 to 5 are a.mat to e.mat. Limited layers and effects are moved on with Tick, in
 * seconds. RevertMaterial takes layers off again, which lets the loops reuse one model.
 */
#include "model_fixture.h"

namespace quorvel::test {
namespace {

using Materials = ModelFixture;
using enum EMaterialType;

TEST_F(Materials, LayersCombineByKindAndAge) {
  // The layer that replaces the base comes first, then the newest Attach, the Residents from
  // newest to oldest, and the newest Complete. In the third case Main 4 takes the place of 0,
  // Attach 2 follows, and Residents 5, 3 and 1 close the list. In the last, Ovanti 3 is the base,
  // and neither Main 2 nor Attach 4 shows.
  const std::pair<std::vector<EMaterialType>, std::vector<int>> cases[] = {
      {{Main, Main}, {2}},
      {{Attach, Attach, Complete, Complete}, {0, 2, 4}},
      {{Resident, Attach, Resident, Main, Resident}, {4, 2, 5, 3, 1}},
      {{Complete, Main, Ovanti, Attach, Resident}, {3, 5, 1}},
  };
  const Ref<Model> hero = Loaded(kHero);
  for (const auto& [kinds, marks] : cases) {
    // The name restarts at 'a' for each case, so a layer's mark is its place in the list, counted
    // from one.
    for (char name = 'a'; const EMaterialType kind : kinds) hero->SetMaterial(fmt::format("{}.mat", name++), -1, kind);
    EXPECT_TRUE(hero->RendererControllers[0]->IsLoading());
    Settle();
    EXPECT_EQ(Marks(*hero), marks);
    hero->RevertMaterial(RevertType::All);
    EXPECT_EQ(Marks(*hero), std::vector{0});
  }
}

TEST_F(Materials, AnEndedLayerUncoversTheOlderAndTheLastRevertsEverything) {
  const Ref<Model> hero = Loaded(kHero);
  const Handle<Renderer> body = FirstRenderer(*hero);
  hero->SetMaterial("a.mat", 3, Main);
  hero->SetMaterial("b.mat", 1, Main);
  hero->SetMaterialProperty("_Glow", 1.0f, true);
  Settle();
  // The fixture gives b.mat no _Cutoff and the shader's default is 0, so 0.25 has to come from
  // plain.mat.
  EXPECT_EQ(body->SharedMaterial()->GetFloat("_Cutoff"), 0.25f) << "taken over from the covered material";
  EXPECT_TRUE(body->SharedMaterial()->HasKeyword("ALPHA_TEST_OFF"));

  // Asking again for a layer that is up gives it its full second back: after 0.9 it still shows,
  // and at 1.1 it has ended and uncovers layer 1.
  hero->SetMaterial("b.mat", 1, Main);
  hero->Tick(0.9f);
  EXPECT_EQ(Marks(*hero), std::vector{2}) << "restarted";
  hero->Tick(0.2f);
  EXPECT_EQ(Marks(*hero), std::vector{1});
  EXPECT_FALSE(body->Properties().IsEmpty());
  // Layer 1 has now had at least 0.9 + 0.2 + 2 = 3.1 of its 3 seconds.
  hero->Tick(2);
  EXPECT_EQ(Marks(*hero), std::vector{0});
  EXPECT_TRUE(body->Properties().IsEmpty());
}

TEST_F(Materials, APartialRevertKeepsTheOtherLayers) {
  const Ref<Model> hero = Loaded(kHero);
  // The second round starts with the first round's Attach layer still on. Reverting ResidentOnly
  // also leaves the _Glow override in place, while ExceptResident clears it.
  for (const auto& [revert, kept] :
       {std::pair(RevertType::ResidentOnly, 1), std::pair(RevertType::ExceptResident, 2)}) {
    hero->SetMaterial("a.mat", -1, Attach);
    hero->SetMaterial("b.mat", -1, Resident);
    hero->SetMaterialProperty("_Glow", 1, false);
    Settle();
    hero->RevertMaterial(revert);
    hero->ImmediatelyApplayMaterials();
    EXPECT_EQ(Marks(*hero), (std::vector{0, kept}));
    EXPECT_EQ(FirstRenderer(*hero)->Properties().IsEmpty(), revert != RevertType::ResidentOnly);
  }
}

TEST_F(Materials, ARendererWithoutMaterialsShowsItsLayersWithNothingCarriedOver) {
  const Ref<Model> hero = Loaded(kHero);
  const Handle<Renderer> body = FirstRenderer(*hero);
  body->SetSharedMaterials({});
  hero->SetMaterial("a.mat", -1, Attach);
  hero->SetMaterial("b.mat", -1, Main);
  Settle();
  EXPECT_EQ(Marks(*hero), (std::vector{2, 1}));
  EXPECT_FALSE(log.Contains("OriginMaterials is null"));
  hero->RevertMaterial(RevertType::All);
  EXPECT_TRUE(body->SharedMaterials().empty());
}

TEST_F(Materials, AMarkedMaterialRefusesLayers) {
  const Ref<Model> hero = Loaded(kHero);
  FirstRenderer(*hero)->OwnMaterial()->SetInt("NO_USE_MATERIAL_EFFECT", 1);
  hero->SetMaterial("a.mat", -1, Main);
  Settle();
  EXPECT_EQ(Marks(*hero), std::vector{0});
}

TEST_F(Materials, ARendererIsBatchedOnlyWhileItsLookIsUntouched) {
  const Ref<Model> house = Loaded(kHouse);
  const RendererController& walls = *house->RendererControllers.at(0);
  const std::function<void()> changes[] = {[&] { house->SetMaterial("a.mat", -1, Attach); },
                                           [&] { house->SetMaterialProperty("_Glow", kRed, false); }};
  for (const auto& change : changes) {
    EXPECT_TRUE(walls.IsBatched());
    EXPECT_FALSE(walls.GetRenderer()->Enabled());
    // No frame runs between the change and the checks below, so a layer that is only asked for
    // already takes the walls out of the batch.
    change();
    house->SetVisible(false);
    EXPECT_FALSE(walls.GetRenderer()->Enabled());
    house->SetVisible(true);
    house->RevertMaterial(RevertType::ResidentOnly);
    EXPECT_FALSE(walls.IsBatched());
    EXPECT_TRUE(walls.GetRenderer()->Enabled());
    house->RevertMaterial(RevertType::All);
    // Hiding and showing after the full revert puts the walls back into the batch, which the next
    // round expects at its start.
    house->SetVisible(false);
    house->SetVisible(true);
  }
}

TEST_F(Materials, ARevertRestoresTheQueueFromBeforeTheLatestChange) {
  const Ref<Model> hero = Loaded(kHero);
  hero->SetMaterialRenderQueue(0, 2500, false);
  hero->SetMaterialRenderQueue(0, 3000, false);
  hero->RevertMaterialProperty();
  EXPECT_EQ(FirstRenderer(*hero)->SharedMaterial()->Queue(), 2500);
  hero->SetMaterialRenderQueue(-1, 3000, false);
  EXPECT_EQ(log.TakeErrors(), 1);
}

TEST_F(Materials, AQueueSetWhileALayerLoadsStaysWhenTheLayerShows) {
  const Ref<Model> hero = Loaded(kHero);
  const int before = FirstRenderer(*hero)->SharedMaterial()->Queue();
  hero->SetMaterial("a.mat", -1, Attach);
  hero->SetMaterialRenderQueue(0, 3100, false);
  Settle();
  EXPECT_EQ(Marks(*hero), (std::vector{0, 1}));
  EXPECT_EQ(FirstRenderer(*hero)->SharedMaterial()->Queue(), 3100);
  hero->RevertMaterial(RevertType::All);
  EXPECT_EQ(Marks(*hero), std::vector{0});
  EXPECT_EQ(FirstRenderer(*hero)->SharedMaterial()->Queue(), before);
}

TEST_F(Materials, SavedValuesAndHairColoursWaitForTheLoad) {
  const Ref<Model> hero = Model::CreateModel(kHero);
  hero->SetMaterialProperty("_Saved", 2, true);
  hero->SetMaterialProperty("_Lost", 2, false);
  hero->SetHairColor(kRed, kGreen, kBlue, kWhite, kBlack);
  Settle();
  EXPECT_EQ(FirstRenderer(*hero)->Properties().GetInt("_Saved"), 2);
  EXPECT_FALSE(FirstRenderer(*hero)->Properties().FindValue("_Lost"));
  hero->RevertMaterial(RevertType::All);
  // Green is the second colour passed, hence _TintColor2. Body and hair are built on the same
  // plain.mat, so the tint must stay off the body's material.
  EXPECT_EQ(hero->Manifest->hairRender->SharedMaterial()->GetColor("_TintColor2"), kGreen);
  EXPECT_NE(FirstRenderer(*hero)->SharedMaterial()->GetColor("_TintColor2"), kGreen);
}

TEST_F(Materials, AnEffectorEndsExactlyOnItsEndValue) {
  const Ref<Model> hero = Loaded(kHero);
  const PropertySet& values = FirstRenderer(*hero)->Properties();
  hero->PlayMaterialPropertyEffect("_Now", 0, 7, 0);
  EXPECT_EQ(values.GetFloat("_Now"), 7);
  hero->PlayMaterialPropertyEffect("_Fade", 1, 0.1f, 2);
  hero->Tick(1);
  // Half of the two seconds gives 1 + (0.1 - 1) * 0.5 = 0.55. The later Tick(5) overshoots and
  // must land on 0.1 without rounding error.
  EXPECT_FLOAT_EQ(values.GetFloat("_Fade"), 0.55f);
  hero->Tick(5);
  EXPECT_EQ(values.GetFloat("_Fade"), 0.1f);
}

TEST_F(Materials, ACopiedLayerThatHasRunOutIsNotShownForEver) {
  const Ref<Model> hero = Loaded(kHero);
  hero->SetMaterial("a.mat", 1, Main);
  hero->SetMaterialProperty("_Saved", 2, true);
  const Ref<Model> early = Model::CreateModel(kHouse), late = Model::CreateModel(kHouse, true);
  hero->CopyMaterialEffectCatch(*early);
  hero->CopyMaterialEffectCatch(*late);
  ASSERT_TRUE(RunUntil([&] { return early->IsLoaded() && Marks(*early) == std::vector{1}; }));
  EXPECT_EQ(FirstRenderer(*early)->Properties().GetInt("_Saved"), 2);
  // The layer's one second runs out while the second copy is still asleep, so nothing may show on
  // it after waking.
  hero->Tick(2);
  late->SetSleeping(false);
  Settle();
  EXPECT_EQ(Marks(*late), std::vector{0});
}

}  // namespace
}  // namespace quorvel::test
