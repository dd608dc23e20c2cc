#include "audio/register.h"

#include "audio/audio_engine.h"
#include "audio/developer_audio.h"
#include "audio/sound_behaviours.h"
#include "audio/ui_play_sound_new.h"

namespace quorvel {

void RegisterAudio(reflect::Registry& types) {
  DescribeAudioEngine(types);
  DescribeSoundBehaviours(types);
  DescribeUIPlaySoundNew(types);
  DescribeDeveloperAudio(types);
}

}  // namespace quorvel
