#include "audio/register.h"

#include "audio/audio_engine.h"
#include "audio/sound_behaviours.h"

namespace quorvel {

void RegisterAudio(reflect::Registry& types) {
  DescribeAudioEngine(types);
  DescribeSoundBehaviours(types);
  // The developers' sound engine is described by app/, after the UI's sound handler, which stood here before it.
}

}  // namespace quorvel
