#pragma once

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"

namespace quorvel {

class DeviceBuffer;
class Mixer;
class SoundClip;

/// How a voice sounds at one moment.
struct VoiceSettings {
  float volume = 1;
  float pitch = 1;
  bool loops = false;
  /// 0 is heard the same everywhere; 1 comes wholly from `position`.
  float spatialBlend = 0;
  Vec3 position;
  /// The volume falls evenly from full at the first distance to nothing at the second.
  float minDistance = 1;
  float maxDistance = 500;
};

/// One clip sounding on the device, for as long as this lives. When the device has no room it counts as over at once.
class Voice {
 public:
  Voice(SoundClip& clip, const VoiceSettings& settings, float startTime = 0);
  Voice(const Voice&) = delete;
  ~Voice();

  /// Call it every frame: it also follows the listener.
  void Apply(const VoiceSettings& settings);
  void SetPaused(bool paused);
  bool IsOver() const;
  /// In seconds from the start of the clip.
  float Position() const;
  void Seek(float seconds);

 private:
  bool IsOnDevice() const { return _source != 0 && _mixer; }

  Weak<Mixer> _mixer;
  Ref<DeviceBuffer> _buffer;
  uint32_t _source = 0;
};

}  // namespace quorvel
