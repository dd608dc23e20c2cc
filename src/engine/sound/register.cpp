/*
 * Plugs sound into the engine: the reflected types, one decoder for all three file extensions, and
 * a frame step in the effects phase.
 */
#include "engine/sound/register.h"

#include "engine/assets/importer.h"
#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "engine/sound/mixer.h"
#include "engine/sound/sound_clip.h"
#include "engine/sound/sound_components.h"
#include "engine/sound/sound_events.h"

namespace quorvel {

void RegisterSound(reflect::Registry& types) {
  DescribeSoundClip(types);
  DescribeSoundComponents(types);
  DescribeMixer(types);

  for (const std::string_view extension : {".wav", ".flac", ".ogg"}) {
    Importers::Register(extension, {[](ImportContext& file) { return SoundClip::Decode(file.Bytes()); }});
  }
  Engine::AddStep(FramePhase::Effects, [] {
    // Events update their voices first, so that the piece mixed for this frame already uses the
    // new settings.
    SoundEvents::Update();
    Global<Mixer>().Mix(Time::UnscaledDelta());
  });
}

}  // namespace quorvel
