/*
 * Drives the audio layer with small packages written for each test, and judges it by the mixer's
 * levels, the count of playing events, the emitters' parameters and switches, and the log. Most
 * tests call `StartAudio` first, which loads the game's package and bank. The panel tests work the
 * developer tools by clicking on the text that they draw.
 */
#include "audio/audio_engine.h"
#include "audio/developer_audio.h"
#include "audio/register.h"
#include "audio/sound_behaviours.h"
#include "engine/base/files.h"
#include "engine/input/input_injector.h"
#include "engine/panels/gui.h"
#include "engine/reflect/registry.h"
#include "engine/scene/messages.h"
#include "engine/sound/mixer.h"
#include "engine/sound/sound_events.h"
#include "engine/sound/sound_package.h"
#include "engine/widgets/text/label.h"
#include "foundation/path_tools.h"
#include "support/core_test.h"
#include "support/sounds.h"

namespace quorvel {
namespace {

class AudioTest : public test::CoreTest {
 protected:
  AudioTest() {
    RegisterAudio(reflect::Types());
    const Bytes tone = test::Tone(0.3f)->EncodeWav();
    // Writes `name`.pck with two entries: the bank `name`.bnk, whose text is the JSON given, and
    // the tone that its events play.
    const auto write = [&](std::string_view name, std::string_view bank) {
      files::Write(fmt::format("{}/{}.pck", AudioEngine::BasePath(), name),
                   SoundPackage{{{fmt::format("{}.bnk", name), ToBytes(bank)}, {"tone.wav", tone}}}.Write());
    };
    write("init", R"({"events": {"StopAll": [{"stop": "*"}]}})");
    // Hum loops, so it still counts as playing until something stops it; Beep plays once.
    write("game", R"({"events": {"Beep": [{"play": "tone.wav"}], "Hum": [{"play": "tone.wav", "loops": true}]}})");
  }

