/*
 * Draws widgets to a small screen and counts or compares pixels, then checks scaling and rebuild
 * work on a full-sized one. The pixel fixture lays a black panel under everything, so whatever a
 * test leaves uncovered is black. Tests change a widget, take a shot, which steps one frame first,
 * and compare it with numbers worked out from the layout. The later tests read sizes and running
 * totals instead of pixels.
 */
#include "engine/render/assets/texture.h"
#include "engine/render/rendering.h"
#include "engine/render/scene/camera.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/widget_system.h"
#include "engine/widgets/graphics/clip_mask.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

using namespace widgets;

/// A rectangle in pixels of an unscaled canvas.
Slot At(Rect pixels) { return {"", pixels.Min(), pixels.Size(), Vec2(0)}; }

class CanvasPixelTest : public test::PixelTest {
 protected:
  // The canvas below is already made when this body runs, since members are initialized first.
  CanvasPixelTest() { AddPanel(*canvas, Slot::Filling(""), kBlack); }

  Bitmap Shot() {
    // Changes to widgets show only once a frame has laid them out and drawn them.
    Step();
    return Screen::Capture();
  }

  /// How many pixels of `area` are mostly `color`.
  static int Count(const Bitmap& shot, Rect area, Color color) {
    int count = 0;
    for (int y = ToInt(area.y); y < ToInt(area.YMax()); ++y) {
      for (int x = ToInt(area.x); x < ToInt(area.XMax()); ++x) {
        // Adds 1 for each match. Soft glyph edges are sorted by distance: a gray of 0.8 lies 0.35
        // from white and counts, one of 0.7 lies 0.52 away and does not.
        count += Distance(shot.Pixel(x, y).ToColor().ToVec4(), color.ToVec4()) < 0.4f;
      }
    }
    return count;
  }

  static constexpr Rect kWhole{0, 0, 128, 128};
  Handle<Canvas> canvas = AddCanvas(*SceneObject::Create());
};

TEST_F(CanvasPixelTest, AChineseLabelIsClippedByItsMask) {
  // The mask covers the left half of the screen while its label spans all of it. The middle
  // character is white and straddles the mask's edge at x = 64.
  const auto mask = Add<ClipMask>(*canvas, At({0, 0, 64, 128}));
  AddLabel(*mask, At({0, 0, 128, 128}), "<color=red>国</color>界<color=lime>田</color>", 40);
  const Bitmap clipped = Shot();
  mask->SetEnabled(false);
  const Bitmap whole = Shot();

  const Rect left{0, 0, 64, 128}, right{64, 0, 64, 128};
  EXPECT_GT(Count(clipped, {4, 40, 40, 48}, kRed), 300);
  EXPECT_GT(Count(clipped, left, kWhite), 100);
  // Inside the mask clipping must not change a single white pixel; outside, all 64 * 128 pixels
  // must stay black.
  EXPECT_EQ(Count(clipped, left, kWhite), Count(whole, left, kWhite));
  EXPECT_EQ(Count(clipped, right, kBlack), 64 * 128);
  EXPECT_GT(Count(whole, right, kWhite), 100);
  EXPECT_GT(Count(whole, right, kGreen), 300);
}

TEST_F(CanvasPixelTest, ALabelLooksTheSameAfterTheAtlasHasGrown) {
  AddLabel(*canvas, At(kWhole), "Ag界", 40);
  const Bitmap before = Shot();
  const int size = Font::BuiltIn()->AtlasSize();
  // Starts at x = 500, off the 128 pixel screen, so its large glyphs fill the atlas without adding
  // a visible pixel.
  AddLabel(*canvas, At({500, 0, 5000, 300}), "开放世界游戏", 250);
  const Bitmap after = Shot();
  // If the atlas had not grown, the comparison below would prove nothing.
  ASSERT_GT(Font::BuiltIn()->AtlasSize(), size);
  // Rules out that two empty shots are found equal.
  EXPECT_GT(Count(before, kWhole, kWhite), 300);
  EXPECT_TRUE(std::ranges::equal(before.Data(), after.Data()));
}

