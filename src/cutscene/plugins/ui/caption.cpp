/*
 * Puts a cutscene's captions, black margins and black screen under the control of keys. A key's
 * value goes to a setter, which, if the key is enabled, passes it to the adapter, raises an event
 * or changes a bound widget itself, and stores it. _OnInit finds the widgets by name while the
 * game plays, and the adapter gets them when it runs the action it was given. Adapter and widgets
 * may be absent, and the setters check for that.
 */
#include "cutscene/plugins/ui/caption.h"

#include "cutscene/plugins/data_type.h"
#include "cutscene/plugins/properties.h"
#include "cutscene/plugins/ui/bind_below.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/time.h"
#include "engine/widgets/text/label.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = plugins::DataType;
using Controller = CaptionController;

// Gives the capitalised words that the ToString methods below print, where fmt writes a bool in
// lower case.
std::string_view TrueFalse(bool value) { return value ? "True" : "False"; }

struct CaptionClassInfo : ClassInfoT<Controller> {
  CaptionClassInfo() : ClassInfoT("字幕+黑边+黑屏") {}
};
// An empty tag that ties CaptionSubPlugin, listed under it, to CaptionPlugin, which is built on
// it.
struct CaptionPluginAttribute : CustomCinemaPluginAttribute {};

using Texts = EventPropertyT<Controller::Event, Controller>;
using Clears = EventPropertyT<Controller::Param, Controller>;
using Margins = EventPropertyT<Controller::BlackMarginEvent, Controller>;
using BlackScreens = EventPropertyT<Controller::BlackScreenEvent, Controller, false>;

/// The base of the caption's key records: the switch, then the fields of `T`.
template <class T>
using CaptionParamData = EnableParamData<T>;

using CaptionShowTextParamData = KeyRecord<CaptionParamData<Controller::Event>, Id::PARAM_CAPTION_SHOW_TEXT>;
using CaptionClearTextParamData = KeyRecord<CaptionParamData<Controller::Param>, Id::PARAM_CAPTION_CLEAR_TEXT>;
using CaptionShowBlackMarginParamData =
    KeyRecord<CaptionParamData<Controller::BlackMarginEvent>, Id::PARAM_CAPTION_SHOW_BLACK_MARGIN>;
using CaptionHideBlackMarginParamData =
    KeyRecord<CaptionParamData<Controller::BlackMarginEvent>, Id::PARAM_CAPTION_HIDE_BLACK_MARGIN>;
using CaptionShowMiddleTextParamData =
    KeyRecord<CaptionParamData<Controller::Event>, Id::PARAM_CAPTION_SHOW_MIDDLE_TEXT>;
using CaptionClearMiddleTextParamData =
    KeyRecord<CaptionParamData<Controller::Param>, Id::PARAM_CAPTION_CLEAR_MIDDLE_TEXT>;
using CaptionShowMiddleCaptionBgParamData =
    KeyRecord<CaptionParamData<Controller::Param>, Id::PARAM_CAPTION_SHOW_MIDDLECAPTION_BG>;
using CaptionHideMiddleCaptionBgParamData =
    KeyRecord<CaptionParamData<Controller::Param>, Id::PARAM_CAPTION_HIDE_MIDDLECAPTION_BG>;
using CaptionBlackScreenParamData = KeyRecord<CaptionParamData<Controller::BlackScreenEvent>, Id::PARAM_BLACK_SCREEN>;
using CaptionBlackScreenTrackNode = BlackScreens::Node<CaptionBlackScreenParamData>;

// The stored member names of the middle background say "MiddleTextBg", the controller's properties "MiddleCaptionBg".
const MemberSpec CaptionShowMiddleTextBgMethodInfo{Id::PARAM_CAPTION_SHOW_MIDDLECAPTION_BG,
                                                   Id::PROPERTY_CAPTION_SHOW_MIDDLECAPTION_BG,
                                                   "CaptionShowMiddleTextBg", "【显示中字背景】"};
const MemberSpec CaptionHideMiddleTextBgMethodInfo{Id::PARAM_CAPTION_HIDE_MIDDLECAPTION_BG,
                                                   Id::PROPERTY_CAPTION_HIDE_MIDDLECAPTION_BG,
                                                   "CaptionHideMiddleTextBg", "【隐藏中字背景】"};

