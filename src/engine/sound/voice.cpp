/*
 * Plays clips through OpenAL, one source for each voice. The constructor opens the mixer, puts the
 * clip's samples into a buffer that the clip keeps for later voices, then applies the settings,
 * seeks and starts. The other methods first test that the source and the mixer exist, so a voice
 * without them does nothing.
 */
#include "engine/sound/voice.h"

#include <AL/al.h>
#include <AL/alext.h>

#include "engine/base/lifetime/global.h"
#include "engine/sound/mixer.h"
#include "engine/sound/sound_clip.h"
#include "engine/sound/sound_components.h"

namespace quorvel {

/// A clip's samples on the device. Closing the device frees them too, so it may outlive the mixer.
class DeviceBuffer : public Object {
 public:
  DeviceBuffer(Mixer& owner, const SoundClip& clip) : mixer(&owner) {
    alGenBuffers(1, &name);
    alBufferData(name, clip.Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip.Samples().data(),
                 static_cast<ALsizei>(clip.Samples().size_bytes()), clip.SampleRate());
  }
  ~DeviceBuffer() override {
    if (mixer) alDeleteBuffers(1, &name);
  }

  Weak<Mixer> mixer;
  ALuint name = 0;
};

Voice::Voice(SoundClip& clip, const VoiceSettings& settings, float startTime) : _mixer(&Global<Mixer>()) {
  if (!_mixer->Open()) return;
  // A buffer whose mixer is gone was freed with the device, so the clip is uploaded again.
  if (!clip._buffer || !clip._buffer->mixer) clip._buffer = MakeRef<DeviceBuffer>(*_mixer, clip);
  _buffer = clip._buffer;
  alGenSources(1, &_source);
  if (_source == 0) return;
  alSourcei(_source, AL_BUFFER, static_cast<ALint>(_buffer->name));
  alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
  Apply(settings);
  Seek(startTime);
  alSourcePlay(_source);
}

Voice::~Voice() {
  // The source goes before `_buffer` is released, since OpenAL refuses to delete a buffer that a
  // source still uses.
  if (IsOnDevice()) alDeleteSources(1, &_source);
}

void Voice::Apply(const VoiceSettings& settings) {
  if (!IsOnDevice()) return;
  const float blend = Clamp01(settings.spatialBlend);
  const Vec3 heard = blend > 0 ? SoundListener::ToListenerSpace(settings.position) : kZero;
  const float distance = Length(heard);
  // With distances 1 and 500, a sound 250.5 away gets 0.5; at a blend of 0.5 its gain is then 0.75
  // of the volume.
  const float fallOff =
      distance > settings.maxDistance ? 0 : 1 - InverseLerp(settings.minDistance, settings.maxDistance, distance);
  // This carries direction alone, with a length of at most 1; the distance is already in
  // `fallOff`.
  const Vec3 direction = Lerp(kForward, Normalized(heard), blend);

  alSourcei(_source, AL_SOURCE_SPATIALIZE_SOFT, blend > 0 ? AL_TRUE : AL_AUTO_SOFT);
  // The device's z points backwards.
  alSource3f(_source, AL_POSITION, direction.x, direction.y, -direction.z);
  alSourcef(_source, AL_GAIN, Clamp01(settings.volume) * Lerp(1, fallOff, blend));
  alSourcef(_source, AL_PITCH, Clamp(settings.pitch, 0.01f, 8));
  alSourcei(_source, AL_LOOPING, settings.loops);
}

void Voice::SetPaused(bool paused) {
  if (IsOver()) return;
  ALint state = 0;
  alGetSourcei(_source, AL_SOURCE_STATE, &state);
  // Acts on a change alone, because alSourcePlay on a source that is playing starts it from the
  // beginning again.
  if (paused != (state == AL_PAUSED)) (paused ? alSourcePause : alSourcePlay)(_source);
}

bool Voice::IsOver() const {
  ALint state = AL_STOPPED;
  if (IsOnDevice()) alGetSourcei(_source, AL_SOURCE_STATE, &state);
  return state == AL_STOPPED;
}

float Voice::Position() const {
  float seconds = 0;
  if (IsOnDevice()) alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void Voice::Seek(float seconds) {
  if (IsOnDevice()) alSourcef(_source, AL_SEC_OFFSET, seconds);
}

}  // namespace quorvel
