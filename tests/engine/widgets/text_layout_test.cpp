/*
 * Checks how text is broken into lines, stripped of markup and turned into a mesh, how a damaged
 * font is met, and how widgets are placed by anchors, rows, columns and grids. The line-breaking
 * cases build a TextLayout straight from the built-in font, without a scene. The layout cases put
 * widgets under a canvas and read their rectangles back. Anchored rectangles are read straight
 * after a change, while the groups are given a Step() or a Layout::RebuildNow first.
 */
#include <gmock/gmock.h>

#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/widget_system.h"
#include "engine/widgets/layout/layout_groups.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

using namespace widgets;
using testing::ElementsAre;

class TextTest : public test::EngineTest {
 protected:
  /// At size 20 a Chinese character is 20 wide.
  static TextLayout LayOut(std::string_view text, Vec2 size) {
    return {text, *Font::BuiltIn(), {.area = {0, 0, size.x, size.y}, .fontSize = 20}};
  }

  // Cuts the source by the range of each line, so the blank or newline that ends a line shows up
  // in the expected strings.
  static std::vector<std::string> LinesOf(std::string_view source, Vec2 size) {
    const TextLayout layout = LayOut(source, size);
    std::vector<std::string> lines;
    for (const auto& line : layout.Lines()) lines.push_back(text::Substring(source, line.first, line.end - line.first));
    return lines;
  }
};

TEST_F(TextTest, LinesBreakAtBlanksAndBetweenChineseCharacters) {
  EXPECT_THAT(LinesOf("one two three", {85, 500}), ElementsAre("one two ", "three"));
  EXPECT_THAT(LinesOf("开放世界游戏", {80, 500}), ElementsAre("开放世界", "游戏"));
  // Four characters fit in 80, but the full stop may not begin a line, so 界 moves down with it.
  EXPECT_THAT(LinesOf("开放世界。游戏", {80, 500}), ElementsAre("开放世", "界。游戏"));
  // A newline belongs to the line it ends, and one at the very end opens a last, empty line.
  EXPECT_THAT(LinesOf("a\n\nb\n", {80, 500}), ElementsAre("a\n", "\n", "b\n", ""));
  // A line takes at least one character even when none fits, so breaking moves on at any width.
  EXPECT_THAT(LinesOf("WW", {1, 500}), ElementsAre("W", "W"));
  EXPECT_THAT(LinesOf("", {0, 0}), ElementsAre(""));
}

TEST_F(TextTest, TruncationKeepsWholeLinesAndAlwaysTheFirst) {
  // Width 40 holds two characters, which makes three lines of about 23.5 each. Two of them fit in
  // 50, hence 4 characters.
  EXPECT_EQ(LayOut("开放世界游戏", {40, 50}).Characters().size(), 4u);
  EXPECT_EQ(LayOut("开放世界游戏", {40, 1}).Characters().size(), 2u);
}

TEST_F(TextTest, OnlyPairedKnownTagsAreMarkup) {
  // Quotes around a value and the case of a tag don't matter, a tag without its partner stays as
  // text, and a size that is no number is still stripped.
  const std::pair<const char*, const char*> cases[] = {{"<b>a<i>b</i></b>", "ab"},
                                                       {"<color=\"red\">a</COLOR>", "a"},
                                                       {"<b>open", "<b>open"},
                                                       {"a</b> < b <u>c</u>", "a</b> < b <u>c</u>"},
                                                       {"<<size=x>a</size>", "<a"}};
  for (const auto& [source, shown] : cases) EXPECT_EQ(RichText::Strip(source), shown);
  // With four digits each one is a channel out of 15, so the final 8 becomes an alpha of 8/15.
  // Five digits match no form and give nothing.
  EXPECT_EQ(RichText::ParseColor("#f008"), Color(1, 0, 0, 8 / 15.0f));
  EXPECT_FALSE(RichText::ParseColor("#12345"));
}

