/*
 * Exercises the interactive widgets through injected input, as a user would drive them. Helpers
 * queue clicks, keys, text or touches and step the engine until none is pending, so the event
 * router has delivered everything before a test looks at the result. Tests read widget state, a
 * shared click counter or the values that listeners have collected. The last ones check that
 * listeners survive a template's copying and can be written in a script.
 */
#include <gmock/gmock.h>

#include "engine/assets/template.h"
#include "engine/input/input_injector.h"
#include "engine/reflect/registry.h"
#include "engine/script/script_state.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/events/event_router.h"
#include "engine/widgets/graphics/clip_mask.h"
#include "engine/widgets/graphics/flat_collider.h"
#include "support/engine_test.h"

namespace quorvel {
namespace {

using namespace widgets;
using testing::ElementsAre;
using enum InputKey;

// Overrides the handlers without calling Button's, so a pointer event leaves nothing but its word.
// Each word ends in a space, which the expected strings repeat.
class RecordingButton : public Button {
 public:
  void OnPointerEnter(PointerData&) override { heard += "enter "; }
  void OnPointerDown(PointerData&) override { heard += "down "; }
  void OnPointerUp(PointerData&) override { heard += "up "; }
  void OnPointerClick(PointerData&) override { heard += "click "; }
  void OnPointerExit(PointerData&) override { heard += "exit "; }

  std::string heard;
};

// Narrows hits to the collider's shape, so a FlatCollider must sit on the same object. The screen
// point is first carried into the plane of the widget.
class ShapeFilter : public Widget, public HitFilter {
  bool AcceptsHit(Vec2 point, const Handle<Camera>& camera) override {
    return GetComponent<FlatCollider>()->Contains(*GetRectTransform()->ScreenToWorld(point, camera));
  }
};

class ControlsTest : public test::EngineTest {
 protected:
  // The center of the 1280 x 720 screen, where a widget with an empty slot sits.
  static constexpr Vec2 kMiddle{640, 360};

  void Settle() {
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(StepUntil([] { return !InputInjector::HasPending(); }));
  }
  void Click(Vec2 point) {
    InputInjector::Click(point);
    Settle();
  }
  void Click(const Widget& widget) {
    // On an overlay canvas world units are screen pixels, so the widget's center serves directly
    // as the point to click.
    Click(widget.GetRectTransform()->PointToWorld({widget.GetRectTransform()->LocalRect().Center(), 0}));
  }
  void Tap(std::initializer_list<InputKey> keys) {
    for (const InputKey key : keys) {
      InputInjector::Tap(key);
      // Settling after each key lets one key take effect, such as moving the selection, before the
      // next arrives.
      Settle();
    }
  }
  void Type(std::string_view text) {
    InputInjector::Type(text);
    Settle();
  }
  /// Leaves the finger down.
  void Drag(std::initializer_list<Vec2> path) {
    // The path must not be empty. Its first point is both where the finger lands and the first
    // move, so a path of one point is a press without motion.
    InputInjector::BeginTouch(0, *path.begin());
    for (const Vec2& point : path) {
      InputInjector::MoveTouch(0, point);
      Settle();
    }
  }
  void Lift() {
    InputInjector::EndTouch(0);
    Settle();
  }
  Handle<Button> CountingButton(const Component& parent, const Slot& slot = {}) {
    const auto button = AddButton(parent, slot, "Go");
    // Adds to the fixture's one counter, so clicks on several such buttons are summed.
    button->onClick->Add([this] { ++clicks; });
    return button;
  }

