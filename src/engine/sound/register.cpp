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
  types.Class<SoundClip, Asset>("SoundClip").Property("Length", &SoundClip::Length);
  types.Class<SoundListener, Component>("SoundListener").Field("offset", &SoundListener::offset);
  types.Class<SoundEmitter, Component>("SoundEmitter")
      .Field("isStatic", &SoundEmitter::isStatic)
      .Method("UpdatePosition", &SoundEmitter::UpdatePosition);
  types.Class<SoundPlayer, Component>("SoundPlayer")
      .Field("clip", &SoundPlayer::clip)
      .Field("playsOnEnable", &SoundPlayer::playsOnEnable)
      .Field("loops", &SoundPlayer::loops)
      .Field("muted", &SoundPlayer::muted)
      .Field("volume", &SoundPlayer::volume)
      .Field("pitch", &SoundPlayer::pitch)
      .Field("spatialBlend", &SoundPlayer::spatialBlend)
      .Field("minDistance", &SoundPlayer::minDistance)
      .Field("maxDistance", &SoundPlayer::maxDistance)
      .Property("Position", &SoundPlayer::Position, &SoundPlayer::SetPosition)
      .Property("IsPlaying", &SoundPlayer::IsPlaying)
      .Method("Play", &SoundPlayer::Play)
      .Method("Pause", &SoundPlayer::Pause)
      .Method("Stop", &SoundPlayer::Stop);
  types.Struct<MixLevels>("MixLevels").Field("left", &MixLevels::left).Field("right", &MixLevels::right);
  types.StaticClass("Mixer").StaticMethod("TakeLevels", &Mixer::TakeLevels);

  for (const std::string_view extension : {".wav", ".flac", ".ogg"}) {
    Importers::Register(extension, {[](ImportContext& file) { return SoundClip::Decode(file.Bytes()); }});
  }
  Engine::AddStep(FramePhase::Effects, [] {
    SoundEvents::Update();
    Global<Mixer>().Mix(Time::UnscaledDelta());
  });
}

}  // namespace quorvel