TEST_F(TextTest, TheMeshHasFourVerticesForEveryUnitMarkupIncluded) {
  RichText::DefineColor("Rare", kGreen);
  // In UTF-16 units the emoji takes 0 and 1, the opening tag 2 to 13, 界 is 14, the closing tag 15
  // to 22 and "!" is 23. The colour was defined as "Rare" and is found as "rare".
  const auto label = AddLabel(*AddCanvas(*SceneObject::Create()), {}, "😀<color=rare>界</color>!");
  const WidgetMesh& mesh = label->CurrentMesh();
  ASSERT_EQ(mesh.VertexCount(), 4 * text::Utf16Length(label->Text()));
  const auto widthOf = [&](int unit) {
    return mesh.vertices[unit * 4 + 1].position.x - mesh.vertices[unit * 4].position.x;
  };
  // Unit 2 is the "<" of the tag: it keeps its four vertices, but they collapse to no width, so a
  // unit's vertices can be found at unit * 4.
  EXPECT_EQ(widthOf(2), 0);
  EXPECT_GT(widthOf(14), 10);
  EXPECT_EQ(mesh.vertices[14 * 4].color, Color32::From(kGreen));
  EXPECT_EQ(mesh.vertices.back().color, Color32::From(kWhite));
}

TEST_F(TextTest, ADamagedFontIsRefusedOrStillDrawsSafely) {
  Bytes file = files::Read(Font::BuiltInFile());
  // The advance is in units of the font size: 1 here is the 20 wide character at size 20.
  EXPECT_NEAR(MakeRef<Font>(file)->Advance(U'界'), 1, 0.01f);
  EXPECT_THROW(MakeRef<Font>(std::span(file).first(100)), FormatFailure);
  // The file is too large for every truncation, so its table directory is damaged byte by byte.
  int refused = 0;
  // Flips one byte at a time. Loading or drawing may throw FormatFailure; another exception would
  // end the test as failed.
  for (size_t at = 0; at < 340; at += 3) {
    file[at] ^= 0xff;
    try {
      MakeRef<Font>(file)->GlyphOf(U'界', 40, true);
    } catch (const FormatFailure&) {
      ++refused;
    }
    // The second XOR restores the byte, so damage doesn't pile up from one round to the next.
    file[at] ^= 0xff;
  }
  EXPECT_GT(refused, 0);
}

class LayoutTest : public test::EngineTest {
 protected:
  // The three numbers are horizontal. Vertically a widget prefers 10 and neither insists on a
  // minimum nor stretches.
  Handle<LayoutHints> AddHinted(const Component& parent, float min, float preferred, float flexible) {
    const auto hints = Add<LayoutHints>(parent, {});
    hints->SetMinSize({min, 0});
    hints->SetPreferredSize({preferred, 10});
    hints->SetFlexibility({flexible, 0});
    return hints;
  }

  /// From the parent's upper left, y down.
  static Rect PlaceOf(const Widget& widget) {
    const RectTransform& rect = *widget.GetRectTransform();
    // Rectangles have y up, so the distance from the top is the difference of the two upper edges.
    const Rect parent = rect.ParentRect()->LocalRect(), own = rect.RectIn(*rect.Parent());
    return {own.x - parent.x, parent.YMax() - own.YMax(), own.width, own.height};
  }

  Handle<Canvas> canvas = AddCanvas(*SceneObject::Create());
};