TEST_F(CanvasPixelTest, BatchingKeepsTheOrderOfOverlappingGraphics) {
  AddPanel(*canvas, At({0, 0, 64, 64}), kRed);
  // The textured image lies between two plain panels. Drawing both panels in one batch would put
  // blue below white at 40, 40, where all three overlap.
  Add<TextureImage>(*canvas, At({16, 16, 64, 64}))->SetTexture(ImageTexture::White());
  const auto top = AddPanel(*canvas, At({32, 32, 64, 64}), kBlue);
  Bitmap shot = Shot();
  EXPECT_EQ(shot.Pixel(8, 8), Color32::From(kRed));
  EXPECT_EQ(shot.Pixel(20, 20), Color32::From(kWhite));
  EXPECT_EQ(shot.Pixel(40, 40), Color32::From(kBlue));

  top->GetSceneObject()->AddComponent<WidgetGroup>()->SetAlpha(0.5f);
  // Half of blue over white leaves red at about 255 / 2, rounded to 128.
  EXPECT_NEAR(Shot().Pixel(40, 40).r, 128, 2);

  const auto inner = top->GetSceneObject()->AddComponent<Canvas>();
  inner->sortsItself = true;
  // An order of -1 puts the panel's own canvas beneath the outer one, so the white image covers
  // it.
  inner->sortingOrder = -1;
  EXPECT_EQ(Shot().Pixel(40, 40), Color32::From(kWhite));
}

TEST_F(CanvasPixelTest, ASlicedSpriteKeepsItsBorder) {
  Bitmap frame(3, 3);
  frame.Fill(Color32::From(kRed));
  frame.SetPixel(1, 1, Color32::From(kBlue));
  const auto texture = MakeRef<ImageTexture>(frame);
  // Without point filtering the red border and the blue middle would blend, and the exact counts
  // would fail.
  texture->SetFilter(TextureFilter::Point);
  const auto image = AddPanel(*canvas, At({10, 10, 50, 30}), kWhite);
  // A border of 1 on every side keeps one pixel of red around the panel. Of 50 * 30 pixels, 48 *
  // 28 are left for the middle, whether it is stretched or repeated.
  image->SetSprite(MakeRef<Sprite>(texture, Rect{0, 0, 3, 3}, Vec4(1)));
  for (const ImageKind kind : {ImageKind::Sliced, ImageKind::Tiled}) {
    image->SetKind(kind);
    const Bitmap shot = Shot();
    EXPECT_EQ(Count(shot, kWhole, kBlue), 48 * 28);
    EXPECT_EQ(Count(shot, kWhole, kRed), 50 * 30 - 48 * 28);
  }
}

TEST_F(CanvasPixelTest, FilledImagesCoverTheirShare) {
  const auto image = AddPanel(*canvas, At(kWhole), kWhite);
  image->SetKind(ImageKind::Filled);
  using enum FillShape;
  // The lit ones of the points lower left, upper left, upper right, lower right.
  const std::pair<ImageFill, const char*> cases[] = {
      {{Horizontal, 1, true, 0.5f}, "..##"}, {{Vertical, 0, true, 0.5f}, "#..#"}, {{FullTurn, 2, true, 0.75f}, "#.##"},
      {{FullTurn, 0, false, 0.25f}, "...#"}, {{HalfTurn, 1, true, 0.5f}, ".##."}, {{FullTurn, 0, true, 0}, "...."}};
  // Take FullTurn from origin 2, the top, clockwise by 0.75: it sweeps upper right, lower right
  // and lower left, and leaves upper left dark, which reads "#.##".
  for (const auto& [fill, expected] : cases) {
    image->SetFillShape(fill.shape);
    image->SetFillOrigin(fill.origin);
    image->SetFillsClockwise(fill.clockwise);
    image->SetFillAmount(fill.amount);
    const Bitmap shot = Shot();
    std::string lit;
    // The points are visited in the order the expected strings use. They lie about a quarter in
    // from the edges, clear of the borders between lit and dark at 64.
    for (const auto& [x, y] : {std::pair(30, 30), {30, 98}, {98, 98}, {98, 30}}) lit += shot.Pixel(x, y).r ? '#' : '.';
    EXPECT_EQ(lit, expected);
  }
}

