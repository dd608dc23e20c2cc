/*
 * Lets cutscene keys show and hide a skip button and choose the frame it skips to, and carries out
 * the skip when it is pressed. The plugin part binds three key kinds to the getters and setters of
 * the controller. Show and hide keys raise events that carry the button object, while the frame
 * key writes straight to the button's own component. That component keeps the target frame until a
 * tap and then moves the cutscene there or finishes it.
 */
#include "cutscene/plugins/ui/skip_button.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "cutscene/plugins/ui/bind_below.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/widgets/controls/button.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = ShowSkipButtonController;

constexpr std::string_view ConditionName(Controller::ShowSKipBtnCondition condition) {
  switch (condition) {
    case Controller::ShowSKipBtnCondition::None:
      return "None";
    case Controller::ShowSKipBtnCondition::ANIM_PLAYED_THE_FIRST_TIME:
      return "ANIM_PLAYED_THE_FIRST_TIME";
    case Controller::ShowSKipBtnCondition::ANIM_PLAYED_AT_LEAST_ONCE:
      return "ANIM_PLAYED_AT_LEAST_ONCE";
  }
  // Reached only by a value outside the three enumerators, such as a cast integer.
  return "";
}

// Spells booleans with a capital letter, where fmt would print "true" and "false".
constexpr std::string_view TrueFalse(bool value) { return value ? "True" : "False"; }

struct ShowSkipButtonClassInfo : ClassInfoT<Controller> {
  ShowSkipButtonClassInfo() : ClassInfoT("动画按钮显隐") {}
};
// A distinct type, so the sub-plugin can be listed under it and ShowSkipButtonPlugin can name the
// same type.
struct ShowSkipButtonPluginAttribute : CustomCinemaPluginAttribute {};

using Shows = EventPropertyT<Controller::Event, Controller>;
using SkipFrames = EventPropertyT<Controller::IntEvent, Controller>;

/// The base of the skip button's key records: the switch, then the fields of `T`.
template <class T>
using SkipButtonParamData = EnableParamData<T>;

using ShowSkipButtonParamData = KeyRecord<SkipButtonParamData<Controller::Event>, Id::PARAM_SHOW_SKIP_BUTTON>;
using ShowSkipButtonTrackData = MemberTrackKind<Id::PROPERTY_SHOW_SKIP_BUTTON, Id::PARAM_SHOW_SKIP_BUTTON>;
using HideSkipButtonParamData = KeyRecord<SkipButtonParamData<Controller::Event>, Id::PARAM_HIDE_SKIP_BUTTON>;
using HideSkipButtonTrackData = MemberTrackKind<Id::PROPERTY_HIDE_SKIP_BUTTON, Id::PARAM_HIDE_SKIP_BUTTON>;
using CaptionSetSkipFrameParamData =
    KeyRecord<SkipButtonParamData<Controller::IntEvent>, Id::PARAM_CAPTION_SET_SKIP_FRAME>;
using CaptionSetSkipFrameTrackData =
    MemberTrackKind<Id::PROPERTY_CAPTION_SET_SKIP_FRAME, Id::PARAM_CAPTION_SET_SKIP_FRAME>;
/// The show node alone reports a key without a record.
class ShowSkipButtonTrackNode final : public Shows::Node<ShowSkipButtonParamData> {
 public:
  using Node::Node;
  void SetNodeParam(const Ref<cinema::ParamData>& data) override {
    // Returns before the base sees the null record. Without a controller the call goes on to the
    // base unlogged.
    if (mController && !data) return Log::Warning("ShowSkipButtonTrackNode:param is null");
    Node::SetNodeParam(data);
  }
};
using HideSkipButtonTrackNode = Shows::Node<HideSkipButtonParamData>;
using CaptionSetSkipFrameTrackNode = SkipFrames::Node<CaptionSetSkipFrameParamData>;

const MemberSpec ShowSkipButtonMethodInfo =
    MemberSpecOf<ShowSkipButtonParamData, ShowSkipButtonTrackData>("ShowSKipButton", "显示跳过按钮");
const MemberSpec HideSkipButtonMethodInfo =
    MemberSpecOf<HideSkipButtonParamData, HideSkipButtonTrackData>("HideSKipButton", "隐藏跳过按钮");
const MemberSpec CaptionSetSkipFrameMethodInfo =
    MemberSpecOf<CaptionSetSkipFrameParamData, CaptionSetSkipFrameTrackData>("CaptionSetSkipFrame", "跳到指定帧");

struct ShowSkipButtonSubPlugin : ICinemaPlugin {
  // Each call ties a node type and a track type to one getter and setter pair. Show and hide share
  // the Event value type and differ only in their ids, names and members.
  void Install() override {
    Shows::RegisterPlugins<ShowSkipButtonTrackNode, ShowSkipButtonTrackData>(
        ShowSkipButtonMethodInfo, &Controller::ShowSKipButton, &Controller::SetShowSKipButton);
    Shows::RegisterPlugins<HideSkipButtonTrackNode, HideSkipButtonTrackData>(
        HideSkipButtonMethodInfo, &Controller::HideSKipButton, &Controller::SetHideSKipButton);
    SkipFrames::RegisterPlugins<CaptionSetSkipFrameTrackNode, CaptionSetSkipFrameTrackData>(
        CaptionSetSkipFrameMethodInfo, &Controller::CaptionSetSkipFrame, &Controller::SetCaptionSetSkipFrame);
  }
};

using ShowSkipButtonPlugin = PluginBase<ShowSkipButtonClassInfo, ShowSkipButtonPluginAttribute>;

}  // namespace

