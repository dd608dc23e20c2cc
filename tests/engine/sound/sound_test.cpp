/*
 * Drives the sound system end to end by posting events and measuring what the mixer puts out. The
 * fixture packs a bank and two sounds into a package on disk and loads it, so a test begins with
 * the events ready and one object to post them on. Most checks go through Listen, which steps the
 * engine and returns left and right levels. A last test opens the real speakers while standard
 * error is diverted into a temporary file.
 */
#include <unistd.h>

#include <cstdio>

#include "engine/base/lifetime/global.h"
#include "engine/scene/scene_object.h"
#include "engine/sound/mixer.h"
#include "engine/sound/sound_components.h"
#include "engine/sound/sound_events.h"
#include "engine/sound/sound_package.h"
#include "support/corruption.h"
#include "support/engine_test.h"
#include "support/sounds.h"

namespace quorvel {
namespace {

constexpr float kSilence = 1e-3f;

// Ground starts as Grass, so Splash, which asks for Water, has nothing to play until a switch is
// set. Hum is heard up to 20 units away and scales with Level. Broken names a file that is packed
// but cannot be decoded.
constexpr std::string_view kBank = R"({
  "switches": {"Ground": "Grass"},
  "events": {
    "Hum": [{"play": "tone.wav", "loops": true, "range": 20, "volumeBy": "Level"}],
    "Splash": [{"when": {"Ground": "Water"}, "play": "tone.wav"}],
    "Broken": [{"play": "broken.wav"}],
    "StopAll": [{"stop": "*"}]
  }
})";

class SoundTest : public test::EngineTest {
 protected:
  // The order matters: the package must be on disk and the base path set before LoadPackage can
  // find it by name, and the bank comes out of that package.
  SoundTest() {
    SoundPackage package;
    package.files.Add("game.bnk", ToBytes(kBank));
    package.files.Add("tone.wav", test::Tone(0.3f)->EncodeWav());
    package.files.Add("broken.wav", ToBytes("RIFF and nothing more"));
    folder.Write("audio/game.pck", package.Write());
    SoundEvents::SetBasePath(folder.Path("audio"));
    uint32_t id = 0;
    EXPECT_EQ(SoundEvents::LoadPackage("game.pck", id), SoundResult::Success);
    EXPECT_EQ(SoundEvents::LoadBank("game"), SoundResult::Success);
  }

  /// The levels once the mixer's ramps have settled.
  MixLevels Listen() {
    // The first two frames let the ramps run out, and the first TakeLevels throws away what they
    // left. Only the last two frames are measured, so one call moves time on by four frames.
    Step(2);
    Mixer::TakeLevels();
    Step(2);
    return Mixer::TakeLevels();
  }

  Handle<SceneObject> object = SceneObject::Create("emitter");
};

TEST_F(SoundTest, ASoundIsLouderOnItsEmittersSideAndFadesWithDistance) {
  const Handle<SoundListener> listener = SceneObject::Create()->AddComponent<SoundListener>();
  object->GetTransform()->SetPosition({5, 0, 0});
  SoundEvents::Post("Hum", object);
  MixLevels levels = Listen();
  // Adding kSilence keeps a silent mix from passing, since 0 is not greater than 0 + 0.001.
  EXPECT_GT(levels.right, levels.left * 2 + kSilence);

  // A half turn about the vertical axis puts the emitter, still at x = 5, on the listener's left.
  listener->GetTransform()->SetEulerAngles({0, 180, 0});
  levels = Listen();
  EXPECT_GT(levels.left, levels.right * 2 + kSilence);

  // The ear is now about 30.4 units from the emitter, the root of 5² + 30², which is beyond Hum's
  // range of 20.
  listener->offset = {0, 0, 30};
  EXPECT_LT(Listen().left, kSilence);
}

TEST_F(SoundTest, ParametersScaleWhatPlaysAndTheObjectsOwnValueWins) {
  SoundEvents::Post("Hum", object);
  const float full = Listen().left;
  // The loop is already playing, so this also shows that a parameter reaches running sounds and
  // not only later posts.
  SoundEvents::SetGlobalParameter("Level", 0.5f);
  EXPECT_NEAR(Listen().left, full / 2, full / 20);
  // The global value is still 0.5; silence proves that the object's 0 replaces it.
  SoundEvents::SetParameter("Level", 0, object);
  EXPECT_LT(Listen().left, kSilence);
}

TEST_F(SoundTest, SwitchesChooseActionsAndAOneShotEndsByItself) {
  SoundEvents::Post("Splash", object);
  EXPECT_EQ(SoundEvents::PlayingCount(object), 0);
  SoundEvents::SetSwitch("Ground", "Water", object);
  SoundEvents::Post("Splash", object);
  // Four frames pass in here, so the 0.3 seconds that follow are enough to run past the end of the
  // 0.3 second tone.
  EXPECT_GT(Listen().left, 0.05f);
  StepSeconds(0.3f);
  EXPECT_EQ(SoundEvents::PlayingCount(object), 0);
}