TEST_F(CanvasPixelTest, ACameraCanvasIsDrawnAndHitWhereAnOverlayWouldBe) {
  const auto camera = SceneObject::Create()->AddComponent<Camera>();
  // A tilted pose away from the origin, so the canvas lands on the right pixels only if it really
  // follows the camera.
  camera->GetTransform()->SetLocalPose({5, 6, 7}, FromEuler(20, 70, 0));
  canvas->SetMode(CanvasMode::Camera);
  canvas->SetCamera(camera);
  canvas->SetPlaneDistance(1.732f);
  const auto panel = AddPanel(*canvas, At({96, 0, 32, 16}), kRed);
  EXPECT_EQ(Count(Shot(), {96, 0, 32, 16}, kRed), 32 * 16);
  EXPECT_EQ(WidgetSystem::Raycast({98, 14}).at(0).graphic, panel);
  // Two pixels left of the red panel the black backdrop is hit instead, so the list is not empty
  // and at(0) is valid.
  EXPECT_NE(WidgetSystem::Raycast({94, 14}).at(0).graphic, panel);
}

using CanvasTest = test::EngineTest;

TEST_F(CanvasTest, TheScalerFitsADesignToTheScreen) {
  const auto canvas = AddCanvas(*SceneObject::Create(), {640, 720});
  const auto scaler = canvas->GetComponent<CanvasScaler>();
  using enum CanvasScaler::Rule;
  // The screen of 1280 x 720 is 2 times the design's width and 1 times its height. Match picks
  // width at 0 and height at 1. Expand takes the smaller scale and Shrink the larger, and their
  // match values here would give the opposite result if they were heeded.
  for (const auto& [rule, match, size] : {std::tuple(Match, 0.0f, Vec2(640, 360)),
                                          {Match, 1.0f, {1280, 720}},
                                          {Expand, 0.0f, {1280, 720}},
                                          {Shrink, 1.0f, {640, 360}}}) {
    scaler->rule = rule;
    scaler->matchHeight = match;
    Step();
    EXPECT_EQ(canvas->GetRectTransform()->Size(), size);
    // Whatever the scale, the upper right corner stays at the screen's: 640 units * 2 = 1280
    // pixels.
    EXPECT_EQ(canvas->GetRectTransform()->WorldCorners()[2], Vec3(1280, 720, 0));
  }
}

TEST_F(CanvasTest, OnlyWhatChangedIsRebuilt) {
  const auto canvas = AddCanvas(*SceneObject::Create());
  Handle<Button> button;
  // A spacing of 35 for a height of 32 keeps the buttons apart, so they can share batches. The
  // handle ends up on the last one.
  for (int i = 0; i < 20; ++i) button = AddButton(*canvas, At({0, 35.0f * i, 100, 32}), "Go");
  Step();
  EXPECT_EQ(Rendering::LastFrame().drawCalls, 2);

  const auto workOf = [&](const std::function<void()>& change) {
    // The totals keep running over the whole life of the system, so only the difference across one
    // frame tells what a change has cost.
    const WidgetTotals before = WidgetSystem::Totals();
    change();
    Step();
    const WidgetTotals after = WidgetSystem::Totals();
    return Vec2i(after.meshesRebuilt - before.meshesRebuilt, after.canvasesRebatched - before.canvasesRebatched);
  };
  EXPECT_EQ(workOf([] {}), Vec2i(0, 0));
  // Moving a button reuses its meshes and only batches the canvas again.
  EXPECT_EQ(workOf([&] { button->GetRectTransform()->SetAnchoredPosition({300, 0}); }), Vec2i(0, 1));
  // The same two letters in another order need no new glyphs, so one mesh is all that is rebuilt.
  EXPECT_EQ(workOf([&] { button->GetSceneObject()->GetComponentInChildren<Label>()->SetText("oG"); }), Vec2i(1, 1));
  EXPECT_EQ(workOf([&] { DestroyNow(button->GetSceneObject()); }), Vec2i(0, 1));
}

}  // namespace
}  // namespace quorvel
