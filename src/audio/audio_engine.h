#pragma once

#include <string>
#include <string_view>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class SceneObject;
class Transform;

/// The one way in which the game plays sound. Before `Init`, and for a whole run that finds "no_audio.txt" in the game
/// data, every operation returns at once.
class AudioEngine {
 public:
  using Name = std::string_view;
  using Target = const Handle<SceneObject>&;

  /// The folder of sound packages and banks, under the game data.
  static constexpr Name AudioDir = "audio";
  /// The event that every bank set defines to silence an object.
  static constexpr Name kStopAllEvent = "StopAll";

  /// The game data's, the built-in game data's and the launcher's sound folders.
  static std::string BasePath();
  static std::string BuildInPath();
  static std::string BasePathWhenLaunching();
  /// False before `Init`, and for a run that finds "no_audio.txt".
  static bool UseAudioEngine();
  /// Always false: nothing sets the launch phase, and the scripts still read it.
  static bool IsInLaunching() { return false; }

  /// Makes the emitters and fills the slots of the sound components.
  static void Init();
  /// Forgets the packages and banks, and looks for them in the launcher's folder or in the game's.
  static void ResetBasePath(bool isWhenLaunching);
  /// These two log the path and the answer, and say whether the sound engine took it.
  static bool SetBasePath(std::string_view path);
  static bool AddBasePath(std::string_view path);
  /// The sound engine's own logging.
  static void SetSoundLogEnable(bool enable);
  static void SetCurrentLanguage(Name language);
  /// Every late frame, from the camera manager with its main camera: puts the listener halfway between that camera and
  /// the host player.
  static void Tick(const Handle<Transform>& camera);

  /// Loads a package once; an empty name or a second load only warns, and a failure is logged.
  static void LoadFilePackage(Name package);
  /// A package that fails to unload stays listed, with a warning.
  static void UnloadFilePackage(Name package);
  /// These two log the bank with the scripts' stack.
  static void LoadBank(Name bank);
  static void UnloadBank(Name bank);

  /// These act on the object's emitter; `SetGlobalRTPCValue`, `SetState` and `StopAll()` on every sound.
  static void PostEvent(Name event, Target object);
  static void PostTrigger(Name trigger, Target object);
  static void StopAll(Target object);
  static void StopAll();
  static void SetGlobalRTPCValue(Name parameter, double value);
  static void SetRTPCValue(Name parameter, double value, Target object);
  static void ResetRTPCValue(Name parameter, Target object);
  static void SetSwitch(Name group, Name state, Target object);
  static void SetState(Name group, Name state);

  /// Stops the music first, also for an empty name.
  static void PlayBGM(Name event);
  /// Stopping a channel posts `kStopAllEvent` on its emitter.
  static void StopBGM();
  /// Posts an event on the music emitter without stopping it.
  static void SetBGMState(Name event);
  static void PlayStinger(Name trigger);
  static void SetBGM_RTPC(Name parameter, double value);
  static void SetBGMSwitch(Name group, Name state);

  /// This and the other plays post nothing for an empty name.
  static void PlayBGV(Name event);
  static void StopBGV();
  static void SetBGV_RTPC(Name parameter, double value);
  static void SetBGVSwitch(Name group, Name state);

  static void Play2DSound(Name event);
  static void Stop2DSound(Name stopEvent = kStopAllEvent);
  static void SetRTPCValue2D(Name parameter, double value);
  static void SetAudio2DSwitch(Name group, Name state);

  static void PlayGuideAudio(Name event);
  static void StopGuideAudio();
  static void SetRTPCValueGuide(Name parameter, double value);
  static void SetAudioGuideSwitch(Name group, Name state);

  /// On the root emitter.
  static void SetAudioSwitch(Name group, Name state);

  /// Takes the next of four emitters in turn, cutting what it still plays.
  static void Play3DSoundByPos(Name event, float x, float y, float z);
  /// Silences the four emitters; the next play takes the first again.
  static void Stop3DSounds();

  /// Sets a switch on the two objects, where given, and on every fixed emitter.
  static void ChangeGlobalSwitches(Name group, Name state, Target hostModel, Target camera);
  /// Leaving an area resets its parameter but not its switch.
  static void ChangeAreaSound(bool entering, Target camera, Name switchGroup, Name switchState, Name parameter,
                              double value, Name enterEvent, Name leaveEvent);
};

void DescribeAudioEngine(reflect::Registry& types);

}  // namespace quorvel
