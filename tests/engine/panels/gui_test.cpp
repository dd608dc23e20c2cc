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

TEST_F(GuiTest, ChineseTextIsDrawnInItsTagsColourAndClippedByItsGroup) {
  Show([] {
    Gui::Box("", Rect{0, 0, 256, 192}, {.background = kBlack});
    Gui::Group(Rect{0, 0, 60, 60}, [] { Gui::Label("<color=red>国</color>国国", {}, {.fontSize = 40}); });
  });
  EXPECT_GT(CountPixels({0, 132, 40, 60}, kRed), 200);
  EXPECT_GT(CountPixels({42, 132, 18, 60}, kWhite), 50);
  EXPECT_EQ(CountPixels({60, 132, 100, 60}, kWhite), 0);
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