  // The order matters: the bank lies inside the package, so the package is loaded first.
  void StartAudio() {
    AudioEngine::Init();
    AudioEngine::ResetBasePath(false);
    AudioEngine::LoadFilePackage("game.pck");
    AudioEngine::LoadBank("game.bnk");
  }
  /// Whether anything sounds in the next half second.
  bool Hear() {
    // Throws away the levels gathered so far, so that a sound from before the call is not taken
    // for one heard now.
    Mixer::TakeLevels();
    StepSeconds(0.5f);
    return Mixer::TakeLevels().left > 0.03f;
  }
  static int Playing(std::string_view emitter) { return SoundEvents::PlayingCount(SceneObject::Find(emitter)); }
};

TEST_F(AudioTest, MusicReplacesMusicAndAnEmptyNameOnlyStopsIt) {
  StartAudio();
  AudioEngine::PlayBGM("Hum");
  // Asking again for the music that is playing must not add a second copy on the emitter.
  AudioEngine::PlayBGM("Hum");
  EXPECT_EQ(Playing("AudioEngine/AudioBGM"), 1);
  EXPECT_TRUE(Hear());
  AudioEngine::PlayBGM("");
  EXPECT_FALSE(Hear());
}

TEST_F(AudioTest, PositionalEmittersAreTakenInTurnAndCutBeforeReuse) {
  StartAudio();
  // The fifth sound comes round to the first emitter: it now stands at x = 4, and the sound it
  // played at x = 0 was cut, so it plays one and not two.
  for (const float x : {0, 1, 2, 3, 4}) AudioEngine::Play3DSoundByPos("Hum", x, 0, 0);
  EXPECT_EQ(SceneObject::Find("Audio3D0")->GetTransform()->Position().x, 4);
  EXPECT_EQ(Playing("Audio3D0"), 1);

  // Stopping also starts the turns over: the next sound goes to Audio3D0 again, not to the emitter
  // after the last one used.
  AudioEngine::Stop3DSounds();
  AudioEngine::Play3DSoundByPos("Hum", 0, 0, 0);
  EXPECT_EQ(Playing("Audio3D0"), 1);
  EXPECT_EQ(Playing("Audio3D1"), 0);
}

TEST_F(AudioTest, APackageLoadsOnceUntilThePathsAreReset) {
  StartAudio();
  // `StartAudio` has loaded the package once already. After the reset the next load passes as a
  // first one, and only the one after that is reported as a repeat.
  AudioEngine::ResetBasePath(false);
  AudioEngine::LoadFilePackage("game.pck");
  EXPECT_FALSE(log.Contains("loaded already"));
  AudioEngine::LoadFilePackage("game.pck");
  EXPECT_TRUE(log.Contains("loaded already"));
  AudioEngine::LoadFilePackage("missing.pck");
  EXPECT_EQ(log.TakeErrors("FileNotFound"), 1);
}

TEST_F(AudioTest, LeavingAnAreaResetsItsParameterOnlyWithALeaveEvent) {
  StartAudio();
  const Handle<SceneObject> camera = SceneObject::Create();
  AudioEngine::ChangeAreaSound(true, camera, "Area", "Cave", "Echo", 0.1, "Hum", "");
  // The last argument is the event for leaving. It is empty here, so Echo stays at 0.1; the second
  // leave names StopAll and Echo goes back to 1. The switch stays at Cave through both.
  AudioEngine::ChangeAreaSound(false, camera, "Area", "Cave", "Echo", 0.1, "Hum", "");
  EXPECT_EQ(SoundEvents::Parameter("Echo", camera), 0.1f);
  AudioEngine::ChangeAreaSound(false, camera, "Area", "Cave", "Echo", 0.1, "Hum", "StopAll");
  EXPECT_EQ(SoundEvents::Parameter("Echo", camera), 1);
  EXPECT_EQ(SoundEvents::Switch("Area", camera), "Cave");
}

TEST_F(AudioTest, AnAmbientSoundsWhileEnabled) {
  StartAudio();
  // Created dormant so that the event is set before the component is enabled; enabled at once, it
  // would have no event to post.
  const Handle<SceneObject> object = SceneObject::CreateDormant();
  object->AddComponent<SimpleAmbient>()->EnableEvent = "Hum";
  object->Wake();
  EXPECT_TRUE(Hear());
  object->SetActive(false);
  EXPECT_FALSE(Hear());
}

TEST_F(AudioTest, MalformedAnimationEventsOnlyWarn) {
  const Handle<SceneObject> object = SceneObject::Create();
  object->AddComponent<AudioAnimEventReceiver>();
  // Only the first argument has exactly two parts. It comes first so that a malformed one that
  // still took effect would replace Sand and show.
  for (const char* argument : {"Ground,Sand", "Ground", "Ground,a,b"}) SendMessage(*object, "SetSwitch", argument);
  // Likewise 0.5 must outlast "fast" and the empty value, neither of which is a number.
  for (const char* argument : {"Pace,0.5", "Pace,fast", "Pace,"}) SendMessage(*object, "SetRtpc", argument);
  EXPECT_EQ(SoundEvents::Switch("Ground", object), "Sand");
  EXPECT_EQ(SoundEvents::Parameter("Pace", object), 0.5f);
  EXPECT_TRUE(log.Contains("group,name"));
  // The slot takes the value with all the digits of the text.
  std::optional<double> slotValue;
  AudioAnimEventReceiver::Slots().SetRTPCValue = [&](std::string_view, double value, const Handle<SceneObject>&) {
    slotValue = value;
  };
  SendMessage(*object, "SetRtpc", "Pace,0.1");
  // The slots are shared beyond this test, and the function refers to the local `slotValue`, so it
  // must be taken out before that goes.
  AudioAnimEventReceiver::Slots().SetRTPCValue = {};
  // Compared as doubles: 0.1 passed through a float would come out near 0.1000000015 and fail.
  EXPECT_EQ(slotValue, 0.1);
}

TEST_F(AudioTest, TheMarkerFileTurnsEverythingOff) {
  // Written before `StartAudio`, so that the start finds it. The calls after it must then do
  // nothing, and the AudioEngine object is not even created.
  files::WriteText(PathTools::GameDataPath() + "/no_audio.txt", "");
  StartAudio();
  AudioEngine::PlayBGM("Hum");
  AudioEngine::Play3DSoundByPos("Hum", 0, 0, 0);
  EXPECT_TRUE(log.Contains("UseAudioEngine:False"));
  EXPECT_FALSE(SceneObject::Find("AudioEngine"));
  EXPECT_FALSE(Hear());
}

TEST_F(AudioTest, TheEditorSetUpGoesOnWithThePackagesThatItFinds) {
  SceneObject::Create()->AddComponent<EditorAudioEngine>()->audioFolder = AudioEngine::BasePath();
  // Starts the component without `StartAudio`. It logs one failure, yet Beep from the game's
  // package can be played afterwards.
  Step();
  EXPECT_EQ(log.TakeErrors("EditorAudioEngine Init Failed."), 1);
  EditorAudioEngine::Play2DSound("Beep");
  EXPECT_TRUE(Hear());
}

class DeveloperPanelTest : public AudioTest {
 protected:
  // Needs the text to be on screen already, hence the steps before the first click. A missing text
  // ends only this function, with a failure; the test itself goes on.
  void Click(std::string_view text) {
    const std::optional<Rect> at = Gui::Find(text);
    ASSERT_TRUE(at) << text;
    InputInjector::MoveMouse(at->Center());
    InputInjector::Tap(InputKey::MouseLeft);
    Step(2);
  }
};

TEST_F(DeveloperPanelTest, TheSoundPanelLoadsThePackageItNamesAndPostsItsEvent) {
  const Handle<SceneObject> panel = SceneObject::Create("Panel");
  panel->AddComponent<TestAudioEngine>();
  Step(2);
  Click("Load");
  EXPECT_TRUE(log.Contains("LoadFilePackage bkName = game.bnk, path = game.pck, result = Success,Success"));
  Click("Post");
  EXPECT_TRUE(log.Contains("PostEvent: Play_Footstep_Hero,"));
  Click("Play Loading Music");  // there is no such package here
  EXPECT_TRUE(log.Contains("LoadFilePackage bkName = loding_music.bnk, path = loding_music.pck"));
  EXPECT_TRUE(log.Contains("Play_Loding_music,"));
  log.TakeErrors();
}

TEST_F(DeveloperPanelTest, TheLogMirrorColoursEachEntryByItsKindAndClears) {
  const Handle<SceneObject> mirror = SceneObject::Create("Log");
  // Kept inactive until the label is set, so that activating it is what clears "old".
  mirror->SetActive(false);
  const Handle<LogTEST> logText = mirror->AddComponent<LogTEST>();
  logText->text = mirror->AddComponent<Label>();
  logText->text->SetText("old");
  mirror->SetActive(true);
  EXPECT_EQ(logText->text->Text(), "");
  Log::Write(LogKind::Warning, "low on water", "at the well");
  Log::Write(LogKind::Error, "out of water", "at the well");
  EXPECT_EQ(logText->text->Text(),
            "\n<color=#ffff00>low on water,stackTrace=\nat the well</color>"
            "\n<color=#ff0000>out of water,stackTrace=\nat the well</color>");
  // Taken here so that the count at the end covers only what the bare mirror causes.
  log.TakeErrors("out of water");
  Step(2);
  Click("Clear Log");
  EXPECT_EQ(logText->text->Text(), "");

  // Without a text to write to, it still starts and ignores what it hears.
  SceneObject::Create("Bare")->AddComponent<LogTEST>();
  Log::Write(LogKind::Warning, "nowhere to go");
  EXPECT_EQ(log.TakeErrors(), 0);
}

}  // namespace
}  // namespace quorvel
