/*
 * Decodes sound files from memory into 16-bit samples with libsndfile, and writes such samples
 * back as a WAV file. Decode hands the library callbacks over a MemoryFile, gathers the samples
 * piece by piece, and leaves the check of channels and rate to the constructor.
 */
#include "engine/sound/sound_clip.h"

#include <sndfile.h>

#include <cstdio>

#include "engine/base/math/numeric.h"
#include "engine/reflect/registry.h"

namespace quorvel {
namespace {

constexpr int kHighestSampleRate = 192000;
// Counted over all channels: 134,217,728 samples, about 25 minutes of stereo at 44,100 Hz.
constexpr size_t kMostSamples = 1 << 27;

/// Lets the codec library read a file that lies in memory.
struct MemoryFile {
  ByteView bytes;
  sf_count_t position = 0;

  static MemoryFile& Of(void* file) { return *static_cast<MemoryFile*>(file); }
  static sf_count_t Size(void* file) { return std::ssize(Of(file).bytes); }
  static sf_count_t Tell(void* file) { return Of(file).position; }
  // Clamps the target to the file: in 100 bytes, 10 past the end lands on 100. Read relies on the
  // position staying between 0 and the size.
  static sf_count_t Seek(sf_count_t offset, int from, void* file) {
    const sf_count_t base = from == SEEK_SET ? 0 : from == SEEK_CUR ? Tell(file) : Size(file);
    return Of(file).position = base + Clamp(offset, -base, Size(file) - base);
  }
  static sf_count_t Read(void* into, sf_count_t wanted, void* file) {
    const sf_count_t count = Clamp(wanted, 0, Size(file) - Tell(file));
    std::copy_n(Of(file).bytes.begin() + Tell(file), count, static_cast<uint8_t*>(into));
    Of(file).position += count;
    return count;
  }
};

}  // namespace

SoundClip::SoundClip(std::vector<int16_t> samples, int channels, int sampleRate)
    : _samples(std::move(samples)), _channels(channels), _sampleRate(sampleRate) {
  if (channels < 1 || channels > 2 || sampleRate < 1 || sampleRate > kHighestSampleRate) {
    Fail<FormatFailure>("a sound cannot have {} channels at {} Hz", channels, sampleRate);
  }
  // Drops a trailing partial frame: 5 stereo samples become 4. The check above must come first, as
  // it rules out dividing by zero channels.
  _samples.resize(_samples.size() / channels * channels);
}

Ref<SoundClip> SoundClip::Decode(ByteView file) {
  MemoryFile memory{file};
  SF_VIRTUAL_IO io{&MemoryFile::Size, &MemoryFile::Seek, &MemoryFile::Read, nullptr, &MemoryFile::Tell};
  SF_INFO info{};
  // The library calls back into `memory` until sf_close, so `memory` is declared first and
  // outlives this handle. The null entry is the write callback, which reading does not need.
  const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> sound(sf_open_virtual(&io, SFM_READ, &info, &memory), sf_close);
  if (!sound) Fail<FormatFailure>("not a sound file: {}", sf_strerror(nullptr));

  // The length in the header is not trusted.
  std::vector<int16_t> samples;
  std::array<int16_t, 4096> piece{};
  while (const sf_count_t count = sf_read_short(sound.get(), piece.data(), piece.size())) {
    if (count < 0 || samples.size() > kMostSamples) Fail<FormatFailure>("the sound is damaged or too long");
    samples.insert(samples.end(), piece.begin(), piece.begin() + count);
  }
  if (samples.empty()) Fail<FormatFailure>("the sound file holds no samples");
  return MakeRef<SoundClip>(std::move(samples), info.channels, info.samplerate);
}

Bytes SoundClip::EncodeWav() const {
  // The bytes after the size field and before the samples: 8 of text, 4 for the format size, 16 of
  // format, 8 for the data header.
  constexpr int kHeaderRest = 36;
  constexpr int kFormatSize = 16;
  constexpr int kPlainSamples = 1;
  const size_t dataSize = _samples.size() * sizeof(int16_t);

  ByteWriter wav;
  wav.WriteText("RIFF");
  wav.WriteCount(kHeaderRest + dataSize);
  wav.WriteText("WAVEfmt ");
  wav.Write<int32_t>(kFormatSize);
  wav.Write<int16_t>(kPlainSamples);
  wav.Write<int16_t>(_channels);
  wav.Write<int32_t>(_sampleRate);
  wav.Write<int32_t>(_sampleRate * _channels * sizeof(int16_t));
  wav.Write<int16_t>(_channels * sizeof(int16_t));
  wav.Write<int16_t>(8 * sizeof(int16_t));
  wav.WriteText("data");
  wav.WriteCount(dataSize);
  wav.WriteArray<int16_t>(_samples);
  return wav.Take();
}

void DescribeSoundClip(reflect::Registry& types) {
  types.Class<SoundClip, Asset>("SoundClip").Property("Length", &SoundClip::Length);
}

}  // namespace quorvel
