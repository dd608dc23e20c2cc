#pragma once

#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"

struct ALCcontext_struct;
struct ALCdevice_struct;

namespace quorvel {

/// How loud the two sides of the mix were, as root mean squares from 0 to 1.
struct MixLevels {
  float left = 0;
  float right = 0;
};

/// The sound device, opened when the first sound plays. Without speakers it mixes into memory, one frame's worth each
/// frame, so that sounds last as long as they would and can be measured.
class Mixer : public Object {
 public:
  static constexpr int kSampleRate = 44100;

  ~Mixer() override;

  /// Off by default. When the machine has no device the game runs on, silent.
  static void UseSpeakers(bool use);

  /// The levels of what was mixed into memory since the last call.
  static MixLevels TakeLevels();

  /// For voices: makes sure that the device is open; false when there is none at all.
  bool Open();
  /// For the frame loop.
  void Mix(float seconds);

 private:
  bool OpenDevice(bool inMemory);

  ALCdevice_struct* _device = nullptr;
  ALCcontext_struct* _context = nullptr;
  bool _wantsSpeakers = false;
  bool _triedToOpen = false;
  bool _mixesInMemory = false;
  std::vector<float> _samples;
  double _leftEnergy = 0;
  double _rightEnergy = 0;
  size_t _measuredFrames = 0;
};

void DescribeMixer(reflect::Registry& types);

}  // namespace quorvel