TEST_F(LayoutTest, RectanglesFollowTheirAnchors) {
  const auto parent = AddRect(*canvas, {"", {}, {500, 200}});
  const auto docked = Add<Graphic>(*parent, {}), stretched = Add<Graphic>(*parent, Slot::Filling("", {10, 20}));
  docked->GetRectTransform()->DockToEdge(RectEdge::Right, 10, 100);
  parent->SetSize({600, 100});
  // The parent was resized after docking: x is 600 - 10 - 100 = 490, and the untouched height of
  // 32 is centred at (100 - 32) / 2 = 34.
  EXPECT_EQ(PlaceOf(*docked), (Rect{490, 34, 100, 32}));
  EXPECT_EQ(PlaceOf(*stretched), (Rect{10, 20, 580, 60}));

  docked->GetTransform()->SetLocalPosition({0, 5, 0});
  // The anchor sits on the parent's right edge, 300 from its centre, so local x 0 reads as -300.
  EXPECT_EQ(docked->GetRectTransform()->AnchoredPosition(), Vec2(-300, 5));
  const Vec3 world = docked->GetTransform()->Position();
  docked->GetTransform()->SetParent(canvas->GetTransform());
  EXPECT_EQ(docked->GetTransform()->Position(), world);
}

TEST_F(LayoutTest, ARowSharesShortageAndSpareRoom) {
  const auto row = Add<LineLayout>(*canvas, {});
  row->SetSpacing(10);
  row->SetPadding({.left = 5, .right = 5});
  const auto first = AddHinted(*row, 20, 100, 0), second = AddHinted(*row, 40, 60, 1);
  // Padding and spacing take 20. At 130 the remaining 110 exceeds the minimums (20 + 40) by 50,
  // half of the 100 missing to the preferred sizes, so each gets half its own gap: 60 and 50. At
  // 300 the 120 beyond the preferred sizes goes to the flexible second. At 10 both keep their
  // minimum and overflow.
  const struct { float width, first, second; } cases[] = {{10, 20, 40}, {130, 60, 50}, {300, 100, 180}};
  for (const auto& expected : cases) {
    row->GetRectTransform()->SetSize({expected.width, 50});
    Step();
    EXPECT_EQ(PlaceOf(*first), (Rect{5, 0, expected.first, 10}));
    EXPECT_EQ(PlaceOf(*second), (Rect{15 + expected.first, 0, expected.second, 10}));
  }
  first->GetSceneObject()->SetActive(false);
  Step();
  // An inactive child takes neither room nor spacing, so the second starts right after the
  // padding.
  EXPECT_EQ(PlaceOf(*second).x, 5);
}

TEST_F(LayoutTest, AFittedColumnGrowsWithItsWrappedTextInTheSameFrame) {
  const auto column = Add<LineLayout>(*canvas, {"", {}, {80, 0}});
  column->SetVertical(true);
  column->GetSceneObject()->AddComponent<SizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
  const auto label = AddLabel(*column, {}, "开放", 20);
  const auto below = AddHinted(*column, 0, 10, 0);
  Step();
  // The hinted widget lies directly under the label, so its y is the label's height.
  const float line = PlaceOf(*below).y;
  EXPECT_NEAR(line, 23.5f, 1);
  label->SetText("开放世界开放世界开放");
  Step();
  // Four characters fit in 80, so ten need three lines. One Step() has to settle the width first
  // and then the height that depends on it.
  EXPECT_FLOAT_EQ(PlaceOf(*below).y, 3 * line);
  EXPECT_FLOAT_EQ(column->GetRectTransform()->Size().y, 3 * line + 10);
}

TEST_F(LayoutTest, AGridWrapsAtItsWidthAndRebuildsOnRequest) {
  const auto grid = Add<GridLayout>(*canvas, {"", {}, {110, 0}});
  grid->SetCellSize({50, 20});
  grid->SetSpacing({10, 5});
  Handle<Graphic> last;
  for (int i = 0; i < 5; ++i) last = Add<Graphic>(*grid, {});
  Layout::RebuildNow(*grid->GetRectTransform());
  // Two cells and a gap fill 110 exactly, so the fifth cell opens the third row at 2 * (20 + 5) =
  // 50. Three rows and two gaps measure 70.
  EXPECT_EQ(PlaceOf(*last), (Rect{0, 50, 50, 20}));
  EXPECT_EQ(Layout::Measure(*grid->GetRectTransform(), kVertical).preferred, 70);
}

}  // namespace
}  // namespace quorvel