  Handle<EventRouter> router = EventRouter::Ensure();
  Handle<Canvas> canvas = AddCanvas(*SceneObject::Create());
  int clicks = 0;
};

TEST_F(ControlsTest, AnInjectedClickReachesAButtonUnlessSomethingStopsIt) {
  // The window reaches 50 pixels from the middle, but the button in it sticks out beyond 70. It is
  // clickable there until a mask cuts it off.
  const auto window = Add<WidgetGroup>(*canvas, {"", {}, {100, 100}});
  const auto button = CountingButton(*window);
  const auto reaches = [&](Vec2 offset) {
    // Lets a change made just before take effect before the click tests it.
    Step();
    Click(kMiddle + offset);
    // Resets the counter for the next call, and takes two clicks for a failure as well as none.
    return std::exchange(clicks, 0) == 1;
  };
  EXPECT_TRUE(reaches({70, 0}));
  EXPECT_FALSE(reaches({90, 0}));
  window->GetSceneObject()->AddComponent<ClipMask>();
  EXPECT_FALSE(reaches({70, 0}));
  window->GetSceneObject()->AddComponent<FlatCollider>()->radius = 30;
  window->GetSceneObject()->AddComponent<ShapeFilter>();
  // 40 is inside the mask's 50 but outside the circle's 30, so only the filter can refuse it.
  EXPECT_FALSE(reaches({40, 0}));
  window->SetInteractable(false);
  EXPECT_FALSE(reaches({}));
  // The disabled tint is not there at once, so the test steps until it is reached.
  EXPECT_TRUE(StepUntil([&] { return button->Target()->Tint() == button->Tints().disabled; }, 10));
  // Restored so that the next refusal can come only from the cover.
  window->SetInteractable(true);

  const auto cover = AddPanel(*AddCanvas(*SceneObject::Create()), Slot::Filling(""));
  EXPECT_FALSE(reaches({}));
  // Below the window's canvas the cover no longer takes the click.
  cover->GetCanvas()->sortingOrder = -1;
  EXPECT_TRUE(reaches({}));
}

TEST_F(ControlsTest, PointerEventsComeInOrder) {
  const auto button = AddControl<RecordingButton>(*canvas, {}, "Go");
  Drag({kMiddle});
  Lift();
  // A lifted finger hovers over nothing, so exit follows the click.
  EXPECT_EQ(std::exchange(button->heard, {}), "enter down up click exit ");
  Drag({kMiddle, {0, 0}});
  Lift();
  // The release goes to the button that was pressed even though the finger has left it, but it is
  // no click.
  EXPECT_EQ(std::exchange(button->heard, {}), "enter down exit up ");
  Drag({kMiddle});
  InputInjector::CancelTouch(0);
  Step();
  // A cancelled touch still ends the press with up, again without a click.
  EXPECT_EQ(button->heard, "enter down up exit ");
}

TEST_F(ControlsTest, AListenerMayDestroyTheWholeUi) {
  // Counting is added first and so runs before the listener that destroys canvas and router in the
  // middle of the event. The second click then finds nobody to count it.
  CountingButton(*canvas)->onClick->Add([&] {
    DestroyNow(canvas->GetSceneObject());
    DestroyNow(router->GetSceneObject());
  });
  Click(kMiddle);
  Click(kMiddle);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, KeysMoveTheSelectionAndSubmit) {
  const auto top = AddButton(*canvas, {"Top", {0, 100}}, "");
  AddButton(*canvas, {"Off", {0, 50}}, "")->SetInteractable(false);
  const auto slider = AddSlider(*canvas, {"Slider"});
  CountingButton(*canvas, {"Bottom", {0, -50}});
  top->Select();
  // Down skips the disabled button and lands on the slider, each Right adds 0.1, the next Down
  // reaches Bottom and Enter clicks it.
  Tap({Down, Right, Right, Down, Enter});
  EXPECT_FLOAT_EQ(slider->Value(), 0.2f);
  EXPECT_EQ(clicks, 1);
  EXPECT_THAT(router->Status(), testing::HasSubstr("Bottom"));
}

TEST_F(ControlsTest, ASetKeepsExactlyOneToggleOn) {
  const auto set = canvas->GetSceneObject()->AddComponent<ToggleSet>();
  const auto first = AddToggle(*canvas, {"", {0, 50}}, "A"), second = AddToggle(*canvas, {}, "B");
  std::vector<bool> heard;
  first->onValueChanged->Add([&](bool on) { heard.push_back(on); });
  first->JoinSet(set);
  second->JoinSet(set);
  // The second click on the first toggle cannot turn it off, as the set would be left with none
  // on, and so it is not heard. Choosing the second turns the first off.
  for (const auto& toggle : {first, first, second}) Click(*toggle);
  // Gives the check marks time to fade fully in or out.
  StepSeconds(0.2f);
  EXPECT_THAT(heard, ElementsAre(true, false));
  EXPECT_EQ(set->Chosen(), second);
  EXPECT_EQ(first->CheckMark()->Tint().a, 0);
  EXPECT_EQ(second->CheckMark()->Tint().a, 1);
}

TEST_F(ControlsTest, ASliderFollowsThePointerAndNotifiesOnlyOnChange) {
  const auto slider = AddSlider(*canvas, {"", {}, {220, 32}});
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  std::vector<float> heard;
  slider->onValueChanged->Add([&](float value) { heard.push_back(value); });
  // The track is 200 pixels long, 20 for each whole number, with 5 in the middle. 3 pixels give
  // 5.15, which rounds back to 5 and stays silent; 40 give 7, whatever the height; 500 is clamped
  // to 10.
  Drag({kMiddle, kMiddle + Vec2(3, 0), kMiddle + Vec2(40, 200), kMiddle + Vec2(500, 0)});
  Lift();
  // Clamped to 10, the value it already has, so nothing is heard. The 2.5 after it becomes 2,
  // which fills 2 / 10 of 200 pixels.
  slider->SetValue(99);
  slider->SetValue(2.5f);
  EXPECT_THAT(heard, ElementsAre(5, 7, 10, 2));
  EXPECT_FLOAT_EQ(slider->FillRect()->Size().x, 40);

  slider->SetDirectionWithLayout(TrackDirection::TopToBottom);
  Step();
  // The slider now stands upright and grows downwards: 5 + 80 / 20 = 9.
  Click(kMiddle - Vec2(0, 80));
  EXPECT_EQ(slider->Value(), 9);
}

TEST_F(ControlsTest, AScrollViewTakesTheDragFromAButtonCoastsAndSpringsBack) {
  const auto view = AddScrollView(*canvas, {"", {}, {200, 200}});
  view->content->SetSizeOnAxis(kVertical, 1000);
  CountingButton(*view->content, Slot::Filling(""));
  const auto scrolled = [&] { return view->content->AnchoredPosition().y; };
  Drag({kMiddle, kMiddle + Vec2(0, 20), kMiddle + Vec2(30, 70)});
  // The first 20 pixels go into starting the drag, so the content follows only the other 50. The
  // 30 sideways do nothing.
  EXPECT_EQ(view->content->AnchoredPosition(), Vec2(0, 50));
  Lift();
  StepSeconds(5);
  // The button was pressed first, but once the view takes over the drag, lifting the finger is no
  // click.
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(scrolled(), 100);
  EXPECT_EQ(view->velocity, Vec2());

  view->SetNormalizedPosition({0, 1});
  Drag({kMiddle, kMiddle - Vec2(0, 20), kMiddle - Vec2(0, 120)});
  // Pulled beyond its upper end the content resists: 100 pixels of drag move it by less than 100.
  EXPECT_THAT(scrolled(), testing::AllOf(testing::Lt(-10), testing::Gt(-100)));
  Lift();
  StepSeconds(2);
  EXPECT_NEAR(scrolled(), 0, 0.02f);

  // The wheel turns whatever is under the mouse, so the pointer has to be over the view first.
  InputInjector::MoveMouse(kMiddle);
  InputInjector::TurnWheel({0, -2});
  Step();
  // Each of the two notches scrolls by 30.
  EXPECT_NEAR(scrolled(), 60, 0.02f);
  // This is the lower end of the bar along the right edge, so the view jumps to its furthest
  // position, 1000 - 200.
  Click(kMiddle + Vec2(96, -95));
  EXPECT_NEAR(scrolled(), 800, 0.02f);
  EXPECT_FLOAT_EQ(view->verticalBar->Size(), 0.2f);
}

TEST_F(ControlsTest, ADropDownOpensAsItsLastChildAndClosesOnAChoice) {
  const auto dropDown = AddDropDown(*canvas, {}, {"Low", "Medium", "High"});
  // Made after the drop-down, it would lie over the open list if the list did not come out on top.
  CountingButton(*canvas, {"Covered", {0, -90}, {400, 32}});
  Click(*dropDown);
  const auto list = dropDown->GetTransform()->GetChild(dropDown->GetTransform()->ChildCount() - 1);
  ASSERT_EQ(list->Name(), "Dropdown List");
  const auto rows = list->GetSceneObject()->GetComponentsInChildren<Toggle>();
  // An ASSERT, since the rows are indexed below.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0]->IsOn());
  Click(*rows[2]);
  EXPECT_EQ(dropDown->captionLabel->Text(), "High");
  // The handle turns false because closing destroys the list.
  EXPECT_FALSE(list);

  // The drop-down is still selected: Enter opens it on High, Up moves to Medium and Enter takes
  // it.
  Tap({Enter, Up, Enter});
  EXPECT_EQ(dropDown->Value(), 1);
  Click(*dropDown);
  // Beside the list but on the covered button. The click only closes the list and is not passed
  // on.
  Click(kMiddle + Vec2(150, -90));
  EXPECT_FALSE(dropDown->IsOpen());
  EXPECT_EQ(clicks, 0);
}

TEST_F(ControlsTest, AnInputFieldIsEditedWithKeys) {
  const auto field = AddInputField(*canvas, {}, "Name");
  std::vector<std::string> ended;
  field->onEndEdit->Add([&](const std::string& text) { ended.push_back(text); });
  Click(*field);
  Type("a世😀c");
  // Left steps over the c, Backspace removes the emoji whole, and Home with Delete takes the a.
  Tap({Left, Backspace, Home, Delete});
  EXPECT_EQ(field->label->Text(), "世c");
  EXPECT_FALSE(field->placeholder->Enabled());

  InputInjector::Press(LeftControl);
  // Control is held throughout. The first V replaces the selected text, the second adds to it,
  // which gives the doubled text.
  Tap({A, C, V, V});
  InputInjector::Release(LeftControl);
  // The first Enter ends the edit, the second begins a new one for the typing below.
  Tap({Enter, Enter});
  Type("a very long name that does not fit the field");
  // The label holds just the end of the text, where the caret is, cut to what fits its width.
  EXPECT_THAT(field->label->Text(), testing::EndsWith("the field"));
  EXPECT_LE(field->label->PreferredWidth(), field->label->GetRectTransform()->Size().x);
  Tap({Escape});
  // Escape drops the long name, so the second entry is the text from before that edit.
  EXPECT_THAT(ended, ElementsAre("世c世c", "世c世c"));
}

TEST_F(ControlsTest, AnInputFieldFiltersWhatItIsGiven) {
  const auto field = AddInputField(*canvas, {});
  const auto kept = [&](std::string_view text) {
    field->SetText(text);
    return field->Text();
  };
  field->content = InputContent::Decimal;
  // Dropped are the letter, the second point, the second minus and the line break.
  EXPECT_EQ(kept("-1a.2.-3\n"), "-1.23");
  field->content = InputContent::Password;
  field->characterLimit = 3;
  // The emoji takes two units, and 2 + 2 exceeds the limit of 3. It is left out whole rather than
  // cut in half.
  EXPECT_EQ(kept("ab😀"), "ab");
  EXPECT_EQ(field->label->Text(), "**");
  // A result of 0 drops the unit, any other replaces it. The index counts what has been kept: a
  // becomes 0, x is dropped, b and c become 1 and 2, and d is past the limit.
  field->validator = [](const std::string&, int index, int unit) { return unit == 'x' ? 0 : '0' + index; };
  EXPECT_EQ(kept("axbcd"), "012");
}

TEST_F(ControlsTest, ATemplateKeepsItsLookValuesAndSavedListeners) {
  const auto source = MakeRef<Template>("Window");
  {
    const auto root = AddCanvas(*source->Root());
    const auto label = AddLabel(*root, {"Title", {0, -10}, {200, 40}, {0.5f, 1}}, "Before");
    const auto toggle = AddToggle(*root, {"Show"}, "");
    // Turned on before the listeners are saved, so they do not hear this change.
    toggle->SetOn(true);
    // The first passes on the toggle's new value, the second the fixed text saved with it.
    toggle->onValueChanged->saved = {{label->GetSceneObject(), "SetActive"}, {label, "Text", {}, {}, "After"}};
    const auto slider = AddSlider(*root, {"Slider", {0, -100}});
    slider->SetMaxValue(20);
    slider->SetValue(5);
  }
  const auto window = source->Spawn();
  const auto label = window->GetComponentInChildren<Label>();
  // Hung from the middle of the top edge, the upper left corner is at 640 - 200 / 2 and 720 - 10.
  EXPECT_EQ(label->GetRectTransform()->WorldCorners()[1], Vec3(540, 710, 0));
  EXPECT_EQ(label->Text(), "Before");
  // The fill comes from the copied values, 5 / 20.
  EXPECT_EQ(window->GetComponentInChildren<Slider>()->FillRect()->AnchorMax().x, 0.25f);
  Click(kMiddle);
  // The click turns the toggle off, and that false deactivates the label.
  EXPECT_FALSE(label->IsLive());
  EXPECT_EQ(label->Text(), "After");
  // The copy's listeners act on the copy's label and leave the template's alone.
  EXPECT_EQ(source->Root()->GetComponentInChildren<Label>()->Text(), "Before");
}

TEST_F(ControlsTest, ScriptsListenAndRestyle) {
  const auto button = AddButton(*canvas, {"Play"}, "Play");
  // Held until the test ends, so the script's listener is there for both clicks.
  const Ref<ScriptState> lua = MakeRef<ScriptState>();
  lua->DoString(R"(
    local button = SceneObject.Find("Play"):GetComponent(Button)
    local function onClick()
      local label = button:GetComponentInChildren(Label)
      label.Text = label.Text .. "!"
      button.RectTransform.AnchoredPosition = Vec2(5, 0)
      button.onClick:Remove(onClick)
    end
    button.onClick:Add(onClick))");
  Click(kMiddle);
  // The button has moved by only 5 pixels, so it is hit again. A second "!" would show that the
  // listener had not removed itself.
  Click(kMiddle);
  EXPECT_EQ(button->GetSceneObject()->GetComponentInChildren<Label>()->Text(), "Play!");
  EXPECT_EQ(button->GetTransform()->Position().x, 645);
}

}  // namespace
}  // namespace quorvel
