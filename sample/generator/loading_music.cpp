/*
 * Synthesises a four-second melody of eight decaying sine notes and packs it with a bank that
 * loops it at volume 0.3. The bank finds the clip by the file name it is packed under, so the two
 * must change together.
 */
#include "engine/base/math/math.h"
#include "engine/base/math/numeric.h"
#include "engine/sound/sound_clip.h"
#include "engine/sound/sound_package.h"
#include "steps.h"

namespace quorvel::sample {
namespace {

constexpr int kRate = 16000;
constexpr int kNoteLength = kRate / 2;
/// In semitones above the A below middle C.
constexpr int kMelody[] = {0, 7, 12, 16, 5, 9, 12, 7};

constexpr std::string_view kBank =
    R"({"events": {"Play_Loding_music": [{"play": "loding_music.wav", "loops": true, "volume": 0.3}],
                   "StopAll": [{"stop": "*"}]}})";

/// Soft bell notes, each of which has died away when the next begins.
Bytes Melody() {
  std::vector<int16_t> samples;
  for (const int note : kMelody) {
    // Twelve semitones double the pitch: note 0 gives 220 Hz, note 12 gives 440 Hz.
    const float hertz = 220 * std::exp2(note / 12.0f);
    for (int i = 0; i < kNoteLength; ++i) {
      const float left = 1 - static_cast<float>(i) / kNoteLength;
      // The first 200 samples, 12.5 ms, fade in so that the note doesn't click. Halfway through,
      // 0.5 * 0.5 leaves a quarter of the peak, 3500.
      const float level = std::min(1.0f, i / 200.0f) * left * left;
      samples.push_back(ToInt<int16_t>(14000 * level * std::sin(2 * kPi * hertz * i / kRate)));
    }
  }
  return MakeRef<SoundClip>(std::move(samples), 1, kRate)->EncodeWav();
}

}  // namespace

void WriteLoadingMusic(Content& content) {
  SoundPackage package;
  package.files.Add("loding_music.bnk", Bytes(kBank.begin(), kBank.end()));
  package.files.Add("loding_music.wav", Melody());
  content.Write("files/audio/loding_music.pck", package.Write());
}

}  // namespace quorvel::sample
