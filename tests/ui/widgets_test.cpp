/*
 * Exercises the interface widgets one at a time: tweens and their groups, buttons, countdowns,
 * mirrored images, layout helpers, masks and the wrappers that scripts use. The fixture supplies
 * an event router and a canvas; tests add widgets, set their fields, step seconds or frames, and
 * read the result. That order matters, since several components take up their settings when they
 * are enabled or first run. Expected errors are taken out of the log by their text, and some tests
 * let a script check the same objects from its own side with Lua asserts.
 */
#include <gmock/gmock.h>

#include "engine/animation/state_animator.h"
#include "engine/animation/state_graph.h"
#include "engine/base/text/text.h"
#include "engine/input/input_injector.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/script/surface.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/canvas/widget.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/events/event_data.h"
#include "engine/widgets/events/event_router.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/graphics/sprite.h"
#include "engine/widgets/graphics/widget_mesh.h"
#include "engine/widgets/text/label.h"
#include "support/game/game_test.h"
#include "ui/core/manifest.h"
#include "ui/core/ui_item.h"
#include "ui/core/ui_utility.h"
#include "ui/graphics/ui_image.h"
#include "ui/tweens/event_delegate.h"
#include "ui/tweens/event_handlers.h"
#include "ui/tweens/schedulers.h"
#include "ui/tweens/tween_groups.h"
#include "ui/tweens/tween_kinds.h"
#include "ui/widgets/button_ex.h"
#include "ui/widgets/countdowns.h"
#include "ui/widgets/image_ex.h"
#include "ui/widgets/lottery.h"
#include "ui/widgets/masks.h"
#include "ui/widgets/safe_area.h"
#include "ui/widgets/scroll_helpers.h"
#include "ui/widgets/small_controls.h"

namespace quorvel {
namespace {

class WidgetsTest : public test::GameTest {
 protected:
  template <class T>
  Handle<T> Add(Vec2 size = {100, 100}) {
    return widgets::Add<T>(*canvas, {"Widget", {}, size});
  }
  // Makes a tween that would scale from 1 to 2 in a second. It is switched off so that it plays
  // when the code under test starts it, not by itself in the first frame.
  Handle<TweenScale> AddTween(const Component& parent, int group = 0) {
    const auto tween = widgets::Add<TweenScale>(parent, {"Tween"});
    tween->to = Vec3(2);
    tween->tweenGroup = group;
    tween->SetEnabled(false);
    return tween;
  }

