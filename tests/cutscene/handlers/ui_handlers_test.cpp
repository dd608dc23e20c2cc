/*
 * Drives the cutscene UI handlers against a running engine and checks what reaches labels, bars,
 * sliders, toggles and the avatar selection. The fixtures build a panel, turn it into a template,
 * destroy the original and let a cutscene actor spawn the copy, so the tests reach the panel
 * through the loaded cutscene. Behaviour is set from two sides: keys on tracks, which have to
 * exist before the cutscene is loaded, and Lua tables placed in `package.loaded`, which replace
 * the game's script modules. Time moves only as the tests step it, which makes the expected frames
 * countable. Jumps are observed through the tag left on the cinema controller. Some state is
 * static, such as the glyph library, the avatar table and the selection, so the fixtures and tests
 * clear or restore it.
 */
#include "cutscene/client/cinema_manager.h"
#include "cutscene/client/handlers/caption_handlers.h"
#include "cutscene/client/handlers/qte_handler.h"
#include "cutscene/client/handlers/skip_handlers.h"
#include "cutscene/client/proxies/cinema_ui_options.h"
#include "cutscene/client/scripting/lua_bridge.h"
#include "cutscene/plugins/actors/looks/avatar_config.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/plugin_base.h"
#include "cutscene/register.h"
#include "engine/assets/template.h"
#include "engine/base/text/text.h"
#include "engine/input/input_injector.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/canvas/canvas.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/controls/button.h"
#include "engine/widgets/controls/slider.h"
#include "engine/widgets/controls/toggle.h"
#include "engine/widgets/events/event_router.h"
#include "engine/widgets/text/label.h"
#include "graphics/cameras/game_resolution_listener.h"
#include "support/cutscene_client.h"
#include "support/engine_test.h"
#include "support/game/game_test.h"
#include "ui/tweens/tween_kinds.h"

namespace quorvel::cinema::handlers {

namespace {

using namespace plugins;
using Id = plugins::DataType;
using test::AddKey;

/// Clicks `target` through the event router and answers the tag that `controller` was sent to, if any.
std::string ClickForTag(test::EngineTest& frames, CinemaController& controller, const Handle<Transform>& target) {
  // Emptying the tag first lets an empty answer mean that this click caused no jump; otherwise the
  // tag of an earlier click would be returned again.
  controller.mTagName.clear();
  const Handle<RectTransform> rect = target->GetComponent<RectTransform>();
  // The click goes to the centre of the target's rectangle in world space, so whatever the router
  // finds on top at that point gets it. Targets must therefore not be covered there.
  InputInjector::Click(rect->PointToWorld({rect->LocalRect().Center(), 0}));
  // Injected input is handled over later frames, so the tag may be read only once the queue is
  // empty. This is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(frames.StepUntil([] { return !InputInjector::HasPending(); }));
  return controller.mTagName;
}

/// The booted sample game with a cutscene whose actor "UI" carries the cutscene's panel and its UI controllers.
class CutsceneUIHandlers : public test::GameTest {
 public:
  CutsceneUIHandlers() : GameTest({ScreenDevice::OffScreen, 64, 64}) {
    Boot({{"data/cinema/cinema_list.json", R"({"cinema_list":[]})"},
          {"data/cinema/cinema_quality_list.json", R"({"quality_list":[]})"}});
    InstallCutscenePlugins();
    CinemaUnit::SetClientRT(client);
    // 0.04 seconds a step is one frame at the 25 frames a second set below, so one engine step
    // moves the cutscene by one frame.
    Time::Drive(0.04f);
    data->mCommonData->SetFPS(25);
    data->mCommonData->SetTimeLen(1);
    // The function returns the global `texts` table itself and not a copy, so what SetText writes
    // later is seen by the next lookup.
    Lua(R"(texts = {} package.loaded["i18n.Init"] = { GetStringTable = function() return texts end })");
    // The library is static and outlives a test. Left filled, it would hand one test's glyphs to
    // the next.
    MagicRandomTextTool::RandomLetterLib().clear();

    const Handle<SceneObject> ui = SceneObject::Create("Panel");
    ui->AddComponent<CaptionController>();
    ui->AddComponent<ShowSkipButtonController>();
    ui->AddComponent<CinemaUII18NController>();
    ui->AddComponent<CinemaController>();
    // The object names from here on are part of the contract: the controllers' paths and the
    // tests' own, such as "panel_skip/qte", are resolved by them.
    const auto skip = widgets::AddRect(*widgets::AddCanvas(*ui), widgets::Slot::Filling("panel_skip"));
    widgets::AddPanel(*skip, {"rawimage_bg1", {}, {300, 10}});
    widgets::AddLabel(*widgets::AddPanel(*skip, {"rawimage_bg2", {}, {300, 10}}), {"text_description1"}, "");
    widgets::AddLabel(*widgets::AddPanel(*skip, {"rawimage_middle_caption_bg"}), {"text_middle_caption"}, "");
    widgets::AddLabel(*widgets::AddButton(*skip, {"button_skip"}, ""), {"text_skip"}, "Skip");
    const auto qte = widgets::AddRect(*skip, widgets::Slot::Filling("qte"));
    widgets::AddButton(*widgets::AddRect(*qte, widgets::Slot::Filling("image_button_bg")),
                       {"button_tame", {}, {40, 40}}, "");
    widgets::AddSlider(*widgets::AddRect(*qte, widgets::Slot::Filling("image_progressbg")), {"slider", {0, -28}});
    UIQTEContinuousClick& widget = *qte->GetSceneObject()->AddComponent<UIQTEContinuousClick>();
    // A band is a lower speed, an upper speed, the tag to jump to and a frame. A speed of 5
    // belongs to "fast", and a new speed machine starts in the first band.
    widget.buttonSpeedConfigs = {{0, 3, "slow", 0}, {3, 100, "fast", 0}};
    // 0.5 and 0.5005 lie close together on purpose: a bar at 0.5 has to match the first and not
    // the second, which pins down how wide the match may be.
    widget.sliderConfigs = {{1, "full", 0}, {0.5f, "half", 0}, {0.5005f, "near half", 0}};
    // The bubble sizes itself by the UI camera.
    if (!SceneObject::Find("UICamera")) SceneObject::Create("UICamera")->AddComponent<Camera>();
    const Handle<SceneObject> talk = SceneObject::Create("Talk", ui->GetTransform());
    talk->AddComponent<ChatBubbleController>();
    const auto bubble = widgets::AddRect(*widgets::AddCanvas(*talk), widgets::Slot::Filling("obj_temp"));
    widgets::AddLabel(*widgets::AddPanel(*bubble, {"image_bubble"}), {"text_bubble"}, "");
    // The template has to be taken while the panel still exists. The original is destroyed right
    // after, so that searches and clicks cannot meet a second panel beside the spawned one.
    client->assets.Set("ui", Template::From(*ui));
    DestroyNow(ui);
    test::AddActor(*data, "UI", "ui");
  }
  /// The scripts' text of `key`; none when `text` is.
  void SetText(const std::string& key, std::optional<std::string> text) {
    // Long brackets keep backslashes as they are, so a text holding a backslash and an "n" reaches
    // the table as two characters. The space in `texts[ [` is needed, as `[[` would open a string
    // of its own. A key or text must not contain `]==]`.
    Lua(text ? fmt::format("texts[ [==[{}]==] ] = [==[{}]==]", key, *text)
             : fmt::format("texts[ [==[{}]==] ] = nil", key));
  }

  // The path names the actor first and then the object inside it, so the track addresses a
  // component on the spawned panel.
  Ref<TrackData> Track(int typeId, std::string_view component, std::string_view member) {
    return test::AddTrack(*data, typeId, "UI/Panel", component, member);
  }