std::string Controller::Event::ToString() const {
  return fmt::format("[Event]({},{},{})", TrueFalse(enable), ConditionName(showSkipBtnCondition), AnimationID);
}

std::string Controller::IntEvent::ToString() const {
  return fmt::format("[Event]({},{})", TrueFalse(enable), intValue);
}

void Controller::SetShowSKipButton(const Event& value) {
  // Nothing is compared with the stored value, so setting an equal enabled key raises the event
  // again. A disabled key is stored without raising anything.
  if (value.enable && OnShowSkipButton)
    OnShowSkipButton.Raise(_skipInstance, value.showSkipBtnCondition, value.AnimationID);
  // Stored after the event, so a handler that reads the parameter back still sees the previous
  // key.
  _eventShowSKipButton = value;
}

void Controller::SetHideSKipButton(const Event& value) {
  if (value.enable && OnHideSkipButton)
    OnHideSkipButton.Raise(_skipInstance, value.showSkipBtnCondition, value.AnimationID);
  _eventHideSKipButton = value;
}

void Controller::SetCaptionSetSkipFrame(const IntEvent& value) {
  // A negative frame, a disabled key or a missing button component leaves the button's target
  // alone, yet the key is stored all the same.
  if (value.enable && value.intValue >= 0 && _uiCinemaSkipButton) _uiCinemaSkipButton->SetGoToFrame(value.intValue);
  _eventCaptionSetSkipFrame = value;
}

// Binds the button only in play and hides it until a show key arrives. The built-in show and hide
// reactions are added only in the editor; elsewhere the visible change is up to whoever subscribes
// to the events.
void Controller::_OnInit() {
  if (!Engine::IsPlaying()) return;
  if (const Handle<Transform> button = BindBelow<Transform>(*GetTransform(), skipButtonGoName, LogKind::Error)) {
    _skipInstance = button->GetSceneObject();
    _uiCinemaSkipButton = button->GetComponent<UICinemaSkipButton>();
  }
  // Only a missing object is an error here. One without a UICinemaSkipButton can still be shown
  // and hidden, but frame keys do not reach it.
  if (!_skipInstance) return Log::Error("[ShowSkipButtonController]skip object is missing");
  _skipInstance->SetActive(false);
  if (!IsEditor()) return;
  OnShowSkipButton.Add(this, &Controller::ShowDefault);
  OnHideSkipButton.Add(this, &Controller::HideDefault);
  _subscribedDefaults = true;
}

void Controller::_OnDestroy() {
  // Whether the defaults were subscribed is remembered, since the editor flag may have changed since.
  if (!std::exchange(_subscribedDefaults, false)) return;
  OnShowSkipButton.Remove(this, &Controller::ShowDefault);
  OnHideSkipButton.Remove(this, &Controller::HideDefault);
}

// The condition and the animation id are ignored: the default reaction shows the button for every
// enabled key.
void Controller::ShowDefault(Handle<SceneObject> button, ShowSKipBtnCondition, std::string) {
  if (button) button->SetActive(true);
}

void Controller::HideDefault(Handle<SceneObject> button, ShowSKipBtnCondition, std::string) {
  if (button) button->SetActive(false);
}

void UICinemaSkipButton::Execute() {
  const Ref<CinemaUnit> unit = cinemaUnit();
  if (!unit) return;
  const int frames = unit->FrameCount();
  // A target out of range becomes the last frame, and the corrected value is kept. In a cutscene
  // of 120 frames, 50 stays 50, while 500 and -1 become 120.
  if (_gotoFrame > frames || _gotoFrame < 0) _gotoFrame = frames;
  // Catches a target of 0 as well as a cutscene without frames, and ends playback instead of
  // seeking.
  if (_gotoFrame < 1) return unit->Finish();
  unit->SetFrame(_gotoFrame);
}

void UICinemaSkipButton::SetGoToFrame(int frame) {
  // A negative frame is ignored and the earlier target stays.
  if (frame >= 0) _gotoFrame = frame;
}

void UICinemaSkipButton::_OnInit() {
  if (const Handle<Button> button = GetComponent<Button>()) {
    // Remove before add leaves a single subscription after a repeated init, so one tap skips once.
    button->onClick->Remove({this, &UICinemaSkipButton::Execute});
    button->onClick->Add({this, &UICinemaSkipButton::Execute});
  }
}

void UICinemaSkipButton::_OnDestroy() {
  // The button is looked up again because _OnInit keeps no handle to it.
  if (const Handle<Button> button = GetComponent<Button>())
    button->onClick->Remove({this, &UICinemaSkipButton::Execute});
}

// Lists the sub-plugin under the attribute type that ShowSkipButtonPlugin is built with, and the
// plugin itself under CinemaPlugin. The two attribute types must match for them to belong
// together.
void ListSkipButtonPlugins() {
  AssemblyUtility::List<ShowSkipButtonPluginAttribute, ShowSkipButtonSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, ShowSkipButtonPlugin>();
}

void DescribeShowSkipButtonController(reflect::Registry& types) {
  types.Class<ShowSkipButtonController, MBCinemaEventBehaviour>("Quorvel.Plugins.ShowSkipButtonController");
}

// Writing GoToFrame by name goes through SetGoToFrame, so negative values are ignored there too.
void DescribeUICinemaSkipButton(reflect::Registry& types) {
  types.Class<UICinemaSkipButton, MBCinemaBehaviour>("Quorvel.Plugins.UICinemaSkipButton")
      .Method("Execute", &UICinemaSkipButton::Execute)
      .Property("GoToFrame", &UICinemaSkipButton::GoToFrame, &UICinemaSkipButton::SetGoToFrame, reflect::NoPlayback);
}

}  // namespace quorvel::cinema::plugins