  Handle<EventRouter> router = EventRouter::Ensure();
  Handle<Canvas> canvas = widgets::AddCanvas(*SceneObject::Create());
};

TEST_F(WidgetsTest, ATweenWaitsEndsExactlyAndKeepsOnlyItsLastingCallbacks) {
  // Half a second of delay comes before half a second of motion. At 0.4 seconds nothing has moved;
  // at 1.4 both are over, and the value is exactly 3, not somewhat past it.
  const auto tween = TweenScale::BeginAs<TweenScale>(*SceneObject::Create(), 0.5f, Vec3(3), 0.5f);
  int always = 0, once = 0;
  tween->AddOnFinished(EventDelegate([&] { ++always; }));
  // The true marks a callback for a single use: it hears the forward run and is then dropped,
  // while the other hears the way back too.
  EventDelegate::Add(tween->onFinished, EventDelegate([&] { ++once; }), true);
  StepSeconds(0.4f);
  EXPECT_EQ(tween->value(), kOne);
  StepSeconds(1);
  EXPECT_EQ(tween->value(), Vec3(3));
  tween->PlayReverse();
  StepSeconds(1.5f);
  EXPECT_EQ(tween->value(), kOne);
  EXPECT_EQ(always, 2);
  EXPECT_EQ(once, 1);
}

TEST_F(WidgetsTest, APingPongTweenKeepsItsDirectionWhenItsDurationChanges) {
  const auto tween = AddTween(*canvas);
  tween->style = UITweener::Style::PingPong;
  tween->PlayForward();
  // One second forward and a quarter back: the tween is on its way down when its duration changes.
  // The step becomes 1 / 4 = 0.25 and has to keep its minus sign, so one more second takes 0.25
  // off the factor.
  StepSeconds(1.25f);
  EXPECT_EQ(tween->direction(), AnimationOrTween::Direction::Reverse);
  tween->duration = 4;
  EXPECT_FLOAT_EQ(tween->amountPerDelta(), -0.25f);
  const float before = tween->tweenFactor();
  StepSeconds(1);
  EXPECT_NEAR(tween->tweenFactor(), before - 0.25f, 0.02f);
  tween->Toggle();
  EXPECT_FLOAT_EQ(tween->amountPerDelta(), 0.25f);
}

TEST_F(WidgetsTest, ATweenCannotBeginOnAnObjectThatIsGoing) {
  struct FadesAsItGoes : Component {
    void OnDestroy() override {
      *began = TweenScale::BeginAs<TweenScale>(*GetSceneObject(), 1, Vec3(2)) ||
               TweenShake::Begin(*GetSceneObject(), Vec3(1), 1);
    }
    bool* began = nullptr;
  };
  reflect::Types().Class<FadesAsItGoes, Component>("FadesAsItGoes");
  const Handle<SceneObject> going = SceneObject::Create("Going", SceneObject::Create("Root")->GetTransform());
  // Starts as true, so the test also fails if OnDestroy never ran. The two log lines show that
  // both kinds were tried, since || goes on to the second only after the first was refused.
  bool began = true;
  going->AddComponent<FadesAsItGoes>()->began = &began;
  DestroyNow(going);
  EXPECT_FALSE(began);
  EXPECT_EQ(log.TakeErrors("Unable to add TweenScale to Root\\Going"), 1);
  EXPECT_EQ(log.TakeErrors("Unable to add TweenShake to Root\\Going"), 1);
}

TEST_F(WidgetsTest, ACopiedTweenKeepsItsSettingsAndItsNamedCallback) {
  const auto original = AddTween(*canvas);
  // The callback names a method of the original. In the copy it has to mean the copy itself: that
  // is why the copy ends at 1, set back by its own callback, and not at 2.
  original->onFinished = {MakeRef<EventDelegate>(original, "ResetToBeginning")};
  const Ref<TweenScale> copy = Instantiate(*original);
  copy->PlayForward();
  StepSeconds(0.5f);
  EXPECT_NEAR(copy->value().x, 1.5f, 0.1f);
  StepSeconds(1);
  EXPECT_FALSE(copy->Enabled());
  EXPECT_EQ(copy->value(), kOne);
}

TEST_F(WidgetsTest, ANamedCallbackIsLookedUpOnceAndForgottenWithItsNameOrItsTarget) {
  const auto tween = AddTween(*canvas);
  EventDelegate named(tween, "PlayForward");
  EXPECT_TRUE(named.Execute());
  EXPECT_TRUE(named.Execute());
  EXPECT_TRUE(tween->Enabled());
  EventDelegate::List list{MakeRef<EventDelegate>(tween, "PlayForward")};
  // A delegate with the same target and method is already in the list, so Add returns that one
  // instead of putting in a second.
  EXPECT_EQ(EventDelegate::Add(list, named), list[0]);
  EXPECT_FALSE(named.Equals(EventDelegate([] {})));
  // A new name has to drop the method found under the old one, or this would play forward again.
  named.SetMethodName("PlayReverse");
  EXPECT_TRUE(named.Execute());
  EXPECT_EQ(tween->direction(), AnimationOrTween::Direction::Reverse);
  EventDelegate wrong(tween, "Play");
  wrong.SetParameters({{.value = reflect::Value(std::string("ahead"))}});
  // A call with wrong arguments counts as executed: Execute returns true and the trouble goes to
  // the log. It returns false at the end, where the target is gone.
  EXPECT_TRUE(wrong.Execute());
  EXPECT_EQ(log.TakeErrors("Error calling TweenScale.Play: it takes other arguments\n  Expected: bool\n  Received: "),
            1);
  DestroyNow(tween->GetSceneObject());
  EXPECT_FALSE(named.isValid());
  EXPECT_FALSE(named.Execute());
}

TEST_F(WidgetsTest, GroupsPlayByNumberAndABadListStopsAtItsFault) {
  const auto groups = Add<UITweenGroupManager>();
  const auto first = AddTween(*groups, 1), second = AddTween(*groups, 2);
  // The list is played as it is read. Group 1 starts, then the entry with the leading space is
  // refused, so the exception leaves the first group running.
  EXPECT_THROW(groups->PlayGroups("1, 2"), FormatFailure);
  EXPECT_TRUE(first->Enabled());
  EXPECT_FALSE(second->Enabled());
  groups->ResetToBeginningAndPlayGroupOneByOne(0);
  StepSeconds(0.8f);
  EXPECT_FALSE(second->Enabled());
  StepSeconds(0.5f);
  EXPECT_TRUE(second->Enabled());
}

TEST_F(WidgetsTest, AGroupHelperTakesItsActiveTweensIntoItsGroupAtItsFirstRead) {
  const auto helper = Add<UITweenerGroupHelper>();
  const auto shown = AddTween(*helper, 5), hidden = AddTween(*helper, 5);
  hidden->GetSceneObject()->SetActive(false);
  // Reading the delay makes the helper gather its tweens, and gathering writes its own group, 0,
  // into them. The tween on the inactive object keeps its 5.
  EXPECT_EQ(helper->delay(), 0);
  EXPECT_EQ(shown->tweenGroup, 0);
  EXPECT_EQ(hidden->tweenGroup, 5) << "an inactive tween is not gathered";
}

TEST_F(WidgetsTest, ASchedulerRestartsItsGroupAndTellsWhenItsActiveTweensAreDone) {
  const auto scheduler = Add<UITweenScheduler>();
  scheduler->tweenGroup = 1;
  scheduler->mask = EventHandlerType::Enable;
  const auto shown = AddTween(*scheduler, 1), hidden = AddTween(*scheduler, 1), other = AddTween(*scheduler, 2);
  hidden->GetSceneObject()->SetActive(false);
  int finishes = 0;
  scheduler->onFinished->Add([&] { ++finishes; });
  // Switching off and on is what starts the group, because the mask names Enable. The second round
  // shows that a finished tween is started over and that the end is told once for each round.
  for (const int run : {1, 2}) {
    scheduler->SetEnabled(false);
    scheduler->SetEnabled(true);
    EXPECT_TRUE(shown->Enabled());
    EXPECT_FALSE(other->Enabled());
    StepSeconds(1.5f);
    EXPECT_EQ(finishes, run) << "the tween on a hidden object is not waited for";
  }

  const auto empty = Add<UITweenScheduler>();
  empty->tweenGroup = 3;
  // The first play finds no tween in group 3 and keeps that empty result, so a tween added later
  // is not looked for.
  empty->PlayAndResetToBeginning();
  const auto late = AddTween(*empty, 3);
  empty->PlayAndResetToBeginning();
  EXPECT_FALSE(late->Enabled()) << "a group found empty stays so";
}

TEST_F(WidgetsTest, ARandomSchedulerStopsWhenNothingMoreCanBeDrawn) {
  const auto scheduler = Add<UIRandomTweenScheduler>();
  const auto twice = AddTween(*scheduler), unweighted = AddTween(*scheduler);
  // Three draws are asked for, but one tween can be drawn: the second entry repeats the first, the
  // third is null and the fourth has no weight, as the weights end one short.
  scheduler->tweeners = {twice, twice, nullptr, unweighted};
  scheduler->weights = {1, 1, 1};
  scheduler->ChooseNumber = 3;
  scheduler->mask = EventHandlerType::Start;
  int finishes = 0;
  scheduler->onFinished->Add([&] { ++finishes; });
  StepSeconds(1.5f);
  EXPECT_EQ(twice->value(), Vec3(2));
  EXPECT_EQ(unweighted->value(), kOne);
  EXPECT_EQ(finishes, 1);
}

// The generator is made anew at each enable, so the draws after one follow the shared source from there.
TEST_F(WidgetsTest, ARandomSchedulerDrawsAfreshEachTimeItIsEnabled) {
  const auto scheduler = Add<UIRandomTweenGroupScheduler>();
  for (int group = 0; group < 8; ++group) AddTween(*scheduler, group);
  scheduler->tweenGroups = {0, 1, 2, 3, 4, 5, 6, 7};
  scheduler->weights = {1, 1, 1, 1, 1, 1, 1, 1};
  Step();
  // The shared source is seeded between switching off and on, which makes the six draws
  // repeatable. Seeding it after the enabling would come too late.
  const auto draws = [&] {
    scheduler->SetEnabled(false);
    RandomSource::Shared().Seed(42);
    scheduler->SetEnabled(true);
    std::vector<int> groups;
    for (int draw = 0; draw < 6; ++draw) {
      scheduler->PlayAndResetToBeginning();
      int chosen = -1;
      for (const Handle<UITweener>& tween : scheduler->GetTweeners()) {
        // The drawn group is known by its running tween. The tweens are then stopped, so the next
        // draw is not mistaken for this one.
        if (tween->Enabled()) chosen = tween->tweenGroup;
        tween->SetEnabled(false);
      }
      groups.push_back(chosen);
    }
    return groups;
  };
  const std::vector<int> first = draws();
  EXPECT_EQ(draws(), first);
  EXPECT_NE(std::ranges::count(first, first[0]), 6) << "the draws are spread over the groups";
}

TEST_F(WidgetsTest, AButtonTellsTapsLongClicksAndCooldownsApart) {
  const auto button = widgets::AddControl<ButtonEx>(*canvas, {"Button"}, "");
  std::string heard;
  button->SetHasOnLongClick(true);
  button->onLongClick->Add([&] { heard += 'L'; });
  button->onClick->Add([&] { heard += 'C'; });
  // Presses at the middle of the screen, where the button lies, holds, lets go and returns the
  // letters heard, emptying them for the next call.
  const auto hold = [&](float seconds) {
    Step();
    InputInjector::BeginTouch(0, Screen::Size() / 2.0f);
    StepSeconds(seconds);
    InputInjector::EndTouch(0);
    Step();
    return std::exchange(heard, {});
  };
  EXPECT_EQ(hold(0.8f), "L");
  button->SetHasOnPress(true);
  button->onPress->Add([&] { heard += 'P'; });
  EXPECT_EQ(hold(0.05f), "PC");
  button->eventCooldownTime = 1;
  // A held press repeats, so 0.3 seconds give two P. The click at the release begins the cooldown
  // of 1 second, and the tap right after it falls inside and is not heard.
  EXPECT_EQ(hold(0.3f), "PPC");
  EXPECT_EQ(hold(0.05f), "");
  StepSeconds(1);
  EXPECT_TRUE(button->interactableEx());
}

TEST_F(WidgetsTest, LeavingAButtonAfterItsLongClickTakesTheClickThen) {
  const auto button = widgets::AddControl<ButtonEx>(*canvas, {"Button"}, "");
  std::string heard;
  button->SetHasOnLongClick(true);
  button->onLongClick->Add([&] { heard += 'L'; });
  button->onClick->Add([&] { heard += 'C'; });
  // The bar separates what is heard when the finger leaves the button from what is heard at the
  // release. "LC|" therefore means that the click came on leaving, with the finger still down.
  const auto dragOff = [&] {
    Step();
    InputInjector::BeginTouch(0, Screen::Size() / 2.0f);
    StepSeconds(0.8f);
    InputInjector::MoveTouch(0, {1, 1});
    Step();
    std::string atExit = std::exchange(heard, {});
    InputInjector::EndTouch(0);
    Step();
    return atExit + '|' + std::exchange(heard, {});
  };
  EXPECT_EQ(dragOff(), "L|");
  button->disableSuperfluousClick = false;
  EXPECT_EQ(dragOff(), "LC|");
}

TEST_F(WidgetsTest, ADroppedPressEventIsRaisedNoMore) {
  const auto button = widgets::AddControl<ButtonEx>(*canvas, {"Button"}, "");
  button->SetHasOnPress(true);
  int presses = 0;
  button->onPress->Add([&] {
    // The second press drops the event while that event is being raised, so the button must get
    // through the rest of the call without it. The hold leaves time for more repeats, and the
    // count stays at 2.
    if (++presses == 2) button->SetHasOnPress(false);
  });
  Step();
  InputInjector::BeginTouch(0, Screen::Size() / 2.0f);
  StepSeconds(0.5f);
  InputInjector::EndTouch(0);
  StepSeconds(1);
  EXPECT_EQ(presses, 2);
  EXPECT_FALSE(button->onPress);
}

TEST_F(WidgetsTest, ASubmittedButtonShowsItsPressForTheFadeInUnscaledFrames) {
  struct Recording : ButtonEx {
    void ShowState(ControlState state, bool instantly) override {
      shown.push_back(state);
      ButtonEx::ShowState(state, instantly);
    }
    std::vector<ControlState> shown;
  };
  reflect::Types().Class<Recording, ButtonEx>("RecordingButton");
  const auto button = widgets::AddControl<Recording>(*canvas, {"Button"}, "");
  Step();
  EventData submit;
  // Without a fade the press and the return both come within OnSubmit. With 0.1 seconds the press
  // stands alone after one frame, and the return has come by the fourth.
  for (const auto& [fade, framesPressed] : {std::pair{0.0f, 0}, {0.1f, 1}}) {
    ControlTints tints = button->Tints();
    tints.fadeSeconds = fade;
    button->SetTints(tints);
    // Cleared after the tints are set, so a state shown on their account is not counted with those
    // of the submit.
    button->shown.clear();
    button->OnSubmit(submit);
    ASSERT_EQ(button->shown.front(), ControlState::Pressed);
    Step(framesPressed);
    EXPECT_EQ(button->shown.size(), fade == 0 ? 2u : 1u) << fade;
    Step(3);
    EXPECT_EQ(button->shown.size(), 2u) << fade;
  }
}

TEST_F(WidgetsTest, CountdownsRoundUpMirrorAndRefuseCycles) {
  const auto timer = Add<CountdownEx>();
  timer->text = Add<Label>();
  timer->format = "{1}:{2}";
  timer->need_hour = timer->need_minute = true;
  // 600.5 seconds are a little more than 10 minutes, and the smallest unit shown rounds up, which
  // gives 51:11. No days are shown, so the hours run past 24.
  timer->StartCountdown(51 * 3600 + 600.5f);
  const auto master = Add<CountdownText>(), child = Add<CountdownText>();
  master->SetAutoFormat("DH", "D", "HM", "H", "MS", "M", "{0}s");
  master->StartCountdown(2, -1);
  child->SetMaster(master);
  // The child already mirrors the master, so the reverse would close a circle, and the next line
  // would make the child its own. Both are refused and logged, and the first link stays.
  master->SetMaster(child);
  child->AddChild(child);
  EXPECT_EQ(log.TakeErrors("cannot mirror itself"), 2);
  Step();
  EXPECT_EQ(timer->text->Text(), "51:11");
  EXPECT_EQ(child->Text(), "2s");
  StepSeconds(3);
  EXPECT_EQ(child->Text(), "0s");
}

TEST_F(WidgetsTest, AMirroredImagePutsTheSpritesInnerEdgeOnTheSeam) {
  const auto image = Add<ImageEx>();
  image->SetSprite(MakeRef<Sprite>(MakeRef<ImageTexture>(64, 64)));
  // An offset of 1 moves the edge at the seam 2 of the 64 texels into the picture. The seam is at
  // y 0 and has one row of vertices that both halves use, so 6 vertices serve 4 triangles.
  image->SetPixelOffsizeEx(1);
  ASSERT_EQ(image->CurrentMesh().VertexCount(), 6);
  ASSERT_EQ(image->CurrentMesh().indices.size(), 12u);
  for (const WidgetVertex& vertex : image->CurrentMesh().vertices)
    EXPECT_FLOAT_EQ(vertex.uv.y, vertex.position.y == 0 ? 2.0f / 64 : 1);
  // Two middle lines meet in one shared vertex, and each triangle turns clockwise.
  image->SetTypeEx(ImageEx::TypeEx::Four);
  const WidgetMesh& four = image->CurrentMesh();
  ASSERT_EQ(four.VertexCount(), 9);
  ASSERT_EQ(four.indices.size(), 24u);
  EXPECT_EQ(four.vertices[8].position, Vec3(0, 0, 0));
  EXPECT_TRUE(Approximately(four.vertices[8].uv, Vec2(1 - 2.0f / 64, 2.0f / 64)));
  for (size_t i = 0; i < four.indices.size(); i += 3) {
    const Vec3 a = four.vertices[four.indices[i]].position, b = four.vertices[four.indices[i + 1]].position,
               c = four.vertices[four.indices[i + 2]].position;
    // A negative z of the cross product means a clockwise turn. Mirroring a quarter would reverse
    // it unless its corners are listed in another order.
    EXPECT_LT(glm::cross(b - a, c - a).z, 0) << "triangle " << i / 3;
  }
  image->SetTypeEx(static_cast<ImageEx::TypeEx>(15));
  EXPECT_EQ(image->CurrentMesh().VertexCount(), 0);
}

TEST_F(WidgetsTest, SafeAreasAndAttachmentsPlaceTheirRectangles) {
  const auto window = widgets::Add<UIWindowSafeAreaAdapter>(*canvas, widgets::Slot::Filling("Window"));
  const auto back = widgets::Add<UIWindowSafeAreaFullScreenBGAdapter>(*window, widgets::Slot::Filling("Back"));
  window->SetDatas(30, 30, 0, 20);
  UIWindowSafeAreaAdapter::SetWidthScale(0.5f);
  EXPECT_EQ(back->GetTransform().As<RectTransform>()->OffsetMin(), Vec2(-130, -20));

  const auto attach = Add<AttachTo>({200, 200});
  attach->viewport = attach->GetTransform().As<RectTransform>();
  attach->content = widgets::AddRect(*attach, {"Content"});
  attach->target = widgets::AddRect(*attach->content, {"Target", {0, 150}, {100, 100}});
  // The viewport reaches 100 up from its middle, and the target covers 100 to 200. Moving the
  // content down by 100 brings the target to 0 to 100, just inside.
  attach->StartAttach();
  StepSeconds(1.5f);
  EXPECT_NEAR(attach->content->LocalPosition().y, -100, 0.01f);
}

TEST_F(WidgetsTest, RectangleSizesFollowTheirAnchorsUpTheChain) {
  using U = RectTransformUtils;
  const Handle<RectTransform> root = widgets::AddRect(*canvas, {"Root", {}, {400, 300}});
  const Handle<RectTransform> band = widgets::AddRect(*root, {"Band"});
  band->SetAnchors({0.25f, 0}, {0.75f, 1});
  band->SetSizeDelta({-10, 20});
  const Handle<RectTransform> inner = widgets::AddRect(*band, {"Inner"});
  inner->SetAnchors({0, 0.5f}, {0.5f, 0.5f});
  inner->SetSizeDelta({4, 30});
  // The root is 400 wide and the band takes 0.75 - 0.25 = half of it, 200, less 10, which makes
  // 190. Half of that is 95, and 4 more make the inner one's 99. On an axis where the anchors meet
  // the parent adds nothing, so the inner height is the 30 alone.
  EXPECT_EQ(U::GetWidth(*band), 190);
  EXPECT_EQ(U::GetHeight(*band), 320);
  EXPECT_EQ(U::GetWidthOrHeight(*inner, 0), 99);
  EXPECT_EQ(U::GetHeight(*inner), 30);
  // This one gives the size delta by itself, without the parent's share; the next takes the
  // parent's width, 190, from the caller.
  EXPECT_EQ(U::_GetWidthOrHeight(*inner, 0), 4);
  EXPECT_EQ(U::GetAnchoredSize(*inner, 190, 0), 99);
  EXPECT_THROW(U::GetWidthOrHeight(*inner, 2), RangeFailure);

  std::vector<Vec2> sizes;
  EXPECT_THAT(U::GetSizeList(inner, root, sizes), testing::ElementsAre(inner, band, root));
  EXPECT_THAT(sizes, testing::ElementsAre(Vec2(99, 30), Vec2(190, 320), Vec2(400, 300)));
  EXPECT_THROW(U::GetSizeList(inner, nullptr, sizes), NullFailure);

  const Handle<RectTransform> child = widgets::AddRect(*root, {"Child", {}, {100, 50}});
  EXPECT_EQ(U::CalcPivotLocalAxisPosFactor(*child, 100, 0), 0);
  child->SetLocalPosition({30, -40, 0});
  EXPECT_EQ(U::DistanceFromParent(*child, *root), Vec2(30, -40));
  // The pivot moves to the upper left corner, and the position is set again so that the pivot
  // stands at (30, -40). The centre is then half a size away: 30 + 50 = 80 across and -40 - 25 =
  // -65 on the other axis.
  child->SetPivot({0, 1});
  child->SetLocalPosition({30, -40, 0});
  EXPECT_EQ(U::CalcPivotLocalAxisPosFactor(*child, 50, 1), -25);
  EXPECT_EQ(U::DistanceFromParent(*child, *root), Vec2(80, -65));
}

TEST_F(WidgetsTest, ListItemsGrowByTheirClosenessToTheMarker) {
  const Handle<SceneObject> holder = SceneObject::Create("List");
  const auto list = holder->AddComponent<EffectContent>();
  list->mid = SceneObject::Create("Mid", holder->GetTransform())->GetTransform();
  list->effects = {{.type = EffectContent::EffectType::ScaleALL, .multiple = 0.2f}};
  std::vector<Handle<SceneObject>> items;
  for (const float x : {0.0f, 50.0f, 150.0f}) {
    items.push_back(SceneObject::Create("Item", holder->GetTransform()));
    items.back()->GetTransform()->SetLocalPosition({x, 0, 0});
  }
  const auto scale = [&](size_t index) { return items[index]->GetTransform()->LocalScale().x; };
  list->SetItemList(items);
  // The growth fades with the distance from the marker: the full 0.2 at 0, half of it at 50 and
  // nothing at 150.
  EXPECT_FLOAT_EQ(scale(0), 1.2f);
  EXPECT_FLOAT_EQ(scale(1), 1.1f);
  EXPECT_FLOAT_EQ(scale(2), 1);

  list->smooth = 0;
  list->UpdateItemList();
  EXPECT_FLOAT_EQ(scale(1), 1) << "nothing is near without a reach";

  list->ResetItemList();
  EXPECT_EQ(items[2]->GetTransform()->LocalPosition(), Vec3(0)) << "every item takes the first one's rest pose";
}

TEST_F(WidgetsTest, SmallControlsMirrorInvertAndCapTheirValues) {
  const auto slider = Add<SliderReverse>();
  slider->SetMaxValue(10);
  slider->SetValue(2.5f);
  // Reading mirrors the value: 2.5 of 10 is 0.25, given as 1 - 0.25 = 0.75. Writing 0.75 goes
  // straight to 7.5.
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.75f);
  slider->SetNormalizedValue(0.75f);
  EXPECT_FLOAT_EQ(slider->Value(), 7.5f) << "the setter does not mirror";
  MoveData move;
  for (const auto& [direction, value] : {std::pair{MoveDirection::Left, 8.5f}, {MoveDirection::Right, 7.5f}}) {
    move.direction = direction;
    slider->OnMove(move);
    EXPECT_FLOAT_EQ(slider->Value(), value) << "a step is a tenth of the range, and left raises the value";
  }

