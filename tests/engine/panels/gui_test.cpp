#include "engine/panels/gui.h"

#include "engine/input/input_injector.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

class Panel : public Component {
 public:
  explicit Panel(Gui::Body body) : _body(std::move(body)) {}

 private:
  void OnGui() override { _body(); }
  Gui::Body _body;
};

class GuiTest : public test::PixelTest {
 protected:
  GuiTest() : PixelTest(256, 192) {}

  void Show(Gui::Body body) {
    SceneObject::Create()->AddComponent<Panel>(std::move(body));
    Step(3);
  }
  void Click(std::string_view text, InputKey button = InputKey::MouseLeft) {
    InputInjector::MoveMouse(Gui::Find(text).value().Center());
    InputInjector::Tap(button);
    Step(3);
  }
  int CountPixels(const Rect& area, Color color) {
    const Bitmap screen = Screen::Capture();
    int count = 0;
    for (int y = ToInt(area.y); y < ToInt(area.YMax()); ++y) {
      for (int x = ToInt(area.x); x < ToInt(area.XMax()); ++x) {
        count += Distance(screen.Pixel(x, y).ToColor().ToVec4(), color.ToVec4()) < 0.3f;
      }
    }
    return count;
  }
};

TEST_F(GuiTest, ControlsInAWindowTakeClicksAndTyping) {
  Rect area{10, 10, 230, 170};
  std::vector<int> clicks;
  bool on = false;
  std::string name = "name";
  Show([&] {
    Gui::Window("Tools", area, [&] {
      Gui::Row([&] {
        if (Gui::Button("Go")) clicks.push_back(Gui::ClickedButton());
        Gui::Toggle("Lit", on);
      });
      Gui::TextField(name);
    });
  });

  EXPECT_GE(Gui::Find("Lit")->x, Gui::Find("Go")->XMax());
  Click("Go");
  Click("Go", InputKey::MouseRight);
  Click("Lit");
  Click("name");
  InputInjector::Type(" of some length, 中文");
  Step(2);
  EXPECT_EQ(clicks, (std::vector{0, 1}));
  EXPECT_TRUE(on);
  EXPECT_EQ(name, "name of some length, 中文");
  EXPECT_TRUE(Gui::HasPointer());
  EXPECT_TRUE(Gui::HasKeyboard());
}

// A slow frame may take one click or two and the move after them at once: the panels see each click where it was.
TEST_F(GuiTest, ClicksAndAMoveAwayQueuedInOneFrameClickWhereTheyWere) {
  Rect area{10, 10, 230, 170};
  int go = 0, away = 0;
  Show([&] {
    Gui::Window("Tools", area, [&] {
      go += Gui::Button("Go");
      away += Gui::Button("Away");
    });
  });
  for (const int clicks : {1, 2}) {
    go = away = 0;
    InputInjector::MoveMouse(Gui::Find("Go").value().Center());
    for (int click = 0; click < clicks; ++click) InputInjector::Tap(InputKey::MouseLeft);
    InputInjector::MoveMouse(Gui::Find("Away").value().Center());
    Step(6);
    EXPECT_EQ(go, clicks);
    EXPECT_EQ(away, 0);
    InputInjector::MoveMouse({2, 2});
    Step(3);
    EXPECT_FALSE(Gui::HasPointer()) << "the pointer did not move on after the clicks";
  }
  // A click on each, in one frame, clicks each once.
  go = away = 0;
  InputInjector::MoveMouse(Gui::Find("Go").value().Center());
  InputInjector::Tap(InputKey::MouseLeft);
  InputInjector::MoveMouse(Gui::Find("Away").value().Center());
  InputInjector::Tap(InputKey::MouseLeft);
  Step(6);
  EXPECT_EQ(go, 1);
  EXPECT_EQ(away, 1);
}

