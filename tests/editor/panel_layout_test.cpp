#include "editor/panels/panel_layout.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Side = PanelLayout::Side;

PanelLayout EditorsPanels() {
  PanelLayout layout;
  for (const char* title : {"Stage", "Areas", "Monsters"}) layout.Add(Side::Left, title);
  for (const char* title : {"Brushes", "Tools", "Paths", "Stage tools"}) layout.Add(Side::Right, title);
  return layout;
}

constexpr const char* kTitles[] = {"Stage", "Areas", "Monsters", "Brushes", "Tools", "Paths", "Stage tools"};

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

/// On the screens that editors are used on, the panels fill the sides without overlapping, and the middle half of the
/// screen is the stage's, folded panels or not. They stand on whole units, so that no row of the view shows between
/// two of them.
TEST(PanelLayoutTest, ThePanelsFillTwoColumnsThatLeaveTheMiddleFree) {
  for (const Vec2& screen : {Vec2(1280, 720), Vec2(1920, 1080), Vec2(1366, 767)}) {
    for (const bool folding : {false, true}) {
      SCOPED_TRACE(fmt::format("{}x{}{}", screen.x, screen.y, folding ? ", Tools folded" : ""));
      PanelLayout layout = EditorsPanels();
      layout.Open("Tools") = !folding;
      layout.Place(screen);
      float leftFoot = 0, rightFoot = 0;
      for (const char* title : kTitles) {
        const Rect area = layout.Area(title);
        EXPECT_GE(area.x, 0);
        EXPECT_LE(area.XMax(), screen.x);
        EXPECT_TRUE(area.XMax() <= screen.x / 4 || area.x >= screen.x * 3 / 4) << title;
        EXPECT_EQ(area.y, std::round(area.y)) << title;
        EXPECT_EQ(area.height, std::round(area.height)) << title;
        for (const char* other : kTitles) {
          if (other != title) {
            EXPECT_FALSE(Overlap(area, layout.Area(other))) << title << " and " << other;
          }
        }
        (area.x == 0 ? leftFoot : rightFoot) = std::max(area.x == 0 ? leftFoot : rightFoot, area.YMax());
      }
      EXPECT_FLOAT_EQ(leftFoot, screen.y);
      EXPECT_FLOAT_EQ(rightFoot, screen.y);
      if (folding) {
        EXPECT_FLOAT_EQ(layout.Area("Tools").height, PanelLayout::kTitleHeight);
      }
    }
  }
}

TEST(PanelLayoutTest, ThePanelsThatNeedLessLeaveTheirRoomToThoseThatNeedMore) {
  PanelLayout layout = EditorsPanels();
  layout.SetNeed("Brushes", 300);
  layout.SetNeed("Paths", 120);
  layout.SetNeed("Stage tools", 150);
  layout.Place({1280, 720});
  // Paths and Stage tools need less than a quarter; the 90 units that they leave go to Brushes, which lacks less
  // than Tools, whose need is not known.
  EXPECT_FLOAT_EQ(layout.Area("Paths").height, 120);
  EXPECT_FLOAT_EQ(layout.Area("Stage tools").height, 150);
  EXPECT_FLOAT_EQ(layout.Area("Brushes").height, 270);
  EXPECT_FLOAT_EQ(layout.Area("Tools").height, 180);
  // Folded, Tools leaves all but its title: every need is met, and the 130 units left go to all three alike.
  layout.Open("Tools") = false;
  layout.Place({1280, 720});
  const float left = (720 - PanelLayout::kTitleHeight - 300 - 120 - 150) / 3;
  // Each panel stands on whole units.
  EXPECT_NEAR(layout.Area("Brushes").height, 300 + left, 1);
  EXPECT_NEAR(layout.Area("Paths").height, 120 + left, 1);
  EXPECT_FLOAT_EQ(layout.Area("Stage tools").YMax(), 720);
  // Of two that need more than there is, the one that needs less is shown whole, the other takes the rest.
  layout.SetNeed("Stage tools", 400);
  layout.Place({1280, 720});
  EXPECT_FLOAT_EQ(layout.Area("Paths").height, 120);
  EXPECT_FLOAT_EQ(layout.Area("Brushes").height, 300);
  EXPECT_FLOAT_EQ(layout.Area("Stage tools").height, 700 - 120 - 300);
}