  /// Loads the cutscene, binds the handlers of the captions' row and starts playing.
  void Start() {
    // The scene is made from `data` here, so tracks and keys have to be added before Start.
    client->assets.Set("scene", test::CutsceneFile(*data));
    // A failed ASSERT leaves only this helper, and the calling test goes on. The lines after a
    // failed Start then fail as well, so the first failure is the one to read.
    ASSERT_TRUE(unit->Load("scene", nullptr));
    BindCaptionHandlers(unit, plain);
    unit->Play(true);
  }
  // One turn is an engine step followed by a cutscene update. The tests count on a key at frame n
  // having run after n + 1 turns: a key at frame 1 is checked after two, one at frame 6 after
  // eight.
  void Run(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Step();
      unit->Update(0);
    }
  }

  // Looked up anew on each call, because the panel exists only after loading, and as the spawned
  // copy rather than the object the constructor built.
  Handle<Transform> Panel() const { return unit->GetActor("UI")->Find("Panel"); }
  template <class T>
  Handle<T> On(std::string_view path) const {
    return Panel()->Find(path)->GetComponent<T>();
  }
  // 0 is the upper bar and 1 the lower one; they leave the screen in opposite directions, so the
  // tests expect opposite signs for their y.
  Handle<RectTransform> Bar(int i) const {
    return On<RectTransform>(i == 0 ? CaptionController::upBlackMarginGoName
                                    : CaptionController::downBlackMarginGoName);
  }

  std::string Click(const Handle<Transform>& target) { return ClickForTag(*this, Controller(), target); }
  CinemaController& Controller() const { return *Panel()->GetComponent<CinemaController>(); }
  Handle<Transform> Qte() const { return Panel()->Find("panel_skip/qte"); }