// The panels hold the pointer, so that a press outside them is still theirs, only while a control takes it, a list is
// open or the pointer is over a control drawn on the screen outside any panel; over a panel's button it is merely
// theirs, and a press that follows the pointer off the panel goes to the world.
TEST_F(GuiTest, ThePanelsHoldThePointerOnlyWhileAControlOrAListTakesIt) {
  Rect area{10, 10, 150, 120};
  int choice = 0;
  const std::vector<std::string> options{"Near", "Far"};
  Show([&] {
    Gui::Window("Tools", area, [&] {
      Gui::Button("Go");
      Gui::Choice(choice, options, GuiPlace::Sized(100));
    });
    Gui::Button("Corner", Rect{180, 150, 70, 30});
  });
  // In pixels from the lower left, right of the window and above the screen's button.
  const Vec2 empty(220, 120);
  const auto at = [&](std::string_view text) { return Gui::Find(text).value().Center(); };
  InputInjector::MoveMouse(at("Go"));
  Step(2);
  EXPECT_TRUE(Gui::HasPointer());
  EXPECT_FALSE(Gui::HoldsPointer()) << "over a panel's button";
  InputInjector::Press(InputKey::MouseLeft);
  Step(2);
  EXPECT_TRUE(Gui::HoldsPointer()) << "a button held down";
  InputInjector::Release(InputKey::MouseLeft);
  InputInjector::MoveMouse(at("Corner"));
  Step(2);
  EXPECT_TRUE(Gui::HoldsPointer()) << "over a button on the screen";
  InputInjector::MoveMouse(empty);
  Step(2);
  EXPECT_FALSE(Gui::HasPointer());
  EXPECT_FALSE(Gui::HoldsPointer()) << "over nothing";
  Click("Near");
  ASSERT_TRUE(Gui::Find("Far")) << "the list did not open";
  InputInjector::MoveMouse(empty);
  Step(2);
  EXPECT_TRUE(Gui::HoldsPointer()) << "an open list";
}

TEST_F(GuiTest, TwoClicksQueuedInOneFrameAreADoubleClickThatOpensANumberForTyping) {
  Rect area{10, 10, 230, 170};
  int count = 3;
  Show([&] {
    Gui::Window("Tools", area, [&] {
      Gui::Row([&] {
        Gui::Label("Count", GuiPlace::Sized(60));
        Gui::Number(count, GuiPlace::Sized(80));
      });
    });
  });
  // The number stands beside its label.
  InputInjector::MoveMouse(Gui::Find("Count").value().Center() + Vec2(75, 0));
  InputInjector::Tap(InputKey::MouseLeft);
  InputInjector::Tap(InputKey::MouseLeft);
  Step(4);
  EXPECT_TRUE(Gui::HasKeyboard()) << "the double click did not open the number for typing";
  InputInjector::Press(InputKey::LeftControl);
  InputInjector::Tap(InputKey::A);
  InputInjector::Release(InputKey::LeftControl);
  Step(2);
  InputInjector::Type("17");
  Step(2);
  InputInjector::Tap(InputKey::Enter);
  Step(2);
  EXPECT_EQ(count, 17);
}

// Typing that lands between two frames, as it does when the frames are slow: each key acts with Control as it was at
// that key, in the order typed. Control let go before the digits leaves them typed.
TEST_F(GuiTest, KeysTypedWithinOneFrameActInTheirOrderWithControlAsItWasAtEach) {
  struct Typing {
    const char* name;
    std::vector<std::string> before;
    int shown;
  };
  const Typing cases[] = {
      {"select all, then digits", {}, 17},
      {"a digit, select all, then digits", {"5"}, 17},
  };
  for (const Typing& typing : cases) {
    SCOPED_TRACE(typing.name);
    Rect area{10, 10, 230, 170};
    int count = 3;
    const Handle<SceneObject> panel = SceneObject::Create();
    panel->AddComponent<Panel>([&] {
      Gui::Window("Tools", area, [&] {
        Gui::Row([&] {
          Gui::Label("Count", GuiPlace::Sized(60));
          Gui::Number(count, GuiPlace::Sized(80));
        });
      });
    });
    Step(3);
    InputInjector::MoveMouse(Gui::Find("Count").value().Center() + Vec2(75, 0));
    InputInjector::Tap(InputKey::MouseLeft);
    InputInjector::Tap(InputKey::MouseLeft);
    Step(4);
    ASSERT_TRUE(Gui::HasKeyboard());
    // All of it before the next frame.
    for (const std::string& text : typing.before) InputInjector::Type(text);
    InputInjector::Press(InputKey::LeftControl);
    InputInjector::Tap(InputKey::A);
    InputInjector::Release(InputKey::LeftControl);
    InputInjector::Type("1");
    InputInjector::Type("7");
    InputInjector::Tap(InputKey::Enter);
    // A frame for each change of Control, and one for the field to let the keyboard go.
    Step(6);
    EXPECT_EQ(count, typing.shown);
    EXPECT_FALSE(Gui::HasKeyboard()) << "Enter did not end the typing";
    DestroyNow(panel);
    Step(2);
  }
}