// Binds each stored member to a getter and a setter. Members with the same value type share an
// alias, so the compiler cannot notice a setter given to the wrong one of them.
struct CaptionSubPlugin : ICinemaPlugin {
  void Install() override {
    Texts::RegisterPlugins<Texts::Node<CaptionShowTextParamData>>(
        {Id::PARAM_CAPTION_SHOW_TEXT, Id::PROPERTY_CAPTION_SHOW_TEXT, "CaptionShowText", "显示底部字幕"},
        &Controller::CaptionShowText, &Controller::SetCaptionShowText);
    // Clearing needs no data beyond the switch, so the key holds a bare Param. The same goes for
    // the middle text's clear key and both middle background keys.
    Clears::RegisterPlugins<Clears::Node<CaptionClearTextParamData>>(
        {Id::PARAM_CAPTION_CLEAR_TEXT, Id::PROPERTY_CAPTION_CLEAR_TEXT, "CaptionClearText", "清除底部字幕"},
        &Controller::CaptionClearText, &Controller::SetCaptionClearText);
    Margins::RegisterPlugins<Margins::Node<CaptionShowBlackMarginParamData>>(
        {Id::PARAM_CAPTION_SHOW_BLACK_MARGIN, Id::PROPERTY_CAPTION_SHOW_BLACK_MARGIN, "CaptionShowBlackMargin",
         "显示上下黑边"},
        &Controller::CaptionShowBlackMargin, &Controller::SetCaptionShowBlackMargin);
    // Carries the same value as the show key; the setter alone makes it a hide.
    Margins::RegisterPlugins<Margins::Node<CaptionHideBlackMarginParamData>>(
        {Id::PARAM_CAPTION_HIDE_BLACK_MARGIN, Id::PROPERTY_CAPTION_HIDE_BLACK_MARGIN, "CaptionHideBlackMargin",
         "隐藏上下黑边"},
        &Controller::CaptionHideBlackMargin, &Controller::SetCaptionHideBlackMargin);
    // The caption's one member whose value blends between keys, by BlackScreenEvent::Between.
    BlackScreens::RegisterPlugins<CaptionBlackScreenTrackNode>(
        {Id::PARAM_BLACK_SCREEN, Id::PROPERTY_BLACK_SCREEN, "CaptionBlackScreen", "黑屏效果"},
        &Controller::CaptionBlackScreen, &Controller::SetCaptionBlackScreen);
    Texts::RegisterPlugins<Texts::Node<CaptionShowMiddleTextParamData>>(
        {Id::PARAM_CAPTION_SHOW_MIDDLE_TEXT, Id::PROPERTY_CAPTION_SHOW_MIDDLE_TEXT, "CaptionShowMiddleText",
         "【显示中部字幕】"},
        &Controller::CaptionShowMiddleText, &Controller::SetCaptionShowMiddleText);
    Clears::RegisterPlugins<Clears::Node<CaptionClearMiddleTextParamData>>(
        {Id::PARAM_CAPTION_CLEAR_MIDDLE_TEXT, Id::PROPERTY_CAPTION_CLEAR_MIDDLE_TEXT, "CaptionClearMiddleText",
         "【清除中部字幕】"},
        &Controller::CaptionClearMiddleText, &Controller::SetCaptionClearMiddleText);
    Clears::RegisterPlugins<Clears::Node<CaptionShowMiddleCaptionBgParamData>>(
        CaptionShowMiddleTextBgMethodInfo, &Controller::CaptionShowMiddleCaptionBg,
        &Controller::SetCaptionShowMiddleCaptionBg);
    Clears::RegisterPlugins<Clears::Node<CaptionHideMiddleCaptionBgParamData>>(
        CaptionHideMiddleTextBgMethodInfo, &Controller::CaptionHideMiddleCaptionBg,
        &Controller::SetCaptionHideMiddleCaptionBg);
  }
};

using CaptionPlugin = PluginBase<CaptionClassInfo, CaptionPluginAttribute>;

}  // namespace

// Whatever is not Fade prints as Immediately, so an enabled fading key gives [Event](True,Fade).
std::string Controller::BlackMarginEvent::ToString() const {
  return fmt::format("[Event]({},{})", TrueFalse(enable),
                     blackMarginMode == BlackMarginMode::Fade ? "Fade" : "Immediately");
}

std::string Controller::BlackScreenEvent::ToString() const {
  return fmt::format("[Event]({},{},{},{},{})", TrueFalse(enable), colorR, colorG, colorB, colorA);
}

