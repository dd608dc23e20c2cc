#pragma once

#include <memory>
#include <span>

#include "engine/assets/asset.h"
#include "engine/base/bytes.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class DeviceBuffer;

/// A decoded sound: interleaved 16-bit samples of one or two channels.
class SoundClip : public Asset {
 public:
  SoundClip() = default;
  SoundClip(std::vector<int16_t> samples, int channels, int sampleRate);

  /// From a WAV, FLAC or Ogg file; throws when it is damaged.
  static Ref<SoundClip> Decode(ByteView file);
  Bytes EncodeWav() const;

  std::span<const int16_t> Samples() const { return _samples; }
  int Channels() const { return _channels; }
  int SampleRate() const { return _sampleRate; }
  /// In seconds.
  float Length() const { return static_cast<float>(_samples.size()) / static_cast<float>(_channels * _sampleRate); }

 private:
  friend class Voice;

  std::vector<int16_t> _samples;
  int _channels = 1;
  int _sampleRate = 44100;
  Ref<DeviceBuffer> _buffer;
};

void DescribeSoundClip(reflect::Registry& types);

}  // namespace quorvel