TEST(PanelLayoutTest, APanelsFirstLinesShowBeforeItsNeighboursShareTheRest) {
  PanelLayout layout = EditorsPanels();
  layout.SetNeed("Brushes", 600, 500);
  layout.SetNeed("Paths", 170);
  layout.SetNeed("Stage tools", 200, 60);
  layout.Place({1280, 720});
  // The first lines take 500 and 60, the others their title bars; the 120 units left go a quarter to each.
  EXPECT_FLOAT_EQ(layout.Area("Brushes").height, 530);
  EXPECT_FLOAT_EQ(layout.Area("Stage tools").height, 90);
  EXPECT_FLOAT_EQ(layout.Area("Paths").height, 50);
  EXPECT_FLOAT_EQ(layout.Area("Stage tools").YMax(), 720);
  // First lines taller than the column: each keeps its part of them, and the column still ends at the screen's foot.
  layout.SetNeed("Brushes", 2000, 1400);
  layout.Place({1280, 720});
  EXPECT_FLOAT_EQ(layout.Area("Brushes").height, 720 * 1400 / (1400 + 20 + 20 + 60.0f));
  EXPECT_FLOAT_EQ(layout.Area("Stage tools").YMax(), 720);
}

// Settled once a placing moved no panel and no need changed since: a need that grows takes a placing to follow and
// one more to show that nothing moves; a fold moves the panels too.
TEST(PanelLayoutTest, TheLayoutIsSettledOncePlacingMovesNothing) {
  PanelLayout layout = EditorsPanels();
  const Vec2 screen(1280, 720);
  EXPECT_FALSE(layout.Settled());
  for (const char* title : kTitles) layout.SetNeed(title, 100);
  layout.Place(screen);
  EXPECT_FALSE(layout.Settled()) << "the first placing moves every panel";
  layout.Place(screen);
  EXPECT_TRUE(layout.Settled());
  layout.SetNeed("Stage", 100.2f);
  EXPECT_TRUE(layout.Settled()) << "a need within half a unit is the same";
  layout.SetNeed("Stage", 300);
  EXPECT_FALSE(layout.Settled());
  layout.Place(screen);
  EXPECT_FALSE(layout.Settled()) << "the Stage panel grew";
  layout.Place(screen);
  EXPECT_TRUE(layout.Settled());
  layout.SetNeed("Stage", 300, 80);
  EXPECT_FALSE(layout.Settled()) << "its first lines are new";
  layout.Place(screen);
  layout.Place(screen);
  ASSERT_TRUE(layout.Settled());
  layout.Open("Areas") = false;
  layout.Place(screen);
  EXPECT_FALSE(layout.Settled()) << "a folded panel";
}

TEST(PanelLayoutTest, ADraggedWidthAndAFoldAreKeptAndReadBack) {
  PanelLayout layout = EditorsPanels();
  layout.Place({1920, 1080});
  EXPECT_FALSE(layout.Follow("Paths"));
  // The user drags a panel of the right column wider, and folds another.
  layout.Area("Paths").width = 420;
  EXPECT_TRUE(layout.Follow("Paths"));
  layout.Open("Stage") = false;
  EXPECT_TRUE(layout.Follow("Stage"));
  layout.Place({1920, 1080});
  for (const char* title : {"Brushes", "Tools", "Paths", "Stage tools"}) EXPECT_FLOAT_EQ(layout.Area(title).width, 420);
  EXPECT_FLOAT_EQ(layout.Area("Brushes").x, 1500);
  EXPECT_FLOAT_EQ(layout.Area("Stage").width, PanelLayout::kDefaultWidth);

  // A later run reads it back before its panels are known, and a smaller screen narrows the column without
  // forgetting the width.
  PanelLayout next;
  next.FromText(layout.ToText());
  next.Add(Side::Left, "Stage");
  next.Add(Side::Right, "Paths");
  next.Place({1280, 720});
  EXPECT_FALSE(next.Open("Stage"));
  EXPECT_FLOAT_EQ(next.Area("Paths").width, 1280 * PanelLayout::kWidest);
  EXPECT_FLOAT_EQ(next.Width(Side::Right), 420);
}

TEST(PanelLayoutTest, AKeptLayoutThatIsDamagedFallsBackLineByLine) {
  const struct {
    const char* text;
    float left;
  } kCases[] = {
      {"", PanelLayout::kDefaultWidth},
      {"left\nleft wide\nleft nan\nright 1e30\n", PanelLayout::kDefaultWidth},
      {"left -5\n", PanelLayout::kNarrowest},
      {"left 250\ngarbage line here\nfolded\n", 250},
  };
  for (const auto& [text, left] : kCases) {
    PanelLayout layout = EditorsPanels();
    layout.FromText(text);
    EXPECT_FLOAT_EQ(layout.Width(Side::Left), left) << text;
    EXPECT_LE(layout.Width(Side::Right), PanelLayout::kWidestKept) << text;
    for (const char* title : kTitles) EXPECT_TRUE(layout.Open(title)) << text;
  }
}

}  // namespace
}  // namespace quorvel