// The switch cannot be blended and comes from the first key, so a disabled key stays without
// effect up to the next one even if that is enabled. The four colour parts blend separately: an
// alpha from 0 to 1 at rate 0.25 is 0.25.
Controller::BlackScreenEvent Controller::BlackScreenEvent::Between(const BlackScreenEvent& first,
                                                                   const BlackScreenEvent& second, float rate) {
  BlackScreenEvent result;
  result.enable = first.enable;
  result.colorR = Lerp(first.colorR, second.colorR, rate);
  result.colorG = Lerp(first.colorG, second.colorG, rate);
  result.colorB = Lerp(first.colorB, second.colorB, rate);
  result.colorA = Lerp(first.colorA, second.colorA, rate);
  return result;
}

// Listeners hear of the text before the adapter does, and the value is stored last. A disabled key
// shows nothing but is stored all the same.
void Controller::SetCaptionShowText(const Event& value) {
  if (value.enable) {
    OnSetCaptionText.Raise(value.eventName);
    if (_captionControllerAdapter) _captionControllerAdapter->OnSetCaptionText(value.eventName);
  }
  _eventCaptionShowText = value;
}

// Leaves at once when disabled, so the stored value stays the last enabled one. The text kept by
// SetCaptionShowText is not reset, so its getter still returns it after a clear.
void Controller::SetCaptionClearText(const Param& value) {
  if (!value.enable) return;
  OnClearCaptionText.Raise();
  if (_captionControllerAdapter) _captionControllerAdapter->OnClearCaptionText();
  _paramCaptionClearText = value;
}

// Raises no event, unlike the bottom caption, so without an adapter the middle text does not
// appear.
void Controller::SetCaptionShowMiddleText(const Event& value) {
  if (value.enable && _captionControllerAdapter) _captionControllerAdapter->OnSetMiddleCaptionText(value.eventName);
  _eventMiddleCaptionShowText = value;
}

// Tells the adapter alone, as the middle text does, and ignores a disabled key altogether.
void Controller::SetCaptionClearMiddleText(const Param& value) {
  if (!value.enable) return;
  if (_captionControllerAdapter) _captionControllerAdapter->OnClearMiddleCaptionText();
  _paramMiddleCaptionClearText = value;
}

// Switches the bound object directly, with no event and no adapter between. The show and hide keys
// are stored apart, so neither getter tells which was applied last.
void Controller::SetCaptionShowMiddleCaptionBg(const Param& value) {
  if (!value.enable) return;
  _SetMiddleCaptionBgActive(true);
  _paramShowMiddleCaptionBg = value;
}

void Controller::SetCaptionHideMiddleCaptionBg(const Param& value) {
  if (!value.enable) return;
  _SetMiddleCaptionBgActive(false);
  _paramHideMiddleCaptionBg = value;
}

// The mode is passed on as it is; how the margins come into view is left to the listeners and the
// adapter. This controller itself just turns them off at the start.
void Controller::SetCaptionShowBlackMargin(const BlackMarginEvent& value) {
  if (value.enable) {
    OnShowCaptionBlackMargin.Raise(value.blackMarginMode);
    if (_captionControllerAdapter) _captionControllerAdapter->OnShowCaptionBlackMargin(value.blackMarginMode);
  }
  _eventCaptionShowBlackMargin = value;
}

// Mirrors the show setter with its own event, adapter call and stored value, and does not reset
// the stored show key.
void Controller::SetCaptionHideBlackMargin(const BlackMarginEvent& value) {
  if (value.enable) {
    OnHideCaptionBlackMargin.Raise(value.blackMarginMode);
    if (_captionControllerAdapter) _captionControllerAdapter->OnHideCaptionBlackMargin(value.blackMarginMode);
  }
  _eventCaptionHideBlackMargin = value;
}

// The colour is set at once, as the fading comes from the blended values a track delivers. A
// disabled key leaves the image in its last colour rather than clearing it.
void Controller::SetCaptionBlackScreen(const BlackScreenEvent& value) {
  if (value.enable && _rawImageBlackScreen)
    _rawImageBlackScreen->SetColor(Color(value.colorR, value.colorG, value.colorB, value.colorA));
  _blackScreenEvent = value;
}

