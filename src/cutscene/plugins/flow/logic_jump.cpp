/*
 * Gives a cutscene two keyed tracks, one that sets a logic jump and one that cancels it, and
 * announces the applied events to subscribers. The sub-plugin ties each track to a getter and a
 * setter of the controller. A setter raises its event with the component's jump type, then keeps
 * the value as the one applied last.
 */
#include "cutscene/plugins/flow/logic_jump.h"

#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "engine/reflect/registry.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = LogicJumpController;

struct LogicJumpClassInfo : ClassInfoT<Controller> {
  LogicJumpClassInfo() : ClassInfoT("动画逻辑跳转") {}
};
struct LogicJumpPluginAttribute : CustomCinemaPluginAttribute {};

using Jumps = EventPropertyT<Ref<Controller::Event>, Controller>;
/// The base of the family's key records: the switch, then the fields of `T`.
template <class T>
using LogicJumpParamData = EnableParamData<T>;

using LogicJumpSetParamData = KeyRecord<LogicJumpParamData<Ref<Controller::Event>>, Id::PARAM_SET_LOGIC_JUMP>;
using LogicJumpSetTrackData = MemberTrackKind<Id::PROPERTY_SET_LOGIC_JUMP, Id::PARAM_SET_LOGIC_JUMP>;
using LogicJumpCancelParamData = KeyRecord<LogicJumpParamData<Ref<Controller::Event>>, Id::PARAM_CANCEL_LOGIC_JUMP>;
using LogicJumpCancelTrackData = MemberTrackKind<Id::PROPERTY_CANCEL_LOGIC_JUMP, Id::PARAM_CANCEL_LOGIC_JUMP>;
using LogicJumpSetTrackNode = Jumps::Node<LogicJumpSetParamData>;
using LogicJumpCancelTrackNode = Jumps::Node<LogicJumpCancelParamData>;

const MemberSpec LogicJumpSetMethodInfo =
    MemberSpecOf<LogicJumpSetParamData, LogicJumpSetTrackData>("SetLogicJump", "设置逻辑跳转");
const MemberSpec LogicJumpCancelMethodInfo =
    MemberSpecOf<LogicJumpCancelParamData, LogicJumpCancelTrackData>("CancelLogicJump", "取消逻辑跳转");

struct LogicJumpSubPlugin : ICinemaPlugin {
  void Install() override {
    Jumps::RegisterPlugins<LogicJumpSetTrackNode, LogicJumpSetTrackData>(
        LogicJumpSetMethodInfo, &Controller::SetLogicJump, &Controller::SetSetLogicJump);
    Jumps::RegisterPlugins<LogicJumpCancelTrackNode, LogicJumpCancelTrackData>(
        LogicJumpCancelMethodInfo, &Controller::CancelLogicJump, &Controller::SetCancelLogicJump);
  }
};

using LogicJumpPlugin = PluginBase<LogicJumpClassInfo, LogicJumpPluginAttribute>;

}  // namespace

std::string Controller::Event::ToString() const {
  // Prints the switch as a word: an enabled event with tag `a` and numbers 1 and 2 gives
  // `(enable:【True】,tagName:【a】,param1:【1】,param2:【2】)`.
  return fmt::format("(enable:【{}】,tagName:【{}】,param1:【{}】,param2:【{}】)", enable ? "True" : "False", tagName,
                     param1, param2);
}

// Combines the four fields that `==` compares, so equal events hash alike. Two equal numbers
// cancel out: 5 and 5 add nothing, nor do 7 and 7, so different events can share a hash.
int32_t Controller::Event::GetHashCode() const {
  return ValueHash(enable) ^ ValueHash(tagName) ^ ValueHash(param1) ^ ValueHash(param2);
}

// `value` must not be null. Subscribers run before the field is replaced, so one that calls
// `SetLogicJump()` still gets the previous event. A disabled event is kept without being raised.
void Controller::SetSetLogicJump(const Ref<Event>& value) {
  if (value->enable) OnSetLogicJump.Raise(logicJumpType, value);
  _eventSetLogicJump = value;
}

// Same order as in `SetSetLogicJump`. The event kept there is left alone, so cancelling does not
// clear what was set.
void Controller::SetCancelLogicJump(const Ref<Event>& value) {
  if (value->enable) OnCancelLogicJump.Raise(logicJumpType, value);
  _eventCancelLogicJump = value;
}

void ListLogicJumpPlugins() {
  AssemblyUtility::List<LogicJumpPluginAttribute, LogicJumpSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, LogicJumpPlugin>();
}

void DescribeLogicJumpEvent(reflect::Registry& types) {
  using enum LogicJumpType;
  types.Enum<None, GATHER_ITEM, ACCEPT_TASK, COMMIT_TASK, NPC_DEATH, CHECK_HAS_ITEM, CHECK_NPC_DEIED>("LogicJumpType");
  types.Class<LogicJumpController::Event>("LogicJumpController.Event")
      .Field("enable", &LogicJumpController::Event::enable)
      .Field("tagName", &LogicJumpController::Event::tagName)
      .Field("param1", &LogicJumpController::Event::param1)
      .Field("param2", &LogicJumpController::Event::param2);
}

void DescribeLogicJumpController(reflect::Registry& types) {
  // The two applied events are not described here; they reach the controller through the tracks
  // that the sub-plugin registers.
  types.Class<LogicJumpController, MBCinemaEventBehaviour>("Quorvel.Plugins.LogicJumpController")
      .Field("logicJumpType", &LogicJumpController::logicJumpType, reflect::NoPlayback);
}

}  // namespace quorvel::cinema::plugins
