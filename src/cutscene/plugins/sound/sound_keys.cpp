/*
 * Registers five kinds of sound key with the cutscene's plug-in tables and carries out what a key
 * does once applied. A track node hands its value to a setter of the controller, which raises an
 * event with the names in the key and keeps a copy. The game listens to those events. In an editor
 * that is playing, the controller also subscribes to its own events and passes them to
 * EditorAudioEngine, so _OnInit must run before the first key for the editor to hear it.
 */
#include "cutscene/plugins/sound/sound_keys.h"

#include "audio/developer_audio.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = SoundController;

struct SoundClassInfo : ClassInfoT<Controller> {
  SoundClassInfo() : ClassInfoT("声音控制器") {}
};
// An empty tag: its type alone ties SoundSubPlugin, listed under it, to SoundPlugin, which is
// built on it.
struct SoundPluginAttribute : CustomCinemaPluginAttribute {};

using Events = EventPropertyT<Controller::Event, Controller>;
using Switches = EventPropertyT<Controller::Switch, Controller>;
using Rtpcs = EventPropertyT<Controller::RTPC, Controller>;

/// The base of the sound keys: the switch, then the fields of `T`.
template <class T>
using SoundParamData = EnableParamData<T>;

using SoundBgmParamData = KeyRecord<SoundParamData<Controller::Event>, Id::PARAM_SOUND_BGM>;
using SoundPostEventParamData = KeyRecord<SoundParamData<Controller::Event>, Id::PARAM_SOUND_POST_EVENT>;
using SoundPlay2DSoundParamData = KeyRecord<SoundParamData<Controller::Event>, Id::PARAM_SOUND_PLAY_2DSOUND>;
using SoundSwitchesParamData = KeyRecord<SoundParamData<Controller::Switch>, Id::PARAM_SOUND_SWITCHES>;
using SoundRtpcParamData = KeyRecord<SoundParamData<Controller::RTPC>, Id::PARAM_SOUND_RTPC>;
using SoundBgmTrackData = MemberTrackKind<Id::PROPERTY_SOUND_BGM, Id::PARAM_SOUND_BGM>;
using SoundPostEventTrackData = MemberTrackKind<Id::PROPERTY_SOUND_POST_EVENT, Id::PARAM_SOUND_POST_EVENT>;
using SoundPlay2DSoundTrackData = MemberTrackKind<Id::PROPERTY_SOUND_PLAY_2DSOUND, Id::PARAM_SOUND_PLAY_2DSOUND>;
using SoundSwitchesTrackData = MemberTrackKind<Id::PROPERTY_SOUND_SWITCHES, Id::PARAM_SOUND_SWITCHES>;
using SoundRtpcTrackData = MemberTrackKind<Id::PROPERTY_SOUND_RTPC, Id::PARAM_SOUND_RTPC>;
using SoundBgmTrackNode = Events::Node<SoundBgmParamData>;
using SoundPostEventTrackNode = Events::Node<SoundPostEventParamData>;
using SoundPlay2DSoundTrackNode = Events::Node<SoundPlay2DSoundParamData>;
using SoundSwitchesTrackNode = Switches::Node<SoundSwitchesParamData>;
using SoundRtpcTrackNode = Rtpcs::Node<SoundRtpcParamData>;

// MemberSpecOf draws the ids from the record and track types, so a spec cannot name other ids than
// its aliases above. The first text is the member's name, the second its label.
const MemberSpec SoundBGMusicMethodInfo = MemberSpecOf<SoundBgmParamData, SoundBgmTrackData>("BGM", "背景音乐");
const MemberSpec SoundPostEventMethodInfo =
    MemberSpecOf<SoundPostEventParamData, SoundPostEventTrackData>("PostEvent", "声音名");
const MemberSpec SoundPlay2DSoundMethodInfo =
    MemberSpecOf<SoundPlay2DSoundParamData, SoundPlay2DSoundTrackData>("Play2DSound", "2D音效");
const MemberSpec SoundSwitchesMethodInfo =
    MemberSpecOf<SoundSwitchesParamData, SoundSwitchesTrackData>("Switches", "声音切换");
const MemberSpec SoundRTPCMethodInfo = MemberSpecOf<SoundRtpcParamData, SoundRtpcTrackData>("Rtpc", "RTPC");

