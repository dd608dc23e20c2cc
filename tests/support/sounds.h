#pragma once

#include "engine/base/math/numeric.h"
#include "engine/sound/sound_clip.h"

namespace quorvel::test {

/// A steady tone at half the full level.
inline Ref<SoundClip> Tone(float seconds) {
  constexpr int kRate = 8000;
  std::vector<int16_t> samples(ToInt(seconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = ToInt<int16_t>(16384 * std::sin(2 * kPi * 440 * i / kRate));
  return MakeRef<SoundClip>(std::move(samples), 1, kRate);
}

}  // namespace quorvel::test
