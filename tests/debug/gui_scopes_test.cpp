/*
 * Draws a small panel and checks that scope objects place, clip and tint what is drawn while they
 * live, and that they undo it when destroyed, even by an exception.
 */
#include "debug/gui_scopes.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

class ScopedPanel : public Component {
 public:
  void OnGui() override {
    {
      // The three scopes end in reverse order at the closing brace, so the tint read after it is
      // the outer one again.
      const GUIBeginClip clip(Rect{100, 50, 120, 80});
      const GUIBeginHorizontal row;
      const GUIContentColor red(Color{1, 0, 0});
      if (Gui::Button("One")) ++clicks;
      Gui::Button("Two");
      tintInside = Gui::Tint();
    }
    tintAfter = Gui::Tint();
    const GUIBeginVertical column;
    Gui::Button("Below");
    // Leaves while the column is open, so unwinding has to close it.
    if (fails) throw Failure("panel fails with its scope open");
  }
  int clicks = 0;
  bool fails = false;
  Color tintInside, tintAfter;
};

class GuiScopesTest : public test::PixelTest {
 protected:
  // The clip reaches to 220 by 130, which fits on this surface.
  GuiScopesTest() : PixelTest(256, 192) {}
};

TEST_F(GuiScopesTest, ScopesPlaceClipAndRestore) {
  const auto panel = SceneObject::Create()->AddComponent<ScopedPanel>();
  Step(3);
  const Rect one = Gui::Find("One").value(), two = Gui::Find("Two").value();
  EXPECT_GE(one.x, 100);
  EXPECT_GE(two.x, one.XMax());
  EXPECT_EQ(two.y, one.y);
  EXPECT_EQ(panel->tintInside, Color(1, 0, 0));
  EXPECT_EQ(panel->tintAfter, kWhite);
  InputInjector::MoveMouse(one.Center());
  InputInjector::Tap(InputKey::MouseLeft);
  Step(3);
  EXPECT_EQ(panel->clicks, 1);

  panel->fails = true;
  Step(3);
  EXPECT_GE(log.TakeErrors(), 1);
  panel->fails = false;
  Step(2);
  // Shows that the panel draws again once it stops failing.
  EXPECT_TRUE(Gui::Find("Below"));
}

}  // namespace
}  // namespace quorvel