// Shares ownership of the adapter and ends the old one. Passing null just removes it.
void Controller::SetCaptionControllerAdapter(std::shared_ptr<ICinemaCaptionControllerAdapter> adapter) {
  // Setting the same adapter again must stop here, or the exchange below would destroy the one
  // still in use.
  if (adapter == _captionControllerAdapter) return;
  // The member already holds the new adapter when the old one's Destroy runs, so a call back into
  // the controller meets the new one.
  if (const auto old = std::exchange(_captionControllerAdapter, adapter)) old->Destroy();
  if (adapter)
    adapter->SetInitAdapterAction([self = Weak<Controller>(this)] {
      if (const Ref<Controller> controller = self.Lock()) controller->_OnInitCaptionControllerAdapter();
    });
}

// Hands the bound widgets to the adapter held now, which may differ from the one that ran the
// action. It has to run after _OnInit, since before that the handles are empty.
void Controller::_OnInitCaptionControllerAdapter() {
  if (!_captionControllerAdapter) return;
  _captionControllerAdapter->SetTextCaption(_textCaption);
  // The middle caption is passed when it was found; the other widgets are passed even when empty,
  // so an adapter has to expect that.
  if (_textMiddleCaption) _captionControllerAdapter->SetTextMiddleCaption(_textMiddleCaption);
  _captionControllerAdapter->SetRawImageMargins(_rawImageMargins);
  _captionControllerAdapter->SetTextSkip(_textSkip);
}

// Does nothing when the background is missing, so both background keys are harmless in a scene
// without one.
void Controller::_SetMiddleCaptionBgActive(bool active) {
  if (_goMiddleCaptionBg) _goMiddleCaptionBg->SetActive(active);
}

// Looks the widgets up by their names below this object. One that is missing is logged as a
// warning and leaves an empty handle, so the cutscene plays on without it.
void Controller::_OnInit() {
  // An editing tool that is not playing binds nothing.
  if (!Engine::IsPlaying()) return;
  Transform& root = *GetTransform();
  _rawImageMargins[0] = BindBelow<Graphic>(root, upBlackMarginGoName, LogKind::Warning);
  _rawImageMargins[1] = BindBelow<Graphic>(root, downBlackMarginGoName, LogKind::Warning);
  _textCaption = BindBelow<Label>(root, captionTextGoName, LogKind::Warning);
  _textMiddleCaption = BindBelow<Label>(root, middleCaptionTextGoName, LogKind::Warning);
  _textSkip = BindBelow<Label>(root, skipTextGoName, LogKind::Warning);
  _rawImageBlackScreen = BindBelow<Graphic>(root, blackScreenGoName, LogKind::Warning);
  _goMiddleCaptionBg = BindBelow<SceneObject>(root, middleCaptionBgGoName, LogKind::Warning);
  // Must follow the lookup above, as it has no effect while the handle is empty. Background and
  // margins start hidden until a key shows them.
  _SetMiddleCaptionBgActive(false);
  for (const Handle<Graphic>& margin : _rawImageMargins)
    if (margin) margin->GetSceneObject()->SetActive(false);
}

// Matches _OnInit: without playing nothing was bound, so there is nothing to let go.
void Controller::_OnDestroy() {
  if (!Engine::IsPlaying()) return;
  // The member is emptied before Destroy runs, so a setter called from there finds no adapter.
  if (const auto adapter = std::exchange(_captionControllerAdapter, nullptr)) adapter->Destroy();
  _textCaption = nullptr;
  _rawImageMargins = {};
  _textSkip = nullptr;
}

// Tells the listeners first, then the adapter, in the order the setters use.
void Controller::_OnPlayStart() {
  OnPlayStart.Raise();
  if (_captionControllerAdapter) _captionControllerAdapter->OnPlayStart();
}

// Passes on the time since the last frame, so that an adapter can run its own timed effects. No
// event is raised for it.
void Controller::_OnPlayingUpdate() {
  if (_captionControllerAdapter) _captionControllerAdapter->OnUpdate(Time::Delta());
}

// The same two steps as for the sound keys: the members under the caption tag, the plug-in under
// CinemaPlugin.
void ListCaptionPlugins() {
  AssemblyUtility::List<CaptionPluginAttribute, CaptionSubPlugin>();
  AssemblyUtility::List<CinemaPlugin, CaptionPlugin>();
}

// Enters the type under its bare name, without the Quorvel.Plugins prefix of the sound controller,
// so a lookup by text has to use it in this form.
void DescribeCaptionController(reflect::Registry& types) {
  types.Class<CaptionController, MBCinemaEventBehaviour>("CaptionController");
}

}  // namespace quorvel::cinema::plugins
