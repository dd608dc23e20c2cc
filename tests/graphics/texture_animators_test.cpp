/*
 * Checks the script components that animate a material's texture offset, by cells of a sheet or by
 * scrolling. Four quads share one material, scripts attach a component to three of them with
 * different settings, and thirty steps are run. The test then reads each renderer's own material
 * and confirms that the shared one has not moved.
 */
#include "engine/render/assets/primitives.h"
#include "engine/render/scene/mesh_renderer.h"
#include "graphics/graphics_test.h"

namespace quorvel {
namespace {

TEST_F(GraphicsTest, SheetsStepFromTheTopRowAndScrollersWrapTheirOwnWay) {
  Start();
  // The guide line's material has both textures that the scrollers move.
  const Ref<Material> ribbon = Load("prefab/material_templete/trackline/trackline.mat")->material();
  ASSERT_TRUE(ribbon && ribbon->HasProperty("_AlphaTex"));
  // A start other than zero shows which animator adds to the material's offset and which ignores
  // it.
  ribbon->SetMainTextureOffset({0.1f, 0});
  std::map<std::string, Handle<MeshRenderer>> renderers;
  for (const char* name : {"AnimatedSheet", "StillSheet", "AnimatedScroll", "AnimatedScrollEx"}) {
    renderers[name] = CreatePrimitive(Primitive::Quad)->GetComponent<MeshRenderer>();
    renderers[name]->GetSceneObject()->SetName(name);
    renderers[name]->SetSharedMaterial(ribbon);
  }
  // The variable still is global on purpose, because a later script call reads its rows; the local
  // scroll ends with this chunk.
  Lua<int>(R"(SceneObject.Find("AnimatedSheet"):AddComponent(MBSpriteSheet)
              local scroll = SceneObject.Find("AnimatedScroll"):AddComponent(MBTextureUVAnimator)
              scroll.speed, scroll.materialIndex = Vec2(-0.3, 0), 0
              SceneObject.Find("AnimatedScrollEx"):AddComponent(MBTextureUVAnimatorEx).speed = Vec2(-0.3, 0)
              still = SceneObject.Find("StillSheet"):AddComponent(MBSpriteSheet)
              still.rows, still.fps = 0, 0
              return 0)");
  const auto offset = [&](const char* name) { return renderers[name]->OwnMaterials()[0]->MainTextureOffset(); };
  std::vector<Vec2> shown;
  for (int frame = 0; frame < 30; ++frame) {
    Step();
    // Only changes are recorded, since a cell may stay on show for several frames.
    if (shown.empty() || shown.back() != offset("AnimatedSheet")) shown.push_back(offset("AnimatedSheet"));
  }
  ASSERT_GE(shown.size(), 5u);
  // Texture offsets count from the bottom, so the top row of the two by two grid has a y of 0.5.
  // The fifth entry shows the sheet starting over.
  EXPECT_THAT(std::span(shown).first(5),
              testing::ElementsAre(Vec2(0, 0.5f), Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(0.5f, 0), Vec2(0, 0.5f)));
  EXPECT_EQ(renderers["AnimatedSheet"]->OwnMaterials()[0]->MainTextureScale(), Vec2(0.5f));
  EXPECT_EQ(Lua<int>("return still.rows"), 1) << "the grid is clamped on start";
  EXPECT_EQ(offset("StillSheet"), Vec2(0, 0)) << "a still sheet shows its first cell";
  EXPECT_EQ(renderers["StillSheet"]->OwnMaterials()[0]->MainTextureScale(), Vec2(0.5f, 1));
  // Both scrollers move by about -0.3 during the thirty steps. This one starts from zero and keeps
  // the sign, while the other goes from 0.1 to -0.2 and wraps to 0.8.
  EXPECT_NEAR(offset("AnimatedScroll").x, -0.3f, 0.011f) << "a truncated wrap keeps the sign";
  EXPECT_NEAR(offset("AnimatedScrollEx").x, 0.8f, 0.02f) << "a floored wrap, on the material's own offset";
  EXPECT_EQ(ribbon->MainTextureOffset(), Vec2(0.1f, 0)) << "each moved its own copy";
  EXPECT_EQ(Lua<int>("return SceneObject.New('Bare'):AddComponent(MBTextureUVAnimator).Enabled and 1 or 0"), 0)
      << "a scroller without a material switches itself off when enabled";
}

}  // namespace
}  // namespace quorvel
