#pragma once

#include "engine/base/log.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

// Set-ups for editor and test scenes, which call the engine's sound service without `AudioEngine`.

namespace quorvel {

class Label;

/// Loads the development tree's sounds when it starts. Cutscenes play through it in an editing tool.
class EditorAudioEngine : public Component {
 public:
  static void PostEvent(std::string_view event, const Handle<SceneObject>& object);
  static void PlayBGM(std::string_view event);
  static void StopBGM();
  static void Play2DSound(std::string_view event);
  static void Stop2DSound();
  static void SetSwitch(std::string_view group, std::string_view state, const Handle<SceneObject>& object);
  static void SetRTPCValue(std::string_view parameter, double value, const Handle<SceneObject>& object);
  /// Asks for both, and is true when both load.
  static bool LoadFilePackage(std::string_view package, std::string_view bank);

  /// Where the packages are, from the engine's data folder unless it is absolute.
  std::string audioFolder = "../../../quorvel_res/resource/win/gamedata/audio";

 private:
  void OnFirstFrame() override;
};

/// A panel that loads packages and posts events by name.
class TestAudioEngine : public Component {
 public:
  void PlayLoadingMusic();

 private:
  void OnFirstFrame() override;
  void OnGui() override;

  std::string _pckFileName = "game";
  std::string _eventName = "Play_Footstep_Hero";
};

/// Mirrors the engine's log into a label, coloured by severity.
class LogTEST : public Component {
 public:
  Handle<Label> text;

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void OnGui() override;
  void Append(const LogEntry& entry);
};

void DescribeDeveloperAudio(reflect::Registry& types);

}  // namespace quorvel