  // Members are created after the base class and before the constructor body, so the router is
  // already there when Boot runs.
  Handle<EventRouter> router = EventRouter::Ensure();
  Ref<test::CutsceneClient> client = MakeRef<test::CutsceneClient>();
  Ref<CinemaData> data = MakeRef<CinemaData>();
  Ref<CinemaUnit> unit = MakeRef<CinemaUnit>();
  // Takes the handlers that the binding functions hand back, in the order of binding. The caption
  // binding adds one and the skip binding another, so `plain.back()` is the handler bound last.
  std::vector<Ref<ICinemaBehaviour>> plain;
};

// Checks the bar height as a function of width and height, and the script setting that overrides
// the fixed height. No cutscene is loaded, as the function is static.
TEST_F(CutsceneUIHandlers, TheMarginHeightFollowsTheScreenAndTheConfiguration) {
  struct Case {
    int width, height;
    float expected;
  };
  // From a ratio of 1.95 upwards the height is 80. Below it the values fit (height - width / 2.2)
  // / 2: 1920x1080 gives (1080 - 872.73) / 2 = 103.64. 2000x1026 has a ratio of 1.949 and falls
  // just under the limit, while 1950x1000 sits on it and takes 80. A size of 0x0 gets the result
  // of 1920x1080 instead of dividing by zero.
  for (const Case& c : std::initializer_list<Case>{{2340, 1080, 80},
                                                   {2000, 1026, 58.45f},
                                                   {1950, 1000, 80},
                                                   {1920, 1080, 103.64f},
                                                   {0, 0, 103.64f},
                                                   {1600, 1200, 236.36f}}) {
    EXPECT_NEAR(ClientCinemaCaptionControllerAdapter::GetBlackMarginHeight(c.width, c.height), c.expected, 0.01f)
        << c.width << "x" << c.height;
  }
  struct Configured {
    std::string_view field;
    float expected;
  };
  // The field arrives as a string. One that reads as a number replaces the 80, while an empty or
  // non-numeric one leaves it. 2340x1080 is used because its ratio selects the fixed height.
  for (const Configured& c : std::initializer_list<Configured>{{"'64.5'", 64.5f}, {"''", 80}, {"'wide'", 80}}) {
    // Doubled braces are fmt's escape for single ones, so this writes a Lua table. The module is
    // replaced on each pass, which shows that the field is read per call and not kept from the
    // first.
    Lua(fmt::format("package.loaded['configs.CinemaBlackMarginConfig'] = {{ blackMarginHeight = {} }}", c.field));
    EXPECT_EQ(ClientCinemaCaptionControllerAdapter::GetBlackMarginHeight(2340, 1080), c.expected) << c.field;
  }
}

// Follows one timeline: the bars are shown at frame 1, the subtitle at 2, its clearing at 4 and
// the bars' fade-out at 6. Each block runs just past one key, so changing a Run count shifts all
// the later checks.
TEST_F(CutsceneUIHandlers, CaptionsFadeMarginsSlideAndTheSkipTextIsLocalised) {
  using C = CaptionController;
  // The script text holds a backslash and an "n", not a line break. The caption handler turns the
  // pair into a break, which the check on the subtitle relies on.
  SetText("hello", "Hello\\nthere");
  const auto margins = Track(Id::PROPERTY_CAPTION_SHOW_BLACK_MARGIN, "CaptionController", "CaptionShowBlackMargin");
  // The key keeps its default mode, which places the bars at once; the hide key below asks for a
  // fade instead, so both ways are covered.
  AddKey<EnableParamData<C::BlackMarginEvent>>(margins, 1);
  AddKey<EnableParamData<C::BlackMarginEvent>>(
      Track(Id::PROPERTY_CAPTION_HIDE_BLACK_MARGIN, "CaptionController", "CaptionHideBlackMargin"), 6)
      .param.blackMarginMode = BlackMarginMode::Fade;
  AddKey<EnableParamData<C::Event>>(Track(Id::PROPERTY_CAPTION_SHOW_TEXT, "CaptionController", "CaptionShowText"), 2)
      .param.eventName = "hello";
  AddKey<EnableParamData<C::Param>>(Track(Id::PROPERTY_CAPTION_CLEAR_TEXT, "CaptionController", "CaptionClearText"), 4);
  Start();

  // Set-up: the key itself stands for a missing skip text, the subtitle is empty, the bars are sized for the screen.
  EXPECT_EQ(On<Label>(C::skipTextGoName)->Text(), "UI_ANIMATION_TEXT_SKIP");
  EXPECT_EQ(On<Label>(C::captionTextGoName)->Text(), "");
  // On this fixture's 64x64 screen the ratio is 1, so the height is (64 - 29.09) / 2, about 17.45.
  // Asking the adapter keeps the test free of that number.
  const float height = ClientCinemaCaptionControllerAdapter::GetBlackMarginHeight(Screen::Width(), Screen::Height());
  EXPECT_EQ(Bar(0)->SizeDelta(), Vec2(300, height));
  EXPECT_EQ(Bar(1)->SizeDelta(), Vec2(300, height));

  // Shown at once: both bars active at their shown places.
  Run(2);
  EXPECT_TRUE(Bar(0)->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(Bar(0)->AnchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(Bar(1)->AnchoredPosition(), Vec2(0, 0));

  // The subtitle takes its line break and fades in from transparent; clearing fades it out and keeps the text.
  Run(1);
  const Handle<Label> caption = On<Label>(C::captionTextGoName);
  EXPECT_EQ(caption->Text(), "Hello\nthere");
  // The fade takes 0.6 seconds and has had about one step of 0.04, so the alpha is still close to
  // 0. The bound of 0.5 leaves room for a step more or less.
  EXPECT_LT(caption->GetColor().a, 0.5f);
  EXPECT_NEAR(caption->GetComponent<TweenAlpha>()->duration, 0.6f, 1e-6f);
  Run(2);
  // Clearing runs the alpha tween again with half the duration and 0 as its target. The text has
  // to stay in the label, or there would be nothing left to fade.
  EXPECT_NEAR(caption->GetComponent<TweenAlpha>()->duration, 0.3f, 1e-6f);
  EXPECT_EQ(caption->GetComponent<TweenAlpha>()->to, 0.0f);
  EXPECT_EQ(caption->Text(), "Hello\nthere");

  // Hidden with a fade: the bars slide out over 0.3 seconds and stay active.
  Run(3);
  // 0.3 seconds are seven and a half steps of 0.04, and the hide key ran at most a few steps ago.
  // The slide is therefore still under way when the resolution changes below, which that part of
  // the test requires.
  const Handle<TweenRectPosition> slide = Bar(0)->GetComponent<TweenRectPosition>();
  EXPECT_NEAR(slide->duration, 0.3f, 1e-6f);
  // Each bar moves outwards by exactly its own height, the upper one up and the lower one down, so
  // it ends just outside its shown place.
  EXPECT_EQ(slide->to, Vec3(0, height, 0));
  EXPECT_EQ(Bar(1)->GetComponent<TweenRectPosition>()->to, Vec3(0, -height, 0));
  EXPECT_TRUE(Bar(0)->GetSceneObject()->ActiveSelf());

  // A new resolution during the slide stops it and puts the bars at their final places for the new height.
  ASSERT_TRUE(slide->Enabled());
  // 2340x1080 is wide enough for the fixed height, so the new height differs from the one the
  // slide was heading for. Bars left at the old target would fail the checks below.
  Screen::SetResolution(2340, 1080);
  Step();
  // The event is raised by hand, after a step in which the screen takes the new size, so the
  // adapter reads a screen that matches the event's numbers.
  GameResolutionListener::Instance().OnGameResolutionChanged.Raise(2340, 1080);
  EXPECT_FALSE(slide->Enabled());
  const float wide = ClientCinemaCaptionControllerAdapter::GetBlackMarginHeight(Screen::Width(), Screen::Height());
  EXPECT_EQ(Bar(0)->SizeDelta().y, wide);
  EXPECT_EQ(Bar(0)->AnchoredPosition(), Vec2(0, wide));
  EXPECT_EQ(Bar(1)->AnchoredPosition(), Vec2(0, -wide));

  // After the cutscene the adapter no longer follows the screen.
  unit->Destroy();
  Step();
  // Nothing is compared here: the bars went with the cutscene, so a subscription that was still in
  // place would act on destroyed objects.
  GameResolutionListener::Instance().OnGameResolutionChanged.Raise(64, 64);
}

// Steps a reveal frame by frame. Each position shows random glyphs before its own character, and
// positions are counted in UTF-16 units, so a character outside the basic plane takes two of them.
TEST_F(CutsceneUIHandlers, TheMiddleCaptionRevealsUtf16UnitsThroughGlyphsOfTheLibraryButItsLast) {
  // Entries are code points in hex with two different separators between them. The literal is
  // split before 4E09 because a hex escape takes all the hex digits that follow, so \x8C would
  // otherwise run on into it.
  SetText(std::string(MagicRandomTextTool::kLetterKey),
          "4E00; 4E8C\xEF\xBC\x8C"
          "4E09");                      // 一, 二 and 三
  SetText("mid", "a\xF0\x9F\x98\x80");  // "a" and one character of two UTF-16 units
  const Handle<Label> label = SceneObject::Create("Middle")->AddComponent<Label>();
  // Constructing the tool fills the empty library from the text under kLetterKey, so that text has
  // to be set beforehand.
  MagicRandomTextTool tool(label);
  ASSERT_EQ(MagicRandomTextTool::RandomLetterLib().size(), 3u);

  // The text is looked up through the localisation helper here, as OnSetText takes the finished
  // text and not a key.
  tool.OnSetText(CinemaI18NHelper::Instance().LocaleCinemaI18NText("mid"));
  ASSERT_EQ(tool.StringListStatus().size(), 3u);
  // One step of both timers per frame: a position starts each frame and shows its own character five steps later.
  const std::vector<std::u16string> glyphs{u"\u4E00", u"\u4E8C"};
  std::vector<std::u16string> shown;
  // The limit of 10 ends the loop even if the reveal never reports that it is done. The expected
  // run is seven frames: the third position starts at frame 2 and settles at frame 6.
  for (int frame = 0; frame < 10 && tool.NeedUpdate(); ++frame) {
    tool.OnUpdate(0.05f);
    shown.push_back(text::ToUtf16(label->Text()));
  }
  ASSERT_EQ(shown.size(), 7u);
  for (size_t frame = 0; frame < 4; ++frame) {
    // The text grows by one unit a frame up to its three units: sizes 1, 2, 3 and 3 for frames 0
    // to 3.
    EXPECT_EQ(shown[frame].size(), frame < 3 ? frame + 1 : 3);
    // The library holds three glyphs but only the first two are accepted, because the draw leaves
    // out the last entry.
    for (const char16_t unit : shown[frame]) EXPECT_TRUE(unit == u'\u4E00' || unit == u'\u4E8C') << frame;
  }
  // The first position has shown random glyphs at frames 0 to 3 and takes its own character at
  // frame 4. The two halves of the last character follow at frames 5 and 6.
  EXPECT_EQ(shown[4].front(), u'a');
  EXPECT_EQ(label->Text(), "a\xF0\x9F\x98\x80");

  // An empty text during a reveal blanks the text only until the next glyph step.
  tool.OnSetText("xyz");
  tool.OnUpdate(0.05f);
  // An empty text clears the label but does not end the reveal of "xyz". Its next step writes two
  // units again, as the second position has started by then. OnClearText is what ends it.
  tool.OnSetText("");
  EXPECT_EQ(label->Text(), "");
  tool.OnUpdate(0.05f);
  EXPECT_EQ(text::ToUtf16(label->Text()).size(), 2u);
  tool.OnClearText();
  EXPECT_FALSE(tool.NeedUpdate());

  // Without a library, random positions are spaces.
  MagicRandomTextTool::RandomLetterLib().clear();
  // The text has to go as well as the library, since the constructor of the next tool would fill
  // the library from it again.
  SetText(std::string(MagicRandomTextTool::kLetterKey), std::nullopt);
  MagicRandomTextTool bare(label);
  bare.OnSetText("q");
  bare.OnUpdate(0.05f);
  EXPECT_EQ(label->Text(), " ");
  // Exactly four hex digits are taken after a backslash and either case of "u", so the "z" stays
  // as it is. With just two digits the sequence is not converted and comes back unchanged.
  EXPECT_EQ(MagicRandomTextTool::DeUnicode("\\u4e00-\\U4E8Cz\\u12"), "\xE4\xB8\x80-\xE4\xBA\x8Cz\\u12");
}

// A number may come as a string or as a number. One that cannot be read leaves the built-in value,
// here 4 for the count, which matches the four random glyphs a position shows in the reveal test.
TEST_F(CutsceneUIHandlers, TheToolReadsItsTimingsFromTheConfiguration) {
  Lua("package.loaded['configs.CinemaBlackMarginConfig'] = { RANDOM_CHAR_TIME_INTERVAL = '0.1', "
      "ADJACENT_CHAR_TIME_INTERVAL = 0.2, RANDOMCOUNT = 'many' }");
  const MagicRandomTextTool tool(nullptr);
  EXPECT_FLOAT_EQ(tool.RandomCharTimeInterval(), 0.1f);
  EXPECT_FLOAT_EQ(tool.AdjacentCharTimeInterval(), 0.2f);
  EXPECT_EQ(tool.RandomCount(), 4);
}

// Covers the bubble adapter on its own first and then through a played key, followed by the
// localisation handler that the caption binding returns.
TEST_F(CutsceneUIHandlers, BubblesTakeTheirTextWithoutLineBreaksAndTheUIItsTexts) {
  SetText("hi", "Hi\\nyou");
  ClientCinemaChatBubbleControllerAdapter bubble;
  const Handle<Label> label = SceneObject::Create("Bubble")->AddComponent<Label>();
  // The action runs as part of being set: the label is in place and the error for the null
  // instance is logged before the next statement.
  bubble.SetInitAdapterAction([&] {
    bubble.SetTextChatBubble(label);
    bubble.SetAugioInstance(nullptr);
  });
  // Taking the errors also removes them from the log, which the later check for no errors at all
  // depends on.
  EXPECT_EQ(log.TakeErrors("AugioInstance value is null"), 1);
  bubble.OnSetChatBubbleTextWithAudio("hi", "");
  // Unlike the subtitle, a bubble keeps the backslash and the "n" as two characters.
  EXPECT_EQ(label->Text(), "Hi\\nyou");
  bubble.Destroy();
  // After Destroy the adapter ignores a new text, so the label still shows the one from before.
  bubble.OnSetChatBubbleTextWithAudio("other", "");
  EXPECT_EQ(label->Text(), "Hi\\nyou");
  // The index counts from 1 and includes the upper end, as a Lua list does. The draw is random, so
  // twenty of them only sample the range; an empty list yields 1.
  for (int i = 0; i < 20; ++i) {
    const int index = ClientCinemaChatBubbleControllerAdapter::_GetRandomIndex(3);
    EXPECT_TRUE(index >= 1 && index <= 3) << index;
  }
  EXPECT_EQ(ClientCinemaChatBubbleControllerAdapter::_GetRandomIndex(0), 1);

  // Played: the bubble's key reaches the adapter that the binding installed.
  const auto shows = test::AddTrack(*data, Id::PROPERTY_CHAT_BUBBLE_SHOW_TEXT, "UI/Panel/Talk", "ChatBubbleController",
                                    "ChatBubbleShowText");
  // With a single name in the list the random choice has one outcome, which makes the expected
  // text certain.
  test::AddKey<ChatBubbleShowTextParamData>(shows, 1).param.randomEventNames->push_back("hi");
  // The cutscene UI's localisation handler is bound per controller and leaves it at unbinding.
  Start();
  Run(3);
  EXPECT_EQ(Panel()->Find("Talk/obj_temp/image_bubble/text_bubble")->GetComponent<Label>()->Text(), "Hi\\nyou");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(log.TakeErrors(), 0);
  CinemaUII18NController& ui = *Panel()->GetComponent<CinemaUII18NController>();
  // The handler adds itself to the controller's event when it is bound and takes itself off in
  // Destroy, so the count goes from 1 to 0.
  EXPECT_EQ(ui.OnInitCinemaUII18N.Count(), 1u);
  plain.front()->Destroy();
  EXPECT_EQ(ui.OnInitCinemaUII18N.Count(), 0u);
}

// Exercises the speed machine without a widget. A change of band needs more than ten taps in a row
// on the same side of the current band, so the cases sit on either side of that limit.
TEST_F(CutsceneUIHandlers, TheSpeedMachineSwitchesAfterElevenTapsOutsideItsBand) {
  using Config = UIQTEContinuousClick::ButtonSpeedConfig;
  // Each case: the speeds tapped in order, and the band current afterwards.
  struct Case {
    std::string_view name;
    std::vector<float> speeds;
    // An index into States(), which keeps the order of the configured bands.
    int band;
  };
  // Joins `count` equal speeds and a tail. Nested calls build longer runs: the third case is ten
  // taps at 5, one at 1 and ten more at 5, so neither run reaches eleven.
  const auto repeat = [](float speed, int count, std::vector<float> tail = {}) {
    std::vector<float> speeds(count, speed);
    speeds.insert(speeds.end(), tail.begin(), tail.end());
    return speeds;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"ten faster taps stay", repeat(5, 10), 0},
           {"the eleventh switches", repeat(5, 11), 1},
           {"a tap inside starts again", repeat(5, 10, repeat(1, 1, repeat(5, 10))), 0},
           {"a slower tap resets the faster count", repeat(5, 10, {-1, 5}), 0},
           {"no band holds the speed", repeat(500, 11), 0},
       }) {
    // Each case gets a fresh machine, as the counts of slower and faster taps carry over from one
    // event to the next. The -1 lies below the first band and so counts as slower, which sets the
    // faster count back to zero.
    ButtonSpeedFSM machine({Config{0, 3, "slow", 1}, Config{3, 100, "fast", 2}});
    for (const float speed : c.speeds) machine.OnEvent(speed);
    EXPECT_EQ(machine.CrtButtonSpeedState(), machine.States()[c.band]) << c.name;
  }
  // Eleven taps at 500 give a single error: the search for a fitting band starts only at the
  // eleventh, finds none and leaves the machine in its band.
  EXPECT_EQ(log.TakeErrors("buttonSpeed is==500"), 1);

  // No tap for two seconds in the fast band goes back to rest and jumps once; at rest nothing fires.
  ButtonSpeedFSM machine({Config{0, 3, "slow", 1}, Config{3, 100, "fast", 2}});
  std::vector<std::string> jumps;
  machine.GoToCinema.Add(unit.Get(), [&](const std::string& tag, int) { jumps.push_back(tag); });
  for (int i = 0; i < 11; ++i) machine.OnEvent(10);
  ASSERT_EQ(machine.CrtButtonSpeedState(), machine.States()[1]);
  // A hundred ticks of 0.05 are five seconds, well past the two after which the machine goes back.
  // The rest of the time shows that the return happens once and that resting does not jump again.
  for (int i = 0; i < 100; ++i) machine.Tick(0.05f);
  EXPECT_EQ(machine.CrtButtonSpeedState(), machine.States()[0]);
  // The tag is that of the band returned to, not of the fast band that was left.
  EXPECT_EQ(jumps, std::vector<std::string>{"slow"});

  // Without bands there is no state, and taps and ticks change nothing.
  ButtonSpeedFSM empty({});
  // Neither call may look up a band here, as the list of states is empty.
  empty.OnEvent(4);
  empty.Tick(5);
  EXPECT_FALSE(empty.CrtButtonSpeedState());
}

TEST_F(CutsceneUIHandlers, BarPositionsJumpOnceAndTheCellsComeFromThePetEggTemplate) {
  // `egg` is a global so that the test can change it later. Its fields mix a numeric string, a
  // number and an empty string: the first two are read as numbers, and the empty one leaves the
  // built-in decrease speed of 2.
  Lua(R"(
    egg = { default_init_cell_count = "20", total_cell_count = 40, cell_decrease_speed = "" }
    local pets = { GetTamePetEggTemplate = function(self) return egg end }
    package.loaded["GamePlay.HostSubSystem.SubSystemManager"] = { getPetManager = function(self) return pets end }
  )");
  Start();
  BindQTEHandlers(unit, plain);
  // The binding returns the general handler type, while the checks need the cell counts of the
  // concrete one. The bar's first value follows from them: 20 of 40 cells is 0.5.
  const auto qte = Ref<QTEContinuousClickBehaviour>(dynamic_cast<QTEContinuousClickBehaviour*>(plain.back().Get()));
  EXPECT_EQ(qte->_GetCrtCellCount(), 20.0f);
  EXPECT_EQ(qte->TotalCellCount(), 40.0f);
  EXPECT_EQ(qte->CellDecreaseSpeed(), 2.0f);
  const Handle<Slider> slider = Qte()->Find("image_progressbg/slider")->GetComponent<Slider>();
  // The bar showed 0.5 at binding: the first matching position fires, the one a hair above does not.
  EXPECT_EQ(slider->Value(), 0.5f);

  // Draining moves the bar; a reset brings it back to 0.5, which jumps again.
  Run(5);
  EXPECT_LT(slider->Value(), 0.5f);
  // Draining may have left a tag behind. Cleared here, the "half" below can only come from the
  // reset, which switching the object off triggers.
  Controller().mTagName.clear();
  Qte()->GetSceneObject()->SetActive(false);
  EXPECT_EQ(Controller().mTagName, "half");

  // A full bar fires once and not again while it stays full.
  qte->_ChangeCellCount(100);
  // Cleared once more after the cell count has changed, so that the tag checked next belongs to
  // the slider's own move to 1.
  Controller().mTagName.clear();
  slider->SetValue(1);
  EXPECT_EQ(Controller().mTagName, "full");
  // The position at 1 has already fired, and setting the same value again is no new arrival, so
  // the tag has to stay empty.
  Controller().mTagName.clear();
  slider->SetValue(1);
  EXPECT_EQ(Controller().mTagName, "");

  // A template value that is no number keeps the built-in one, and the widget still gets its speed machine.
  Lua("egg.total_cell_count = 'lots'");
  const Handle<UIQTEContinuousClick> widget = Qte()->GetComponent<UIQTEContinuousClick>();
  // Made directly instead of through the binding, because the template is read when the handler is
  // constructed and the changed `egg` is only seen by a new one.
  const auto lenient = MakeRef<QTEContinuousClickBehaviour>(widget, false);
  EXPECT_EQ(lenient->TotalCellCount(), 100.0f);
  // The fields are judged one by one: the unreadable total falls back to 100 while the initial
  // count keeps the template's 20.
  EXPECT_EQ(lenient->_GetCrtCellCount(), 20.0f);
  EXPECT_TRUE(lenient->SpeedMachine());
  lenient->Destroy();
  EXPECT_EQ(QTEContinuousClickBehaviour(widget, true).TotalCellCount(), 100.0f);
}

// Four keys on two tracks show and hide the skip button, each depending on whether the scripts
// report a cutscene as finished. Every question is recorded, so the test also checks which mask
// was asked for.
TEST_F(CutsceneUIHandlers, SkipKeysObeyWhatTheScriptsRememberOfFinishedCutscenes) {
  using Condition = ShowSkipButtonController::ShowSKipBtnCondition;
  using Event = ShowSkipButtonController::Event;
  // `new` returns the one global `skipManager`, so a field set on it later is seen through the
  // manager already in use. Only "seen" counts as finished, and each query leaves "id mask" in
  // `asked`.
  Lua(R"(
    asked = {}
    finished = { seen = true }
    skipManager = { getSceneStaticCinemaStatue = function(id, mask)
      asked[#asked + 1] = tostring(id) .. " " .. tostring(mask)
      return finished[id] == true
    end }
    package.loaded["GamePlay.Cinema.CinemaManager"] = { new = function() return skipManager end }
  )");
  // Drops a manager that may have been made with the real module, so that the next use loads the
  // table above. The release at the end keeps this one from reaching other tests.
  CinemaManager::Instance().Release();
  const auto shows = Track(Id::PROPERTY_SHOW_SKIP_BUTTON, "ShowSkipButtonController", "ShowSKipButton");
  const auto hides = Track(Id::PROPERTY_HIDE_SKIP_BUTTON, "ShowSkipButtonController", "HideSKipButton");
  // Frame by frame: a repeat-only key for an unfinished cutscene, a first-time key, a hide on repeat, a hide always.
  AddKey<EnableParamData<Event>>(shows, 1).param = {{true}, Condition::ANIM_PLAYED_AT_LEAST_ONCE, "fresh"};
  // "fresh" is not finished, so a condition for the first time holds and one for repeats does not.
  // That is why the key at frame 1 leaves the button hidden and this one shows it.
  AddKey<EnableParamData<Event>>(shows, 3).param = {{true}, Condition::ANIM_PLAYED_THE_FIRST_TIME, "fresh"};
  AddKey<EnableParamData<Event>>(hides, 5).param = {{true}, Condition::ANIM_PLAYED_AT_LEAST_ONCE, "fresh"};
  AddKey<EnableParamData<Event>>(hides, 7).param = {{true}, Condition::ANIM_PLAYED_AT_LEAST_ONCE, "seen"};
  Start();
  BindSkipHandlers(unit, plain);
  ASSERT_EQ(plain.size(), 2u);
  const Handle<SceneObject> button = Panel()->Find(ShowSkipButtonController::skipButtonGoName)->GetSceneObject();
  // The counts add up to 2, 4, 6 and 8 turns, each one past the keys at frames 1, 3, 5 and 7. The
  // third step stays visible because its hide key asks for a repeat of the unfinished "fresh".
  const std::vector<std::pair<int, bool>> steps{{2, false}, {2, true}, {2, true}, {2, false}};
  for (const auto& [frames, active] : steps) {
    Run(frames);
    EXPECT_EQ(button->ActiveSelf(), active) << Lua<std::string>("return table.concat(asked, '; ')");
  }
  // Without "MASK_AFTER_FINISH" the mask is 2; a set one is read as a number.
  EXPECT_EQ(Lua<std::string>("return table.concat(asked, '; ')"), "fresh 2; fresh 2; fresh 2; seen 2");
  // The mask is read from the manager at each query, so a field added now already changes the next
  // one from 2 to 5, even though it is a string.
  Lua("skipManager.MASK_AFTER_FINISH = '5'");
  EXPECT_TRUE(ShowSkipButtonBehaviour::_IsConditionFufilled(Condition::None, "any"));
  EXPECT_TRUE(ShowSkipButtonBehaviour::_IsConditionFufilled(Condition::ANIM_PLAYED_AT_LEAST_ONCE, "seen"));
  EXPECT_EQ(Lua<std::string>("return asked[#asked]"), "seen 5");

  plain.back()->Destroy();
  // Only the handler bound last is destroyed, which is the one for the skip button, and its
  // controller is left without listeners.
  EXPECT_EQ(Panel()->GetComponent<ShowSkipButtonController>()->OnShowSkipButton.Count(), 0u);
  CinemaManager::Instance().Release();
}

// Binds the two avatar handlers to loose toggles. Genders are 1 for male and 2 for female, stages
// 3 for child and 4 for mature, and the table has no entry for a male child.
TEST_F(CutsceneUIHandlers, AvatarButtonsStartAtMaleAndMatureAndChangesTakeTheDefaults) {
  using Config = LuaDatas::PlayerAvatarConfig;
  using Helper = LuaDatas::PlayerAvatarConfigHelper;
  // A copy of the static table, put back at the end of the test. An ASSERT that failed in between
  // would skip the restore, so this test keeps to EXPECT.
  const auto savedTable = Config::AvatarDict;
  Config::Clear();
  // One hair colour, one skin and one face each, which are the defaults.
  const auto avatar = [](int hair, int skin, int face) {
    // The three numbers are the default ids, and the lists below hold entries with the same ids,
    // so a default can be found in them. Distinct ids per avatar tell which combination was
    // applied.
    const Ref<Config::Avatar> made = Config::Avatar::Create(hair, skin, face);
    made->HairList.push_back(Config::HairTable::Create("hair", ""));
    made->HairList.back()->ColorList.push_back(Config::HairColorTable::Create(hair, kWhite, "hair", "head"));
    made->SkinList.push_back(Config::SkinTable::Create(skin, "skin", kWhite));
    made->SkinList.back()->FaceList.push_back(Config::FaceTable::Create(face, "face", "", "face"));
    return made;
  };
  Config::SetAvatar(1, 4, avatar(11, 12, 13));
  Config::SetAvatar(2, 3, avatar(21, 22, 23));
  Config::SetAvatar(2, 4, avatar(31, 32, 33));
  // The unused pointer is there to let the compiler deduce T, which avoids the awkward syntax for
  // naming a lambda's template argument. The null pointers passed below serve just that and are
  // not read.
  const auto toggleButton = []<class T>(std::string param, T*) {
    const Handle<SceneObject> object = SceneObject::Create(param);
    object->AddComponent<Toggle>();
    const Handle<T> button = object->AddComponent<T>();
    button->param = std::move(param);
    return button;
  };
  UICinemaGenderChangeButton* gender_ = nullptr;
  UICinemaGrowStageChangeButton* stage_ = nullptr;
  // The null at the end stands for an entry that was not filled in; binding has to pass over it.
  const std::vector<Handle<UICinemaGenderChangeButton>> genders{toggleButton("male", gender_),
                                                                toggleButton("female", gender_), nullptr};
  const std::vector<Handle<UICinemaGrowStageChangeButton>> stages{toggleButton("child", stage_),
                                                                  toggleButton("mature", stage_)};
  // Starting from female makes the move to male at binding visible; otherwise the check could pass
  // without anything having been applied.
  Helper::OnChangeGender(2);

  // The order matters for the expected error. Gender goes to 1 while the stage is still 3, a pair
  // without an avatar, which is reported once; the second handler then moves the stage to 4, where
  // male has one.
  const auto gender = MakeRef<UICinemaGenderChngedBehaviour>(nullptr, genders);
  const auto stage = MakeRef<UICinemaGrowStageChngedBehaviour>(nullptr, stages);
  // Male has no child avatar.
  EXPECT_EQ(log.TakeErrors("can not find gender[1],grow[3] avatar data:"), 1);
  EXPECT_TRUE(genders[0]->GetComponent<Toggle>()->IsOn());
  EXPECT_FALSE(genders[1]->GetComponent<Toggle>()->IsOn());
  EXPECT_FALSE(stages[0]->GetComponent<Toggle>()->IsOn());
  EXPECT_TRUE(stages[1]->GetComponent<Toggle>()->IsOn());
  EXPECT_EQ(std::tuple(Helper::SelectGenderType(), Helper::SelectGrowStageType(), Helper::SelectSkinID()),
            std::tuple(1, 4, 12));

  // Female, then child: each change applies the defaults of the new combination.
  Helper::OnChangeGender(2);
  // The stage is still mature at this point, so the defaults come from the avatar for 2 and 4,
  // whose face is 33.
  EXPECT_EQ(Helper::SelectFaceID(), 33);
  Helper::OnChangeGrowStage(3);
  EXPECT_EQ(std::tuple(Helper::SelectGenderType(), Helper::SelectGrowStageType(), Helper::SelectHairID(),
                       Helper::SelectSkinID(), Helper::SelectFaceID()),
            std::tuple(2, 3, 21, 22, 23));

  // Unbound, the selection is back at male and mature with no parts, and changes are no longer followed.
  gender->Destroy();
  // With both handlers gone the selection no longer takes defaults: the gender change below leaves
  // the skin at 0, as applying them was the handlers' work.
  stage->Destroy();
  EXPECT_EQ(std::tuple(Helper::SelectGenderType(), Helper::SelectGrowStageType(), Helper::SelectHairID(),
                       Helper::SelectSkinID(), Helper::SelectFaceID()),
            std::tuple(1, 4, 0, 0, 0));
  Helper::OnChangeGender(2);
  EXPECT_EQ(Helper::SelectSkinID(), 0);
  Helper::Reset();
  Config::AvatarDict = savedTable;
}

// Follows a script UI from creation to release, and then two controllers that must leave the
// scripts untouched.
TEST_F(CutsceneUIHandlers, AScriptUIIsMadeFromItsModuleAndRegisteredWhileTheCutsceneLives) {
  // The tables write each call into `uiCalls` in order, which lets one string check both which
  // calls came and their sequence.
  Lua(R"(
    uiCalls = {}
    local function note(text) uiCalls[#uiCalls + 1] = text end
    package.loaded["UI.Cinema.story_opening"] = { new = function(object, manifest)
      local ui = { name = object.Name }
      function ui.release(self) note("release " .. self.name) end
      return ui
    end }
    package.loaded["GamePlay.Cinema.Handler.CinemaPluginHandlerCSBridge"] = {
      add = function(ui) note("add " .. ui.name) end, remove = function(ui) note("remove " .. ui.name) end }
  )");
  // The name and the flag are set before a handler exists, since the handler acts on them while it
  // is being constructed.
  const auto makeUI = [](std::string name, bool connect) {
    const Handle<UICinemaController> ui = SceneObject::Create("Story")->AddComponent<UICinemaController>();
    ui->uiName = std::move(name);
    ui->connectLuaScript = connect;
    return ui;
  };
  const Handle<UICinemaController> ui = makeUI("story.opening", true);
  const auto handler = MakeRef<UICinemaControllerBehaviour>(ui);
  // The dot becomes an underscore, and the result is written back to the controller. It is the
  // last part of the module's name, where a dot would separate another level.
  EXPECT_EQ(ui->uiName, "story_opening");
  EXPECT_TRUE(handler->UILuaTable());
  handler->Destroy();
  // The UI leaves the bridge before it is released, so the bridge does not hold a released table
  // in between.
  EXPECT_EQ(Lua<std::string>("return table.concat(uiCalls, '; ')"), "add Story; remove Story; release Story");

  // Without a script connection, or without a module, nothing is loaded or registered.
  const Handle<UICinemaController> off = makeUI("story.opening", false);
  EXPECT_FALSE(MakeRef<UICinemaControllerBehaviour>(off)->UILuaTable());
  // With the script connection off, the name keeps its dot, as it is not turned into a module
  // name.
  EXPECT_EQ(off->uiName, "story.opening");
  EXPECT_FALSE(MakeRef<UICinemaControllerBehaviour>(makeUI("none", true))->UILuaTable());
  // Still the three calls of the first controller: add, remove and release.
  EXPECT_EQ(Lua<int>("return #uiCalls"), 3);
}

/// The engine alone, without the game's screens, so that taps reach the widget through the event router; the
/// handler takes the built-in cell values, as there are no scripts.
class CutsceneQTEClicks : public test::CutsceneTest {
 public:
  // The client, the data and the unit come from the base class here. Components are fetched by
  // path from the spawned panel, as in the other fixture, but the widget sits directly under it.
  CutsceneQTEClicks() : CutsceneTest(1, 0.04f) {
    const Handle<SceneObject> ui = SceneObject::Create("Panel");
    ui->AddComponent<CinemaController>();
    const auto qte = widgets::AddRect(*widgets::AddCanvas(*ui), widgets::Slot::Filling("qte"));
    widgets::AddButton(*widgets::AddRect(*qte, widgets::Slot::Filling("image_button_bg")),
                       {"button_tame", {}, {40, 40}}, "");
    widgets::AddSlider(*widgets::AddRect(*qte, widgets::Slot::Filling("image_progressbg")), {"slider", {0, -60}});
    UIQTEContinuousClick& widget = *qte->GetSceneObject()->AddComponent<UIQTEContinuousClick>();
    // No bar positions are configured, so a moving bar cannot jump and the tags in this fixture
    // come from taps alone.
    widget.buttonSpeedConfigs = {{0, 3, "slow", 0}, {3, 100, "fast", 0}};
    client->assets.Set("ui", Template::From(*ui));
    DestroyNow(ui);
    test::AddActor(*data, "UI", "ui");
  }
  void Start() {
    client->assets.Set("scene", test::CutsceneFile(*data));
    ASSERT_TRUE(unit->Load("scene", nullptr));
    unit->Play(true);
    BindQTEHandlers(unit, plain);
  }
  Handle<Transform> Panel() const { return unit->GetActor("UI")->Find("Panel"); }
  CinemaController& Controller() const { return *Panel()->GetComponent<CinemaController>(); }
  Handle<Transform> Qte() const { return Panel()->Find("qte"); }
  std::string Click(const Handle<Transform>& target) { return ClickForTag(*this, Controller(), target); }

  Handle<EventRouter> router = EventRouter::Ensure();
  std::vector<Ref<ICinemaBehaviour>> plain;
};

TEST_F(CutsceneQTEClicks, RealTapsFillTheBarAndJumpByTheirSpeed) {
  Start();
  ASSERT_EQ(plain.size(), 1u);
  const auto qte = Ref<QTEContinuousClickBehaviour>(dynamic_cast<QTEContinuousClickBehaviour*>(plain.back().Get()));
  const Handle<Slider> slider = Qte()->Find("image_progressbg/slider")->GetComponent<Slider>();
  // Without scripts the handler starts with 50 of its built-in 100 cells, which gives the 0.5 here
  // and the bound of 50 further down.
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f);

  // Every tap jumps to the current band's tag; taps a few frames apart are fast, and the eleventh switches.
  const Handle<Transform> button = Qte()->Find("image_button_bg/button_tame");
  std::vector<std::string> tags;
  // Click steps frames until its input is used up, so time passes between taps and the speed is
  // that of real input. It also clears the tag, so each entry belongs to its own tap.
  for (int i = 0; i < 12; ++i) tags.push_back(Click(button));
  EXPECT_EQ(tags, (std::vector<std::string>{"slow", "slow", "slow", "slow", "slow", "slow", "slow", "slow", "slow",
                                            "slow", "fast", "fast"}));
  // The taps have to add more cells than draining takes away in the frames between them.
  EXPECT_GT(qte->_GetCrtCellCount(), 50.0f);

  // Two taps in one frame are infinitely fast, which no band holds.
  const Handle<Button> tame = button->GetComponent<Button>();
  Controller().mTagName.clear();
  // Raised directly and without a step in between, so no time lies between the two taps. The
  // machine has to stay in its band and still jump to that band's tag.
  tame->onClick->Raise();
  tame->onClick->Raise();
  EXPECT_EQ(Controller().mTagName, "fast");

  // Unbound, the widget's button and bar no longer reach the handler.
  plain.back()->Destroy();
  // Destroying the handler has to remove both of its listeners, as the button and the slider live
  // on with the panel.
  EXPECT_EQ(tame->onClick->Count(), 0);
  EXPECT_EQ(slider->onValueChanged->Count(), 0);
}

/// The cutscene's panel carries its own UI controller with avatar options in the corners of the screen, and one
/// option off the UI.
class CutsceneUIOptions : public CutsceneQTEClicks {
 public:
  // The type descriptions are kept for the whole process, so they are added only if an earlier
  // test has not done so. They have to be there before the panel is turned into a template below.
  CutsceneUIOptions() {
    if (!reflect::TypeOf<UICinemaController>().IsDescribed()) DescribeCinemaUIOptions(reflect::Types());
    using Config = LuaDatas::PlayerAvatarConfig;
    // The destructor puts the table back, so it is restored even when an ASSERT ends a test early.
    savedTable = Config::AvatarDict;
    Config::Clear();
    // `skins` set to false yields an avatar with one hair colour and no skins or faces. Female
    // with stage 3 is made this way, for the case in which a random choice has nothing to draw
    // from.
    const auto avatar = [](int hair, int skin, int face, bool skins) {
      const Ref<Config::Avatar> made = Config::Avatar::Create(hair, skin, face);
      made->HairList.push_back(Config::HairTable::Create("hair", ""));
      made->HairList.back()->ColorList.push_back(Config::HairColorTable::Create(hair, kWhite, "hair", "head"));
      if (!skins) return made;
      made->SkinList.push_back(Config::SkinTable::Create(skin, "skin", kWhite));
      made->SkinList.back()->FaceList.push_back(Config::FaceTable::Create(face, "face", "", "face"));
      return made;
    };
    Config::SetAvatar(1, 3, avatar(1, 2, 3, true));
    Config::SetAvatar(1, 4, avatar(11, 12, 13, true));
    Config::SetAvatar(2, 3, avatar(21, 22, 23, false));
    Config::SetAvatar(2, 4, avatar(31, 32, 33, true));

    // Extends the panel of the base fixture by spawning its template, adding the options and
    // storing the result under the same name. The actor refers to the asset by name, so `data`
    // needs no change.
    const Ref<Template> old(dynamic_cast<Template*>(client->assets.GetOr("ui").Get()));
    const Handle<SceneObject> ui = old->Spawn();
    ui->AddComponent<UICinemaController>();
    // The options sit at 24 above or below the centre, outside the 40x40 tap button that reaches
    // 20 in each direction. A click on an option's centre therefore does not land on that button.
    const auto options = widgets::AddRect(*ui->GetComponent<Canvas>(), widgets::Slot::Filling("avatar"));
    const auto male = widgets::AddToggle(*options, {"male", {-24, 24}, {12, 12}}, "");
    // Switched on before its option is attached, so the option finds a toggle that is already on
    // when the cutscene starts.
    male->SetOn(true);
    Option<UICinemaGenderChangeButton>(*male, "male", "boy");
    Option<UICinemaGenderChangeButton>(*widgets::AddToggle(*options, {"female", {-8, 24}, {12, 12}}, ""), "female",
                                       "girl");
    Option<UICinemaGenderChangeButton>(*widgets::AddButton(*options, {"other", {8, 24}, {12, 12}}, ""), "other",
                                       "same");
    // The tag given here must not survive: the grow stage option puts in one that depends on the
    // gender, which the test shows as "nv" or "nan".
    Option<UICinemaGrowStageChangeButton>(*widgets::AddButton(*options, {"teen", {24, 24}, {12, 12}}, ""), "teen",
                                          "kept?");
    Option<UICinemaAvatarRandomButton>(*widgets::AddButton(*options, {"random", {-24, -24}, {12, 12}}, ""), "",
                                       "rolled");
    // Not a UI element: inert.
    SceneObject::Create("plain", options->GetTransform())->AddComponent<UICinemaAvatarRandomButton>()->AutoExecute =
        true;
    client->assets.Set("ui", Template::From(*ui));
    DestroyNow(ui);
  }
  ~CutsceneUIOptions() override {
    LuaDatas::PlayerAvatarConfigHelper::Reset();
    LuaDatas::PlayerAvatarConfig::AvatarDict = savedTable;
  }
  template <class T>
  static void Option(const Component& on, std::string param, std::string tag) {
    // The option goes onto the same object as the toggle or button, as it works through the widget
    // beside it.
    const Handle<T> option = on.GetSceneObject()->AddComponent<T>();
    option->AutoExecute = true;
    option->param = std::move(param);
    option->GotoTag = std::move(tag);
  }
  std::string ClickAt(std::string_view path) { return Click(Panel()->Find(fmt::format("avatar/{}", path))); }
  UICinemaController& UI() const { return *Panel()->GetComponent<UICinemaController>(); }

  OrderedMap<int, OrderedMap<int, Ref<LuaDatas::PlayerAvatarConfig::Avatar>>> savedTable;
};

// Loads the cutscene without the tap handler, checks what the controller has collected and then
// clicks through the options. The order of clicks matters, as each one builds on the toggles and
// the selection left by the one before.
TEST_F(CutsceneUIOptions, TheControllerRegistersItsOptionsByExactClassAndRealClicksChangeTheAvatarAndJump) {
  using Helper = LuaDatas::PlayerAvatarConfigHelper;
  Helper::OnChangeGender(2);
  client->assets.Set("scene", test::CutsceneFile(*data));
  ASSERT_TRUE(unit->Load("scene", nullptr));
  unit->Play(true);
  Step();
  unit->Update(0);

  // The male toggle was on: its choice became the selection without a jump.
  EXPECT_EQ(Helper::SelectGenderType(), 1);
  EXPECT_EQ(log.TakeErrors("只有ui才能挂UICinemaOpt组件"), 1);
  EXPECT_EQ(UI().uiName, "Panel");
  EXPECT_TRUE(UI().Canvas());
  std::vector<Handle<UICinemaGenderChangeButton>> genders;
  ASSERT_TRUE(UI().TryGetUIOpts(genders));
  // The list keeps the order in which the options stand in the panel: male, female, other. Asking
  // for a single option yields the first of them.
  ASSERT_EQ(genders.size(), 3u);
  EXPECT_EQ(genders[0]->param, "male");
  EXPECT_EQ(genders[2]->param, "other");
  Handle<UICinemaGenderChangeButton> first;
  EXPECT_TRUE(UI().TryGetUIOpt(first));
  EXPECT_EQ(first, genders[0]);
  // The options derive from this type, yet none is found for it, because the lookup compares exact
  // classes.
  Handle<UICinemaEventSender> base;
  EXPECT_FALSE(UI().TryGetUIOpt(base));
  std::vector<Handle<UICinemaAvatarRandomButton>> randoms;
  ASSERT_TRUE(UI().TryGetUIOpts(randoms));
  EXPECT_EQ(randoms.size(), 2u);
  // The option off the UI is registered like the other one but has no event holder, so clicks
  // cannot reach it.
  EXPECT_FALSE(randoms[1]->EventHolder());
  int clicked = 0;
  // Kept in a variable because the same callback has to be removed at the end. It refers to the
  // local `clicked`, which goes out of scope before the fixture lets go of the panel.
  const auto count = [&clicked](Handle<UICinemaEventSender>) { ++clicked; };
  genders[1]->OnClickItem.Add(count);

  EXPECT_EQ(ClickAt("female"), "girl");
  EXPECT_EQ(Helper::SelectGenderType(), 2);
  EXPECT_EQ(clicked, 1);
  // Switched off, the toggle neither jumps nor reports.
  EXPECT_EQ(ClickAt("female"), "");
  EXPECT_EQ(clicked, 1);
  // An unknown gender changes nothing but still jumps.
  EXPECT_EQ(ClickAt("other"), "same");
  EXPECT_EQ(Helper::SelectGenderType(), 2);
  // The grow stage's tag follows the gender, whatever it held.
  EXPECT_EQ(ClickAt("teen"), "nv");
  // The stage changes together with the jump: "teen" selects 3, the value used for child
  // elsewhere.
  EXPECT_EQ(Helper::SelectGrowStageType(), 3);
  // The male toggle was still on: the first click turns it off.
  EXPECT_EQ(ClickAt("male"), "");
  // The toggles are not linked: switching female on left male on, so the second click is the one
  // that turns it on and selects it.
  EXPECT_EQ(ClickAt("male"), "boy");
  EXPECT_EQ(ClickAt("teen"), "nan");

  // Female and teen has no skins: the hair colour is drawn, skin and face stay.
  Helper::OnChangeGender(2);
  // No gender or stage handlers are bound in this fixture, so a change of gender leaves the parts
  // at 0 instead of taking defaults.
  EXPECT_EQ(std::tuple(Helper::SelectHairID(), Helper::SelectSkinID(), Helper::SelectFaceID()), std::tuple(0, 0, 0));
  EXPECT_EQ(ClickAt("random"), "rolled");
  // There is one hair colour to draw from, which makes the random result certain. The same holds
  // below for the avatar with stage 4, where the skin and the face are drawn as well.
  EXPECT_EQ(std::tuple(Helper::SelectHairID(), Helper::SelectSkinID(), Helper::SelectFaceID()), std::tuple(21, 0, 0));
  Helper::OnChangeGrowStage(4);
  EXPECT_EQ(ClickAt("random"), "rolled");
  EXPECT_EQ(std::tuple(Helper::SelectHairID(), Helper::SelectSkinID(), Helper::SelectFaceID()), std::tuple(31, 32, 33));
  genders[1]->OnClickItem.Remove(count);
}

TEST_F(CutsceneUIOptions, AJumpWithoutTagChangesTheFrameOnlyWhilePlayingAndWithoutControllerItIsLogged) {
  client->assets.Set("scene", test::CutsceneFile(*data));
  ASSERT_TRUE(unit->Load("scene", nullptr));
  std::vector<Handle<UICinemaAvatarRandomButton>> randoms;
  ASSERT_TRUE(UI().TryGetUIOpts(randoms));
  UICinemaOpt& option = *randoms[0];
  // With an empty tag the option uses its frame number instead, so both fields have to be set for
  // this case.
  option.GotoTag.clear();
  option.GotoFrame = 10;
  option.Execute();
  // Before Play the request is dropped and not kept for later, so playback still begins at the
  // start.
  EXPECT_EQ(unit->frame(), 0);
  unit->Play(true);
  Step();
  unit->Update(0);
  option.Execute();
  EXPECT_EQ(unit->frame(), 10);
  // The flag blocks the jump even during playback. No update runs in between, so the frame stays
  // at exactly 10.
  option.GotoEnabled = false;
  option.GotoFrame = 3;
  option.Execute();
  EXPECT_EQ(unit->frame(), 10);

  // A UI without a current router gets one named "EventSystem".
  DestroyNow(router->GetSceneObject());
  // Each Reset initialises the UI again, and each initialisation reports the option off the UI.
  // Together with the one at loading this makes the three reports counted at the end.
  UI().Reset();
  ASSERT_TRUE(EventRouter::Current());
  EXPECT_EQ(EventRouter::Current()->GetSceneObject()->Name(), "EventSystem");
  const Handle<SceneObject> made = EventRouter::Current()->GetSceneObject();
  // A router is now current, so a second Reset has to keep it and not add another.
  UI().Reset();
  EXPECT_EQ(EventRouter::Current()->GetSceneObject(), made);

  const Handle<UICinemaGenderChangeButton> loose =
      SceneObject::Create("loose")->AddComponent<UICinemaGenderChangeButton>();
  // The object stands outside any panel, so the option finds no controller; it logs that and
  // returns.
  loose->Execute();
  EXPECT_EQ(log.TakeErrors("没有找到控制器！"), 1);
  // One report of the option off the UI per initialisation.
  EXPECT_EQ(log.TakeErrors("只有ui才能挂UICinemaOpt组件"), 3);
}

TEST_F(CutsceneUIOptions, AFontNameIsReportedOnlyWhenItChanges) {
  const Handle<UICinemaFontText> text = SceneObject::Create("text")->AddComponent<UICinemaFontText>();
  std::vector<std::string> names;
  // The callback gets the component along with the name, so one listener can serve several texts.
  text->OnFontIndexChange.Add([&names](Handle<UICinemaFontText> from, std::string name) {
    EXPECT_TRUE(from);
    names.push_back(std::move(name));
  });
  text->SetFontName("serif");
  text->SetFontName("serif");
  text->SetFontName("");
  // Three calls give two reports: the repeated "serif" is no change, while going back to the empty
  // name is.
  EXPECT_EQ(names, (std::vector<std::string>{"serif", ""}));
  EXPECT_EQ(text->fontName(), "");
}

}  // namespace
}  // namespace quorvel::cinema::handlers
