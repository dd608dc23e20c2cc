#pragma once

#include "engine/base/ordered_map.h"

namespace quorvel {

/// One step of an event or a trigger.
struct SoundAction {
  /// The step is taken only while each of these switches, or states, has the given value.
  StringMap<std::string> when;

  /// One of these files, picked at random, is played.
  std::vector<std::string> play;
  float volume = 1;
  bool loops = false;
  /// Above 0, the sound comes from its object and fades out over this distance.
  float range = 0;
  /// Parameters that the volume and the pitch are multiplied by while it plays.
  std::vector<std::string> volumeBy;
  std::vector<std::string> pitchBy;

  /// Stops, on the same object, what this event started; "*" stands for every event.
  std::string stop;
  StringMap<std::string> setStates;
};

/// What events and triggers do; see docs/formats/sound.md.
struct SoundBank {
  /// Throws when the text is no bank.
  static SoundBank Parse(std::string_view json);

  StringMap<std::vector<SoundAction>> events;
  StringMap<std::vector<SoundAction>> triggers;
  /// The values that parameters and switches have until they are set.
  StringMap<float> parameters;
  StringMap<std::string> switches;
};

}  // namespace quorvel
