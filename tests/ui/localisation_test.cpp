/*
 * Checks what players read and watch around the game: language files, launcher texts, message
 * boxes, logos, labels and films. Tests write their input as files or scripts, step frames until
 * the result shows, and then compare the widgets on screen and the errors that were logged.
 * TakeErrors hands over the matching errors and forgets them, so a later count starts afresh. The
 * managers, the message box and the engine's attended flag are shared by the process, which is why
 * several tests release them or put them back.
 */
#include <gmock/gmock.h>

#include <cstdlib>

#include "app/client.h"
#include "app/main.h"
#include "core/logging/log_file.h"
#include "engine/assets/built_in_assets.h"
#include "engine/assets/template.h"
#include "engine/base/bytes.h"
#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/ordered_map.h"
#include "engine/base/text/text.h"
#include "engine/input/input_injector.h"
#include "engine/platform/device.h"
#include "engine/render/assets/bitmap.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/video/film_writer.h"
#include "engine/video/video_player.h"
#include "engine/widgets/builders.h"
#include "engine/widgets/events/event_router.h"
#include "engine/widgets/graphics/images.h"
#include "engine/widgets/layout/alignment.h"
#include "engine/widgets/text/label.h"
#include "foundation/path_tools.h"
#include "resources/damaged_game_data.h"
#include "sdk/config/product_config.h"
#include "sdk/config/united_json.h"
#include "support/corruption.h"
#include "support/game/game_test.h"
#include "support/log_capture.h"
#include "ui/core/windows.h"
#include "ui/graphics/ui_raw_image.h"
#include "ui/localisation/background_camera.h"
#include "ui/localisation/ban_emoji.h"
#include "ui/localisation/font_manager.h"
#include "ui/localisation/game_i18n.h"
#include "ui/localisation/href_text.h"
#include "ui/localisation/i18n_helper.h"
#include "ui/localisation/language_file.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/text_helper.h"
#include "ui/localisation/video_manager.h"

namespace quorvel {
namespace {

using enum GetI18NRetCode;
using Texts = StringMap<std::string>;

// Writes language files into the game data folder and reads them through the shared table of
// texts. A failed read becomes the text "code N", so one comparison covers both a found text and
// the reason that none was found.
class LanguageFileTest : public test::GameTest {
 protected:
  void Open(std::string_view code, ByteView file) {
    files::Write(fmt::format("{}/data/{}.lang", PathTools::GameDataPath(), text::ToLower(code)), file);
    texts.InitLanguage(code);
  }
  std::string Read(std::string_view key) {
    std::optional<std::string> found;
    const GetI18NRetCode code = texts.GetI18NByKey(key, found);
    return found.value_or(fmt::format("code {}", static_cast<int>(code)));
  }
  // Takes the file by value, so the caller's bytes stay whole and calls can be nested. The number
  // goes in with the machine's byte order, and the position needs four bytes from there on.
  static Bytes Patched(Bytes file, size_t position, int32_t value) {
    std::memcpy(&file.at(position), &value, sizeof value);
    return file;
  }

