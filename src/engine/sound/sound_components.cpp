/*
 * Connects scene components to sound: listeners keep a shared list of themselves while enabled,
 * emitters supply the position that events are heard from, and a player owns one voice for its
 * clip. Changes to a player's volume, pitch or distances reach a playing voice through
 * OnLateFrame, a new clip only with the next fresh Play.
 */
#include "engine/sound/sound_components.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"
#include "engine/sound/sound_clip.h"

namespace quorvel {
namespace {

struct LiveListeners {
  std::vector<Handle<SoundListener>> all;
};

}  // namespace

const std::vector<Handle<SoundListener>>& SoundListener::All() { return Global<LiveListeners>().all; }

Vec3 SoundListener::ToListenerSpace(Vec3 worldPosition) {
  if (All().empty()) return worldPosition;
  const Transform& ear = *All().front()->GetTransform();
  // The offset lies along the listener's own axes, so it is taken off after the rotation into
  // local space.
  return ear.DirectionToLocal(worldPosition - ear.Position()) - All().front()->offset;
}

void SoundListener::OnEnable() { Global<LiveListeners>().all.emplace_back(this); }
void SoundListener::OnDisable() { std::erase(Global<LiveListeners>().all, this); }

Vec3 SoundEmitter::HeardPosition() {
  if (Enabled() && !isStatic) UpdatePosition();
  return _position;
}

void SoundEmitter::UpdatePosition() { _position = GetTransform()->Position(); }

void SoundPlayer::Play() {
  if (!IsLive() || !clip) return;
  // _paused is set only while a voice exists, and Stop clears both, so the voice is there.
  // Resuming keeps it; any other call replaces it, starting at _startTime, which is used up and
  // falls back to 0.
  if (std::exchange(_paused, false)) return _voice->SetPaused(false);
  _voice = std::make_unique<Voice>(*clip, Settings(), std::exchange(_startTime, 0));
}

void SoundPlayer::Pause() {
  if (!IsPlaying()) return;
  _paused = true;
  _voice->SetPaused(true);
}

void SoundPlayer::Stop() {
  _voice.reset();
  _startTime = 0;
  _paused = false;
}

void SoundPlayer::SetPosition(float seconds) {
  if (_voice) {
    _voice->Seek(seconds);
  } else {
    _startTime = seconds;
  }
}

void SoundPlayer::OnEnable() {
  if (playsOnEnable) Play();
}

void SoundPlayer::OnLateFrame() {
  if (!_voice) return;
  // Frees a finished voice and rewinds, so the next Play starts at 0 and Position reports 0
  // meanwhile.
  if (_voice->IsOver()) return Stop();
  _voice->Apply(Settings());
}

VoiceSettings SoundPlayer::Settings() const {
  // Muting silences the voice but lets it run on, so its position still advances.
  return {muted ? 0 : volume, pitch, loops, spatialBlend, GetTransform()->Position(), minDistance, maxDistance};
}

void DescribeSoundComponents(reflect::Registry& types) {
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
}

}  // namespace quorvel