TEST_F(GuiTest, APanelScrolledDownKeepsItsTitleBarClearOfItsControls) {
  // Tall enough to show the fourth button whole, before the wheel turns and after.
  Rect area{10, 10, 200, 145};
  bool open = true;
  Show([&] {
    Gui::Panel("Tools", area, open, [] {
      for (int i = 0; i < 20; ++i) Gui::Button(fmt::format("Button {}", i), GuiPlace::Sized(-1));
    });
  });
  // A band inside the title bar, clear of its arrow and its name, in pixels from the lower left.
  const Rect band{120, 192 - 10 - 14, 80, 8};
  const auto pixels = [&] {
    const Bitmap screen = Screen::Capture();
    std::vector<Color32> all;
    for (int y = ToInt(band.y); y < ToInt(band.YMax()); ++y) {
      for (int x = ToInt(band.x); x < ToInt(band.XMax()); ++x) all.push_back(screen.Pixel(x, y));
    }
    return all;
  };
  const std::vector<Color32> title = pixels();
  const float top = Gui::Find("Button 3").value().y;
  InputInjector::MoveMouse(Gui::Find("Button 3").value().Center());
  InputInjector::TurnWheel({0, -1});
  Step(3);
  ASSERT_GT(Gui::Find("Button 3").value().y, top + 10) << "the wheel did not scroll the panel";
  EXPECT_TRUE(pixels() == title) << "a control scrolled up is drawn over the title bar";
}

/// A panel too short for its body ends below the last line that it shows whole, scrolled or not, and says how tall
/// its whole body and its first lines are.
TEST_F(GuiTest, APanelEndsBelowAWholeLineAndMeasuresItsFirstLines) {
  Rect area{10, 10, 200, 125};
  bool open = true;
  Gui::PanelHeights heights;
  Show([&] {
    heights = Gui::Panel("Tools", area, open, [] {
      for (int i = 0; i < 20; ++i) {
        Gui::Button(fmt::format("Line {:02}", i), GuiPlace::Sized(-1));
        if (i == 2) Gui::MarkFirstLines();
      }
    });
  });
  // In pixels from the lower left, as the screen is read; the panel's foot is its lowest row.
  const float foot = 192 - area.YMax();
  const auto shown = [&] {
    std::vector<Rect> lines;
    for (int i = 0; i < 20; ++i) {
      if (const std::optional<Rect> line = Gui::Find(fmt::format("Line {:02}", i))) lines.push_back(*line);
    }
    return lines;
  };
  const auto checkFoot = [&](std::string_view when) {
    const std::vector<Rect> lines = shown();
    ASSERT_GE(lines.size(), 2u) << when;
    for (const Rect& line : lines) EXPECT_GE(line.y, foot) << when << ": a line is cut by the panel's foot";
    // Nothing of the next line's button shows between the panel's border and the last whole line, whose edge may
    // touch the row below it.
    const Rect last = lines.back();
    EXPECT_EQ(CountPixels({last.x, foot + 1, last.width, last.y - 2 - foot}, {0.22f, 0.3f, 0.42f}), 0) << when;
  };
  checkFoot("at the top");
  InputInjector::MoveMouse(Gui::Find("Line 01").value().Center());
  InputInjector::TurnWheel({0, -1});
  Step(3);
  ASSERT_FALSE(Gui::Find("Line 00") || !Gui::Find("Line 04")) << "the wheel did not scroll the panel";
  checkFoot("scrolled");

  // The first three lines reach the foot of the third button, and the whole body seventeen lines further.
  ASSERT_TRUE(heights.first);
  InputInjector::TurnWheel({0, 10});
  Step(3);
  const Rect second = Gui::Find("Line 01").value(), third = Gui::Find("Line 02").value();
  EXPECT_GE(*heights.first, 192 - area.y - third.y);
  EXPECT_NEAR(heights.whole - *heights.first, 17 * (second.y - third.y), 1);
}