  I18NTemplate& texts = I18NTemplate::Instance();
  /// "a" and "š" have the same low byte.
  const Texts sample{{"abc", "你好 😀"}, {"a", "first"}, {"š", "second"}, {"long", std::string(2000, 'x')}};
};

TEST_F(LanguageFileTest, FindsTextsByKeyAndByHashAndSettlesClashesByKey) {
  EXPECT_EQ(Read("abc"), "code 1");
  Open("zh-CN", WriteLanguageFile("zh-CN", sample));
  for (const auto& [key, value] : sample) EXPECT_EQ(Read(key), value);
  std::optional<std::string> found;
  // 226503847 is the hash of "abc". "a" and "š" share 12838, so a lookup by hash alone cannot
  // choose and reports a clash, while the lookup by key above told them apart.
  EXPECT_EQ(texts.GetI18NByHCode(226503847, found), OK);
  EXPECT_EQ(found, "你好 😀");
  EXPECT_EQ(texts.GetI18NByHCode(12838, found), CLASH_HCODE);
  EXPECT_EQ(Read("other"), "code 3");
}

TEST_F(LanguageFileTest, ABadHeaderKeepsTheOpenFileAndBadTablesLeaveNone) {
  Open("zh-CN", WriteLanguageFile("zh-CN", sample));
  Open("en-US", WriteLanguageFile("zh-TW", {}));
  EXPECT_EQ(log.TakeErrors("Need en-US language file but read zh-TW file!"), 1);
  EXPECT_EQ(Read("a"), "first");
  // Here the header fits and the damage lies further on. By then the old file is gone, so the read
  // gives code 1, the same as before a first file was opened.
  Open("en-US", Patched(WriteLanguageFile("en-US", sample), 64, 0));
  EXPECT_EQ(log.TakeErrors("InitLanguage:en-US exception!"), 1);
  EXPECT_EQ(Read("a"), "code 1");
  Open("zh", WriteLanguageFile("zh-CN", sample));
  EXPECT_EQ(log.TakeErrors("Need zh language file but read zh-CN file!"), 1) << "a longer name is another language";
  // The name in the header may be a beginning of the requested one, as "zh-Han" is of "zh-Hant";
  // the reverse was refused just above.
  Open("zh-Hant", WriteLanguageFile("zh-Han", sample));
  EXPECT_EQ(Read("a"), "first") << "the header holds the beginning of a long code";
}

TEST_F(LanguageFileTest, TrustsNoSizeAndNoCount) {
  const Bytes file = WriteLanguageFile("zh-CN", {{"key", "text"}});
  // The damage passes unnoticed when the file is opened and comes out at the read, as an exception
  // and as a report. The report is cleared in each round, or one from an earlier size would
  // satisfy the check.
  for (const int32_t size : {-1, 5, 100, INT32_MAX}) {
    Open("zh-CN", Patched(Patched(file, 36, INT32_MAX), 72, size));
    DamagedGameData::Clear();
    EXPECT_THROW(Read("key"), FormatFailure) << size;
    EXPECT_TRUE(DamagedGameData::Reported()) << size;
  }
  DamagedGameData::Clear();
  // The file has both a key with a hash of its own and a clashing pair, so both ways of finding a
  // text meet the damage. How many openings fail depends on the damage, so the errors are taken
  // without a count.
  test::ExpectSurvivesCorruption(WriteLanguageFile("zh-CN", {{"a", "1"}, {"š", "2"}, {"abc", "3"}}),
                                 [&](ByteView bytes) {
                                   Open("zh-CN", bytes);
                                   for (const char* key : {"a", "š", "abc"}) Read(key);
                                 });
  log.TakeErrors("InitLanguage");
}

using LocalisationTest = test::GameTest;

TEST_F(LocalisationTest, ParsesTextTables) {
  // The first case shows which lines count: spaces inside a key vanish, an escaped quote is kept
  // as a quote, and comments, single quotes and a tab before the value give nothing, without an
  // error. In the third, "return_home" and "returned" do not end the table but the line "return t"
  // does, so c is not read. In the fourth a line that is just "return" ends it even inside a long
  // text, which loses b. In the fifth the later of two values for a wins.
  const struct {
    std::string_view source;
    std::map<std::string, std::string> table;
    int errors = 0;
  } cases[] = {
      {"local t = {\na b=\"x\\\"y\",\n--c = \"1\"\nd = 'no'\ne =\t\"no\"", {{"ab", "x\"y"}}},
      {"a = [==[1\n2]==]", {{"a", "1\n2"}}},
      {"return_home = \"h\"\nb = [==[x\nreturned]==]\nreturn t\nc = \"1\"",
       {{"return_home", "h"}, {"b", "x\nreturned"}}},
      {"a = \"1\"\nb = [==[x\nreturn\n]==]", {{"a", "1"}}, 2},
      {"z = \"open\na = \"1\"\na = \"2\"\nb = \"open", {{"a", "2"}}, 2},
  };
  for (const auto& [source, table, errors] : cases) {
    const Texts parsed = I18NHelper::LoadI18NText(AsBytes(source), "table");
    EXPECT_THAT(parsed, testing::UnorderedElementsAreArray(table)) << source;
    EXPECT_EQ(log.TakeErrors("table "), errors) << source;
  }
}

TEST_F(LocalisationTest, FormatsLikeTheScriptsExpect) {
  // %d cuts towards zero, so -3.9 gives -3. Of the two widths here, the one with a leading zero
  // pads, to 00007, and %10d adds nothing.
  EXPECT_EQ(TextHelper::PrintF("%d%% %05d %10d", {-3.9, 7, 7}), "-3% 00007 7");
  // A precision of 0 leaves 1.5 as it is instead of rounding it, and 12 gives the same two places
  // as 2.
  EXPECT_EQ(TextHelper::PrintF("%.2f %.0f %.12f", {1.5, 1.5, 1.5}), "1.50 1.5 1.50");
  // A format that is not supported stays in the text but still uses up its argument: 1 goes to
  // %5d, "x" to the first %s, and the last %s finds nothing left and stays too.
  EXPECT_EQ(TextHelper::PrintF("%5d %s %s", {1, std::string("x")}), "%5d x %s");
  EXPECT_EQ(log.TakeErrors("Not support format:%5d"), 1);
  EXPECT_EQ(TextHelper::PrintF("plain", {}), "");
  EXPECT_THROW(TextHelper::PrintF("%d", {std::string("x")}), Failure);
}

TEST_F(LocalisationTest, AnUnsupportedLanguageAndAFontThatNeverLoadsFallBack) {
  // The language is set before the boot, when the texts are chosen; Thai falls back to the Chinese
  // ones.
  Device::Facts().language = DeviceLanguage::Thai;
  Boot();
  EXPECT_EQ(LanguageManager::Instance().GetI18NText("I18N_CG_UI_SkipCG"), "跳过");
  FontManager& fonts = FontManager::Instance();
  fonts.SetLanguage("en-US");
  fonts.LoadFont();
  StepSeconds(2);
  EXPECT_EQ(fonts.GetBoldFont()->Name(), "QuorvelHeavy_en-US");
  EXPECT_EQ(LanguageManager::Instance().GetI18NText("missing"), "missing");
}

// The boxes of the first frame ask for launcher texts before the console starts.
TEST(LauncherTextsTest, AMissingLauncherTextIsLoggedAsAnErrorEvenBeforeTheConsoleStarts) {
  test::LogCapture log;
  const LauncherSetting settings(UnitedJson::Parse(
      R"({"infos": [{"type": "launcher_i18n", "kvs": [{"k": "Btn_Yes", "v": "Yes"}]}]})", "launcher_setting.json"));
  EXPECT_EQ(settings.GetI18n("Btn_Yes"), "Yes");
  EXPECT_EQ(log.TakeErrors("GetI18n"), 0);
  EXPECT_EQ(settings.GetI18n("Btn_No"), "Btn_No");
  EXPECT_EQ(log.TakeErrors("GetI18n Error：Btn_No"), 1);
}

TEST_F(LocalisationTest, ARefusedDeviceShowsItsBoxWithoutGameDataAndAClickQuits) {
  Device::Facts().model = "iPhone5,1";
  ASSERT_TRUE(Main::Start()->IsDeviceRefused());
  Step(2);
  const auto message = SceneObject::Find("message")->GetComponent<Label>();
  EXPECT_EQ(message->Text(), Main::Msg_Not_Support_Device);
  // Nothing was installed, so the box has to manage with what is built in, the font included. A
  // font without this character could not draw the message.
  EXPECT_TRUE(message->GetFont()->HasCharacter(U'亲'));
  EXPECT_FALSE(SceneObject::Find("button2"));
  InputInjector::Click(Vec2(SceneObject::Find("button1")->GetTransform()->Position()));
  Step(2);
  EXPECT_FALSE(UIMassageBox::Instance()->Visible());
  EXPECT_TRUE(Engine::QuitRequested());
}

// The scripts take the launcher's box away when the game takes over; a start that fails after that still shows why.
TEST_F(LocalisationTest, AStartThatFailsAfterTheGameTookOverShowsWhyInABoxWhoseButtonQuits) {
  Install({{"scripts/Init.lua", R"(
    Main = {}
    function Main.Init()
      Game.Instance:TakeOverFromLauncher()
      error("no ground to stand on")
    end)"}});
  Main::Start();
  ASSERT_TRUE(StepUntil([] { return UIMassageBox::Instance() && UIMassageBox::Instance()->Visible(); }));
  EXPECT_EQ(log.TakeErrors("no ground to stand on"), 1);
  EXPECT_THAT(SceneObject::Find("message")->GetComponent<Label>()->Text(), testing::HasSubstr("no ground to stand on"));
  EXPECT_EQ(SceneObject::Find("title")->GetComponent<Label>()->Text(), "The game cannot start");
  // Frames pass without the game quitting, because the box waits for its button when somebody is
  // there to press it.
  Step(5);
  EXPECT_FALSE(Engine::QuitRequested());
  InputInjector::Click(Vec2(SceneObject::Find("button1")->GetTransform()->Position()));
  ASSERT_TRUE(StepUntil(&Engine::QuitRequested));
  EXPECT_EQ(Engine::ExitCode(), EXIT_FAILURE);
}

// A module that is missing is named with the line that required it. The terminal shows the whole reason, and the box
// all of it, or as many of its lines as it has room for and where the whole text is; never a line cut at its foot.
// The module's name makes the reason fit, fit by its first lines, or have a first line too long for the box.
class FailedStartTest : public test::GameTest, public testing::WithParamInterface<int> {};

TEST_P(FailedStartTest, AMissingModuleIsNamedWithItsLineAndTheBoxShowsTheWholeReasonOrWhereItIs) {
  const std::string module = "Features.Helpres" + std::string(static_cast<size_t>(GetParam()), 's');
  // The require stands on the third line of Probe.lua, after an empty one, which is where the 3 in
  // "Features/Probe:3" below comes from.
  Install({{"scripts/Init.lua", "Main = {}\nrequire('Features.Probe')"},
           {"scripts/Features/Probe.lua",
            fmt::format("local Probe = {{}}\n\nlocal Helpers = require('{}')\nreturn Probe", module)}});
  test::TerminalCapture capture;
  Main::Start();
  const bool shown = StepUntil([] { return UIMassageBox::Instance() && UIMassageBox::Instance()->Visible(); });
  const std::string terminal = capture.Take();
  ASSERT_TRUE(shown);
  std::vector<LogEntry> failures = log.Entries();
  std::erase_if(failures, [](const LogEntry& entry) { return entry.kind != LogKind::Exception; });
  ASSERT_EQ(failures.size(), 1u);
  const std::string reason = failures[0].message;
  EXPECT_EQ(log.TakeErrors(fmt::format("module '{}' not found", module)), 1);
  EXPECT_THAT(reason, testing::StartsWith(fmt::format("Features/Probe:3: module '{}' not found:\n\t", module)));
  EXPECT_THAT(text::Lines(reason), testing::SizeIs(testing::Gt(2)));
  EXPECT_THAT(terminal, testing::HasSubstr(fmt::format("exception: {}\n", reason)));

  const std::string message = SceneObject::Find("message")->GetComponent<Label>()->Text();
  EXPECT_TRUE(UIMassageBox::Instance()->ShowsWhole(message)) << message;
  if (GetParam() == 0) {
    EXPECT_EQ(message, reason);
    return;
  }
  EXPECT_NE(message, reason);
  const std::string where = fmt::format("\n… The whole message is in {}", LogFile::LOG_PATH());
  ASSERT_THAT(message, testing::EndsWith(where));
  const std::string part = message.substr(0, message.size() - where.size());
  EXPECT_THAT(reason, testing::StartsWith(part));
  EXPECT_GT(part.size(), 40u) << "the box has room for more than this";
  // A part of whole lines, unless the first line alone is too long.
  if (GetParam() < 200) {
    EXPECT_EQ(reason[part.size()], '\n');
  }
  // With 60 letters added the first line break lies inside the part, so more than one line is
  // shown; with 400 the part ends before the first line does.
  EXPECT_EQ(reason.find('\n') < part.size(), GetParam() < 200) << part;
}

// The limit of 200 in the test just separates 60 from 400, so a new value has to be placed on the
// side that suits its first line.
INSTANTIATE_TEST_SUITE_P(, FailedStartTest, testing::Values(0, 60, 400));

// A headless run has nobody to show that box to: it says why and ends at once.
TEST_F(LocalisationTest, AHeadlessStartThatFailsAfterTheGameTookOverEndsAtOnceWithTheReason) {
  Engine::SetAttended(false);
  // Restores the flag even when an ASSERT leaves the test early; it belongs to the engine, so
  // later tests in the process would otherwise run unattended.
  const ScopeExit attended([] { Engine::SetAttended(true); });
  Install({{"scripts/Init.lua",
            "Main = { Init = function() Game.Instance:TakeOverFromLauncher() error('no ground') end }"}});
  Main::Start();
  ASSERT_TRUE(StepUntil(&Engine::QuitRequested));
  EXPECT_EQ(Engine::ExitCode(), EXIT_FAILURE);
  EXPECT_EQ(log.TakeErrors("no ground"), 1);
  EXPECT_TRUE(log.Contains("The game cannot start: Init.lua:1: no ground"));
}

// A headless run shows a reason of several lines whole once, as the log's exception on the standard error, and then
// says in one line that the game cannot start.
TEST_F(LocalisationTest, AHeadlessStartThatFailsShowsAReasonOfSeveralLinesWholeOnce) {
  Engine::SetAttended(false);
  const ScopeExit attended([] { Engine::SetAttended(true); });
  Install({{"scripts/Init.lua", "Main = {}\nrequire('Features.Helpres')"}});
  test::TerminalCapture capture;
  Main::Start();
  ASSERT_TRUE(StepUntil(&Engine::QuitRequested));
  const std::string terminal = capture.Take();
  EXPECT_EQ(Engine::ExitCode(), EXIT_FAILURE);
  EXPECT_EQ(log.TakeErrors("module 'Features.Helpres' not found"), 1);
  const std::string first = "Init.lua:2: module 'Features.Helpres' not found:";
  // Splitting at a phrase that occurs once gives two pieces, so a second copy of the reason would
  // make three.
  EXPECT_EQ(text::Split(terminal, "no field package.preload['Features.Helpres']").size(), 2u) << terminal;
  EXPECT_THAT(terminal, testing::HasSubstr(fmt::format("exception: {}\n\tno field", first)));
  // The notice, on the standard output.
  std::vector<LogEntry> notices = log.Entries();
  std::erase_if(notices, [](const LogEntry& entry) { return entry.kind != LogKind::Notice; });
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].message, fmt::format("The game cannot start: {} … The whole message is above", first));
}

// Nobody answers a headless run's box: one with a single answer takes it, one with a choice ends the run with its text.
TEST_F(LocalisationTest, ABoxThatNobodyWatchesTakesItsOnlyAnswerOrEndsTheRunOverAChoice) {
  UIMassageBox::Init();
  Engine::SetAttended(false);
  const ScopeExit attended([] { Engine::SetAttended(true); });
  int answers = 0;
  const auto answer = [&] { ++answers; };
  UIMassageBox::Instance()->Show({}, "Some files are damaged.", "", "OK", answer);
  // The answer is not given inside Show but in the next frame, so the caller has returned before
  // its callback runs.
  EXPECT_EQ(answers, 0);
  Step();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(Engine::QuitRequested());
  UIMassageBox::Instance()->Show({}, "A new version is out.", "Update", "Update", answer, "Later", answer);
  // With two buttons the run ends inside Show, and neither callback is called: the count stays at
  // 1.
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(Engine::QuitRequested());
  EXPECT_EQ(Engine::ExitCode(), EXIT_FAILURE);
  EXPECT_EQ(log.TakeErrors("Nobody can answer a box with 2 buttons, so the run ends: Update: A new version is out."),
            1);
  UIMassageBox::Release();
}

// A retry that nobody answers shows its box again and again: each time it waits longer, on the wall clock, and says so
// only in the log, while the host can read which box holds the run.
TEST_F(LocalisationTest, ABoxThatNobodyWatchesWaitsLongerEachTimeItComesBack) {
  UIMassageBox::Init();
  Engine::SetAttended(false);
  const ScopeExit attended([] { Engine::SetAttended(true); });
  int answers = 0;
  const auto show = [&] {
    UIMassageBox::Instance()->Show({}, "The disk is full.", "Error", "Retry", [&] { ++answers; });
  };
  std::vector<double> waits;
  std::vector<int> frames;
  for (int shown = 0; shown < 3; ++shown) {
    const double start = Time::PreciseRealTime();
    const int startFrame = Time::Frame();
    show();
    // The first box is about to be answered, so it is not yet reported as holding the run; the
    // same text coming back is.
    EXPECT_EQ(Engine::UnansweredBox(), shown == 0 ? "" : "Error: The disk is full.");
    ASSERT_TRUE(StepUntil([&] { return answers == shown + 1; }));
    waits.push_back(Time::PreciseRealTime() - start);
    frames.push_back(Time::Frame() - startFrame);
    EXPECT_EQ(Engine::UnansweredBox(), "");
  }
  // The first is answered in the next frame, however long a frame takes here; the others after their waits.
  EXPECT_EQ(frames[0], 1);
  EXPECT_GE(waits[1], 1);
  EXPECT_GE(waits[2], 2);
  EXPECT_EQ(std::ranges::count_if(log.Entries(),
                                  [](const LogEntry& entry) {
                                    return entry.kind == LogKind::Notice && entry.message == "Error: The disk is full.";
                                  }),
            1);
  // A box that takes its place, or hides it, is not answered by the wait of the one before.
  show();
  UIMassageBox::Instance()->SetVisible(false);
  Step(5);
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(Engine::UnansweredBox(), "Error: The disk is full.");
  // The new box has another text, so it starts without a wait and is answered in the next frame. 3
  // + 10 = 13; a late retry of the disk box would make it 14.
  UIMassageBox::Instance()->Show({}, "Another.", "", "OK", [&] { answers += 10; });
  EXPECT_EQ(Engine::UnansweredBox(), "");
  Step();
  EXPECT_EQ(answers, 13);
  UIMassageBox::Release();
}

TEST_F(LocalisationTest, AMessageBoxShowsTheCloseButtonOnlyWhenItHasAnAction) {
  UIMassageBox::Init();
  // The button may not be found at all while it is hidden, so a missing object counts as not
  // shown.
  const auto shown = [] {
    const Handle<SceneObject> close = SceneObject::Find("ButtonClose");
    return close && close->ActiveSelf();
  };
  EXPECT_FALSE(shown());
  UIMassageBox::Instance()->Show(
      {}, "first", "", "ok", [] {}, {}, {}, {}, {}, [] {});
  EXPECT_TRUE(shown());
  // The second box passes no close action, and the one left from the first must not keep the
  // button on screen.
  UIMassageBox::Instance()->Show({}, "second", "", "ok", [] {});
  EXPECT_FALSE(shown());
  UIMassageBox::Release();
}

TEST_F(LocalisationTest, SizesAreFormatted) {
  // A unit is left by going past its limit, not by reaching it: 1048576 bytes, exactly 1024 times
  // 1024, are still 1,024K, and one byte more is 1M. Small remainders are rounded away, as 1025 /
  // 1024 = 1.001 shows as 1K.
  for (const auto& [bytes, shown] : std::map<int64_t, std::string>{
           {0, "0.00"}, {1025, "1K"}, {1536, "1.5K"}, {1048576, "1,024K"}, {1048577, "1M"}}) {
    EXPECT_EQ(UIDownload::Format(bytes), shown);
  }
}

TEST_F(LocalisationTest, TheLogosHoldTheLauncherBack) {
  BuiltInAssets::AddFile("GameI18N/GameI18NConfig.json", R"({"LogoTemplatePath": "logo"})");
  BuiltInAssets::Add("logo", [] {
    const auto logo = MakeRef<Template>("Logo");
    const auto picture = SceneObject::Create("Picture", logo->Root()->GetTransform());
    const auto data = picture->AddComponent<MBLogoData>();
    data->Go = picture;
    data->Time = 1;
    logo->Root()->AddComponent<MBPlayLogo>()->LogoDataList = {data};
    return logo;
  });
  Install();
  Main::Start();
  // At 0.8 seconds the logo's 1 second is not over, so the picture still stands and the
  // application has not been made.
  StepSeconds(0.8f);
  EXPECT_TRUE(SceneObject::Find("Picture"));
  EXPECT_FALSE(Main::application());
  EXPECT_TRUE(StepUntil([] { return Client::Instance().Inited(); }));
  EXPECT_FALSE(SceneObject::Find("Picture"));
  EXPECT_EQ(log.TakeErrors("logo.pck"), 1);
  // The built-in files outlive the test: later starts in this process show no logo.
  BuiltInAssets::AddFile("GameI18N/GameI18NConfig.json", "{}");
}

TEST_F(LocalisationTest, LinksAreClickedAndPictographsRefused) {
  EventRouter::Ensure();
  const auto canvas = widgets::AddCanvas(*SceneObject::Create());
  const auto label = widgets::Add<HrefText>(*canvas, {"Link", {}, {400, 40}});
  label->SetAlignment(Alignment::Center);
  label->SetText("去 <a href=7>HHHH</a> 吧");
  EXPECT_EQ(label->Text(), "去 <color=#0000FF>HHHH</color> 吧");
  std::string clicked;
  label->onHrefClick->Add([&](const std::string& name) { clicked += name; });
  // The label spans 440 to 840 across the screen. Its centred text puts the link around 640, while
  // 500 lies on the label but beside the link, so the two clicks give one event.
  for (const float x : {500, 640}) {
    Step();
    InputInjector::Click({x, 360});
    Step(2);
  }
  EXPECT_EQ(clicked, "href=7");

  const auto field = widgets::AddInputField(*canvas, {"Field"});
  field->GetSceneObject()->AddComponent<BanEmoji>();
  // The heart is a single UTF-16 unit and the face a pair, so both sorts have to be recognised,
  // while a Chinese character passes.
  field->SetText("a😀❤字");
  EXPECT_EQ(field->Text(), "a字");
}

TEST_F(LocalisationTest, TextThatDoesNotFitEndsInTheEllipsisAndTextThatFitsIsShownWhole) {
  const auto canvas = widgets::AddCanvas(*SceneObject::Create());
  const auto label = widgets::Add<Label>(*canvas, {"Narrow", {}, {60, 20}});
  TextOmission::SetTextWithEllipsis(*label, "short");
  EXPECT_EQ(label->Text(), "short");
  const std::string_view longer = "a sentence far too long for the label";
  TextOmission::SetTextWithEllipsis(*label, longer);
  ASSERT_TRUE(label->Text().ends_with(TextOmission::ellipsis)) << label->Text();
  const std::string_view kept =
      std::string_view(label->Text()).substr(0, label->Text().size() - TextOmission::ellipsis.size());
  EXPECT_LT(kept.size(), longer.size());
  EXPECT_TRUE(longer.starts_with(kept)) << label->Text();
  // What is shown, the ellipsis included, still fits.
  EXPECT_EQ(static_cast<int>(label->LayOut(label->Text()).Characters().size()), text::Utf16Length(label->Text()));
}

TEST_F(LocalisationTest, TheBackgroundImageGetsItsColourBackAfterTwoPicturesAndLoadsWithoutACamera) {
  const auto camera = SceneObject::Create("BackgroundCamera");
  const auto image = widgets::Add<TextureImage>(*widgets::AddCanvas(*camera), {"Picture", {5, 5}, {10, 10}});
  const auto controller = SceneObject::Create()->AddComponent<BackgroundCameraController>();
  EXPECT_FALSE(camera->ActiveSelf());
  const Color red(1, 0, 0, 1);
  image->SetColor(red);
  // Loading turns the image white. Two loads in a row matter: the colour to give back has to be
  // the red from before the first, not the white that the second one finds.
  controller->LoadImage(nullptr, "");
  controller->LoadImage(nullptr, "");
  EXPECT_EQ(image->GetColor(), kWhite);
  controller->SetEnabled(false);
  EXPECT_TRUE(camera->ActiveSelf());
  controller->SetEnabled(true);
  EXPECT_FALSE(camera->ActiveSelf());
  EXPECT_EQ(image->GetColor(), red);

  // With its camera taken away the controller still works on the image it has used so far, gives
  // it a UIRawImage and whitens it.
  controller->BackgroundCamera = nullptr;
  controller->LoadImage(nullptr, "picture.png");
  EXPECT_TRUE(image->GetComponent<UIRawImage>());
  EXPECT_EQ(image->GetColor(), kWhite);
}

class FilmTest : public test::GameTest {
 protected:
  FilmTest() {
    Boot({{"package/a.mp4", std::string(AsText(EncodeFilm(6, 6, [](int) { return Bitmap(16, 16); })))}});
  }
  static bool CameraIsOn() { return static_cast<bool>(SceneObject::Find("VideoCamera")); }