// A name that no loaded bank has plays nothing; it is named once, not at every post.
TEST_F(SoundTest, AnUnknownEventIsNamedOnceAndPlaysNothing) {
  // Matches part of a message, so a short text such as "no loaded bank" counts the event and
  // trigger warnings together.
  const auto warnings = [&](std::string_view text) {
    return std::ranges::count_if(log.Entries(), [&](const LogEntry& entry) {
      return entry.kind == LogKind::Warning && entry.message.find(text) != std::string::npos;
    });
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SoundEvents::Post("Hmu", object), 0u);
  SoundEvents::PostTrigger("Hmu", object);
  EXPECT_EQ(SoundEvents::PlayingCount(object), 0);
  EXPECT_EQ(warnings("Sound: no loaded bank has 'Hmu', so the event plays nothing"), 1);
  EXPECT_EQ(warnings("Sound: no loaded bank has 'Hmu', so the trigger plays nothing"), 1);
  EXPECT_NE(SoundEvents::Post("Hum", object), 0u);
  // Still the two warnings from above: the post of a known event has added none.
  EXPECT_EQ(warnings("no loaded bank"), 2);
}

TEST_F(SoundTest, ALoopEndsWithAStopEventItsObjectOrItsBank) {
  // Unloading the bank has to come last, because Hum cannot be posted afterwards. The object is
  // already destroyed by then, so the third round also shows that a post on a dead handle is still
  // heard.
  const std::function<void()> endings[] = {[&] { SoundEvents::Post("StopAll", object); }, [&] { DestroyNow(object); },
                                           [] { SoundEvents::UnloadBank("game.bnk"); }};
  for (const auto& end : endings) {
    EXPECT_NE(SoundEvents::Post("Hum", object), 0u);
    EXPECT_GT(Listen().left, 0.05f);
    end();
    EXPECT_LT(Listen().left, kSilence);
  }
  EXPECT_EQ(SoundEvents::Post("Hum", object), 0u);
}

TEST_F(SoundTest, APlayerPausesGoesOnAndRewinds) {
  const Handle<SoundPlayer> player = object->AddComponent<SoundPlayer>();
  player->clip = test::Tone(1);
  player->Play();
  EXPECT_GT(Listen().left, 0.05f);
  player->Pause();
  EXPECT_LT(Listen().left, kSilence);
  player->Play();
  // Only the first Listen counts, four frames of playing. The four frames of the second passed
  // while the player was paused.
  EXPECT_NEAR(player->Position(), 4 * kFrameSeconds, 0.01f);
  StepSeconds(1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->Position(), 0);
}

TEST_F(SoundTest, DamagedAndMissingFilesFailCleanly) {
  SoundEvents::Post("Broken", object);
  EXPECT_EQ(log.TakeErrors("broken.wav"), 1);
  uint32_t id = 0;
  // The path leads back to the very package that the fixture loaded, yet it is refused because it
  // climbs out of the base folder.
  EXPECT_EQ(SoundEvents::LoadPackage("../audio/game.pck", id), SoundResult::FileNotFound);

  const Bytes wav = test::Tone(0.01f)->EncodeWav();
  // The decoded clip is dropped: damaged bytes may give any result, as long as the call comes
  // back.
  test::ExpectSurvivesCorruption(wav, [](ByteView file) { SoundClip::Decode(file); });
  test::ExpectSurvivesCorruption(SoundPackage{{{"a.wav", wav}}}.Write(),
                                 [](ByteView file) { SoundPackage::Read(file); });
}

}  // namespace
// Without a sound card ALSA explains at length on standard error why there is none. That goes to the log, so the
// terminal keeps only the engine's one warning. With a card there is nothing to explain, and nothing is printed.
using SpeakersTest = test::EngineTest;

TEST_F(SpeakersTest, WhatALSASaysOfThemGoesToTheLogAndNotToTheTerminal) {
  Mixer::UseSpeakers(true);
  // Text still buffered from before would otherwise land in the temporary file and be taken for
  // ALSA's.
  std::fflush(stderr);
  FILE* const captured = std::tmpfile();
  // Checked before anything is diverted, so leaving the test here keeps standard error as it was.
  ASSERT_TRUE(captured);
  const int terminal = dup(STDERR_FILENO);
  // Diverting the descriptor itself also catches what a C library prints, which swapping a C++
  // stream would miss.
  dup2(fileno(captured), STDERR_FILENO);
  const bool opened = Global<Mixer>().Open();
  // Must come before the descriptor is restored, or buffered text would escape to the terminal
  // unseen by the check.
  std::fflush(stderr);
  dup2(terminal, STDERR_FILENO);
  close(terminal);
  // The diverted descriptor shares its file offset with this stream, so reading has to go back to
  // the start.
  std::rewind(captured);
  std::string said;
  // An int holds EOF apart from the byte 0xFF, which a char could confuse with it.
  for (int c = std::fgetc(captured); c != EOF; c = std::fgetc(captured)) said += static_cast<char>(c);
  std::fclose(captured);
  EXPECT_TRUE(opened);
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
}

}  // namespace quorvel