// BGM, PostEvent and Play2DSound share one value type, so what tells them apart is the key record,
// the track record and the getter and setter given here. A mismatched pair of the same type would
// still compile.
struct SoundSubPlugin : ICinemaPlugin {
  void Install() override {
    Events::RegisterPlugins<SoundBgmTrackNode, SoundBgmTrackData>(SoundBGMusicMethodInfo, &Controller::BGM,
                                                                  &Controller::SetBGM);
    Events::RegisterPlugins<SoundPostEventTrackNode, SoundPostEventTrackData>(
        SoundPostEventMethodInfo, &Controller::PostEvent, &Controller::SetPostEvent);
    Events::RegisterPlugins<SoundPlay2DSoundTrackNode, SoundPlay2DSoundTrackData>(
        SoundPlay2DSoundMethodInfo, &Controller::Play2DSound, &Controller::SetPlay2DSound);
    Switches::RegisterPlugins<SoundSwitchesTrackNode, SoundSwitchesTrackData>(
        SoundSwitchesMethodInfo, &Controller::Switches, &Controller::SetSwitches);
    Rtpcs::RegisterPlugins<SoundRtpcTrackNode, SoundRtpcTrackData>(SoundRTPCMethodInfo, &Controller::Rtpc,
                                                                   &Controller::SetRtpc);
  }
};

using SoundPlugin = PluginBase<SoundClassInfo, SoundPluginAttribute>;

}  // namespace

// Spells the switch with a capital, where fmt would print a bool as true or false. An enabled key
// named Rain gives [Event](True,Rain).
std::string Controller::Event::ToString() const {
  return fmt::format("[Event]({},{})", enable ? "True" : "False", eventName);
}

// The event goes out before the value is stored, so a listener that calls BGM() still sees the
// previous key. A disabled key is silent but stored, so the getter then returns the disabled
// value.
void Controller::SetBGM(const Event& value) {
  if (value.enable) OnPlayBGM.Raise(*this, value.eventName);
  _bgMusic = value;
}

void Controller::SetPostEvent(const Event& value) {
  if (value.enable) OnPostEvent.Raise(*this, value.eventName);
  _postEvent = value;
}

// The one event here without the controller as its first argument, so a listener cannot tell which
// controller asked.
void Controller::SetPlay2DSound(const Event& value) {
  if (value.enable) OnPlay2DSound.Raise(value.eventName);
  _play2DSound = value;
}

// A disabled key returns before the store, unlike in the three setters above, so Switches() keeps
// the last enabled group and name.
void Controller::SetSwitches(const Switch& value) {
  if (!value.enable) return;
  OnSwtichesChange.Raise(*this, value.group, value.name);
  _switches = value;
}

// Follows SetSwitches: a disabled key leaves both the listeners and the stored parameter as they
// were.
void Controller::SetRtpc(const RTPC& value) {
  if (!value.enable) return;
  OnRtpcChange.Raise(*this, value.name, value.value);
  _rtpc = value;
}

// Both conditions must hold: outside an editor the game's own listeners do the playing, and an
// editor that is not playing stays silent.
void Controller::_OnInit() {
  if (IsEditor() && Engine::IsPlaying()) Forward(true);
}

void Controller::_OnDestroy() {
  // Removed by what was added, as the editor flag may have changed since.
  if (_forwards) Forward(false);
}

// One list of event and method pairs serves both directions, so whatever is added here is also
// what gets removed. A new event needs its line in this list and a Forward method of its own.
void Controller::Forward(bool forwards) {
  _forwards = forwards;
  // Generic because the events differ in their argument types. The cast to void gives both
  // branches of the conditional the same type, whatever Remove returns.
  const auto change = [&](auto& event, auto method) {
    forwards ? event.Add(this, method) : (void)event.Remove(this, method);
  };
  change(OnPlayBGM, &Controller::ForwardBGM);
  change(OnPostEvent, &Controller::ForwardPostEvent);
  change(OnPlay2DSound, &Controller::ForwardPlay2DSound);
  change(OnSwtichesChange, &Controller::ForwardSwitch);
  change(OnRtpcChange, &Controller::ForwardRtpc);
}

// The unnamed controller argument can be ignored, as these methods subscribe to this object's own
// events and the sender is this object.
void Controller::ForwardBGM(SoundController&, const std::string& name) { EditorAudioEngine::PlayBGM(name); }
// Passes the scene object along, as do the switch and the parameter below, so the call concerns
// this object. Music and 2D sounds go by name alone.
void Controller::ForwardPostEvent(SoundController&, const std::string& name) {
  EditorAudioEngine::PostEvent(name, GetSceneObject());
}
void Controller::ForwardPlay2DSound(const std::string& name) { EditorAudioEngine::Play2DSound(name); }
void Controller::ForwardSwitch(SoundController&, const std::string& group, const std::string& state) {
  EditorAudioEngine::SetSwitch(group, state, GetSceneObject());
}
void Controller::ForwardRtpc(SoundController&, const std::string& name, double value) {
  EditorAudioEngine::SetRTPCValue(name, value, GetSceneObject());
}

// The keys are listed under the sound tag and the plug-in built on that tag under CinemaPlugin;
// the two lines belong together.
void ListSoundPlugins() {
  AssemblyUtility::List<SoundPluginAttribute, SoundSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, SoundPlugin>();
}

void DescribeSoundController(reflect::Registry& types) {
  types.Class<SoundController, MBCinemaEventBehaviour>("Quorvel.Plugins.SoundController");
}

}  // namespace quorvel::cinema::plugins
