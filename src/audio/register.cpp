#include "audio/register.h"

#include "audio/audio_engine.h"
#include "audio/developer_audio.h"
#include "audio/sound_behaviours.h"

namespace quorvel {

void RegisterAudio(reflect::Registry& types) {
  DescribeAudioEngine(types);
  DescribeSoundBehaviours(types);
  DescribeDeveloperAudio(types);
}

}  // namespace quorvel
