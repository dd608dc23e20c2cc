/*
 * Connects the keyed "play animation" value to the cutscene plugins and to reflection, and turns
 * it into events. Tracks read and write the value through the getter and setter handed to
 * RegisterPlugins; setting an enabled value raises two events, and their subscribers do the
 * playing. The List and Describe functions at the end make the plugins and the types known.
 */
#include "cutscene/plugins/actors/animation/key_frame_anim.h"

#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"

namespace quorvel::cinema::plugins {

namespace {

using Controller = KeyFramePlayAnimController;

struct KeyFramePlayAnimClassInfo : ClassInfoT<Controller> {
  KeyFramePlayAnimClassInfo() : ClassInfoT("关键帧播动画") {}
};
struct KeyFramePlayAnimPluginAttribute : CustomCinemaPluginAttribute {};

using Id = plugins::DataType;
using Plays = EventPropertyT<Controller::Event, Controller>;
using KeyFramePlayAnimSetParamData = KeyRecord<Plays::Record, Id::PARAM_PLAY_KEY_FRAME_ANIM>;
using KeyFramePlayAnimSetTrackData = MemberTrackKind<Id::PROPERTY_PLAY_KEY_FRAME_ANIM, Id::PARAM_PLAY_KEY_FRAME_ANIM>;
using KeyFramePlayAnimSetTrackNode = Plays::Node<KeyFramePlayAnimSetParamData>;

struct KeyFramePlayAnimSubPlugin : ICinemaPlugin {
  void Install() override {
    Plays::RegisterPlugins<KeyFramePlayAnimSetTrackNode, KeyFramePlayAnimSetTrackData>(
        "SetPlayAnim", "关键帧播动画", &Controller::SetPlayAnim, &Controller::SetSetPlayAnim);
  }
};

using KeyFramePlayAnimPlugin = PluginBase<KeyFramePlayAnimClassInfo, KeyFramePlayAnimPluginAttribute>;

}  // namespace

// A type other than SCENE prints as CAMERA, and a mode other than LOAD prints as INSTANT.
std::string Controller::Event::ToString() const {
  return fmt::format("(enable:【{}】,animPath:【{}】,animType:【{}】,playMode:【{}】)", enable ? "True" : "False",
                     animPath, animType == AnimType::SCENE ? "SCENE" : "CAMERA",
                     playMode == KeyFrameAnimPlayMode::LOAD ? "LOAD" : "INSTANT");
}

// XOR ignores position, so SCENE with INSTANT and CAMERA with LOAD hash alike for the same path.
// Equal hashes therefore do not prove equal events.
int32_t Controller::Event::GetHashCode() const {
  return ValueHash(enable) ^ ValueHash(animPath) ^ ValueHash(static_cast<int32_t>(animType)) ^
         ValueHash(static_cast<int32_t>(playMode));
}

void Controller::SetSetPlayAnim(const Event& value) {
  if (value.enable) {
    OnPlayKeyFrameAnim.Raise(value.animType, value.animPath);
    OnPlayKeyFrameAnim_New.Raise(value.animType, value.playMode, value.animPath);
  }
  // Stored last, so a subscriber that reads SetPlayAnim during the events still gets the previous
  // value. A disabled value is stored without an event.
  _eventSetPlayAnim = value;
}

void ListKeyFramePlayAnimPlugins() {
  AssemblyUtility::List<KeyFramePlayAnimPluginAttribute, KeyFramePlayAnimSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, KeyFramePlayAnimPlugin>();
}

void DescribeKeyFramePlayAnim(reflect::Registry& types) {
  types.Enum<AnimType::CAMERA, AnimType::SCENE>("AnimType");
  types.Enum<KeyFrameAnimPlayMode::INSTANT, KeyFrameAnimPlayMode::LOAD>("KeyFrameAnimPlayMode");
  types.Class<KeyFramePlayAnimController, MBCinemaEventBehaviour>("Quorvel.Plugins.KeyFramePlayAnimController");
}

}  // namespace quorvel::cinema::plugins
