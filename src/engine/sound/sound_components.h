#pragma once

#include <memory>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/sound/voice.h"

namespace quorvel {

/// Where sounds are heard from. The first live one counts; without any, the origin does.
class SoundListener : public Component {
 public:
  /// In the order they were enabled.
  static const std::vector<Handle<SoundListener>>& All();
  static Vec3 ToListenerSpace(Vec3 worldPosition);

  /// From the object, along its own axes.
  Vec3 offset;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

/// Decides where the events posted on its object sound. Without one they follow the object.
class SoundEmitter : public Component {
 public:
  /// The object's position, or the one last taken while static or disabled.
  Vec3 HeardPosition();
  /// Takes the object's present position.
  void UpdatePosition();

  bool isStatic = false;

 protected:
  void OnCreate() override { UpdatePosition(); }

 private:
  Vec3 _position;
};

/// Plays one clip, apart from the sound events.
class SoundPlayer : public Component {
 public:
  /// Starts from `Position`, or goes on after a pause.
  void Play();
  void Pause();
  /// Also rewinds.
  void Stop();
  bool IsPlaying() const { return _voice && !_paused && !_voice->IsOver(); }

  /// In seconds from the start of the clip.
  float Position() const { return _voice ? _voice->Position() : _startTime; }
  void SetPosition(float seconds);

  Ref<SoundClip> clip;
  bool playsOnEnable = false;
  bool loops = false;
  bool muted = false;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;

 protected:
  void OnEnable() override;
  void OnDisable() override { Stop(); }

 private:
  void OnLateFrame() override;
  VoiceSettings Settings() const;

  std::unique_ptr<Voice> _voice;
  float _startTime = 0;
  bool _paused = false;
};

void DescribeSoundComponents(reflect::Registry& types);

}  // namespace quorvel
