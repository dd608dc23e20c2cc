/*
 * Checks two properties of a single effect: the detail levels it takes from a parent, and the
 * playing flag that scripts can write.
 */
#include "actions/action_test.h"
#include "engine/script/script_state.h"

namespace quorvel::test {
namespace {

TEST_F(ActionTest, AnEffectTakesItsLevelsFromItsParentWhileItHasOne) {
  const Ref<GFX> gfx = GFXManager::CreateGFX(kSpark);
  gfx->SetRenderLod(2);
  gfx->SetTickLod(4);
  hero->SetRenderLod(5);
  hero->SetTickLod(6);
  EXPECT_FALSE(gfx->DisableCalcLod());
  EXPECT_EQ(gfx->GetLodTransform(), gfx->GetNode()->ProtectedTransform());
  gfx->SetLodParent(Ref<IFullLodObject>(hero.Get()));
  EXPECT_TRUE(gfx->DisableCalcLod());
  // Stored as the effect's own level but hidden by the parent: RenderLod stays at the hero's 5
  // until the parent is removed, and then gives 1. The tick level likewise returns to its own 4.
  gfx->SetRenderLod(1);
  EXPECT_EQ(gfx->RenderLod(), 5);
  EXPECT_EQ(gfx->TickLod(), 6);
  EXPECT_EQ(gfx->GetLodTransform(), hero->GetLodTransform());
  gfx->SetLodParent(nullptr);
  EXPECT_FALSE(gfx->DisableCalcLod());
  EXPECT_EQ(gfx->RenderLod(), 1);
  EXPECT_EQ(gfx->TickLod(), 4);
  GFXManager::DestroyGFX(gfx);
}

TEST_F(ActionTest, ScriptsMayFlagAnEffectAsPlayingWithoutPlayingIt) {
  const auto scripts = MakeRef<ScriptState>();
  scripts->BindClasses();
  scripts->Globals().Set("path", std::string(kBurst));
  scripts->DoString(R"(
    local gfx = GFXManager.CreateGFX(path)
    gfx.IsPlaying = true
    playing = gfx.IsPlaying
    GFXManager.DestroyGFX(gfx))");
  EXPECT_TRUE(scripts->Globals().Get<bool>("playing"));
  scripts->Close();
}

}  // namespace
}  // namespace quorvel::test
