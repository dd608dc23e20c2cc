#include "cutscene/plugins/sound/sound_keys.h"

#include "audio/developer_audio.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = SoundController;

struct SoundClassInfo : ClassInfoT<Controller> {
  SoundClassInfo() : ClassInfoT("声音控制器") {}
};
struct SoundPluginAttribute : CustomCinemaPluginAttribute {};

struct SoundSubPlugin : ICinemaPlugin {
  void Install() override {
    using Events = EventPropertyT<Controller::Event, Controller>;
    Events::RegisterPlugins({Id::PARAM_SOUND_BGM, Id::PROPERTY_SOUND_BGM, "BGM", "背景音乐"}, &Controller::BGM,
                            &Controller::SetBGM);
    Events::RegisterPlugins({Id::PARAM_SOUND_POST_EVENT, Id::PROPERTY_SOUND_POST_EVENT, "PostEvent", "声音名"},
                            &Controller::PostEvent, &Controller::SetPostEvent);
    Events::RegisterPlugins({Id::PARAM_SOUND_PLAY_2DSOUND, Id::PROPERTY_SOUND_PLAY_2DSOUND, "Play2DSound", "2D音效"},
                            &Controller::Play2DSound, &Controller::SetPlay2DSound);
    EventPropertyT<Controller::Switch, Controller>::RegisterPlugins(
        {Id::PARAM_SOUND_SWITCHES, Id::PROPERTY_SOUND_SWITCHES, "Switches", "声音切换"}, &Controller::Switches,
        &Controller::SetSwitches);
    EventPropertyT<Controller::RTPC, Controller>::RegisterPlugins(
        {Id::PARAM_SOUND_RTPC, Id::PROPERTY_SOUND_RTPC, "Rtpc", "RTPC"}, &Controller::Rtpc, &Controller::SetRtpc);
  }
};

using SoundPlugin = PluginBase<SoundClassInfo, SoundPluginAttribute>;

}  // namespace

std::string Controller::Event::ToString() const {
  return fmt::format("[Event]({},{})", enable ? "True" : "False", eventName);
}

void Controller::SetBGM(const Event& value) {
  if (value.enable) OnPlayBGM.Raise(*this, value.eventName);
  _bgMusic = value;
}

void Controller::SetPostEvent(const Event& value) {
  if (value.enable) OnPostEvent.Raise(*this, value.eventName);
  _postEvent = value;
}

void Controller::SetPlay2DSound(const Event& value) {
  if (value.enable) OnPlay2DSound.Raise(value.eventName);
  _play2DSound = value;
}

void Controller::SetSwitches(const Switch& value) {
  if (!value.enable) return;
  OnSwtichesChange.Raise(*this, value.group, value.name);
  _switches = value;
}

void Controller::SetRtpc(const RTPC& value) {
  if (!value.enable) return;
  OnRtpcChange.Raise(*this, value.name, value.value);
  _rtpc = value;
}

void Controller::_OnInit() {
  if (IsEditor()) Forward(true);
}

void Controller::_OnDestroy() {
  // Removed by what was added, as the editor flag may have changed since.
  if (_forwards) Forward(false);
}

void Controller::Forward(bool forwards) {
  _forwards = forwards;
  const auto change = [&](auto& event, auto method) {
    forwards ? event.Add(this, method) : (void)event.Remove(this, method);
  };
  change(OnPlayBGM, &Controller::ForwardBGM);
  change(OnPostEvent, &Controller::ForwardPostEvent);
  change(OnPlay2DSound, &Controller::ForwardPlay2DSound);
  change(OnSwtichesChange, &Controller::ForwardSwitch);
  change(OnRtpcChange, &Controller::ForwardRtpc);
}

void Controller::ForwardBGM(SoundController&, const std::string& name) { EditorAudioEngine::PlayBGM(name); }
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

void ListSoundPlugins() {
  AssemblyUtility::List<SoundPluginAttribute, SoundSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, SoundPlugin>();
}

}  // namespace quorvel::cinema::plugins