// And so does the first line that it shows, below its title bar, there and once the line below the button has gone
// again and taken some of what the panel had to scroll.
TEST_F(GuiTest, ALineThatAPanelIsToShowIsScrolledIntoViewWhole) {
  Rect area{10, 10, 200, 125};
  bool open = true, told = false;
  Show([&] {
    Gui::Panel("Tools", area, open, [&] {
      for (int i = 0; i < 3; ++i) Gui::Button(fmt::format("Line {:02}", i), GuiPlace::Sized(-1));
      if (Gui::Button("Fill", GuiPlace::Sized(-1))) told = true;
      if (!told) return;
      Gui::Label("Filled 12 cells", GuiPlace::Sized(-1));
      Gui::ShowLast();
    });
  });
  ASSERT_FALSE(Gui::Find("Fill")) << "the panel is tall enough to show the button unscrolled";
  // The panel is scrolled to the button, the last line that it shows, which the user clicks.
  InputInjector::MoveMouse(Gui::Find("Line 01").value().Center());
  InputInjector::TurnWheel({0, -1});
  Step(3);
  Click("Fill");
  const std::optional<Rect> result = Gui::Find("Filled 12 cells");
  ASSERT_TRUE(result) << "the line below the button is not shown";
  EXPECT_GE(result->y, 192 - area.YMax());
  // In pixels from the lower left: the title bar is 20 rows high.
  const float underTitle = 192 - area.y - 20;
  const auto headWhole = [&](std::string_view when) {
    for (const std::string_view line : {"Line 00", "Line 01", "Line 02", "Fill"}) {
      if (const std::optional<Rect> shown = Gui::Find(line)) {
        EXPECT_LE(shown->YMax(), underTitle) << when << ": " << line << " is cut by the title bar";
      }
    }
  };
  headWhole("scrolled to the line");
  told = false;
  Step(3);
  ASSERT_FALSE(Gui::Find("Filled 12 cells"));
  headWhole("once the line has gone");
}

TEST_F(GuiTest, ChineseTextIsDrawnInItsTagsColourAndClippedByItsGroup) {
  Show([] {
    Gui::Box("", Rect{0, 0, 256, 192}, {.background = kBlack});
    Gui::Group(Rect{0, 0, 60, 60}, [] { Gui::Label("<color=red>国</color>国国", {}, {.fontSize = 40}); });
  });
  EXPECT_GT(CountPixels({0, 132, 40, 60}, kRed), 200);
  EXPECT_GT(CountPixels({42, 132, 18, 60}, kWhite), 50);
  EXPECT_EQ(CountPixels({60, 132, 100, 60}, kWhite), 0);
}

TEST_F(GuiTest, WrappedTextBreaksBetweenWordsAndALongWordWhereItOverflows) {
  Vec2 sizes[6];
  Show([&] {
    const GuiStyle wrapping{.wraps = true};
    const float oneWord = Gui::Measure("alpha").x;
    sizes[0] = Gui::Measure("alpha");
    sizes[1] = Gui::Measure("alpha beta", wrapping, oneWord + Gui::Measure("be").x);
    sizes[2] = Gui::Measure("beta");
    sizes[3] = Gui::Measure("alphabetagamma", wrapping, oneWord);
    sizes[4] = Gui::Measure("国国国国", wrapping, Gui::Measure("国国").x + 1);
    sizes[5] = Gui::Measure("alpha  beta", wrapping, oneWord + 1);
  });
  const float line = sizes[0].y;
  // The second word moves whole, and the first line's width leaves out the space that ended it.
  EXPECT_EQ(sizes[1], Vec2(sizes[0].x, 2 * line));
  EXPECT_EQ(sizes[5], Vec2(sizes[0].x, 2 * line));
  EXPECT_LE(sizes[3].x, sizes[0].x);
  EXPECT_GE(sizes[3].y, 3 * line);
  EXPECT_EQ(sizes[4].y, 2 * line);
}

TEST_F(GuiTest, AFailureInsideNestedScopesLeavesTheNextPanelWhole) {
  Rect area{0, 0, 100, 100};
  Show([&] { Gui::Window("Broken", area, [] { Gui::Row([] { Fail("broken panel"); }); }); });
  Show([] { Gui::Label("still here", Rect{120, 20, 100, 20}); });
  EXPECT_GT(log.TakeErrors("broken panel"), 0);
  EXPECT_TRUE(Gui::Find("still here"));
}

}  // namespace
}  // namespace quorvel