  int finishes = 0;
  const VideoManager::OnVideoFinishD count = [this](Handle<VideoPlayer>) { ++finishes; };
};

TEST_F(FilmTest, FinishesOnceHoweverOftenItIsSkipped) {
  VideoManager& films = VideoManager::Instance();
  films.SetAndInit("a.mp4", true, [&](Handle<VideoPlayer>) {
    ++finishes;
    // Skips again from inside the finish callback, so the manager must already count the film as
    // finished when it calls.
    films.Skip();
  });
  Step(3);
  ASSERT_TRUE(films.m_VideoPlater()->IsPlaying());
  films.Skip();
  films.Skip();
  StepSeconds(2);
  EXPECT_EQ(finishes, 1);
  EXPECT_FALSE(films.m_VideoPlater());
}

TEST_F(FilmTest, AFilmStartedByTheFinishCallbackPlaysAndAMissingOneFinishes) {
  VideoManager& films = VideoManager::Instance();
  // The second film is started inside the first one's callback, so clearing up the first must not
  // take away the camera and player of the second. After 1.5 seconds the first is over and the
  // second still plays.
  films.SetAndInit("a.mp4", false, [&](Handle<VideoPlayer>) { films.SetAndInit("a.mp4", false, count); });
  StepSeconds(1.5f);
  EXPECT_TRUE(CameraIsOn());
  EXPECT_EQ(finishes, 0);
  StepSeconds(1);
  EXPECT_EQ(finishes, 1);

  // A missing film is logged and still calls back, so a caller that waits for the end goes on.
  films.SetAndInit("none.mp4", false, count);
  Step(3);
  EXPECT_EQ(log.TakeErrors("none.mp4"), 1);
  EXPECT_EQ(finishes, 2);
  EXPECT_FALSE(CameraIsOn());
}

}  // namespace
}  // namespace quorvel
