/*
 * Drives a joystick through injected touches and real frames, then reads its offset, dial position
 * and cancel state. The fixture builds the widgets and leaves a touch held down at the middle of
 * the field, so a test begins in the middle of a press and moves that same touch. Input takes
 * effect in a later frame, which is why the helper steps before it reads.
 */
#include "ui/widgets/joystick.h"

#include "camera/input/pointer_triggers.h"
#include "engine/input/input_injector.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_state.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/events/event_router.h"
#include "engine/widgets/graphics/images.h"
#include "support/core_test.h"
#include "support/near.h"

namespace quorvel {
namespace {

using test::IsNear;

/// A field of 600 by 600 in the middle of the screen, with a dial of radius 100.
class JoystickTest : public test::CoreTest {
 protected:
  static constexpr Vec2 kMiddle{640, 360};

  JoystickTest() {
    EventRouter::Ensure();
    const auto field = widgets::AddRect(*widgets::AddCanvas(*SceneObject::Create()), {"Field", {}, {600, 600}});
    stick = widgets::AddPanel(*field, {"Knob", {}, {80, 80}})->GetSceneObject()->AddComponent<Joystick>();
    stick->SetDial(widgets::AddRect(*field, {"Dial", {}, {200, 200}}));
    stick->SetEnableDrag(true);
    const auto cancel = widgets::AddPanel(*field, {"Cancel", {0, 250}, {80, 80}});
    stick->SetCancelArea(cancel->GetSceneObject()->AddComponent<PointerEventTrigger>());
    Step();
    InputInjector::BeginTouch(0, kMiddle);
    Step();
  }

  // Moves the held touch to a place measured from the middle, not from where it was last. The
  // offset is in dial radii, so 50 units give 0.5.
  Vec3 DragTo(float x, float y) {
    InputInjector::MoveTouch(0, kMiddle + Vec2(x, y));
    Step(2);
    return {stick->offset(), 0};
  }

  Handle<Joystick> stick;
};

TEST_F(JoystickTest, TheKnobDragsTheDialAlongOrStopsAtItsEdge) {
  EXPECT_THAT(DragTo(50, 0), IsNear({0.5f, 0, 0}));
  EXPECT_THAT(DragTo(5, 0), IsNear({0.5f, 0, 0})) << "the dead zone keeps the last offset";
  stick->floatDragDial = false;
  EXPECT_THAT(DragTo(-150, 0), IsNear({-1, 0, 0}, 1e-5f));
  EXPECT_THAT(stick->dial()->LocalPosition(), IsNear(kZero));
  stick->floatDragDial = true;
  // The knob stops at 300, half the field's width, and the dial trails it by 0.999 of its radius
  // of 100: 300 - 99.9 = 200.1.
  EXPECT_THAT(DragTo(500, 0), IsNear({0.999f, 0, 0}, 1e-5f));
  EXPECT_THAT(stick->dial()->LocalPosition(), IsNear({200.1f, 0, 0})) << "the knob stays in its field";

  stick->ResetState();
  EXPECT_EQ(stick->offset(), Vec2());
  EXPECT_THAT(stick->GetTransform()->LocalPosition(), IsNear(kZero));
  EXPECT_EQ(stick->GetTransform()->SiblingIndex(), 0);
  EXPECT_FALSE(stick->dial()->GetSceneObject()->ActiveSelf());
}

TEST_F(JoystickTest, TheKnobsCentreStaysInTheFieldAsItStoodWhenEnabled) {
  // With the pivot in its corner the knob's centre lies 40 to the right of its position, so a
  // centre held at 300 means a position of 260. The component is switched off and on because the
  // limits are taken when it is enabled.
  stick->GetTransform().Cast<RectTransform>()->SetPivot({0, 0});
  stick->SetEnabled(false);
  stick->SetEnabled(true);
  DragTo(500, 0);
  EXPECT_NEAR(stick->GetTransform()->LocalPosition().x, 300 - 40, 1e-3f);
}

TEST_F(JoystickTest, ACancellationCanBeReadAfterTheRelease) {
  DragTo(0, 50);
  // The cancel area covers 210 to 290 on this axis, so 250 is inside it and 100 outside.
  DragTo(0, 250);
  EXPECT_TRUE(stick->isCancel());
  DragTo(0, 100);
  EXPECT_FALSE(stick->isCancel());
  DragTo(0, 250);
  InputInjector::EndTouch(0);
  Step(3);
  EXPECT_TRUE(stick->isCancel());
  EXPECT_FALSE(stick->isDraging());
}

TEST_F(JoystickTest, ScriptsWriteTheDeviationInDialRadiiButCannotReadIt) {
  DescribeJoystick(reflect::Types());
  const auto lua = MakeRef<ScriptState>();
  lua->Globals().Set("stick", stick);
  lua->DoString(R"(
    stick.deviation = Vec2(0.5, 0)
    readable, failure = pcall(function() return stick.deviation end)
    failure = tostring(failure))");
  EXPECT_THAT(Vec3(stick->offset(), 0), IsNear({0.5f, 0, 0}));
  EXPECT_FALSE(lua->Globals().Get<bool>("readable"));
  EXPECT_THAT(lua->Globals().Get<std::string>("failure"), testing::HasSubstr("deviation can only be written"));
  lua->Close();
}

}  // namespace
}  // namespace quorvel