  const Handle<SceneObject> target = SceneObject::Create("Target");
  // The holder sleeps until its fields are set, because the toggle applies its default when it
  // wakes.
  const Handle<SceneObject> holder = SceneObject::CreateDormant();
  const auto toggle = holder->AddComponent<UIToggleEnable>();
  toggle->target = target;
  toggle->defaultValue = toggle->reverseValue = true;
  holder->Wake();
  EXPECT_TRUE(target->ActiveSelf()) << "the default is not inverted";
  // From here the inversion counts: applying true hides the target, and the value reads back as
  // the target's state, false.
  toggle->SetApplyValue(true);
  EXPECT_FALSE(target->ActiveSelf());
  EXPECT_FALSE(toggle->ApplyValue());

  const auto label = widgets::AddLabel(*canvas, {"Wide", {}, {10, 10}}, "A line that is far wider than the cap", 40);
  const auto fitter = label->GetSceneObject()->AddComponent<ContentSizeFitterEx>();
  fitter->SetHorizontalFit(FitMode::PreferredSize);
  const float preferred = label->Measure(kHorizontal).preferred;
  ASSERT_GT(preferred, 300);
  const auto width = [&] {
    Step();
    return label->GetTransform().As<RectTransform>()->SizeDelta().x;
  };
  fitter->SetMaxWidth(300);
  EXPECT_EQ(width(), 300);
  // 0 takes the cap away instead of making the label empty.
  fitter->SetMaxWidth(0);
  EXPECT_EQ(width(), preferred);
  fitter->SetMaxWidth(300);
  fitter->SetHorizontalFit(FitMode::MinSize);
  EXPECT_EQ(width(), label->Measure(kHorizontal).min) << "the cap is only for preferred sizes";
}

TEST_F(WidgetsTest, TheUISpaceKeepsItsWidthAndTimesReadAsMinutes) {
  // The width stays 1920 units: 2340 by 1080 gives 1080 * 1920 / 2340 = 886.15. For 1024 by 768
  // the same sum gives 1440, but the height goes no further than 1080.
  for (const auto& [width, height, uiHeight] :
       {std::tuple{1920, 1080, 1080.0f}, {2340, 1080, 886.15f}, {1024, 768, 1080.0f}}) {
    Screen::SetResolution(width, height);
    EXPECT_NEAR(UIUtility::UIHeight(), uiHeight, 0.01f) << width;
    EXPECT_TRUE(Approximately(UIUtility::ScreenToUI(Screen::Size() / 2.0f), Vec2(0, 0)));
    const Vec2 back = UIUtility::UIToScreen(UIUtility::ScreenToUI({100, 30}));
    EXPECT_NEAR(back.x, 100, 1e-3f);
    EXPECT_NEAR(back.y, 30, 1e-3f);
  }
  // Minutes are not carried into hours, so 5999 seconds read as 99:59.
  for (const auto& [seconds, shown] : {std::pair{0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {5999, "99:59"}}) {
    EXPECT_EQ(UIUtility::Time2String(seconds), shown);
  }
}

TEST_F(WidgetsTest, AWrapBoxWrapsDriftersIntoItself) {
  const auto box = SceneObject::Create("Box")->AddComponent<MBWrapBox>();
  box->GetTransform()->SetPosition({100, 0, 0});
  box->speed = Vec3(0);
  // Offsets from the box centre, with half sizes of 10, and where they land.
  const std::pair<float, float> cases[] = {{10.5f, -9.5f}, {-10.5f, 9.5f}, {25, 5},  {-25, -5},
                                           {30, -10},      {-30, 10},      {-20, 0}, {7, 7}};
  // How far a drifter is past an edge is counted round the width of 20 and measured from the
  // opposite edge: 25 is 15 past the right, so -10 + 15 = 5. At 30 it is exactly 20 past, one
  // whole round, so it lands on the opposite edge itself, -10. The box stands at 100, which shows
  // that its own centre is used and not the origin.
  for (const auto& [offset, landing] : cases) {
    const auto drifter = SceneObject::Create("Drifter")->GetTransform();
    drifter->SetPosition({100 + offset, 0, 0});
    box->templates.push_back(drifter);
  }
  Step();
  for (size_t index = 0; index < std::size(cases); ++index)
    EXPECT_NEAR(box->templates[index]->Position().x - 100, cases[index].second, 1e-4f) << cases[index].first;
}

TEST_F(WidgetsTest, TheLotteryRemembersTheLastReportingState) {
  const auto graph = MakeRef<StateGraph>();
  GraphLayer layer;
  // Only Open has a listener that reports. Closed says nothing when it is entered, so the manager
  // goes on answering Open while the animator is in Closed.
  layer.states = {{.name = "Closed"}, {.name = "Open", .listeners = {MakeRef<LotteryBehaviour>()}}};
  graph->SetLayers({layer});
  const auto animator = SceneObject::Create()->AddComponent<StateAnimator>();
  animator->SetGraph(graph);
  LotteryManager& lottery = LotteryManager::Instance();
  lottery.Init();
  Step();
  EXPECT_FALSE(lottery.IsName(animator, "Open"));
  for (const char* state : {"Open", "Closed"}) {
    animator->Play(state);
    Step();
    EXPECT_TRUE(lottery.IsName(animator, "Open"));
  }
  // Init has now run twice, and Release follows twice. After that the manager no longer listens,
  // and Clear has emptied its memory, so playing Open leaves no trace.
  lottery.Init();
  lottery.Release();
  lottery.Release();
  lottery.Clear();
  animator->Play("Open");
  Step();
  EXPECT_FALSE(lottery.IsName(animator, "Open")) << "it no longer listens";
}

TEST_F(WidgetsTest, MaskedObjectsFollowTheirBitsNamesAndTheMasksAbove) {
  Boot();
  const auto outer = SceneObject::Create("Outer")->AddComponent<InstanceActivedByMask>();
  const auto x = SceneObject::Create("X", outer->GetTransform());
  const auto y = SceneObject::Create("Y", outer->GetTransform());
  outer->SetMasks({"a", "b", "c"});
  outer->SetItems({{x, 1}, {y, 3}});
  // 2 & 1 is 0, so X goes off; 2 & 3 is 2, so Y stays on.
  outer->SetActiveByMask(2);
  EXPECT_FALSE(x->ActiveSelf());
  EXPECT_TRUE(y->ActiveSelf());

  const Handle<SceneObject> holder = SceneObject::CreateDormant("Inner");
  const auto inner = holder->AddComponent<InstanceActivedByMask>();
  inner->SetItems({{x, 4}});
  inner->SetActiveByMask(4);
  // X now answers to two masks. The inner one allows it, 4 & 4, but the outer one is at 2 and X
  // has bit 1 there, so it stays off until the outer mask becomes 1.
  holder->GetTransform()->SetParent(outer->GetTransform());
  EXPECT_FALSE(x->ActiveSelf()) << "the outer mask forbids it";
  outer->SetActiveByMask(1);
  EXPECT_TRUE(x->ActiveSelf());
  inner->SetActiveByMask(8);
  EXPECT_FALSE(x->ActiveSelf());

  // A name's bit follows from its place: a is 1, b is 2, c is 4, so a and c give 5, and a name
  // given twice counts once. Bits without a name are left out, while 0 gives nil instead of an
  // empty list. A list longer than MaxLength is refused and the old names remain. At the end X is
  // switched on by hand, against a mask of 4 that fits neither item, for the handlers to switch
  // off.
  Lua(R"(local mask = SceneObject.Find("Outer"):GetComponent(InstanceActivedByMask)
         assert(mask:NameToMask("b") == 2 and mask:NameToMask({"a", "c"}) == 5 and mask:NameToMask({"a", "a"}) == 1)
         assert(mask:NameToMask("x") == 0 and mask:NameToMask({}) == 0)
         local names = mask:MaskToName(5)
         assert(#names == 2 and names[1] == "a" and names[2] == "c")
         assert(#mask:MaskToName(-1) == 3 and #mask:MaskToName(8) == 0 and mask:MaskToName(0) == nil)
         assert(InstanceActivedByMask.Low1Bit(40) == 3 and InstanceActivedByMask.Low1Bit(0) == 0)
         assert(InstanceActivedByMask.Low1Bit(-2147483648) == 31)
         local long = {}
         for i = 1, InstanceActivedByMask.Item.MaxLength + 1 do long[i] = "n" end
         local ok, message = pcall(function() mask.masks = long end)
         assert(not ok and message:find("Too many buttons for ButtonGroup, MaxLength:31!", 1, true), message)
         assert(#mask.masks == 3)
         mask.ActiveByMask = 4
         mask.items[1].instance:SetActive(true)
         mask:Start()
         mask:OnEnable())");
  EXPECT_FALSE(x->ActiveSelf()) << "a script ran the enable handler";
  EXPECT_FALSE(y->ActiveSelf());
}

TEST_F(WidgetsTest, AMaskHandsItsWorldRectangleToItsRenderersAndKeepsIt) {
  Boot();
  const auto mask = Add<MaskEx>({40, 20});
  mask->GetTransform()->SetLocalPosition({100, 50, 0});
  const Handle<MeshRenderer> clipped = SceneObject::Create("Spark")->AddComponent<MeshRenderer>();
  mask->MaskParticles({clipped, nullptr});
  // Corner 0 is the lower left and corner 2 the upper right, so two of the four give the bounds.
  const std::array<Vec3, 4> corners = mask->GetTransform().As<RectTransform>()->WorldCorners();
  EXPECT_EQ((std::array{mask->minX, mask->minY, mask->maxX, mask->maxY}),
            (std::array{corners[0].x, corners[0].y, corners[2].x, corners[2].y}));
  EXPECT_LT(mask->minX, mask->maxX);
  EXPECT_EQ(clipped->Properties().GetFloat("_MinX"), mask->minX);
  EXPECT_EQ(clipped->Properties().GetFloat("_MaxY"), mask->maxY);
  EXPECT_EQ(Lua<float>("return SceneObject.Find('Widget'):GetComponent(Framework.UI.MaskEx).maxX"), mask->maxX);
  // The table finds the lowest bit of every single bit and of every mix.
  for (int bit = 0; bit < 32; ++bit) {
    const auto single = static_cast<int>(1u << bit);
    EXPECT_EQ(InstanceActivedByMask::Low1Bit(single), bit);
    // The highest bit is added to make a mix whose lowest bit is still known; for bit 31 it is the
    // same number again.
    EXPECT_EQ(InstanceActivedByMask::Low1Bit(single | static_cast<int>(0x80000000u)), bit);
  }
}

TEST_F(WidgetsTest, AManifestAnswersOnlyEffectLoadersForEffectKeys) {
  const Handle<SceneObject> holder = SceneObject::CreateDormant();
  // Neither a depth component nor a label is an effect loader, so both keys exist and yet the
  // answer is empty. The items are set before the holder wakes.
  const auto manifest = holder->AddComponent<Manifest>();
  manifest->GFXItems = {{"depth", holder->AddComponent<UIRenderDepth>()}};
  manifest->StaticGFXItems = {{"static", Add<Label>()}};
  holder->Wake();
  EXPECT_FALSE(manifest->GetGFXItem("depth"));
  EXPECT_FALSE(manifest->GetGFXItem("static"));
}

// The canvas, label and button that docs/widgets.md builds from a script; clicked, a failing listener is named with its
// event and its function, logged with the script's trace, and the listeners after it still hear the click.
TEST_F(WidgetsTest, AScriptBuildsAButtonWhoseFailingListenerIsNamedAndTracedAndFailsAlone) {
  Boot({{"scripts/Init.lua", R"(Main = {}
    EventRouter.Ensure()
    local menu = SceneObject.New("Menu")
    menu.Layer = LayerNames.Find("UI")
    menu:AddComponent(Canvas)
    menu:AddComponent(CanvasScaler).referenceSize = Vec2(1280, 720)
    local title = SceneObject.New("Title", menu.Transform):AddComponent(Label)
    title.Text, title.FontSize = "<b>开始</b> <color=orange>game</color>", 32
    title.RectTransform.AnchoredPosition, title.RectTransform.Size = Vec2(0, 60), Vec2(400, 48)
    local play = SceneObject.New("Play", menu.Transform)
    play.Layer = menu.Layer
    local image = play:AddComponent(SpriteImage)
    image.RectTransform.Size = Vec2(160, 40)
    local button = play:AddComponent(Button)
    button.Target = image
    local function Blink()
      title:Blink()
    end
    button.onClick:Add(function() Blink() end)
    button.onClick:Add(function() clicks = (clicks or 0) + 1 end)
    Game.Instance:TakeOverFromLauncher())"}});
  Step();
  InputInjector::Click(Screen::Size() / 2.0f);
  Step(2);
  EXPECT_EQ(Lua<int>("return clicks"), 1);
  const std::vector<LogEntry> entries = log.Entries();
  const auto failed = std::ranges::find_if(entries, [](const LogEntry& entry) {
    return text::Contains(entry.message, "onClick listener, the function at Init.lua:19: Init.lua:17: ") &&
           text::Contains(entry.message, "Label has no member 'Blink'");
  });
  ASSERT_NE(failed, entries.end());
  EXPECT_TRUE(text::Contains(failed->stack, "stack traceback:")) << failed->stack;
  EXPECT_TRUE(text::Contains(failed->stack, "in function 'Blink'")) << failed->stack;
  EXPECT_EQ(log.TakeErrors("onClick listener"), 1);
}

TEST_F(WidgetsTest, ScriptsReachTheWrappersAndHelpers) {
  Boot();
  EXPECT_THAT(reflect::Types().UnusableMembers(),
              testing::Each(testing::Not(
                  testing::ContainsRegex("^(Framework\\.)?(UI|Tween|Manifest|Event|Text|Cull|Video|Rect)"))));
  const auto image = Add<SpriteImage>();
  image->GetTransform()->SetLocalPosition({1, 2, 3});
  UIFactory::Instance().Create(image);
  widgets::Add<SliderReverse>(*canvas, {"Reverse", {}, {100, 20}});
  // The wrapper and the image are two faces of one widget: what the script does through the
  // wrapper is read from the image afterwards. Setting x to 5 turns (1, 2, 3) into (5, 2, 0), so z
  // becomes 0. A tween of no length applies its end at once, which makes the red half transparent.
  Lua(R"(assert(UITweenGroupManager.Group3 == 3 and UITweenGroupManager.Group10 == 10)
         local delegate = EventDelegate.New()
         assert(#delegate.parameters == 0 and not pcall(function() delegate.parameters = {} end))
         local reverse = SceneObject.Find("Reverse"):GetComponent(SliderReverse)
         reverse:Rebuild(0)
         reverse:LayoutComplete()
         reverse:GraphicUpdateComplete()
         local object = SceneObject.Find("Widget")
         local wrapper = object:GetComponent(UIImage)
         wrapper:SetLocalPositionX(5)
         assert(wrapper:GetComponent("UIImage") == wrapper and wrapper:GetComponent("Nothing") == nil)
         assert(wrapper:GetComponent(UIImage) == wrapper)
         wrapper.raycastTarget = false
         ImageHelper.SetColorEx(wrapper, 1, 0, 0, 1)
         RectTransformHelper.SetRectWidth(object, 40)
         assert(RectTransformHelper.GetRectWidth(object) == 40 and RectTransformHelper.GetRectWidth(nil) == 0)
         assert(Framework.UI.UIHelper.RectTransformHelper == RectTransformHelper)
         assert(RectTransformUtils.GetWidth(object.Transform) == 40)
         local list, sizes = RectTransformUtils.GetSizeList(object.Transform, object.Transform)
         assert(#list == 1 and sizes[1].x == 40)
         assert(TweenScale.Begin(object, 0, Vec3(1, 1, 1)).cachedTransform == object.Transform)
         TweenAlpha.Begin(object, 0, 0.5)
         ImageHelper.SetFillAmountEx(wrapper, 1.5)
         ImageHelper.ClearSpriteEx(wrapper)
         assert(not pcall(function() wrapper.fillAmount = 1 end) and not pcall(function() return wrapper.sprite end))
         assert(not wrapper.HasAssignment and wrapper.canvasRenderer == wrapper.image)
         assert(wrapper:PixelAdjustPoint(Vec2(1, 2)) == Vec2(1, 2))
         assert(wrapper:GetModifiedMaterial(UIGraphic.defaultGraphicMaterial) == UIImage.defaultETC1GraphicMaterial)
         wrapper:RecalculateClipping()
         wrapper:LayoutComplete()
         wrapper:CalculateLayoutInputHorizontal())");
  EXPECT_EQ(image->FillAmount(), 1) << "kept in range";
  EXPECT_EQ(image->GetTransform()->LocalPosition(), Vec3(5, 2, 0));
  EXPECT_EQ(image->GetColor(), kRed.WithAlpha(0.5f));
  EXPECT_FALSE(image->takesPointers);
}

TEST_F(WidgetsTest, TheScriptsSurfaceGivesWhatEachEventOfAControlPassesItsListeners) {
  const std::string surface = script::ScriptSurface(reflect::Types());
  // The strings are compared with their indentation and line ends, so onClick must come straight
  // after the line of its class, and nothing may follow the bracketed arguments.
  for (std::string_view line : {"class Button : Control\n  onClick instance read-write PlainEvent ()\n",
                                "  onValueChanged instance read-write FlagEvent (bool)\n",
                                "  onLongClick instance read-write ButtonLongClickedEvent ()\n",
                                "  onShowEndCallBack instance read-write DropdownShowEndEvent (Toggle)\n",
                                "  onPointerDown instance read-write PointerEvent (PointerData)\n"}) {
    EXPECT_THAT(surface, testing::HasSubstr(line));
  }
}

}  // namespace
}  // namespace quorvel
