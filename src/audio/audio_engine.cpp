/*
 * Turns sound requests from scripts, the UI and scene behaviours into calls on SoundEvents. Init
 * has to come first: it decides whether sound is on, sets the search paths, makes the emitter
 * objects and hands callbacks to the other layers. All of this lives in one global AudioState. The
 * calls for music, voice, flat and guide sounds pass their own emitter to the general calls such
 * as PostEvent and SetSwitch, which do nothing while sound is off. Positional sounds take turns on
 * a small ring of emitters.
 */
#include "audio/audio_engine.h"

#include "audio/sound_behaviours.h"
#include "core/game_hooks.h"
#include "core/scripting/script_manager.h"
#include "engine/base/files.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/ordered_map.h"
#include "engine/base/text/text.h"
#include "engine/platform/folders.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/sound/sound_components.h"
#include "engine/sound/sound_events.h"
#include "foundation/console.h"
#include "foundation/instance_creator.h"
#include "foundation/path_tools.h"

namespace quorvel {
namespace {

using Name = AudioEngine::Name;
using Target = AudioEngine::Target;

// The handles stay empty until MakeEmitters has run, which happens only when sound is on.
struct AudioState {
  bool isOn = false;
  // Maps the name of each loaded package to the id that SoundEvents gave it, which is needed to
  // unload it.
  StringMap<uint32_t> packages;
  Handle<SceneObject> root, music, voice, flat, guide;
  std::array<Handle<SceneObject>, 4> positional;
  // Index of the emitter that the next positional sound takes; it stays below the size of the
  // array.
  size_t nextPositional = 0;
};

AudioState& State() { return Global<AudioState>(); }

// The gate for the general calls: the work is dropped while sound is off, and runs inside Guarded
// otherwise. Callers therefore need no check of their own unless they touch an emitter directly.
template <class Work>
void WhenOn(const Work& work) {
  if (State().isOn) Guarded(work);
}

// An empty event name means "no sound" and is skipped, so callers can pass on optional names as
// they are.
void PostIfNamed(Name event, Target object) {
  if (!event.empty()) AudioEngine::PostEvent(event, object);
}

// Needs the root to exist already, since the new object is hung below it.
Handle<SceneObject> MakeEmitter(Name name) {
  const Handle<SceneObject> emitter = InstanceCreator::New(name);
  emitter->GetTransform()->SetParent(State().root->GetTransform());
  return emitter;
}

void MakeEmitters() {
  AudioState& state = State();
  state.root = InstanceCreator::New("AudioEngine");
  state.music = MakeEmitter("AudioBGM");
  state.voice = MakeEmitter("AudioBGV");
  state.flat = MakeEmitter("Audio2D");
  state.guide = MakeEmitter("AudioGuide");
  for (size_t i = 0; i < state.positional.size(); ++i) state.positional[i] = MakeEmitter(fmt::format("Audio3D{}", i));
}

// Gives the UI, ambient, trigger and animation code pointers to the calls here. Init reaches this
// only when sound is on, so otherwise those hooks are left as they were.
void InstallCallbacks() {
  UIPlaySound::Play2DSound() = &AudioEngine::Play2DSound;
  SimpleAmbient::Slots() = {&AudioEngine::PostEvent, &AudioEngine::SetSwitch, &AudioEngine::SetRTPCValue,
                            &AudioEngine::ResetRTPCValue};
  // The trigger hooks pass a string and an object reference, while PostEvent takes a name and a
  // Target; this adapts one to the other. Entering and leaving share it, as the event name already
  // tells them apart.
  const auto post = [](const std::string& event, SceneObject& object) { AudioEngine::PostEvent(event, &object); };
  GameAdapter::Instance().funSoundPlayTriggerEnter = post;
  GameAdapter::Instance().funSoundPlayTriggerExit = post;
  AudioAnimEventReceiver::Slots() = {&AudioEngine::PostEvent, &AudioEngine::SetSwitch, &AudioEngine::SetRTPCValue};
}

bool ReportPath(Name operation, std::string_view path, SoundResult result) {
  Console::WriteLine("{0} path = {1}, result = {2}", operation, path, NameOf(result));
  return result == SoundResult::Success;
}

// The script's stack trace goes into the log with the bank's name, so that a load or unload can be
// traced to the script that asked for it.
void ReportBankCall(Name operation, Name bank) {
  Console::WriteLine("{0} name = {1},\n{2}", operation, bank,
                     ScriptManager::Instance().GetLuaStackTrace().value_or(""));
}

}  // namespace

std::string AudioEngine::BasePath() { return files::Join(PathTools::GameDataPath(), AudioDir); }
std::string AudioEngine::BuildInPath() { return files::Join(PathTools::BuildinGameDataPath(), AudioDir); }
std::string AudioEngine::BasePathWhenLaunching() { return PathTools::AudioBasePathWhenLaunching(); }
bool AudioEngine::UseAudioEngine() { return State().isOn; }

void AudioEngine::Init() {
  // The mere presence of this file in the game data folder turns sound off; its content is not
  // read. The choice holds until Init runs again.
  State().isOn = !files::IsFile(files::Join(PathTools::GameDataPath(), "no_audio.txt"));
  Console::WriteLine("UseAudioEngine:{0}", State().isOn);
  if (!State().isOn) return;
  Log::Info("AudioEngine.Init");
  // Paths and the init bank are set up before the emitters exist and before the callbacks can post
  // anything.
  ResetBasePath(true);
  MakeEmitters();
  InstallCallbacks();
}

// Starts the search paths over: streaming assets first, then one more folder, which depends on
// whether the game is still launching. Banks are cleared and the init bank is loaded again only
// after both paths are set, so that it is looked up in the new places. Other banks and packages
// have to be loaded again by their users.
void AudioEngine::ResetBasePath(bool isWhenLaunching) {
  if (!State().isOn) return;
  Log::Info("AudioEngine.ResetBasePath is_when_launching = {}", isWhenLaunching ? "True" : "False");
  // Forgets the names without unloading each package here. Without this, LoadFilePackage would
  // refuse them as loaded already.
  State().packages.Clear();
  // Adds the closing slash and turns backslashes round, so "C:\Game\Assets" becomes
  // "C:/Game/Assets/".
  SetBasePath(text::Replace(Folders::StreamingAssets() + "/", "\\", "/"));
  if (isWhenLaunching) {
    AddBasePath(BasePathWhenLaunching());
  } else if (files::IsFolder(BasePath())) {
    // Added only if the folder exists; otherwise the streaming assets remain the one path. The
    // launching path above is added without such a check.
    AddBasePath(BasePath());
  }
  SoundEvents::ClearBanks();
  SoundEvents::LoadInitBank();
}

bool AudioEngine::SetBasePath(std::string_view path) {
  return ReportPath("SetBasePath", path, SoundEvents::SetBasePath(path));
}

bool AudioEngine::AddBasePath(std::string_view path) {
  return ReportPath("AddBasePath", path, SoundEvents::AddBasePath(path));
}

// Shifts the first listener by half the way from the camera to the host player, expressed in the
// camera's own axes. With an unrotated camera at (0, 0, 0) and the host at (0, 0, 10) the offset
// is (0, 0, 5). If either is missing the offset goes back to zero, so no old value lingers.
// Further listeners are not touched.
void AudioEngine::Tick(const Handle<Transform>& camera) {
  if (SoundListener::All().empty()) return;
  const Handle<Transform> host = GameQuery::HostPlayer();
  SoundListener::All().front()->offset =
      camera && host ? camera->DirectionToLocal((host->Position() - camera->Position()) / 2.0f) : kZero;
}

void AudioEngine::SetSoundLogEnable(bool enable) { SoundEvents::SetLogging(enable); }

void AudioEngine::SetCurrentLanguage(Name language) {
  if (State().isOn) SoundEvents::SetLanguage(language);
}

void AudioEngine::LoadFilePackage(Name package) {
  if (!State().isOn) return;
  // A package is loaded once and not counted: a second load only warns, and a single unload
  // removes it.
  if (package.empty() || State().packages.Contains(package)) {
    return Console::Warning::WriteLine("The sound package '{0}' has no name or is loaded already", package);
  }
  uint32_t id = 0;
  if (const SoundResult result = SoundEvents::LoadPackage(package, id); result != SoundResult::Success) {
    return Console::Error::WriteLine("The sound package '{0}' failed to load: {1}", package, NameOf(result));
  }
  // Recorded only after success, so a package that failed can be tried again.
  State().packages.Add(package, id);
}

// Needs no check for sound being on, since no package is recorded while it is off. An unknown name
// is ignored.
void AudioEngine::UnloadFilePackage(Name package) {
  const uint32_t* id = State().packages.Find(package);
  if (!id) return;
  if (const SoundResult result = SoundEvents::UnloadPackage(*id); result != SoundResult::Success) {
    // The entry is kept on failure, so that a later call still has the id to try again.
    return Console::Warning::WriteLine("The sound package '{0}' failed to unload: {1}", package, NameOf(result));
  }
  // The id pointer leads into this map and must not be used after the removal.
  State().packages.Remove(package);
}

void AudioEngine::LoadBank(Name bank) {
  if (!State().isOn) return;
  ReportBankCall("LoadBank", bank);
  // A bank that does not load is told as a warning, so that its silent events can be traced to it.
  if (const SoundResult result = SoundEvents::LoadBank(bank); result != SoundResult::Success) {
    Console::Warning::WriteLine("The sound bank '{0}' failed to load: {1}", bank, NameOf(result));
  }
}

void AudioEngine::UnloadBank(Name bank) {
  if (!State().isOn) return;
  ReportBankCall("UnloadBank", bank);
  SoundEvents::UnloadBank(bank);
}

void AudioEngine::PostEvent(Name event, Target object) {
  WhenOn([&] { SoundEvents::Post(event, object); });
}
void AudioEngine::PostTrigger(Name trigger, Target object) {
  WhenOn([&] { SoundEvents::PostTrigger(trigger, object); });
}
void AudioEngine::StopAll(Target object) {
  WhenOn([&] { SoundEvents::StopAll(object); });
}
void AudioEngine::StopAll() { WhenOn(SoundEvents::StopEverything); }
// Scripts hand over doubles, while SoundEvents works with floats, so the value is narrowed here
// and in SetRTPCValue.
void AudioEngine::SetGlobalRTPCValue(Name parameter, double value) {
  WhenOn([&] { SoundEvents::SetGlobalParameter(parameter, static_cast<float>(value)); });
}
void AudioEngine::SetRTPCValue(Name parameter, double value, Target object) {
  WhenOn([&] { SoundEvents::SetParameter(parameter, static_cast<float>(value), object); });
}
void AudioEngine::ResetRTPCValue(Name parameter, Target object) {
  WhenOn([&] { SoundEvents::ResetParameter(parameter, object); });
}
void AudioEngine::SetSwitch(Name group, Name state, Target object) {
  WhenOn([&] { SoundEvents::SetSwitch(group, state, object); });
}
void AudioEngine::SetState(Name group, Name state) {
  WhenOn([&] { SoundEvents::SetState(group, state); });
}

// Stops the music before looking at the name, so an empty name simply ends it. SetBGMState posts
// to the same emitter without stopping first, which suits events that change the music already
// playing.
void AudioEngine::PlayBGM(Name event) {
  StopBGM();
  PostIfNamed(event, State().music);
}
// Posts the stop event on the music emitter alone, so voice, flat and guide sounds are not
// addressed.
void AudioEngine::StopBGM() { PostEvent(kStopAllEvent, State().music); }
void AudioEngine::SetBGMState(Name event) { PostIfNamed(event, State().music); }
void AudioEngine::PlayStinger(Name trigger) {
  if (!trigger.empty()) PostTrigger(trigger, State().music);
}
void AudioEngine::SetBGM_RTPC(Name parameter, double value) { SetRTPCValue(parameter, value, State().music); }
void AudioEngine::SetBGMSwitch(Name group, Name state) { SetSwitch(group, state, State().music); }

// Unlike PlayBGM, this does not stop what the emitter is already playing.
void AudioEngine::PlayBGV(Name event) { PostIfNamed(event, State().voice); }
void AudioEngine::StopBGV() { PostEvent(kStopAllEvent, State().voice); }
void AudioEngine::SetBGV_RTPC(Name parameter, double value) { SetRTPCValue(parameter, value, State().voice); }
void AudioEngine::SetBGVSwitch(Name group, Name state) { SetSwitch(group, state, State().voice); }

void AudioEngine::Play2DSound(Name event) { PostIfNamed(event, State().flat); }
void AudioEngine::Stop2DSound(Name stopEvent) { PostIfNamed(stopEvent, State().flat); }
void AudioEngine::SetRTPCValue2D(Name parameter, double value) { SetRTPCValue(parameter, value, State().flat); }
void AudioEngine::SetAudio2DSwitch(Name group, Name state) { SetSwitch(group, state, State().flat); }

void AudioEngine::PlayGuideAudio(Name event) { PostIfNamed(event, State().guide); }
void AudioEngine::StopGuideAudio() { PostEvent(kStopAllEvent, State().guide); }
void AudioEngine::SetRTPCValueGuide(Name parameter, double value) { SetRTPCValue(parameter, value, State().guide); }
void AudioEngine::SetAudioGuideSwitch(Name group, Name state) { SetSwitch(group, state, State().guide); }

// Sets the switch on the root only; ChangeGlobalSwitches is the call that names the other emitters
// as well.
void AudioEngine::SetAudioSwitch(Name group, Name state) { SetSwitch(group, state, State().root); }

// Uses the emitters in a ring, so at most four positional sounds have an emitter to themselves.
// The fifth takes the first emitter again and stops what it was playing.
void AudioEngine::Play3DSoundByPos(Name event, float x, float y, float z) {
  AudioState& state = State();
  // Checked here and not left to PostEvent, because the emitter's transform is used directly and
  // the emitters do not exist while sound is off.
  if (!state.isOn || event.empty()) return;
  const Handle<SceneObject> emitter = state.positional[state.nextPositional];
  // The old sound is stopped before the move, so that it is not carried to the new place, and the
  // new event is posted only once the emitter stands there.
  PostEvent(kStopAllEvent, emitter);
  emitter->GetTransform()->SetPosition({x, y, z});
  PostEvent(event, emitter);
  // Wraps round at the end: after index 3 comes (3 + 1) % 4 = 0.
  state.nextPositional = (state.nextPositional + 1) % state.positional.size();
}

// Sends the stop event to every emitter of the ring, used or not, and starts the ring over at the
// first.
void AudioEngine::Stop3DSounds() {
  for (const Handle<SceneObject>& emitter : State().positional) PostEvent(kStopAllEvent, emitter);
  State().nextPositional = 0;
}

// Applies one switch to the host's model, the camera, the root and the four named emitters; the
// positional ones are not in the list. Both names must be given, or nothing changes.
void AudioEngine::ChangeGlobalSwitches(Name group, Name state, Target hostModel, Target camera) {
  if (group.empty() || state.empty()) return;
  const AudioState& own = State();
  for (Target object : {hostModel, camera, own.root, own.music, own.voice, own.flat, own.guide}) {
    // Empty targets are skipped, such as a host model that is not there or the own emitters while
    // sound is off.
    if (object) SetSwitch(group, state, object);
  }
}

// Handles both crossing into an area and leaving it, with everything set on the camera. The
// matching event decides first: if its name is empty, neither switch nor parameter is touched.
void AudioEngine::ChangeAreaSound(bool entering, Target camera, Name switchGroup, Name switchState, Name parameter,
                                  double value, Name enterEvent, Name leaveEvent) {
  const Name event = entering ? enterEvent : leaveEvent;
  if (event.empty()) return;
  if (entering) {
    // Switch and parameter are set before the event is posted, so that the sound starts with them
    // in place.
    if (!switchGroup.empty() && !switchState.empty()) SetSwitch(switchGroup, switchState, camera);
    if (!parameter.empty()) SetRTPCValue(parameter, value, camera);
  } else if (!parameter.empty()) {
    // Leaving resets the parameter, but the switch keeps the state it was given on entry.
    ResetRTPCValue(parameter, camera);
  }
  PostEvent(event, camera);
}

// The quoted names are those that scripts call, so renaming one breaks its callers. Stop2DSound
// falls back to the general stop event when no name is passed, and StopAll is registered twice,
// once for everything and once for a single object.
void DescribeAudioEngine(reflect::Registry& types) {
  types.Class<AudioEngine>("Framework.AudioEngine")
      .StaticProperty("BasePathWhenLaunching", &AudioEngine::BasePathWhenLaunching)
      .StaticProperty("IsInLaunching", &AudioEngine::IsInLaunching)
      .StaticProperty("UseAudioEngine", &AudioEngine::UseAudioEngine)
      .StaticMethod("LoadFilePackage", &AudioEngine::LoadFilePackage)
      .StaticMethod("UnloadFilePackage", &AudioEngine::UnloadFilePackage)
      .StaticMethod("LoadBank", &AudioEngine::LoadBank)
      .StaticMethod("UnloadBank", &AudioEngine::UnloadBank)
      .StaticMethod("PostEvent", &AudioEngine::PostEvent)
      .StaticMethod("PostTrigger", &AudioEngine::PostTrigger)
      .StaticMethod("SetGlobalRTPCValue", &AudioEngine::SetGlobalRTPCValue)
      .StaticMethod("SetRTPCValue", &AudioEngine::SetRTPCValue)
      .StaticMethod("ResetRTPCValue", &AudioEngine::ResetRTPCValue)
      .StaticMethod("SetSwitch", &AudioEngine::SetSwitch)
      .StaticMethod("SetState", &AudioEngine::SetState)
      .StaticMethod("PlayBGM", &AudioEngine::PlayBGM)
      .StaticMethod("StopBGM", &AudioEngine::StopBGM)
      .StaticMethod("SetBGMState", &AudioEngine::SetBGMState)
      .StaticMethod("PlayStinger", &AudioEngine::PlayStinger)
      .StaticMethod("SetBGM_RTPC", &AudioEngine::SetBGM_RTPC)
      .StaticMethod("SetBGMSwitch", &AudioEngine::SetBGMSwitch)
      .StaticMethod("PlayBGV", &AudioEngine::PlayBGV)
      .StaticMethod("StopBGV", &AudioEngine::StopBGV)
      .StaticMethod("SetBGV_RTPC", &AudioEngine::SetBGV_RTPC)
      .StaticMethod("SetBGVSwitch", &AudioEngine::SetBGVSwitch)
      .StaticMethod("Play2DSound", &AudioEngine::Play2DSound)
      .StaticMethod("SetRTPCValue2D", &AudioEngine::SetRTPCValue2D)
      .StaticMethod("SetAudio2DSwitch", &AudioEngine::SetAudio2DSwitch)
      .StaticMethod("PlayGuideAudio", &AudioEngine::PlayGuideAudio)
      .StaticMethod("StopGuideAudio", &AudioEngine::StopGuideAudio)
      .StaticMethod("SetRTPCValueGuide", &AudioEngine::SetRTPCValueGuide)
      .StaticMethod("SetAudioGuideSwitch", &AudioEngine::SetAudioGuideSwitch)
      .StaticMethod("SetAudioSwitch", &AudioEngine::SetAudioSwitch)
      .StaticMethod("Play3DSoundByPos", &AudioEngine::Play3DSoundByPos)
      .StaticMethod("Stop3DSounds", &AudioEngine::Stop3DSounds)
      .StaticMethod("ChangeGlobalSwitches", &AudioEngine::ChangeGlobalSwitches)
      .StaticMethod("ChangeAreaSound", &AudioEngine::ChangeAreaSound)
      .StaticMethod("SetCurrentLanguage", &AudioEngine::SetCurrentLanguage)
      .StaticMethod("SetSoundLogEnable", &AudioEngine::SetSoundLogEnable)
      .StaticMethod("Stop2DSound", &AudioEngine::Stop2DSound, Defaults(AudioEngine::kStopAllEvent))
      .StaticMethod("StopAll", Overload<>(&AudioEngine::StopAll))
      .StaticMethod("StopAll", Overload<Target>(&AudioEngine::StopAll));
}

}  // namespace quorvel
