/*
 * Makes a controller's grass-sway event available to cutscenes as a keyed property track. Listing
 * the plugins makes them known, and `Install` then ties the key record, track data and node to the
 * controller's getter and setter. Values written through that setter reach the scene as
 * `OnSetShakeGrass` notifications.
 */
#include "cutscene/plugins/scene/shake_grass.h"

#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"

namespace quorvel::cinema::plugins {

namespace {

using Controller = ShakeGrassController;

struct ShakeGrassClassInfo : ClassInfoT<Controller> {
  ShakeGrassClassInfo() : ClassInfoT("海草摇摆") {}
};
// An empty tag: `PluginBase` takes the same type that the sub-plugin is listed under, which links
// the two.
struct ShakeGrassPluginAttribute : CustomCinemaPluginAttribute {};

using Id = plugins::DataType;
/// Applied on every frame that is not paused, blended or not.
using Sways = EventPropertyT<Ref<Controller::Event>, Controller, false>;
/// The base of the family's key records: the switch, then the fields of `T`.
template <class T>
using ShakeGrassParamData = EnableParamData<T>;

using ShakeGrassSetParamData = KeyRecord<ShakeGrassParamData<Ref<Controller::Event>>, Id::PARAM_SHAKE_GRASS>;
using ShakeGrassSetTrackData = MemberTrackKind<Id::PROPERTY_SHAKE_GRASS, Id::PARAM_SHAKE_GRASS>;
using ShakeGrassSetTrackNode = Sways::Node<ShakeGrassSetParamData>;

const MemberSpec ShakeGrassSetMethodInfo =
    MemberSpecOf<ShakeGrassSetParamData, ShakeGrassSetTrackData>("SetShakeGrass", "设置海草摇摆");

struct ShakeGrassSubPlugin : ICinemaPlugin {
  void Install() override {
    Sways::RegisterPlugins<ShakeGrassSetTrackNode, ShakeGrassSetTrackData>(
        ShakeGrassSetMethodInfo, &Controller::SetShakeGrass, &Controller::SetSetShakeGrass);
  }
};

using ShakeGrassPlugin = PluginBase<ShakeGrassClassInfo, ShakeGrassPluginAttribute>;

}  // namespace

std::string Controller::Event::ToString() const {
  return fmt::format("(enable:【{}】,param1:【{}】,param2:【{}】)", enable ? "True" : "False", param1, param2);
}

// Different events can share a hash, so a match does not prove equality.
int32_t Controller::Event::GetHashCode() const { return ValueHash(enable) ^ ValueHash(param1) ^ ValueHash(param2); }

// Only the params blend; the switch stays that of `first` at any rate. Halfway from param1 2 to 6
// gives 4.
Controller::Event Controller::Event::Between(const Event& first, const Event& second, float rate) {
  Event result;
  result.enable = first.enable;
  result.param1 = Lerp(first.param1, second.param1, rate);
  result.param2 = Lerp(first.param2, second.param2, rate);
  return result;
}

// `value` must not be null, as it is read at once.
void Controller::SetSetShakeGrass(const Ref<Event>& value) {
  // Raised before the store, so a listener that reads `_eventSetShakeGrass` still finds the
  // previous event. A disabled event is stored without notifying anyone.
  if (value->enable) OnSetShakeGrass.Raise(value->param1, value->param2);
  _eventSetShakeGrass = value;
}

void ListShakeGrassPlugins() {
  AssemblyUtility::List<ShakeGrassPluginAttribute, ShakeGrassSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, ShakeGrassPlugin>();
}

void DescribeShakeGrassController(reflect::Registry& types) {
  types.Class<ShakeGrassController, MBCinemaEventBehaviour>("Quorvel.Plugins.ShakeGrassController");
}

}  // namespace quorvel::cinema::plugins
